/*
 * Ties the cinta path to its page and to the hook that registers its controller. Registering hands
 * over only a lambda, so the controller isn't built at that point.
 */
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_binding.h"

#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void CobranzaCintaBinding::dependencies() {
    Registro::instancia().perezoso<CobranzaCintaController>(
        [] { return std::make_unique<CobranzaCintaController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    cobranzaCinta, QStringLiteral("/cobranza/cinta"), [] { return new nuvra::CobranzaCintaPantalla; },
    [] { nuvra::CobranzaCintaBinding().dependencies(); })
