#pragma once

#include "core/ui/app_snackbar.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"

#include <chrono>
#include <optional>

namespace nuvra {

// Lo último que buscó el editor. Guarda una copia (compartida, sin costo) del catálogo y de
// los kits sobre los que se calculó: mientras estén aquí nadie reutiliza esa memoria, así
// comparar los datos basta para saber si siguen siendo los mismos.
struct CrearVentaController::CacheBusquedaVenta {
    QList<ArticuloListaItem> catalogo;
    std::optional<IndiceBusquedaArticulos> indice;
    // El catálogo cuyo índice se prepara en otro hilo, si hay uno en camino.
    QList<ArticuloListaItem> preparando;
    QList<KitVenta> kits;
    std::optional<QString> texto;
    PosicionesBusquedaVenta posiciones;
};

// Los avisos del editor que van abajo de la pantalla.
inline AppSnackbar::OpcionesBanner
opcionesBannerAbajo(std::chrono::milliseconds duracion = std::chrono::milliseconds(3000)) {
    AppSnackbar::OpcionesBanner op;
    op.duration = duracion;
    op.snackPosition = SnackPosition::bottom;
    return op;
}

} // namespace nuvra
