#pragma once

namespace nuvra {

// "/almacen/conteos": el controlador de la lista de conteos, hecho al primer uso y que se va con la ruta.
class ConteosBinding {
public:
    void dependencies();
};

} // namespace nuvra
