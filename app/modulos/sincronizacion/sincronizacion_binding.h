#pragma once

namespace nuvra {

// Enlace de "/sincronizacion": el controlador, perezoso y recreable, que se va con la ruta.
class SincronizacionBinding {
public:
    void dependencies();
};

} // namespace nuvra
