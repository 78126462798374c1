/*
 * Registers the "/cobranza/cargos-auto" route with two callbacks: one builds the screen, the other
 * hands the registry a factory for the controller, which is not built at that moment.
 */
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_binding.h"

#include "marco/registro.h"
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_controller.h"
#include "modulos/ventas/cobranza/cargos_auto/cargos_auto_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void CargosAutoBinding::dependencies() {
    Registro::instancia().perezoso<CargosAutoController>([] { return std::make_unique<CargosAutoController>(); },
                                                         true);
}

} // namespace nuvra

NUVRA_RUTA(
    cargosAuto, QStringLiteral("/cobranza/cargos-auto"), [] { return new nuvra::CargosAutoPantalla; },
    [] { nuvra::CargosAutoBinding().dependencies(); })
