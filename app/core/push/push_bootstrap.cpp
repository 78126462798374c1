/*
 * Answers push registration on the desktop without registering anything: registerToken gives a
 * fixed "disabled" result with an empty token and remembers it. Once instalarGanchos has run, the
 * session hooks lead to that registration and to the router's pending destination.
 */
#include "core/push/push_bootstrap.h"

#include "core/auth/ganchos_sesion.h"
#include "core/push/push_router.h"

namespace nuvra {

namespace {
// Empty until registerToken first runs, which separates "not tried yet" from "disabled".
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
        QStringLiteral("Los avisos push solo llegan a la app del teléfono: este programa de escritorio no "
                       "registra tokens (NUVRA_FCM no está activo). Para registrar uno, genera la app del "
                       "teléfono con NUVRA_FCM=true."),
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
    // The hook returns nothing, so the result is read afterwards through ultimoResultado.
    g.registrarTokenPush = []() -> QCoro::Task<> { co_await PushBootstrap::registerToken(); };
    g.consumirDestinoPushPendiente = [] { return PushRouter::consumirDestinoPendiente(); };
}

} // namespace nuvra
