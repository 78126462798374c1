#include "geovia/src/realtime/monitoreo_ws_client.h"

#include "marco/lanzar.h"

#include <QTimer>

namespace nuvra {

namespace {

void cancelarTimerWs(QPointer<QTimer>& t) {
    if (t) {
        t->stop();
        t->deleteLater();
    }
    t = nullptr;
}

} // namespace

void MonitoreoWsClient::desconectar() {
    cancelarTimerWs(timerReconexion_);
    objetivo_.reset();
    modo = std::nullopt;
    lanzar(cerrarCanal_(), QStringLiteral("Monitoreo"));
    conectado = false;
}

void MonitoreoWsClient::onClose() {
    cerrando_ = true;
    cancelarTimerWs(timerReconexion_);
    cancelarTimerWs(timerPulso_);
    lanzar(cerrarCanal_(), QStringLiteral("Monitoreo"));
    conectado = false;
}

QCoro::Task<> MonitoreoWsClient::cerrarCanal_() {
    // Sin canal abierto no hay suscripción ni socket que cerrar; los errores al cerrar se
    // ignoran.
    cancelarTimerWs(timerCanal_);
    suscrito_ = false;
    intentos_ = 0;
    co_return;
}

} // namespace nuvra
