/*
 * Registers a factory for the cinta controller and ties the "/deudas/cinta" route to two
 * functions, one that creates the screen and one that performs that registration.
 */
#include "modulos/deudas/cinta/deudas_cinta_binding.h"

#include "marco/registro.h"
#include "modulos/deudas/cinta/deudas_cinta_controller.h"
#include "modulos/deudas/cinta/deudas_cinta_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void DeudasCintaBinding::dependencies() {
    Registro::instancia().perezoso<DeudasCintaController>(
        [] { return std::make_unique<DeudasCintaController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    deudasCinta, QStringLiteral("/deudas/cinta"), [] { return new nuvra::DeudasCintaPantalla; },
    [] { nuvra::DeudasCintaBinding().dependencies(); })
