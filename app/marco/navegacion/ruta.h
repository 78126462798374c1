#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace nuvra::ruta {

// "/menu-principal-ventas?tab=productos" → "/menu-principal-ventas".
QString nombreSinConsulta(const QString& ruta);

// Los parámetros de la consulta, decodificados. Un nombre repetido se queda con el último.
QMap<QString, QString> parametrosDeConsulta(const QString& ruta);

} // namespace nuvra::ruta
