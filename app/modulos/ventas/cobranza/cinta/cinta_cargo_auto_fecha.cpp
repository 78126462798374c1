/*
 * Formats a QDate by padding its numeric parts, after an early return that keeps an invalid date
 * from becoming 0000-00-00.
 */
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_fecha.h"

namespace nuvra {

QString fechaApi(const QDate& fecha) {
    if (!fecha.isValid()) return {};
    return QStringLiteral("%1-%2-%3")
        .arg(fecha.year(), 4, 10, QLatin1Char('0'))
        .arg(fecha.month(), 2, 10, QLatin1Char('0'))
        .arg(fecha.day(), 2, 10, QLatin1Char('0'));
}

} // namespace nuvra
