/*
 * Ties the "/sincronizacion" route to its screen and registers a lazy factory for the controller,
 * which is therefore built when it is first looked up and not when the route is declared.
 */
#include "modulos/sincronizacion/sincronizacion_binding.h"

#include "marco/registro.h"
#include "modulos/sincronizacion/sincronizacion_controller.h"
#include "modulos/sincronizacion/sincronizacion_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void SincronizacionBinding::dependencies() {
    Registro::instancia().perezoso<SincronizacionController>(
        [] { return std::make_unique<SincronizacionController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    sincronizacion, QStringLiteral("/sincronizacion"), [] { return new nuvra::SincronizacionPantalla; },
    [] { nuvra::SincronizacionBinding().dependencies(); })
