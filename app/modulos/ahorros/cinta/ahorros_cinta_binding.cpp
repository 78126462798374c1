/*
 * Ties the "/ahorros/cinta" path to its screen and registers the controller for lazy creation;
 * dependencies() has to run before the screen is built, because the screen's default constructor
 * looks the controller up.
 */
#include "modulos/ahorros/cinta/ahorros_cinta_binding.h"

#include "marco/registro.h"
#include "modulos/ahorros/cinta/ahorros_cinta_controller.h"
#include "modulos/ahorros/cinta/ahorros_cinta_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void AhorrosCintaBinding::dependencies() {
    Registro::instancia().perezoso<AhorrosCintaController>(
        [] { return std::make_unique<AhorrosCintaController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    ahorrosCinta, QStringLiteral("/ahorros/cinta"), [] { return new nuvra::AhorrosCintaPantalla; },
    [] { nuvra::AhorrosCintaBinding().dependencies(); })
