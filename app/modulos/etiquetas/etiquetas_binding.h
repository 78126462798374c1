#pragma once

namespace nuvra {

// Enlace de "/etiquetas": el controlador, perezoso y recreable, que se va con la ruta.
class EtiquetasBinding {
public:
    void dependencies();
};

} // namespace nuvra
