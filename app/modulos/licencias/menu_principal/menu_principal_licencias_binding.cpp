/*
 * Connects the "/menu-principal-licencias" route to its screen and to a deferred factory for the
 * controller. The screen looks the controller up while it is being constructed, so dependencies()
 * has to run before the screen is built.
 */
#include "modulos/licencias/menu_principal/menu_principal_licencias_binding.h"

#include "marco/registro.h"
#include "modulos/licencias/menu_principal/menu_principal_licencias_controller.h"
#include "modulos/licencias/menu_principal/menu_principal_licencias_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void MenuPrincipalLicenciasBinding::dependencies() {
    Registro::instancia().perezoso<MenuPrincipalLicenciasController>(
        [] { return std::make_unique<MenuPrincipalLicenciasController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    menuPrincipalLicencias, QStringLiteral("/menu-principal-licencias"),
    [] { return new nuvra::MenuPrincipalLicenciasPantalla; },
    [] { nuvra::MenuPrincipalLicenciasBinding().dependencies(); })
