/*
 * Ties the /configuracion-ventas path to its screen and to the registration of its controller.
 * dependencies() hands the registry a factory rather than an object, so the controller is built
 * when it is first needed.
 */
#include "modulos/ventas/configuracion_ventas/configuracion_ventas_binding.h"

#include "marco/registro.h"
#include "modulos/ventas/configuracion_ventas/configuracion_ventas_controller.h"
#include "modulos/ventas/configuracion_ventas/configuracion_ventas_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ConfiguracionVentasBinding::dependencies() {
    Registro::instancia().perezoso<ConfiguracionVentasController>(
        [] { return std::make_unique<ConfiguracionVentasController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    configuracionVentas, QStringLiteral("/configuracion-ventas"),
    [] { return new nuvra::ConfiguracionVentasPantalla; }, [] { nuvra::ConfiguracionVentasBinding().dependencies(); })
