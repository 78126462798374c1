#pragma once

namespace nuvra {

// Enlace de "/configuracion-email": el controlador, perezoso, que se va con la ruta.
class EmailConfigBinding {
public:
    void dependencies();
};

} // namespace nuvra
