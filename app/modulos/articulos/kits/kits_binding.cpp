/*
 * Ties each kit route to its screen and to the lazy registration of its controller. KitsPantalla
 * looks its controller up while being constructed, so dependencies() has to run before the page is
 * created.
 */
#include "modulos/articulos/kits/kits_binding.h"

#include "marco/registro.h"
#include "modulos/articulos/kits/kit_formulario_controller.h"
#include "modulos/articulos/kits/kit_formulario_pantalla.h"
#include "modulos/articulos/kits/kits_controller.h"
#include "modulos/articulos/kits/kits_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void KitsBinding::dependencies() {
    Registro::instancia().perezoso<KitsController>([] { return std::make_unique<KitsController>(); }, true);
}

void KitFormularioBinding::dependencies() {
    Registro::instancia().perezoso<KitFormularioController>(
        [] { return std::make_unique<KitFormularioController>(); }, true);
}

} // namespace nuvra

// The path must stay equal to the one used to navigate: KitsController opens the form through
// "/kit-formulario", registered below.
NUVRA_RUTA(
    kitsVentas, QStringLiteral("/kits-ventas"), [] { return new nuvra::KitsPantalla; },
    [] { nuvra::KitsBinding().dependencies(); })
NUVRA_RUTA(
    kitFormulario, QStringLiteral("/kit-formulario"), [] { return new nuvra::KitFormularioPantalla; },
    [] { nuvra::KitFormularioBinding().dependencies(); })
