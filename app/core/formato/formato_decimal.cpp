#include "core/formato/formato_decimal.h"

#include "marco/json/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace nuvra {

namespace {

// Suma uno a la última cifra de un texto de cifras, con acarreo.
void sumarUnoAlFinal(std::string& cifras) {
    for (auto i = cifras.size(); i-- > 0;) {
        if (cifras[i] != '9') {
            ++cifras[i];
            return;
        }
        cifras[i] = '0';
    }
    cifras.insert(cifras.begin(), '1');
}

} // namespace

QString textoFijoRedondeado(double valorAbsoluto, int decimales) {
    decimales = std::max(0, decimales);
    // Un double con exponente binario e tiene a lo sumo 53 - e cifras tras el punto (1074
    // en los subnormales): pidiendo al menos esas, to_chars escribe el valor exacto sin
    // redondear nada, y el redondeo queda en nuestras manos.
    int exponente = 0;
    std::frexp(valorAbsoluto, &exponente);
    const int precision = std::clamp(53 - exponente, decimales + 1, 1100);
    std::string texto(330 + static_cast<std::size_t>(precision), '\0');
    const auto r = std::to_chars(texto.data(), texto.data() + texto.size(), valorAbsoluto,
                                 std::chars_format::fixed, precision);
    texto.resize(static_cast<std::size_t>(r.ptr - texto.data()));

    const auto punto = texto.find('.');
    const std::string entero = texto.substr(0, punto);
    const std::string fraccion = texto.substr(punto + 1);
    // El texto es exacto, así que la primera cifra descartada decide sola: un 5 es empate
    // o queda por encima, y en ambos casos se sube.
    std::string cifras = entero + fraccion.substr(0, static_cast<std::size_t>(decimales));
    if (fraccion[static_cast<std::size_t>(decimales)] >= '5') sumarUnoAlFinal(cifras);

    const auto largoEntero = cifras.size() - static_cast<std::size_t>(decimales);
    std::string resultado = cifras.substr(0, largoEntero);
    if (decimales > 0) resultado += '.' + cifras.substr(largoEntero);
    return QString::fromLatin1(resultado.data(), static_cast<qsizetype>(resultado.size()));
}

std::optional<double> leerNumeroReal(QStringView texto) { return json::numeroDeTexto(texto); }

double redondearDecimales(double valor, int decimales) {
    const double escala = std::pow(10.0, decimales);
    return std::round(valor * escala) / escala;
}

} // namespace nuvra
