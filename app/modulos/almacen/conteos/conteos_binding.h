#pragma once

namespace nuvra {

// "/almacen/conteos": el controlador de la lista de conteos, hecho al primer uso y que se va con la ruta.
class ConteosBinding {
public:
    void dependencies();
};

// "/almacen/conteo-detalle": el controlador del conteo abierto, con el id como argumento.
class ConteoDetalleBinding {
public:
    void dependencies();
};

} // namespace nuvra
