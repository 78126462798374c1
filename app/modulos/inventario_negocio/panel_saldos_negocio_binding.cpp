#include "modulos/inventario_negocio/panel_saldos_negocio_binding.h"

#include "marco/registro.h"
#include "modulos/inventario_negocio/panel_saldos_negocio_controller.h"
#include "modulos/inventario_negocio/panel_saldos_negocio_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void PanelSaldosNegocioBinding::dependencies() {
    Registro::instancia().perezoso<PanelSaldosNegocioController>(
        [] { return std::make_unique<PanelSaldosNegocioController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    panelSaldosNegocio, QStringLiteral("/panel-saldos-negocio"),
    [] { return new nuvra::PanelSaldosNegocioPantalla; },
    [] { nuvra::PanelSaldosNegocioBinding().dependencies(); })
