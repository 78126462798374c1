#pragma once

namespace nuvra {

// Registra el controlador de la lista de kits al abrir su ruta; vuelve a crearse tras quitarlo.
class KitsBinding {
public:
    void dependencies();
};

// Registra el controlador del formulario de kit; cada apertura arma uno nuevo.
class KitFormularioBinding {
public:
    void dependencies();
};

} // namespace nuvra
