#pragma once

namespace nuvra {

// Enlace del editor de ventas: sus servicios y su controlador, perezosos y recreables, sin
// etiqueta. El buscador de artículos solo si nadie lo registró antes.
class CrearVentaBinding {
public:
    void dependencies();
};

} // namespace nuvra
