/*
 * Registers what the sales history needs and connects it to the session, the sales shell and its
 * route. A static initializer stores the hooks at program load, and both the shell hook and the
 * route run dependencies(). That method may run repeatedly, so it registers only what is absent
 * and an existing controller keeps its state.
 */
#include "modulos/ventas/historial_ventas/historial_ventas_binding.h"

#include "core/auth/ganchos_sesion.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/historial_ventas/historial_ventas_pantalla.h"
#include "modulos/ventas/services/venta_documento_salida_service.h"
#include "modulos/ventas/shell/ventas_shell_piezas.h"
#include "routes/app_pages.h"

namespace nuvra {

void HistorialVentasBinding::dependencies() {
    // Leaves a removal step for the session hooks, so the controller can be dropped and a later
    // run of this method creates a new one.
    GanchosSesion::actuales().quitasDeSesion.insert(QStringLiteral("HistorialVentasController"), [] {
        Registro::instancia().quitar<HistorialVentasController>(QString(), true);
    });
    auto& r = Registro::instancia();
    if (!r.registrado<VentaDocumentoSalidaService>())
        r.perezoso<VentaDocumentoSalidaService>([] { return std::make_unique<VentaDocumentoSalidaService>(); }, true);
    if (!r.registrado<HistorialVentasController>())
        r.poner(std::make_unique<HistorialVentasController>(OpcionesHistorialVentas{.embebido = false}));
}

} // namespace nuvra

// El shell de ventas corre este enlace al armarse; al volver a la ruta (o a la pestaña
// Venta) el historial recarga desde la primera página.
static const int nuvra_enlace_historial_ventas = [] {
    nuvra::VentasShellPiezas::actuales().enlaceHistorialVentas = [] { nuvra::HistorialVentasBinding().dependencies(); };
    nuvra::GanchosSesion::actuales().recargasAlEntrarRuta.insert(QStringLiteral("/historial-ventas"), [] {
        // Looked up on each entry instead of captured, because the controller may have been
        // removed; if absent, nothing is reloaded.
        if (auto* c = nuvra::buscarSiExiste<nuvra::HistorialVentasController>())
            nuvra::lanzar(c->recargarAlEntrarRuta(), QStringLiteral("HistorialVentas"));
    });
    return 1;
}();

NUVRA_RUTA(
    historialVentas, QStringLiteral("/historial-ventas"), [] { return new nuvra::HistorialVentasPantalla; },
    [] { nuvra::HistorialVentasBinding().dependencies(); })
