/*
 * Ties the /historial-cortes route to its screen and, through the route's second callback, hands
 * the registry a factory for the controller instead of building the controller on the spot.
 */
#include "modulos/ventas/historial_cortes/historial_cortes_binding.h"

#include "marco/registro.h"
#include "modulos/ventas/historial_cortes/historial_cortes_controller.h"
#include "modulos/ventas/historial_cortes/historial_cortes_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void HistorialCortesBinding::dependencies() {
    Registro::instancia().perezoso<HistorialCortesController>(
        [] { return std::make_unique<HistorialCortesController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    historialCortes, QStringLiteral("/historial-cortes"), [] { return new nuvra::HistorialCortesPantalla; },
    [] { nuvra::HistorialCortesBinding().dependencies(); })
