/*
 * Writes a day as year-month-day text; moments are converted to local time first, so the day may
 * differ from the one in their own time zone.
 */
#include "core/formato/formato_fecha.h"

#include "marco/reloj.h"

namespace nuvra {

QString fechaYmd(const QDate& fecha) {
    return QString::number(fecha.year()) + QLatin1Char('-') +
           QStringLiteral("%1").arg(fecha.month(), 2, 10, QLatin1Char('0')) + QLatin1Char('-') +
           QStringLiteral("%1").arg(fecha.day(), 2, 10, QLatin1Char('0'));
}

QString fechaYmdLocal(const QDateTime& momento) {
    return fechaYmd(momento.toLocalTime().date());
}

QString hoyYmdLocal() {
    return fechaYmdLocal(Reloj::actual().ahora());
}

} // namespace nuvra
