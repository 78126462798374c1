#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <optional>

// Cantidades de existencias y renglones: a lo sumo tres decimales al mostrarlas, al
// capturarlas y al enviarlas.
namespace nuvra {

// Los enteros sin punto («5»); lo demás con hasta tres decimales, sin ceros al final
// («2.5», «1.235»). Un valor no finito se muestra como «0».
QString formatoCantidadStock(double valor);

// Lo mismo con "," de miles y el signo menos tipográfico (U+2212) delante de un negativo,
// para leerla dentro de una frase («−12,494», «1,250.5»).
QString formatoCantidadConMiles(double valor);

// Número, texto o null de un registro; 0 cuando no se puede leer. Las "," se ignoran.
double leerCantidadStock(const Json& valor);

// Un entero JSON cuando el valor es entero, si no un real con tres decimales a lo sumo.
// Un valor no finito viaja como null.
Json cantidadParaJson(double valor);

// La cantidad de un renglón de documento (celdas y diálogo del editor, vista previa): el
// entero más cercano sin decimales cuando la cantidad queda a menos de 0.000001 de él
// (empates lejos del cero), si no exactamente dos decimales («3», «2.50», «1.33»).
QString fmtCantidad(double cantidad);

// Lectura estricta: solo cifras, signo y separadores, que se leen como en los montos
// («12,500» es 12500; «2,5» es 2.5).
std::optional<double> parsearCantidad(const QString& texto, bool permitirDecimales);

// Lectura tolerante de lo que el usuario tecleó («3 pzas», «1,234.5»).
std::optional<double> parsearCantidadCapturada(const QString& texto, bool permitirDecimales);

// Un entero tecleado que cabe en int, con la lectura sin decimales de arriba («1,000» es mil,
// «3 pzas» es 3); nada si no se lee o no es entero («2.5»).
std::optional<int> parsearEnteroCapturado(const QString& texto);

} // namespace nuvra
