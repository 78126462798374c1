/*
 * Passes route requests from the licence menu to a replaceable callback, which by default uses the
 * current Navegador and does nothing without one.
 */
#include "modulos/licencias/menu_principal/menu_principal_licencias_controller.h"

#include "marco/navegacion/navegador.h"

namespace nuvra {

MenuPrincipalLicenciasController::MenuPrincipalLicenciasController()
    : alAbrirRuta([](QString ruta) {
        if (auto* nav = Navegador::actual()) nav->irA(ruta);
    }) {}

void MenuPrincipalLicenciasController::abrirRuta(const QString& ruta) {
    if (alAbrirRuta) alAbrirRuta(ruta);
}

} // namespace nuvra
