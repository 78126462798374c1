/*
 * Registers a lazy factory for the controller in Registro, and ties the "/crm-expediente" route to
 * that registration and to the lambda that creates its screen.
 */
#include "modulos/crm/expediente/crm_expediente_binding.h"

#include "marco/registro.h"
#include "modulos/crm/expediente/crm_expediente_controller.h"
#include "modulos/crm/expediente/crm_expediente_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void CrmExpedienteBinding::dependencies() {
    Registro::instancia().perezoso<CrmExpedienteController>(
        [] { return std::make_unique<CrmExpedienteController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    crmExpediente, QStringLiteral("/crm-expediente"), [] { return new nuvra::CrmExpedientePantalla; },
    [] { nuvra::CrmExpedienteBinding().dependencies(); })
