#pragma once

#include <cmath>

namespace nuvra {

// Lo que debe un cliente: sus deudas antes de los descuentos globales y esos descuentos
// (en positivo). Lo muestran la cobranza y la cinta.
struct DesgloseCuentaCliente {
    double subtotal = 0;
    double descuentos = 0;

    // Al centavo, con los medios lejos del cero.
    double total() const { return std::round((subtotal - descuentos) * 100) / 100; }
    bool tieneDescuentos() const { return descuentos > 0.009; }
};

} // namespace nuvra
