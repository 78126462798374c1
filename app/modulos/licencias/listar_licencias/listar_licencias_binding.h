#pragma once

namespace nuvra {

// "/listar-licencias": el controlador de la lista, perezoso y recreable, que se va con la ruta.
class ListarLicenciasBinding {
public:
    void dependencies();
};

} // namespace nuvra
