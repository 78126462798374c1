#pragma once

namespace nuvra {

// Registra, perezosos y recreables, el servicio de la relación de deudas (si falta) y la
// lista de deudores.
class CobranzaListaBinding {
public:
    void dependencies();
};

} // namespace nuvra
