#pragma once

namespace nuvra {

// "/listar-garantias-composturas": el controlador de la lista, perezoso y recreable, que se va
// con la ruta.
class ListarGarantiasComposturasBinding {
public:
    void dependencies();
};

} // namespace nuvra
