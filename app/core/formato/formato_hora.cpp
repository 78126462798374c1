/*
 * Writes times on a 12-hour clock; moments and typed texts are both reduced to an hour and a
 * minute for horaAmPm.
 */
#include "core/formato/formato_hora.h"

#include <QRegularExpression>

namespace nuvra {

namespace {

QString dosCifras(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString horaAmPm(int hora, int minuto, std::optional<int> segundo) {
    // Hours 0 and 12 both give 0 here and are shown as 12, while 13 gives 1. The half of the day
    // is decided further down from the original hour.
    const int hora12 = ((hora % 12) + 12) % 12;
    QString r = QString::number(hora12 == 0 ? 12 : hora12) + QLatin1Char(':') + dosCifras(minuto);
    if (segundo) r += QLatin1Char(':') + dosCifras(*segundo);
    r += hora >= 12 ? QStringLiteral(" p. m.") : QStringLiteral(" a. m.");
    return r;
}

QString horaAmPmDe(const QDateTime& momento) {
    const QTime t = momento.time();
    return horaAmPm(t.hour(), t.minute());
}

QString horaAmPmDesdeHhMm(const QString& texto) {
    // [0-9] y no \d: con Unicode, \d también aceptaría cifras de otras escrituras.
    static const QRegularExpression patron(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?")));
    const QString recortado = texto.trimmed();
    const auto m = patron.match(recortado);
    if (!m.hasMatch()) return recortado;
    const int hora = m.capturedView(1).toInt();
    const int minuto = m.capturedView(2).toInt();
    // The pattern checks only the number of figures, so "24:00" matches and is turned back here.
    // Seconds may be present but are not shown.
    if (hora > 23 || minuto > 59) return recortado;
    return horaAmPm(hora, minuto);
}

} // namespace nuvra
