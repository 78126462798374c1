#include "modulos/flota/flota_cuerpos_tab.h"

#include "modulos/flota/flota_detalle_tab.h"
#include "modulos/flota/flota_asignaciones_tab.h"
#include "modulos/flota/flota_hoja_tab.h"
#include "modulos/flota/flota_recorridos_tab.h"
#include "modulos/flota/flota_unidades_tab.h"

#include <QWidget>

namespace nuvra {

QWidget* cuerpoUnidadesFlota(FlotaController& c, EditarUnidadFlota editar) {
    return new UnidadesTab(c, std::move(editar));
}

QWidget* cuerpoDetalleFlota(FlotaController& c, EditarUnidadFlota editar) {
    return new DetalleTab(c, std::move(editar));
}

QWidget* cuerpoAsignacionesFlota(FlotaController& c) {
    return new FlotaAsignacionesTab(c);
}

QWidget* cuerpoRecorridosFlota(FlotaController& c) {
    return new FlotaRecorridosTab(c);
}

QWidget* cuerpoHojaFlota(FlotaController& c) {
    return new FlotaHojaTab(c);
}

QWidget* cuerpoVacioFlota() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("cuerpoVacioFlota"));
    return w;
}

} // namespace nuvra
