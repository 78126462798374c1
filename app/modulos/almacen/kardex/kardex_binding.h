#pragma once

namespace nuvra {

// "/almacen/kardex": el controlador del kardex, hecho al primer uso y que se va con la ruta.
class KardexBinding {
public:
    void dependencies();
};

} // namespace nuvra
