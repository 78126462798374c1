/*
 * Ties the /crm-agenda route to its screen and registers the factory that builds the agenda
 * controller, which has to be registered before anything can look it up.
 */
#include "modulos/crm/agenda/crm_agenda_binding.h"

#include "marco/registro.h"
#include "modulos/crm/agenda/crm_agenda_controller.h"
#include "modulos/crm/agenda/crm_agenda_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void CrmAgendaBinding::dependencies() {
    Registro::instancia().perezoso<CrmAgendaController>([] { return std::make_unique<CrmAgendaController>(); },
                                                        true);
}

} // namespace nuvra

NUVRA_RUTA(
    crmAgenda, QStringLiteral("/crm-agenda"), [] { return new nuvra::CrmAgendaPantalla; },
    [] { nuvra::CrmAgendaBinding().dependencies(); })
