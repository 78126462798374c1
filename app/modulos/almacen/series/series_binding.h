#pragma once

namespace nuvra {

// "/almacen/series": el controlador de las series, hecho al primer uso y que se va con la ruta.
class SeriesBinding {
public:
    void dependencies();
};

} // namespace nuvra
