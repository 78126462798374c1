/*
 * Ties the "/menu-almacen" route to its screen and registers the factory that makes the menu
 * controller when it is first looked up, so nothing is built at the time of registration.
 */
#include "modulos/almacen/menu_almacen/menu_almacen_binding.h"

#include "marco/registro.h"
#include "modulos/almacen/menu_almacen/menu_almacen_controller.h"
#include "modulos/almacen/menu_almacen/menu_almacen_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void MenuAlmacenBinding::dependencies() {
    Registro::instancia().perezoso<MenuAlmacenController>([] { return std::make_unique<MenuAlmacenController>(); },
                                                          true);
}

} // namespace nuvra

NUVRA_RUTA(
    menuAlmacen, QStringLiteral("/menu-almacen"), [] { return new nuvra::MenuAlmacenPantalla; },
    [] { nuvra::MenuAlmacenBinding().dependencies(); })
