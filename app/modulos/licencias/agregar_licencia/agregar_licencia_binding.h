#pragma once

namespace nuvra {

// "/agregar-licencia": el controlador del formulario, perezoso y recreable, que se va con la
// ruta.
class AgregarLicenciaBinding {
public:
    void dependencies();
};

} // namespace nuvra
