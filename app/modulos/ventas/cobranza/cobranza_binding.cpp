/*
 * Wires the collections screen to its route: opening it pairs a page factory with a callback that
 * runs dependencies(). That call registers the controller the page works with, and leaves alone a
 * customer search that another module has already registered.
 */
#include "modulos/ventas/cobranza/cobranza_binding.h"

#include "marco/registro.h"
#include "modulos/ventas/cobranza/cobranza_abonar_pantalla.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "routes/app_pages.h"

namespace nuvra {

void CobranzaBinding::dependencies() {
    auto& r = Registro::instancia();
    if (!r.registrado<VentaClienteBusquedaService>())
        r.perezoso<VentaClienteBusquedaService>([] { return std::make_unique<VentaClienteBusquedaService>(); }, true);
    r.perezoso<CobranzaController>([] { return std::make_unique<CobranzaController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    cobranzaAbonar, QStringLiteral("/cobranza/abonar"), [] { return new nuvra::CobranzaAbonarPantalla; },
    [] { nuvra::CobranzaBinding().dependencies(); })
