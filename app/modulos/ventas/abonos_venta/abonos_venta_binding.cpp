/*
 * Ties the path /abonos-venta to a factory for its screen and to dependencies(), which registers a
 * lazy factory for the controller that the screen looks up while it is being built.
 */
#include "modulos/ventas/abonos_venta/abonos_venta_binding.h"

#include "marco/registro.h"
#include "modulos/ventas/abonos_venta/abonos_venta_controller.h"
#include "modulos/ventas/abonos_venta/abonos_venta_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void AbonosVentaBinding::dependencies() {
    Registro::instancia().perezoso<AbonosVentaController>([] { return std::make_unique<AbonosVentaController>(); },
                                                          true);
}

} // namespace nuvra

NUVRA_RUTA(
    abonosVenta, QStringLiteral("/abonos-venta"), [] { return new nuvra::AbonosVentaPantalla; },
    [] { nuvra::AbonosVentaBinding().dependencies(); })
