/*
 * Runs the login in two layers: `login` validates the fields and bars a second entry, while
 * `entrar_` goes through the steps in order. A failure in any awaited step returns through
 * `intentar`, so notice and cleanup sit in one place. `cancelacion_` links the running request to
 * `cancelar`, which `onClose` also calls. Work belonging to the system or other modules comes in
 * as optional hooks.
 */
#include "modulos/usuarios/auth/auth_controller.h"

#include "core/auth/ganchos_sesion.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "data/auth/auth_credenciales_recordadas_store.h"
#include "data/auth/auth_repository.h"
#include "marco/http/error_http.h"
#include "marco/http/peticion_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kOrigenAuth = QStringLiteral("Inicio de sesión");

// Calling an empty std::function throws, so an unset hook is skipped.
QCoro::Task<> esperarGancho(const std::function<QCoro::Task<>()>& gancho) {
    if (gancho) co_await gancho();
}

} // namespace

AuthController::AuthController() {
    buscar<AuthRepository>();
}

void AuthController::cancelar() {
    if (cancelacion_) cancelacion_->cancelar();
}

void AuthController::onClose() {
    cancelar();
    // Emptied so that the typed password does not linger in the property.
    usuarioController = QString();
    claveController = QString();
}

QCoro::Task<> AuthController::login() {
    if (enCurso_ || cargando.value()) co_return;
    // " ana " is sent as "ana"; the password is left untouched, since its spaces may belong to it.
    const QString usuario = usuarioController.value().trimmed();
    const QString clave = claveController.value();
    if (usuario.isEmpty() || clave.isEmpty()) {
        AppSnackbar::banner(QStringLiteral(u"Validación"),
                            QStringLiteral("Usuario y clave son obligatorios"));
        co_return;
    }
    // La pantalla puede irse en cualquier espera (al abrir "/" se va seguro): el cierre termina
    // esta corrutina ahí mismo.
    enCurso_ = true;
    auto entrada = entrar_(usuario, clave);
    const auto entro = co_await intentar(entrada);
    // Lo cortó el usuario: no hay nada que avisarle.
    const auto* http = entro.falloDe<ErrorHttp>();
    if (!entro && !(http && http->tipo() == TipoErrorHttp::cancelado))
        avisarFallo(entro, {.texto = TextoDeFallo::usuario, .textoPropio = true});
    {
        // A failure leaves `entrar_` before its own reset, so the state is cleared here for the
        // next attempt.
        cancelacion_.reset();
        enCurso_ = false;
        cargando = false;
    }
}

QCoro::Task<> AuthController::entrar_(QString usuario, QString clave) {
    co_await esperarGancho(GanchosSesion::actuales().pedirPermisoNotificaciones);
    cargando = true;
    auto cancelacion = std::make_shared<CancelacionHttp>();
    // The member lets `cancelar` reach the request while it is waiting.
    cancelacion_ = cancelacion;
    auto tarea = conCancelacionHttp(cancelacion, [&] { return buscar<AuthRepository>().login(usuario, clave); });
    co_await std::move(tarea);
    cancelacion_.reset();
    // Recordar el usuario no va más allá de la marca de la casilla.
    if (auto* recordadas = buscarSiExiste<AuthCredencialesRecordadasStore>())
        recordadas->recordar = recordarUsuario.value();
    co_await esperarGancho(GanchosSesion::actuales().exigirPermisoUbicacion);
    if (auto* nav = Navegador::actual()) nav->reemplazarTodoCon(QStringLiteral("/"));
    const GanchosSesion& g = GanchosSesion::actuales();
    // These start after the change of screen and are not awaited, so a slow one does not hold up
    // the login.
    if (g.asegurarRegionMapaAlAbrir) lanzar(g.asegurarRegionMapaAlAbrir(), kOrigenAuth);
    if (g.consumirDestinoPushPendiente) lanzar(g.consumirDestinoPushPendiente(), kOrigenAuth);
    if (g.consumirDestinoAgendaPendiente) lanzar(g.consumirDestinoAgendaPendiente(), kOrigenAuth);
}

} // namespace nuvra
