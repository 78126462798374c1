/*
 * Registers how the two count controllers are built and ties each route to its screen and its
 * binding. The detail screen looks up its controller in its constructor, so the binding has to run
 * before the screen is created.
 */
#include "modulos/almacen/conteos/conteos_binding.h"

#include "marco/registro.h"
#include "modulos/almacen/conteos/conteo_detalle_controller.h"
#include "modulos/almacen/conteos/conteo_detalle_pantalla.h"
#include "modulos/almacen/conteos/conteos_controller.h"
#include "modulos/almacen/conteos/conteos_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ConteosBinding::dependencies() {
    Registro::instancia().perezoso<ConteosController>([] { return std::make_unique<ConteosController>(); },
                                                          true);
}

// Only the factory is stored here; the controller is built when buscar first asks for it.
void ConteoDetalleBinding::dependencies() {
    Registro::instancia().perezoso<ConteoDetalleController>(
        [] { return std::make_unique<ConteoDetalleController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    conteos, QStringLiteral("/almacen/conteos"), [] { return new nuvra::ConteosPantalla; },
    [] { nuvra::ConteosBinding().dependencies(); })

NUVRA_RUTA(
    conteoDetalle, QStringLiteral("/almacen/conteo-detalle"), [] { return new nuvra::ConteoDetallePantalla; },
    [] { nuvra::ConteoDetalleBinding().dependencies(); })
