#pragma once

namespace nuvra {

// "/cobranza/cargos-auto": el controlador del panel, perezoso y recreable, que se va con la
// ruta.
class CargosAutoBinding {
public:
    void dependencies();
};

} // namespace nuvra
