#pragma once

namespace nuvra {

// "/cobranza/cinta": el controlador de la cinta, perezoso y recreable, que se va con la ruta.
class CobranzaCintaBinding {
public:
    void dependencies();
};

} // namespace nuvra
