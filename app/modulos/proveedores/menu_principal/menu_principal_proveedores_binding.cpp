/*
 * Registers the route "/menu-principal-proveedores" with two functions: one builds the screen, the
 * other runs dependencies(). The screen's constructor looks the controller up in the registry, so
 * the lazy factory has to be registered before the screen is built.
 */
#include "modulos/proveedores/menu_principal/menu_principal_proveedores_binding.h"

#include "marco/registro.h"
#include "modulos/proveedores/menu_principal/menu_principal_proveedores_controller.h"
#include "modulos/proveedores/menu_principal/menu_principal_proveedores_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void MenuPrincipalProveedoresBinding::dependencies() {
    Registro::instancia().perezoso<MenuPrincipalProveedoresController>(
        [] { return std::make_unique<MenuPrincipalProveedoresController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    menuPrincipalProveedores, QStringLiteral("/menu-principal-proveedores"),
    [] { return new nuvra::MenuPrincipalProveedoresPantalla; },
    [] { nuvra::MenuPrincipalProveedoresBinding().dependencies(); })
