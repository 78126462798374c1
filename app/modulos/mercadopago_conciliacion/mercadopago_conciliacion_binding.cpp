/*
 * Connects the "/conciliacion-mercadopago" route to its screen and registers the factory that
 * creates the controller on demand. The factory only runs when the controller is requested, so
 * registering it does not start a load of charges.
 */
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_binding.h"

#include "marco/registro.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_controller.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void MercadoPagoConciliacionBinding::dependencies() {
    Registro::instancia().perezoso<MercadoPagoConciliacionController>(
        [] { return std::make_unique<MercadoPagoConciliacionController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    mercadoPagoConciliacion, QStringLiteral("/conciliacion-mercadopago"),
    [] { return new nuvra::MercadoPagoConciliacionPantalla; },
    [] { nuvra::MercadoPagoConciliacionBinding().dependencies(); })
