#pragma once

namespace nuvra {

// Registra el controlador de la lista de precargas al abrir su ruta; vuelve a crearse tras
// quitarlo.
class PrecargasBinding {
public:
    void dependencies();
};

// Registra el controlador del formulario de precarga; cada apertura arma uno nuevo.
class PrecargaFormularioBinding {
public:
    void dependencies();
};

} // namespace nuvra
