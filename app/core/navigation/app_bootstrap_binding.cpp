/*
 * Ties the "/arranque" route to its screen and its controller; AuthRepository has to be registered
 * before dependencies() runs, since the controller's constructor looks it up.
 */
#include "core/navigation/app_bootstrap_binding.h"

#include "core/navigation/app_bootstrap_controller.h"
#include "core/navigation/app_bootstrap_pantalla.h"
#include "marco/registro.h"
#include "routes/app_pages.h"

namespace nuvra {

void AppBootstrapBinding::dependencies() {
    Registro::instancia().poner(std::make_unique<AppBootstrapController>(), {}, false);
}

} // namespace nuvra

NUVRA_RUTA(
    arranque, QStringLiteral("/arranque"), [] { return new nuvra::AppBootstrapPantalla; },
    [] { nuvra::AppBootstrapBinding().dependencies(); })
