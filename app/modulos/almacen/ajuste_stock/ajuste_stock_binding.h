#pragma once

namespace nuvra {

// "/almacen/ajuste-stock": el controlador del ajuste, hecho al primer uso y que se va con la ruta.
class AjusteStockBinding {
public:
    void dependencies();
};

} // namespace nuvra
