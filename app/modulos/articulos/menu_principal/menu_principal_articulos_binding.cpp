/*
 * Connects the route of the articles menu with what it needs: one function creates the screen, the
 * other registers the catalogue dependencies and the menu controller.
 */
#include "modulos/articulos/menu_principal/menu_principal_articulos_binding.h"

#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_dependencias.h"
#include "modulos/articulos/menu_principal/menu_principal_articulos_controller.h"
#include "modulos/articulos/menu_principal/menu_principal_articulos_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void MenuPrincipalArticulosBinding::dependencies() {
    registrarDependenciasListarArticulos(true);
    // The registry receives a factory instead of an instance, so no controller is built on this
    // line.
    Registro::instancia().perezoso<MenuPrincipalArticulosController>(
        [] { return std::make_unique<MenuPrincipalArticulosController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    menuPrincipalArticulos, QStringLiteral("/menu-principal-articulos"),
    [] { return new nuvra::MenuPrincipalArticulosPantalla; },
    [] { nuvra::MenuPrincipalArticulosBinding().dependencies(); })
