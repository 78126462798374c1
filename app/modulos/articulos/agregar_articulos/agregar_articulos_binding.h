#pragma once

namespace nuvra {

// Lo que necesita la ruta "/agregar-articulo": las dependencias del catálogo y el
// controlador del formulario, creado al pedirlo y de nuevo tras quitarse.
class AgregarArticulosBinding {
public:
    void dependencies();
};

} // namespace nuvra
