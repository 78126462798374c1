#pragma once

namespace nuvra {

// Cómo llegan las pantallas del módulo de artículos al catálogo de productos.
class ArticulosNavigation {
public:
    ArticulosNavigation() = delete;

    // Con el shell de ventas activo elige su pestaña de productos y regresa a "/"; si no,
    // abre el shell en esa pestaña.
    static void abrirCatalogoProductos();
    // Cierra el formulario de artículo de arriba con `guardado` como resultado; sin pantalla
    // debajo (y sin el shell de ventas) lleva al catálogo.
    static void cerrarFormularioArticulo(bool guardado);
    // Tras guardar un cambio de artículo: de vuelta a donde se abrió, avisando que cambió.
    static void regresarAlInventarioTrasCambio();
    // Al cambiar de empresa: cierra desde arriba el formulario y el detalle de artículo,
    // que muestran datos de la empresa anterior.
    static void cerrarPantallasArticulo();
};

} // namespace nuvra
