#pragma once

namespace nuvra {

// Enlace de "/datos-empresa": el controlador, perezoso y recreable, que se va con la ruta.
class DatosEmpresaBinding {
public:
    void dependencies();
};

} // namespace nuvra
