#pragma once

#include <QDate>
#include <QString>

namespace nuvra {

// El día como lo piden las consultas del servidor: "2026-03-06", el año tal cual y el mes y
// el día con dos cifras. Lo usan el historial de ahorros, el kardex y los periodos de los
// reportes; una fecha inválida da "".
inline QString ymdHistorialAhorro(QDate fecha) {
    if (!fecha.isValid()) return {};
    const auto dos = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QString::number(fecha.year()) + QLatin1Char('-') + dos(fecha.month()) + QLatin1Char('-') +
           dos(fecha.day());
}

} // namespace nuvra
