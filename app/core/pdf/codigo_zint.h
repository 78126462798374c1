#pragma once

#include <QChar>
#include <QImage>
#include <QString>

namespace nuvra {

// Los códigos de zint como imagen de un pixel por módulo, negro sobre blanco y sin texto,
// para pintarlos escalados sin suavizar: un mismo QImage pintado en varias páginas queda una
// sola vez en el PDF. Una imagen nula cuando zint no está o el texto no se puede codificar.

// `nivel` es la corrección de errores: 'L', 'Q', 'H'; cualquier otra, la media ('M').
QImage imagenQrZint(const QString& datos, QChar nivel = u'M');
// Un renglón de módulos de alto: se estira al alto que se quiera.
QImage imagenCode128Zint(const QString& datos);

} // namespace nuvra
