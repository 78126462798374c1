/*
 * Ties the "/almacen/reportes" route to a function that creates its screen and to the binding,
 * which hands the registry a factory for the reports controller instead of a finished instance.
 */
#include "modulos/almacen/reportes/reportes_almacen_binding.h"

#include "marco/registro.h"
#include "modulos/almacen/reportes/reportes_almacen_controller.h"
#include "modulos/almacen/reportes/reportes_almacen_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ReportesAlmacenBinding::dependencies() {
    Registro::instancia().perezoso<ReportesAlmacenController>(
        [] { return std::make_unique<ReportesAlmacenController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    reportesAlmacen, QStringLiteral("/almacen/reportes"), [] { return new nuvra::ReportesAlmacenPantalla; },
    [] { nuvra::ReportesAlmacenBinding().dependencies(); })
