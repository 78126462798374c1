#pragma once

namespace nuvra {

// Registra el controlador del editor de etiquetas al abrir su ruta; se construye la
// primera vez que la pantalla lo pide y puede volver a crearse tras cerrarla.
class EtiquetasArticulosBinding {
public:
    void dependencies();
};

} // namespace nuvra
