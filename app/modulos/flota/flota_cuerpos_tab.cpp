#include "modulos/flota/flota_cuerpos_tab.h"

#include "modulos/flota/flota_unidades_tab.h"

#include <QWidget>

namespace nuvra {

QWidget* cuerpoUnidadesFlota(FlotaController& c, EditarUnidadFlota editar) {
    return new UnidadesTab(c, std::move(editar));
}

QWidget* cuerpoDetalleFlota(FlotaController&, EditarUnidadFlota) {
    return cuerpoVacioFlota();
}

QWidget* cuerpoAsignacionesFlota(FlotaController&) {
    return cuerpoVacioFlota();
}

QWidget* cuerpoRecorridosFlota(FlotaController&) {
    return cuerpoVacioFlota();
}

QWidget* cuerpoHojaFlota(FlotaController&) {
    return cuerpoVacioFlota();
}

QWidget* cuerpoVacioFlota() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("cuerpoVacioFlota"));
    return w;
}

} // namespace nuvra
