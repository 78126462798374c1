/*
 * Ties the path "/configuracion-ia" to its screen and registers the factory of its controller,
 * which the screen's constructor then looks up with buscar, so the registration has to come first.
 */
#include "modulos/ia_config/ia_config_binding.h"

#include "marco/registro.h"
#include "modulos/ia_config/ia_config_controller.h"
#include "modulos/ia_config/ia_config_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void IaConfigBinding::dependencies() {
    Registro::instancia().perezoso<IaConfigController>([] { return std::make_unique<IaConfigController>(); },
                                                       true);
}

} // namespace nuvra

NUVRA_RUTA(
    configuracionIa, QStringLiteral("/configuracion-ia"), [] { return new nuvra::IaConfigPantalla; },
    [] { nuvra::IaConfigBinding().dependencies(); })
