/*
 * Ties the "/almacen/kardex" route to its screen and registers a factory for the controller. The
 * screen looks the controller up in its constructor, so the registration has to come first.
 */
#include "modulos/almacen/kardex/kardex_binding.h"

#include "marco/registro.h"
#include "modulos/almacen/kardex/kardex_controller.h"
#include "modulos/almacen/kardex/kardex_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void KardexBinding::dependencies() {
    Registro::instancia().perezoso<KardexController>([] { return std::make_unique<KardexController>(); },
                                                          true);
}

} // namespace nuvra

NUVRA_RUTA(
    kardex, QStringLiteral("/almacen/kardex"), [] { return new nuvra::KardexPantalla; },
    [] { nuvra::KardexBinding().dependencies(); })
