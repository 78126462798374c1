/*
 * Decides whether a resumed document's tax is off, follows its rate or keeps its saved amount.
 */
#include "modulos/ventas/crear_venta/iva_retomar_documento.h"

#include <cmath>

namespace nuvra {

bool ivaDocumentoCuadraConPorcentaje(double ivaMonto, double ivaPorcentaje, double base) {
    return std::fabs(ivaMonto - base * ivaPorcentaje / 100.0) <= 0.05;
}

IvaRetomarDocumento resolverIvaAlRetomarDocumento(double ivaMonto, double ivaPorcentaje, double base) {
    if (!(ivaMonto > 0.009) && !(ivaPorcentaje > 0.001)) return {.aplicaIva = false, .ivaPorcentaje = 16.0};
    // Base 100, rate 16 and amount 10 differ by 6, so 10 is frozen and the rate becomes 10.
    // Requiring base above 0.009 also keeps the division away from zero.
    if (!ivaDocumentoCuadraConPorcentaje(ivaMonto, ivaPorcentaje, base) && base > 0.009 && ivaMonto > 0.009) {
        return {.aplicaIva = true,
                .ivaPorcentaje = ivaMonto / base * 100.0,
                .hayMontoCongelado = true,
                .ivaMontoCongelado = ivaMonto};
    }
    return {.aplicaIva = true, .ivaPorcentaje = ivaPorcentaje > 0.001 ? ivaPorcentaje : 16.0};
}

} // namespace nuvra
