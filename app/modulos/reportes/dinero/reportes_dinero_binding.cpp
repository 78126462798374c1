/*
 * Connects the money reports route with its screen and controller: the route entry names the path,
 * the function that creates the screen and the one that registers the controller's factory.
 */
#include "modulos/reportes/dinero/reportes_dinero_binding.h"

#include "marco/registro.h"
#include "modulos/reportes/dinero/reportes_dinero_controller.h"
#include "modulos/reportes/dinero/reportes_dinero_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ReportesDineroBinding::dependencies() {
    Registro::instancia().perezoso<ReportesDineroController>(
        [] { return std::make_unique<ReportesDineroController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    reportesDinero, QStringLiteral("/reportes-dinero"), [] { return new nuvra::ReportesDineroPantalla; },
    [] { nuvra::ReportesDineroBinding().dependencies(); })
