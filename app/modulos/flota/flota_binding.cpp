/*
 * Registers the fleet controller to be built on first use and ties the route to its screen.
 * Entering the route runs dependencies(), which also leaves the hook that removes the controller
 * when the session ends.
 */
#include "modulos/flota/flota_binding.h"

#include "core/auth/ganchos_sesion.h"
#include "marco/registro.h"
#include "modulos/flota/flota_controller.h"
#include "modulos/flota/flota_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void FlotaBinding::dependencies() {
    GanchosSesion::actuales().quitasDeSesion.insert(QStringLiteral("FlotaController"), [] {
        Registro::instancia().quitar<FlotaController>(QString(), true);
    });
    Registro::instancia().perezoso<FlotaController>([] { return std::make_unique<FlotaController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    flota, QStringLiteral("/flota"), [] { return new nuvra::FlotaPantalla; },
    [] { nuvra::FlotaBinding().dependencies(); })
