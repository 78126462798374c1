#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace nuvra {

// El texto partido en renglones de `ancho` pixeles, a lo más `maximo`; si no cabe, el último
// termina en puntos suspensivos. Lo usan los delegados de las tarjetas de esta carpeta.
QStringList renglonesCortados(const QString& texto, const QFont& fuente, int ancho, int maximo);

} // namespace nuvra
