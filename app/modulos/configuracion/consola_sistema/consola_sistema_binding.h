#pragma once

namespace nuvra {

// Enlace de "/consola-sistema": el controlador, perezoso y recreable, que se va con la ruta.
class ConsolaSistemaBinding {
public:
    void dependencies();
};

} // namespace nuvra
