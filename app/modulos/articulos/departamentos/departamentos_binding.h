#pragma once

namespace nuvra {

// Registra el controlador de departamentos al abrir su ruta; vuelve a crearse tras quitarlo.
class DepartamentosBinding {
public:
    void dependencies();
};

} // namespace nuvra
