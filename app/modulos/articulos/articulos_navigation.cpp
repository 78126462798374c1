/*
 * Decides where the user lands on leaving an article screen, asking first whether the sales shell
 * is active or the navigator has something to go back to. Without a current navigator, the closing
 * methods do nothing.
 */
#include "modulos/articulos/articulos_navigation.h"

#include "core/navigation/app_nav.h"
#include "marco/navegacion/navegador.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"

namespace nuvra {

void ArticulosNavigation::abrirCatalogoProductos() {
    if (VentasShellNavigation::shellActivo()) {
        const auto& enlace = ShellNavSegura::enlaceShell();
        if (enlace && enlace->seleccionarTab) enlace->seleccionarTab(VentasShellTab::productos);
        AppNav::popUntilRouteOrFallback(QStringLiteral("/"), QStringLiteral("/"));
        return;
    }
    VentasShellNavigation::abrirShell(VentasShellTab::productos);
}

void ArticulosNavigation::cerrarFormularioArticulo(bool guardado) {
    auto* nav = Navegador::actual();
    if (!nav) return;
    if (nav->puedeVolver()) {
        nav->volver(guardado);
        return;
    }
    // With the shell active and nothing to go back to, the route stays as it is.
    if (!VentasShellNavigation::shellActivo()) nav->reemplazarTodoCon(QStringLiteral("/listar-articulos"));
}

void ArticulosNavigation::cerrarPantallasArticulo() {
    auto* nav = Navegador::actual();
    if (!nav) return;
    // Stops at the first route from the top with another name; an article screen beneath that one
    // stays open.
    nav->volverHasta([](const RutaAbierta& r) {
        return r.nombre != u"/agregar-articulo" && r.nombre != u"/detalle-articulo";
    });
}

void ArticulosNavigation::regresarAlInventarioTrasCambio() {
    cerrarFormularioArticulo(true);
}

} // namespace nuvra
