#pragma once

namespace nuvra {

// "/almacen/devoluciones": el controlador de la lista, hecho al primer uso y que se va con la
// ruta.
class DevolucionesBinding {
public:
    void dependencies();
};

// "/almacen/devolucion-nueva": el controlador de la devolución que se está capturando.
class DevolucionNuevaBinding {
public:
    void dependencies();
};

} // namespace nuvra
