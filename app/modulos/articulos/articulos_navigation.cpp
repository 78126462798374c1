#include "modulos/articulos/articulos_navigation.h"

#include "core/navigation/app_nav.h"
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

} // namespace nuvra
