#include "core/network/auth_sesion_expirada_handler.h"

#include "config/api_config.h"
#include "core/auth/ganchos_sesion.h"
#include "core/network/crear_cliente_dio_api.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/registro.h"

namespace nuvra {

using namespace std::chrono_literals;

namespace {
const QString kRutaLogin = QStringLiteral("/auth-usuarios");
}

bool AuthSesionExpiradaHandler::debeIgnorarRuta(const QString& ruta) {
    return ruta == u"/arranque" || ruta == kRutaLogin;
}

ClienteHttp& AuthSesionExpiradaHandler::obtenerDioVerificacion_() {
    // Sin reacción al 401: la respuesta de la verificación nunca arranca otra.
    static ClienteHttp cliente = crearClienteDioApi(8s, 8s, {.reaccionarSesionExpirada = false});
    return cliente;
}

QCoro::Task<bool> AuthSesionExpiradaHandler::sesionSigueVigenteEnApi() {
    PeticionHttp p = PeticionHttp::get(QStringLiteral("/auth/me"));
    // El cliente vive todo el proceso; la dirección se toma en cada verificación para que
    // valga la configuración vigente.
    p.urlBase = ApiConfig::baseUrl();
    // La comprobación de la sesión no sigue ninguna redirección: una 3xx no es un 401 y la
    // sesión sigue.
    p.seguirRedirecciones = false;
    try {
        auto tarea = obtenerDioVerificacion_().enviar(std::move(p));
        co_await std::move(tarea);
        co_return true;
    } catch (const ErrorHttp& e) {
        co_return !(e.tieneRespuesta() && e.estadoHttp() == 401);
    } catch (...) {
        co_return true;
    }
}

QCoro::Task<> AuthSesionExpiradaHandler::manejar() {
    if (verificando_ || debeIgnorarRuta(GanchosSesion::rutaVisible())) co_return;
    verificando_ = true;
    try {
        const bool vigente = co_await sesionSigueVigenteEnApi();
        if (!vigente) {
            if (auto* repo = buscarSiExiste<AuthRepository>()) {
                co_await repo->expulsarPorSesionInvalida();
            } else {
                if (auto* store = buscarSiExiste<AuthSessionStore>()) co_await store->limpiarSesion();
                if (auto* proveedor = buscarSiExiste<AuthTokenProvider>())
                    proveedor->establecerTokenEnMemoria(std::nullopt);
                const auto& reemplazar = GanchosSesion::actuales().reemplazarTodoCon;
                if (reemplazar && GanchosSesion::rutaVisible() != kRutaLogin) {
                    lanzar(reemplazar(kRutaLogin), QStringLiteral("Sesión"));
                }
            }
        }
    } catch (...) {
        verificando_ = false;
        throw;
    }
    verificando_ = false;
}

} // namespace nuvra
