#pragma once

namespace nuvra {

// Enlace de "/configuracion": el controlador, perezoso y recreable, que se va con la ruta.
class ConfiguracionBinding {
public:
    void dependencies();
};

} // namespace nuvra
