/*
 * Ties each of the two returns routes to its page and to the controller that page needs. A binding
 * hands the registry a factory, and the page later asks the registry for the result.
 */
#include "modulos/almacen/devoluciones/devoluciones_binding.h"

#include "marco/registro.h"
#include "modulos/almacen/devoluciones/devolucion_nueva_pantalla.h"
#include "modulos/almacen/devoluciones/devoluciones_controller.h"
#include "modulos/almacen/devoluciones/devoluciones_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void DevolucionesBinding::dependencies() {
    Registro::instancia().perezoso<DevolucionesController>([] { return std::make_unique<DevolucionesController>(); },
                                                           true);
}

void DevolucionNuevaBinding::dependencies() {
    Registro::instancia().perezoso<DevolucionNuevaController>(
        [] { return std::make_unique<DevolucionNuevaController>(); }, true);
}

} // namespace nuvra

// The binding has to run before the page is built, because the DevolucionesPantalla constructor
// looks its controller up at once with buscar.
NUVRA_RUTA(
    devoluciones, QStringLiteral("/almacen/devoluciones"), [] { return new nuvra::DevolucionesPantalla; },
    [] { nuvra::DevolucionesBinding().dependencies(); })
NUVRA_RUTA(
    devolucionNueva, QStringLiteral("/almacen/devolucion-nueva"), [] { return new nuvra::DevolucionNuevaPantalla; },
    [] { nuvra::DevolucionNuevaBinding().dependencies(); })
