/*
 * Ties the route "/menu-principal-clientes" to two functions: one creates the screen, the other
 * registers how to build its controller. That registration has to come first, because the screen's
 * constructor looks the controller up with buscar.
 */
#include "modulos/clientes/menu_principal/menu_principal_clientes_binding.h"

#include "marco/registro.h"
#include "modulos/clientes/menu_principal/menu_principal_clientes_controller.h"
#include "modulos/clientes/menu_principal/menu_principal_clientes_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void MenuPrincipalClientesBinding::dependencies() {
    Registro::instancia().perezoso<MenuPrincipalClientesController>(
        [] { return std::make_unique<MenuPrincipalClientesController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    menuPrincipalClientes, QStringLiteral("/menu-principal-clientes"),
    [] { return new nuvra::MenuPrincipalClientesPantalla; },
    [] { nuvra::MenuPrincipalClientesBinding().dependencies(); })
