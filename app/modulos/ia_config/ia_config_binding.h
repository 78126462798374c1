#pragma once

namespace nuvra {

// Enlace de "/configuracion-ia": el controlador, perezoso y recreable, que se va con la ruta.
class IaConfigBinding {
public:
    void dependencies();
};

} // namespace nuvra
