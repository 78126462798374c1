#include "core/push/push_bootstrap.h"

#include "core/auth/ganchos_sesion.h"
#include "core/push/push_router.h"

namespace nuvra {

namespace {
std::optional<PushRegistroResultado>& ultimo() {
    static std::optional<PushRegistroResultado> r;
    return r;
}
} // namespace

QCoro::Task<> PushBootstrap::iniciar() {
    co_return;
}

QCoro::Task<PushRegistroResultado> PushBootstrap::registerToken() {
    PushRegistroResultado r{
        QStringLiteral("disabled"),
        QStringLiteral("Las notificaciones push no están activas en esta versión de escritorio. Se habilitan "
                       "al compilar con la opción NUVRA_PUSH activada."),
        QString()};
    ultimo() = r;
    co_return r;
}

std::optional<PushRegistroResultado> PushBootstrap::ultimoResultado() {
    return ultimo();
}

QCoro::Task<> PushBootstrap::firebaseMessagingBackgroundHandler(QString mensaje) {
    Q_UNUSED(mensaje);
    co_return;
}

void PushBootstrap::instalarGanchos() {
    auto& g = GanchosSesion::actuales();
    g.registrarTokenPush = []() -> QCoro::Task<> { co_await PushBootstrap::registerToken(); };
    g.consumirDestinoPushPendiente = [] { return PushRouter::consumirDestinoPendiente(); };
}

} // namespace nuvra
