/*
 * Turns taps on the menu into route changes through alAbrirRuta, a replaceable function that by
 * default asks the current navigator and does nothing when there is none.
 */
#include "modulos/clientes/menu_principal/menu_principal_clientes_controller.h"

#include "core/ui/app_snackbar.h"
#include "marco/navegacion/navegador.h"

namespace nuvra {

MenuPrincipalClientesController::MenuPrincipalClientesController()
    : alAbrirRuta([](QString ruta) {
        if (auto* nav = Navegador::actual()) nav->irA(ruta);
    }) {}

void MenuPrincipalClientesController::abrirActualizarCliente() {
    AppSnackbar::banner(QStringLiteral("Actualizar cliente"),
                        QStringLiteral("Primero elige un cliente en el listado."));
    abrirRuta(QStringLiteral("/listar-clientes"));
}

void MenuPrincipalClientesController::abrirRuta(const QString& ruta) {
    // Calling an empty std::function would throw, hence the check.
    if (alAbrirRuta) alAbrirRuta(ruta);
}

} // namespace nuvra
