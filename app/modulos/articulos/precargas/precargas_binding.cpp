/*
 * Ties the two precargas routes to their pages and controllers. Each NUVRA_RUTA pairs a path with
 * one lambda that builds the page and another that registers its controller in Registro. The list
 * page looks its controller up while it is being constructed, so the registration has to come
 * first.
 */
#include "modulos/articulos/precargas/precargas_binding.h"

#include "marco/registro.h"
#include "modulos/articulos/precargas/precarga_formulario_controller.h"
#include "modulos/articulos/precargas/precarga_formulario_pantalla.h"
#include "modulos/articulos/precargas/precargas_controller.h"
#include "modulos/articulos/precargas/precargas_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void PrecargasBinding::dependencies() {
    // Registro receives a factory instead of a finished controller, so this call builds nothing by
    // itself.
    Registro::instancia().perezoso<PrecargasController>(
        [] { return std::make_unique<PrecargasController>(); }, true);
}

void PrecargaFormularioBinding::dependencies() {
    Registro::instancia().perezoso<PrecargaFormularioController>(
        [] { return std::make_unique<PrecargaFormularioController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    precargasVentas, QStringLiteral("/precargas-ventas"), [] { return new nuvra::PrecargasPantalla; },
    [] { nuvra::PrecargasBinding().dependencies(); })
NUVRA_RUTA(
    precargaFormulario, QStringLiteral("/precarga-formulario"),
    [] { return new nuvra::PrecargaFormularioPantalla; },
    [] { nuvra::PrecargaFormularioBinding().dependencies(); })
