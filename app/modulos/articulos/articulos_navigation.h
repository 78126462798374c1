#pragma once

namespace nuvra {

// Cómo llegan las pantallas del módulo de artículos al catálogo de productos.
class ArticulosNavigation {
public:
    ArticulosNavigation() = delete;

    // Con el shell de ventas activo elige su pestaña de productos y regresa a "/"; si no,
    // abre el shell en esa pestaña.
    static void abrirCatalogoProductos();
};

} // namespace nuvra
