#pragma once

#include <QString>

// Los textos de captura que se arman desde un artículo del catálogo y la cantidad que se
// relee de una captura de cantidad por precio.
namespace nuvra {

// «6*300 Cable HDMI», «149.5 Cable HDMI» o «2*10.25»: la cantidad solo cuando pasa de 1; el
// precio en valor absoluto y al centavo.
QString armarTextoCapturaArticuloCinta(const QString& nombre, double cantidad, double precio);

// Un entero sin decimales (a menos de 0.0001); si no, dos decimales sin ceros a la derecha.
QString _numeroCaptura(double numero);

// La cantidad de un renglón tecleado como cantidad por precio («3*150 cable» de 450); 1 en
// cualquier otro caso.
double cantidadCapturadaCinta(const QString& textoCaptura, double monto);

} // namespace nuvra
