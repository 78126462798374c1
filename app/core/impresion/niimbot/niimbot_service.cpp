/*
 * Holds the label printer's connection state and the replies still awaited. desconectar and
 * onClose share one cleanup, which clears the device data and fails each unfinished wait.
 */
#include "core/impresion/niimbot/niimbot_service.h"

namespace nuvra {

void NiimbotEspera::cumplir(NiimbotPaquete paquete) {
    // The first outcome stands: a packet arriving after a failure is ignored, and the reverse.
    if (completada_) return;
    completada_ = true;
    paquete_ = std::move(paquete);
}

void NiimbotEspera::fallar(std::exception_ptr fallo) {
    if (completada_) return;
    completada_ = true;
    fallo_ = std::move(fallo);
}

NiimbotService::NiimbotService() = default;
NiimbotService::~NiimbotService() = default;

void NiimbotService::limpiarConexion_() {
    dispositivo_.reset();
    impresora = std::nullopt;
    bateria = std::nullopt;
    rfid = std::nullopt;
    // The table is emptied before any wait is failed, so no finished wait remains registered for a
    // later reply.
    const auto esperas = std::exchange(pendientes, {});
    for (const auto& e : esperas) {
        if (e && !e->completada())
            e->fallar(std::make_exception_ptr(NiimbotError(
                QStringLiteral(u"Se perdió la conexión con la impresora.").toStdString())));
    }
}

QCoro::Task<> NiimbotService::desconectar() {
    const std::optional<QString> dispositivo = dispositivo_;
    limpiarConexion_();
    // Sin enlace en esta versión no hay a quién pedirle que se desconecte.
    (void)dispositivo;
    co_return;
}

void NiimbotService::onClose() {
    limpiarConexion_();
}

} // namespace nuvra
