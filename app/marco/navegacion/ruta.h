#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace nuvra::ruta {

// "/menu-principal-ventas?tab=productos" → "/menu-principal-ventas".
QString nombreSinConsulta(const QString& ruta);

// Los parámetros de la consulta, decodificados. Un nombre repetido se queda con el último.
QMap<QString, QString> parametrosDeConsulta(const QString& ruta);

// Un argumento de la pantalla que nombra un registro: solo un entero (no un texto "7" ni un
// 7.0) mayor que 0; nada si falta o no lo es.
std::optional<qint64> idDeArgumento(const QVariantMap& argumentos, const QString& clave);

} // namespace nuvra::ruta
