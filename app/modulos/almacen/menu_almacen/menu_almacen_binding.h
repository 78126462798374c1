#pragma once

namespace nuvra {

// "/menu-almacen": el controlador del menú, hecho al primer uso y otra vez si la ruta lo quitó.
class MenuAlmacenBinding {
public:
    void dependencies();
};

} // namespace nuvra
