/*
 * Ties the "/mas-vendidos" path to its screen and a lazy controller registration. The screen's
 * constructor looks the controller up, so dependencies() has to run before the screen is built.
 */
#include "modulos/ventas/mas_vendidos/mas_vendidos_binding.h"

#include "marco/registro.h"
#include "modulos/ventas/mas_vendidos/mas_vendidos_controller.h"
#include "modulos/ventas/mas_vendidos/mas_vendidos_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void MasVendidosBinding::dependencies() {
    Registro::instancia().perezoso<MasVendidosController>([] { return std::make_unique<MasVendidosController>(); },
                                                          true);
}

} // namespace nuvra

NUVRA_RUTA(
    masVendidos, QStringLiteral("/mas-vendidos"), [] { return new nuvra::MasVendidosPantalla; },
    [] { nuvra::MasVendidosBinding().dependencies(); })
