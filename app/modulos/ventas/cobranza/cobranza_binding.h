#pragma once

namespace nuvra {

// Registra el buscador de clientes (si falta) y la caja de cobranza, perezosos.
class CobranzaBinding {
public:
    void dependencies();
};

} // namespace nuvra
