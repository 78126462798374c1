#include "modulos/inventario_negocio/panel_saldos_negocio_controller.h"

#include "core/network/mensajes_error_http.h"
#include "core/ui/avisar_fallo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/inventario_negocio/lectura_saldos.h"
#include "services/api_reinversion_service.h"
#include "services/empresa_contexto_service.h"

#include <QPointer>

namespace nuvra {

PanelSaldosNegocioController::PanelSaldosNegocioController()
    : api_(buscar<ApiReinversionService>()) {}

void PanelSaldosNegocioController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        QPointer<PanelSaldosNegocioController> yo(this);
        empresa->ponerPaso(PasoEmpresa::panelSaldosNegocio, [yo](qint64) {
            return yo && !yo->cerrado() ? yo->cargar() : []() -> QCoro::Task<> { co_return; }();
        });
    }
}

void PanelSaldosNegocioController::onReady() {
    Controlador::onReady();
    lanzar(cargar(), QStringLiteral("PanelSaldosNegocio"));
}

void PanelSaldosNegocioController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::panelSaldosNegocio);
}

double PanelSaldosNegocioController::monto(const char* clave) const {
    const auto& p = panel.value();
    return p ? numeroSaldo(valorSaldo(*p, clave)) : 0;
}

qint64 PanelSaldosNegocioController::entero() const {
    const auto& p = panel.value();
    return p ? enteroSaldo(valorSaldo(*p, "unidadesInventario")) : 0;
}

QCoro::Task<> PanelSaldosNegocioController::cargar() {
    cargando = true;
    error = QString();
    auto respuesta = co_await intentar(api_.panelSaldos());
    if (respuesta) {
        panel = respuesta->is_object() ? std::move(respuesta).valor() : Json::object();
    } else {
        error = textoDeFallo(respuesta.fallo(), QStringLiteral("Error desconocido"), TextoDeFallo::tecnicoDePeticion, true);
        panel = std::nullopt;
    }
    cargando = false;
}

} // namespace nuvra
