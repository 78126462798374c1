#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace nuvra {

// Un número de fuera (servidor, archivo, lo tecleado) como entero: redondeado al más cercano
// (la mitad se aleja del cero, como qRound), acotado al rango del tipo, y NaN da
// `siNoEsNumero`. Convertir a entero un double fuera de rango es indefinido en C++: un 1e19 se
// volvía -9223372036854775808. Quien quiera truncar pasa std::trunc(v).
template <std::integral Entero>
constexpr Entero enteroAcotado(double v, Entero siNoEsNumero = 0) {
    if (std::isnan(v)) return siNoEsNumero;
    constexpr Entero maximo = std::numeric_limits<Entero>::max();
    constexpr Entero minimo = std::numeric_limits<Entero>::min();
    const double r = std::round(v);
    // En 64 bits el máximo como double es 2^63, ya fuera de rango: por eso >=.
    if (r >= static_cast<double>(maximo)) return maximo;
    if (r <= static_cast<double>(minimo)) return minimo;
    return static_cast<Entero>(r);
}

} // namespace nuvra
