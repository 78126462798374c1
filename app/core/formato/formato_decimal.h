#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// Piezas comunes de los textos de dinero y cantidades. Nada aquí depende del idioma del
// equipo: el punto decimal siempre es ".".
namespace nuvra {

// `valorAbsoluto` (finito y no negativo) en notación fija con exactamente `decimales`
// cifras tras el punto, sin punto cuando son 0. El redondeo va al texto decimal más
// cercano y los empates se alejan del cero, juzgados sobre el valor exacto del double:
// 0.125 da "0.13" y 1.005 da "1.00", porque el double guardado queda justo debajo de
// 1.005. printf, std::format y QString::number redondean los empates al par y no sirven.
QString textoFijoRedondeado(double valorAbsoluto, int decimales);

// Lee un número con la sintaxis estándar: signo opcional ("+" o "-"), cifras con punto
// decimal opcional y exponente opcional. Todo el texto debe ser el número; el resultado
// debe ser finito. Cualquier otra cosa da nullopt.
std::optional<double> leerNumeroReal(QStringView texto);

// valor × 10^decimales redondeado al entero más cercano (empates lejos del cero, sobre el
// producto en double) y dividido de nuevo: la regla de centavos y milésimas de siempre.
double redondearDecimales(double valor, int decimales);

} // namespace nuvra
