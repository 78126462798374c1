#include "modulos/email_config/email_config_binding.h"

#include "marco/registro.h"
#include "modulos/email_config/email_config_controller.h"
#include "modulos/email_config/email_config_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void EmailConfigBinding::dependencies() {
    Registro::instancia().perezoso<EmailConfigController>(
        [] { return std::make_unique<EmailConfigController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    configuracionEmail, QStringLiteral("/configuracion-email"), [] { return new nuvra::EmailConfigPantalla; },
    [] { nuvra::EmailConfigBinding().dependencies(); })
