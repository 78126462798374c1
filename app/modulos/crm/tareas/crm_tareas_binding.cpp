/*
 * Registers the factory that builds CrmTareasController on demand and ties the route to its
 * screen, handing over dependencies() so that the controller can be found there.
 */
#include "modulos/crm/tareas/crm_tareas_binding.h"

#include "marco/registro.h"
#include "modulos/crm/tareas/crm_tareas_controller.h"
#include "modulos/crm/tareas/crm_tareas_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void CrmTareasBinding::dependencies() {
    Registro::instancia().perezoso<CrmTareasController>(
        [] { return std::make_unique<CrmTareasController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    crmTareas, QStringLiteral("/crm-tareas"), [] { return new nuvra::CrmTareasPantalla; },
    [] { nuvra::CrmTareasBinding().dependencies(); })
