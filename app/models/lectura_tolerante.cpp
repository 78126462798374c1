#include "models/lectura_tolerante.h"

#include "marco/json/json.h"

#include <QDate>
#include <cmath>

namespace nuvra::lecturaTolerante {

double numero(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_null()) return 0;
    bool ok = false;
    const double d = json::textoDe(v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

std::optional<QDateTime> momentoIso(const QString& t) {
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid()) {
        const QDate dia = QDate::fromString(t, Qt::ISODate);
        if (dia.isValid()) d = dia.startOfDay();
    }
    if (!d.isValid()) return std::nullopt;
    return d;
}

} // namespace nuvra::lecturaTolerante
