#include "modulos/inventario_negocio/panel_saldos_negocio_controller.h"

#include "core/network/mensajes_error_http.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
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
    try {
        auto peticion = api_.panelSaldos();
        Json respuesta = co_await std::move(peticion);
        panel = respuesta.is_object() ? std::move(respuesta) : Json::object();
    } catch (const ErrorHttp& e) {
        error = mensajeDesdeDio(e);
        panel = std::nullopt;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        panel = std::nullopt;
    }
    cargando = false;
}

} // namespace nuvra
