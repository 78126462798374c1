#pragma once

// Cómo queda el IVA de un documento guardado al retomarlo en el editor de ventas.
namespace nuvra {

struct IvaRetomarDocumento {
    bool aplicaIva = true;
    double ivaPorcentaje = 16.0;
    // El importe que se conserva tal cual (el documento no cuadra con una sola tasa).
    bool hayMontoCongelado = false;
    double ivaMontoCongelado = 0;
};

// El IVA cuadra con la tasa cuando difiere a lo más 0.05 de base × tasa / 100.
bool ivaDocumentoCuadraConPorcentaje(double ivaMonto, double ivaPorcentaje, double base);

// Sin IVA (importe hasta 0.009 y tasa hasta 0.001): apagado, con la tasa de 16 lista.
// Un importe que no cuadra con la tasa, con base e importe mayores que 0.009: se conserva
// y la tasa es la que da sobre la base. Lo demás: la tasa del documento (o 16).
IvaRetomarDocumento resolverIvaAlRetomarDocumento(double ivaMonto, double ivaPorcentaje, double base);

} // namespace nuvra
