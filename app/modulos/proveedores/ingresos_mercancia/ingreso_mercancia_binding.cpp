/*
 * Ties three routes to their controllers. Each NUVRA_RUTA gives a path, a factory for the screen
 * and a call to the binding's dependencies(), which hands Registro a lambda able to build the
 * controller. No controller is built inside dependencies() itself, and the bindings hold no state,
 * so a temporary one is enough for the call.
 */
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_binding.h"

#include "marco/registro.h"
#include "modulos/proveedores/ingresos_mercancia/historial_ingresos_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/historial_ingresos_mercancia_pantalla.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void IngresoMercanciaBinding::dependencies() {
    Registro::instancia().perezoso<IngresoMercanciaController>(
        [] { return std::make_unique<IngresoMercanciaController>(); }, true);
}

void HistorialIngresosMercanciaBinding::dependencies() {
    Registro::instancia().perezoso<HistorialIngresosMercanciaController>(
        [] { return std::make_unique<HistorialIngresosMercanciaController>(); }, true);
}

void DetalleIngresoMercanciaBinding::dependencies() {
    Registro::instancia().perezoso<DetalleIngresoMercanciaController>(
        [] { return std::make_unique<DetalleIngresoMercanciaController>(); }, true);
}

} // namespace nuvra

// These stand outside the namespace, so the names in the lambdas carry nuvra:: in full. A screen
// and the binding beside it must go together: change one alone and the screen opens without its
// own controller registered.
NUVRA_RUTA(
    ingresoMercancia, QStringLiteral("/ingreso-mercancia"), [] { return new nuvra::IngresoMercanciaPantalla; },
    [] { nuvra::IngresoMercanciaBinding().dependencies(); })
NUVRA_RUTA(
    historialIngresosMercancia, QStringLiteral("/historial-ingresos-mercancia"),
    [] { return new nuvra::HistorialIngresosMercanciaPantalla; },
    [] { nuvra::HistorialIngresosMercanciaBinding().dependencies(); })
NUVRA_RUTA(
    detalleIngresoMercancia, QStringLiteral("/detalle-ingreso-mercancia"),
    [] { return new nuvra::DetalleIngresoMercanciaPantalla; },
    [] { nuvra::DetalleIngresoMercanciaBinding().dependencies(); })
