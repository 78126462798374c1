#pragma once

namespace nuvra {

// "/ahorros/cinta": el controlador de la cinta, perezoso y recreable, que se va con la ruta.
class AhorrosCintaBinding {
public:
    void dependencies();
};

} // namespace nuvra
