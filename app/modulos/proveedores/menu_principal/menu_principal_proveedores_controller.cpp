/*
 * Turns the menu's two actions into navigation: going back, or opening a route on the current
 * navigator.
 */
#include "modulos/proveedores/menu_principal/menu_principal_proveedores_controller.h"

#include "core/navigation/app_nav.h"
#include "marco/navegacion/navegador.h"

namespace nuvra {

void MenuPrincipalProveedoresController::regresar() {
    AppNav::OpcionesFallback op;
    op.fallbackRoute = QStringLiteral("/");
    op.clearStack = true;
    AppNav::popRouteOrFallback(op);
}

void MenuPrincipalProveedoresController::abrirRuta(const QString& ruta) {
    // With no current navigator the tap does nothing.
    if (auto* nav = Navegador::actual()) nav->irA(ruta);
}

} // namespace nuvra
