#pragma once

#include <QDateTime>
#include <QString>

namespace nuvra {

// «¡Buenas madrugadas, Ana!» antes de las 6, «¡Buenos días, …!» antes de las 12, «¡Buenas
// tardes, …!» antes de las 19 y «¡Buenas noches, …!» después. Sin nombre, «Usuario».
QString saludoSegunHora(const QDateTime& momento, const QString& nombre);

// Con la hora del reloj del programa.
QString saludoSegunHora(const QString& nombre);

} // namespace nuvra
