/*
 * Registers the two controllers of "/ahorros" as lazy factories and ties the route to its screen;
 * the route's second lambda runs that registration, and the screen's constructor looks its
 * controller up.
 */
#include "modulos/ahorros/ahorros_binding.h"

#include "marco/registro.h"
#include "modulos/ahorros/ahorros_controller.h"
#include "modulos/ahorros/ahorros_pantalla.h"
#include "modulos/ahorros/historial/ahorros_historial_controller.h"
#include "routes/app_pages.h"

namespace nuvra {

void AhorrosBinding::dependencies() {
    auto& r = Registro::instancia();
    r.perezoso<AhorrosController>([] { return std::make_unique<AhorrosController>(); }, true);
    r.perezoso<AhorrosHistorialController>([] { return std::make_unique<AhorrosHistorialController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    ahorros, QStringLiteral("/ahorros"), [] { return new nuvra::AhorrosPantalla; },
    [] { nuvra::AhorrosBinding().dependencies(); })
