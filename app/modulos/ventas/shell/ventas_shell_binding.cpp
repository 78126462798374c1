/*
 * Wires the sales shell into the session and the router. Static initialisation installs the
 * session hooks and declares two routes, and opening either route runs the registrations the
 * shell's screen relies on. The hooks reach the controller through the registry at call time, so
 * they can be installed before it exists.
 */
#include "modulos/ventas/shell/ventas_shell_binding.h"

#include "core/auth/ganchos_sesion.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_dependencias.h"
#include "modulos/home/home_binding.h"
#include "modulos/ventas/crear_venta/crear_venta_binding.h"
#include "modulos/ventas/shell/ventas_shell_controller.h"
#include "modulos/ventas/shell/ventas_shell_pantalla.h"
#include "modulos/ventas/shell/ventas_shell_piezas.h"
#include "routes/app_pages.h"

namespace nuvra {

// Can run repeatedly: the first run comes at load time, and each registration of dependencies
// repeats it, assigning the same functions again.
void VentasShellBinding::instalarGanchos() {
    auto& g = GanchosSesion::actuales();
    g.shellVentasRegistrado = [] { return registrado<VentasShellController>(); };
    g.registrarDependenciasShellVentas = [] { VentasShellBinding().dependencies(); };
    g.refrescarShellAlVolverARuta = [] {
        if (auto* c = buscarSiExiste<VentasShellController>()) c->refrescarAlVolverARuta();
    };
    // Filed under the controller's name, so the session can drop the shell's controller without
    // knowing its type.
    g.quitasDeSesion.insert(QStringLiteral("VentasShellController"),
                            [] { Registro::instancia().quitar<VentasShellController>(QString(), true); });
}

void VentasShellBinding::dependencies() {
    instalarGanchos();
    auto& r = Registro::instancia();
    // The check keeps an existing controller, and with it the selected tab, when a route is opened
    // again.
    if (!r.registrado<VentasShellController>()) r.poner(std::make_unique<VentasShellController>());
    TareasPendientesService::asegurarRegistrado();
    const auto& piezas = VentasShellPiezas::actuales();
    // The menu and history hooks are optional pieces; an empty one is skipped and the rest is
    // still registered.
    if (piezas.enlaceMenuVentas) piezas.enlaceMenuVentas();
    HomeBinding().dependencies();
    registrarDependenciasListarArticulos(true);
    if (piezas.enlaceHistorialVentas) piezas.enlaceHistorialVentas();
    CrearVentaBinding().dependencies();
}

} // namespace nuvra

// Los ganchos quedan puestos al cargar la biblioteca, antes de que el arranque los necesite.
static const int nuvra_ganchos_shell_ventas = (nuvra::VentasShellBinding::instalarGanchos(), 1);

// Both addresses build the same kind of screen over the one registered controller.
NUVRA_RUTA(
    ventasShell, QStringLiteral("/"), [] { return new nuvra::VentasShellPantalla; },
    [] { nuvra::VentasShellBinding().dependencies(); })
NUVRA_RUTA(
    menuPrincipalVentas, QStringLiteral("/menu-principal-ventas"),
    [] { return new nuvra::VentasShellPantalla; }, [] { nuvra::VentasShellBinding().dependencies(); })
