/*
 * Builds the widget behind each fleet chip: three functions return a new tab bound to the
 * controller, while the detail and sheet bodies use the shared empty placeholder.
 */
#include "modulos/flota/flota_cuerpos_tab.h"

#include "modulos/flota/flota_asignaciones_tab.h"
#include "modulos/flota/flota_recorridos_tab.h"
#include "modulos/flota/flota_unidades_tab.h"

#include <QWidget>

namespace nuvra {

QWidget* cuerpoUnidadesFlota(FlotaController& c, EditarUnidadFlota editar) {
    return new UnidadesTab(c, std::move(editar));
}

QWidget* cuerpoDetalleFlota(FlotaController&, EditarUnidadFlota) {
    return cuerpoVacioFlota();
}

QWidget* cuerpoAsignacionesFlota(FlotaController& c) {
    return new FlotaAsignacionesTab(c);
}

QWidget* cuerpoRecorridosFlota(FlotaController& c) {
    return new FlotaRecorridosTab(c);
}

QWidget* cuerpoHojaFlota(FlotaController&) {
    return cuerpoVacioFlota();
}

// The widget has no parent, so whoever asks for it must place it or delete it.
QWidget* cuerpoVacioFlota() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("cuerpoVacioFlota"));
    return w;
}

} // namespace nuvra
