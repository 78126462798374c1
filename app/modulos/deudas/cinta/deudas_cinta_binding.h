#pragma once

namespace nuvra {

// "/deudas/cinta": el controlador de la cinta, perezoso y recreable, que se va con la ruta.
class DeudasCintaBinding {
public:
    void dependencies();
};

} // namespace nuvra
