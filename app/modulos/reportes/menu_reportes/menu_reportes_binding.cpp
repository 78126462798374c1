#include "modulos/reportes/menu_reportes/menu_reportes_binding.h"

#include "marco/registro.h"
#include "modulos/reportes/menu_reportes/menu_reportes_controller.h"
#include "modulos/reportes/menu_reportes/menu_reportes_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void MenuReportesBinding::dependencies() {
    Registro::instancia().perezoso<MenuReportesController>(
        [] { return std::make_unique<MenuReportesController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    menuReportes, QStringLiteral("/menu-reportes"), [] { return new nuvra::MenuReportesPantalla; },
    [] { nuvra::MenuReportesBinding().dependencies(); })
