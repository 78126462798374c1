/*
 * Ties the "/configuracion-mercadopago" route to its screen and registers the controller the
 * screen looks up in its constructor, so the registration has to run before the screen is created.
 */
#include "modulos/mercadopago_config/mercadopago_config_binding.h"

#include "marco/registro.h"
#include "modulos/mercadopago_config/mercadopago_config_controller.h"
#include "modulos/mercadopago_config/mercadopago_config_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void MercadoPagoConfigBinding::dependencies() {
    Registro::instancia().perezoso<MercadoPagoConfigController>(
        [] { return std::make_unique<MercadoPagoConfigController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    mercadoPagoConfig, QStringLiteral("/configuracion-mercadopago"),
    [] { return new nuvra::MercadoPagoConfigPantalla; },
    [] { nuvra::MercadoPagoConfigBinding().dependencies(); })
