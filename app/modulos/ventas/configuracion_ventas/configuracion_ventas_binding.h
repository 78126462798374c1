#pragma once

namespace nuvra {

// "/configuracion-ventas": el controlador, perezoso y recreable, que se va con la ruta.
class ConfiguracionVentasBinding {
public:
    void dependencies();
};

} // namespace nuvra
