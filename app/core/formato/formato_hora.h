#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// El reloj de 12 horas de todas las pantallas: «9:30 a. m.», «1:07:09 p. m.».
namespace nuvra {

QString horaAmPm(int hora, int minuto, std::optional<int> segundo = std::nullopt);

// Hora y minuto del momento, sin segundos.
QString horaAmPmDe(const QDateTime& momento);

// «14:30» o «14:30:15» → «2:30 p. m.»; lo que no sea una hora válida vuelve recortado y sin
// cambios.
QString horaAmPmDesdeHhMm(const QString& texto);

} // namespace nuvra
