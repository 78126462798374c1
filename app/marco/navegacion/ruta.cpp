/*
 * Splits route strings at the first question mark and reads record ids from screen arguments.
 */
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

std::optional<qint64> idDeArgumento(const QVariantMap& argumentos, const QString& clave) {
    const QVariant v = argumentos.value(clave);
    // The stored type is checked before converting, because toLongLong would also accept the text
    // "7".
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        break;
    default:
        return std::nullopt;
    }
    const qint64 id = v.toLongLong();
    // Also rejects unsigned values above the qint64 maximum, which turn negative when converted.
    if (id <= 0) return std::nullopt;
    return id;
}

} // namespace nuvra::ruta
