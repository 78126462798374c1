#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace nuvra {

// La fecha como viaja en las consultas por día: el año tal cual, "-", el mes y el día con
// dos cifras (2024-03-07).
QString fechaYmd(const QDate& fecha);
// El día local del momento dado.
QString fechaYmdLocal(const QDateTime& momento);
// Hoy en el calendario de este equipo, según el reloj del programa.
QString hoyYmdLocal();

} // namespace nuvra
