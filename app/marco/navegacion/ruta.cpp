#include "marco/navegacion/ruta.h"

#include <QUrlQuery>

namespace nuvra::ruta {

QString nombreSinConsulta(const QString& ruta) {
    const qsizetype i = ruta.indexOf(QLatin1Char('?'));
    return i < 0 ? ruta : ruta.left(i);
}

QMap<QString, QString> parametrosDeConsulta(const QString& ruta) {
    QMap<QString, QString> r;
    const qsizetype i = ruta.indexOf(QLatin1Char('?'));
    if (i < 0) return r;
    const QUrlQuery consulta(ruta.mid(i + 1));
    for (const auto& [clave, valor] : consulta.queryItems(QUrl::FullyDecoded))
        r.insert(clave, valor);
    return r;
}

} // namespace nuvra::ruta
