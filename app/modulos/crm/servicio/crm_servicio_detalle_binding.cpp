#include "modulos/crm/servicio/crm_servicio_detalle_binding.h"

#include "marco/registro.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/servicio/crm_servicio_detalle_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void CrmServicioDetalleBinding::dependencies() {
    Registro::instancia().perezoso<CrmServicioDetalleController>(
        [] { return std::make_unique<CrmServicioDetalleController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    crmServicioDetalle, QStringLiteral("/crm-servicio-detalle"), [] { return new nuvra::CrmServicioDetallePantalla; },
    [] { nuvra::CrmServicioDetalleBinding().dependencies(); })
