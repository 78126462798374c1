/*
 * Connects the "/menu-reportes" route to its screen and registers a lazy factory for the
 * controller, together with a hook that removes the controller at session close.
 */
#include "modulos/reportes/menu_reportes/menu_reportes_binding.h"

#include "core/auth/ganchos_sesion.h"
#include "marco/registro.h"
#include "modulos/reportes/menu_reportes/menu_reportes_controller.h"
#include "modulos/reportes/menu_reportes/menu_reportes_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void MenuReportesBinding::dependencies() {
    // El menú pertenece al usuario: el cierre de sesión lo quita.
    GanchosSesion::actuales().quitasDeSesion.insert(QStringLiteral("MenuReportesController"), [] {
        Registro::instancia().quitar<MenuReportesController>(QString(), true);
    });
    Registro::instancia().perezoso<MenuReportesController>(
        [] { return std::make_unique<MenuReportesController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    menuReportes, QStringLiteral("/menu-reportes"), [] { return new nuvra::MenuReportesPantalla; },
    [] { nuvra::MenuReportesBinding().dependencies(); })
