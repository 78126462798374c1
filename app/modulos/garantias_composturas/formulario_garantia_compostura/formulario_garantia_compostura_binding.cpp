/*
 * Registers the form controller in the shared registry as a lazy entry and ties the route path to
 * its screen and to that registration.
 */
#include "modulos/garantias_composturas/formulario_garantia_compostura/formulario_garantia_compostura_binding.h"

#include "marco/registro.h"
#include "modulos/garantias_composturas/formulario_garantia_compostura/formulario_garantia_compostura_controller.h"
#include "modulos/garantias_composturas/formulario_garantia_compostura/formulario_garantia_compostura_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void FormularioGarantiaComposturaBinding::dependencies() {
    Registro::instancia().perezoso<FormularioGarantiaComposturaController>(
        [] { return std::make_unique<FormularioGarantiaComposturaController>(); }, true);
}

} // namespace nuvra

// The registration has to run before the screen is built, because the screen's constructor looks
// the controller up.
NUVRA_RUTA(
    formularioGarantiaCompostura, QStringLiteral("/formulario-garantia-compostura"),
    [] { return new nuvra::FormularioGarantiaComposturaPantalla; },
    [] { nuvra::FormularioGarantiaComposturaBinding().dependencies(); })
