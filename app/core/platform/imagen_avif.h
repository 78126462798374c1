#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace nuvra {

// Qt no trae lector de AVIF: estas fotos (las que guardan muchos teléfonos) se leen con
// libavif. Las dos lanzan std::runtime_error con el motivo cuando no se puede; son seguras
// fuera del hilo de la interfaz.
QImage decodificarAvif(const QByteArray& bytes);
QImage decodificarAvifArchivo(const QString& ruta);

} // namespace nuvra
