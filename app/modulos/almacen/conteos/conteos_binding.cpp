#include "modulos/almacen/conteos/conteos_binding.h"

#include "marco/registro.h"
#include "modulos/almacen/conteos/conteos_controller.h"
#include "modulos/almacen/conteos/conteos_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ConteosBinding::dependencies() {
    Registro::instancia().perezoso<ConteosController>([] { return std::make_unique<ConteosController>(); },
                                                          true);
}

} // namespace nuvra

NUVRA_RUTA(
    conteos, QStringLiteral("/almacen/conteos"), [] { return new nuvra::ConteosPantalla; },
    [] { nuvra::ConteosBinding().dependencies(); })
