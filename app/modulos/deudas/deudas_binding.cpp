/*
 * Registers lazy factories for the list controller and its history controller, then ties them to
 * "/deudas", whose second function runs the binding and whose first one creates the screen that
 * will look for them.
 */
#include "modulos/deudas/deudas_binding.h"

#include "marco/registro.h"
#include "modulos/deudas/deudas_controller.h"
#include "modulos/deudas/deudas_pantalla.h"
#include "modulos/deudas/historial/deudas_historial_controller.h"
#include "routes/app_pages.h"

namespace nuvra {

void DeudasBinding::dependencies() {
    auto& r = Registro::instancia();
    r.perezoso<DeudasController>([] { return std::make_unique<DeudasController>(); }, true);
    r.perezoso<DeudasHistorialController>([] { return std::make_unique<DeudasHistorialController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    deudas, QStringLiteral("/deudas"), [] { return new nuvra::DeudasPantalla; },
    [] { nuvra::DeudasBinding().dependencies(); })
