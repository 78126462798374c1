/*
 * Turns each menu shortcut into navigation: two switch to a tab of the shell, three open a route
 * by path.
 */
#include "modulos/ventas/menu_principal/menu_principal_ventas_controller.h"

#include "marco/navegacion/navegador.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"

namespace nuvra {

namespace {
void abrirRutaMenuVentas(const QString& ruta) {
    // Without a current navigator the tap does nothing. The paths must match the registered routes
    // letter for letter.
    if (auto* nav = Navegador::actual()) nav->irA(ruta);
}
} // namespace

void MenuPrincipalVentasController::abrirCrearVenta() {
    VentasShellNavigation::irATab(VentasShellTab::crearVenta);
}

void MenuPrincipalVentasController::abrirBuscarProductos() {
    VentasShellNavigation::irATab(VentasShellTab::productos);
}

void MenuPrincipalVentasController::abrirCobranza() {
    abrirRutaMenuVentas(QStringLiteral("/cobranza"));
}

void MenuPrincipalVentasController::abrirMasVendidos() {
    abrirRutaMenuVentas(QStringLiteral("/mas-vendidos"));
}

void MenuPrincipalVentasController::abrirConfiguracionVentas() {
    abrirRutaMenuVentas(QStringLiteral("/configuracion-ventas"));
}

} // namespace nuvra
