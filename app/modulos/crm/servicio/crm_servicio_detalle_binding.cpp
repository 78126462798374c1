#include "modulos/crm/servicio/crm_servicio_detalle_binding.h"

#include "marco/registro.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/servicio/crm_servicio_detalle_pantalla.h"
#include "routes/app_pages.h"

#include <QString>

namespace nuvra {

void CrmServicioDetalleBinding::dependencies() {
    // Una hoja abierta encima de otra (desde una tarea) lleva su propio controlador: el de
    // abajo conserva su candado, su latido y su puesta.
    static int abiertas = 0;
    QString etiqueta;
    if (Registro::instancia().registrado<CrmServicioDetalleController>())
        etiqueta = QStringLiteral("encima-%1").arg(++abiertas);
    Registro::instancia().perezoso<CrmServicioDetalleController>(
        [] { return std::make_unique<CrmServicioDetalleController>(); }, true, etiqueta);
    ponerEtiquetaControladorDetalleEnCurso(etiqueta);
}

} // namespace nuvra

NUVRA_RUTA(
    crmServicioDetalle, QStringLiteral("/crm-servicio-detalle"), [] { return new nuvra::CrmServicioDetallePantalla; },
    [] { nuvra::CrmServicioDetalleBinding().dependencies(); })
