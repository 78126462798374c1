/*
 * Registers the sales menu controller and hands the shell two functions, one to run that
 * registration and one to build the Venta tab body. The shortcuts look the controller up when
 * tapped, so the registration must come before.
 */
#include "modulos/ventas/menu_principal/menu_principal_ventas_binding.h"

#include "core/auth/ganchos_sesion.h"
#include "marco/registro.h"
#include "modulos/ventas/menu_principal/menu_principal_ventas_controller.h"
#include "modulos/ventas/menu_principal/menu_principal_ventas_pantalla.h"
#include "modulos/ventas/shell/ventas_shell_piezas.h"

namespace nuvra {

void MenuPrincipalVentasBinding::dependencies() {
    GanchosSesion::actuales().quitasDeSesion.insert(QStringLiteral("MenuPrincipalVentasController"), [] {
        Registro::instancia().quitar<MenuPrincipalVentasController>(QString(), true);
    });
    // The check keeps a repeated call from registering the controller twice.
    auto& r = Registro::instancia();
    if (!r.registrado<MenuPrincipalVentasController>())
        r.perezoso<MenuPrincipalVentasController>([] { return std::make_unique<MenuPrincipalVentasController>(); },
                                                  true);
}

} // namespace nuvra

// El shell corre el enlace al armarse y pone el menú como cuerpo de su pestaña Venta.
static const int nuvra_enlace_menu_ventas = [] {
    // Runs during static initialization and just stores the functions; no widget or controller is
    // created until they are called.
    auto& p = nuvra::VentasShellPiezas::actuales();
    p.enlaceMenuVentas = [] { nuvra::MenuPrincipalVentasBinding().dependencies(); };
    p.cuerpoVenta = [] { return new nuvra::MenuPrincipalVentasPantalla(true); };
    return 1;
}();
