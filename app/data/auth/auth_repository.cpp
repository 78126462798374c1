#include "data/auth/auth_repository.h"

#include "config/api_config.h"
#include "core/auth/auth_estado_app_service.h"
#include "core/auth/ganchos_sesion.h"
#include "core/background/background_scheduler_service.h"
#include "core/diagnostics/app_console_service.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/limite_tiempo.h"
#include "marco/registro.h"
#include "marco/sesion_usuario.h"

namespace nuvra {

using namespace std::chrono_literals;

namespace {

const QString kOrigen = QStringLiteral("Sesión");

QCoro::Task<> sincronizarPreferencias() {
    const auto sincronizar = GanchosSesion::actuales().sincronizarPreferenciasConServidor;
    if (sincronizar) co_await sincronizar();
}

// El catálogo se baja cuando la capa sin conexión está lista, o a los 15 s de esperarla.
QCoro::Task<> pullCatalogoTrasOfflineListo() {
    const GanchosSesion g = GanchosSesion::actuales();
    if (!g.pullCatalogoSiOnline) co_return;
    if (g.esperarCapaOfflineLista) {
        try {
            auto tarea = conLimite(g.esperarCapaOfflineLista(), 15s);
            co_await std::move(tarea);
        } catch (const ErrorTiempoAgotado&) {
        }
    }
    co_await g.pullCatalogoSiOnline();
}

QCoro::Task<> reprogramarAgenda() {
    const auto reprogramar = GanchosSesion::actuales().reprogramarAgendaDesdeServidor;
    if (reprogramar) co_await reprogramar();
}

QCoro::Task<> registrarTokenPush() {
    const auto registrar = GanchosSesion::actuales().registrarTokenPush;
    if (registrar) co_await registrar();
}

QCoro::Task<> cargarCapacidades(std::optional<QString> rolFallback) {
    const auto cargar = GanchosSesion::actuales().cargarCapacidades;
    if (cargar) {
        auto tarea = cargar(std::move(rolFallback));
        co_await std::move(tarea);
    }
}

} // namespace

AuthRepository::AuthRepository() {
    // Sus dependencias de construcción: sin ellas no hay sesión que llevar.
    Registro::instancia().buscar<AuthApiService>();
    Registro::instancia().buscar<AuthSessionStore>();
    Registro::instancia().buscar<AuthTokenProvider>();
    AppConsoleService::ponerConsultaCierreSesion([] { return AuthRepository::cerrandoSesion(); });
}

AuthApiService& AuthRepository::api_() {
    return buscar<AuthApiService>();
}
AuthSessionStore& AuthRepository::store_() {
    return buscar<AuthSessionStore>();
}
AuthTokenProvider& AuthRepository::tokens_() {
    return buscar<AuthTokenProvider>();
}

void AuthRepository::exigirSesion_(const QString& metodo, const QString& ruta) {
    if (tokens_().tieneToken()) return;
    PeticionHttp p;
    p.metodo = metodo;
    p.ruta = ruta;
    p.urlBase = ApiConfig::baseUrl();
    throw ErrorHttp(TipoErrorHttp::desconocido, std::move(p), mensajeSinSesion);
}

void AuthRepository::arrancarTareasDeSesion_(const std::optional<QString>& rolFallback) {
    lanzar(sincronizarPreferencias(), kOrigen);
    lanzar(pullCatalogoTrasOfflineListo(), kOrigen);
    lanzar(reprogramarAgenda(), kOrigen);
    lanzar(BackgroundSchedulerService::registrarTrasLogin(), kOrigen);
    lanzar(registrarTokenPush(), kOrigen);
    lanzar(cargarCapacidades(rolFallback), kOrigen);
    lanzar(iniciarGps_(), kOrigen);
}

// --- Sesión ----------------------------------------------------------------------------

QCoro::Task<AuthSession> AuthRepository::login(QString usuario, QString clave) {
    auto tarea = api_().login(usuario, clave, origenCliente);
    const AuthSession sesion = co_await std::move(tarea);
    // Un 200 sin token ni usuario (un `null`, un objeto vacío) no es una sesión: guardarlo
    // mandaba las peticiones siguientes sin token, y cada 401 volvía al login sin decir nada.
    if (sesion.tokenSesion.trimmed().isEmpty() || sesion.usuario.trimmed().isEmpty())
        throw ErrorFormato(mensajeLoginSinSesion.toStdString());
    // Con nombre y no como temporal dentro del co_await: g++ 12 destruye dos veces un
    // agregado temporal que se pasa así a una corrutina.
    SesionParaGuardar paraGuardar{.idUsuario = sesion.idUsuario,
                                  .rol = sesion.rol,
                                  .token = sesion.tokenSesion,
                                  .usuario = sesion.usuario};
    auto tarea2 = store_().guardarSesion(std::move(paraGuardar));
    co_await std::move(tarea2);
    // Desde aquí lo que se comprometa es de este usuario (y lo que esperaba por él se le dice).
    SesionUsuario::abrir(sesion.idUsuario);
    tokens_().establecerTokenEnMemoria(sesion.tokenSesion);
    if (auto* estado = buscarSiExiste<AuthEstadoAppService>()) co_await estado->prepararTrasNuevoLogin();
    co_await sincronizarEmpresaTrasLogin();
    arrancarTareasDeSesion_(sesion.rol);
    co_return sesion;
}

QCoro::Task<> AuthRepository::restaurarSesionSiExiste() {
    std::optional<QString> token;
    std::exception_ptr fallo;
    try {
        token = co_await store_().leerTokenSesion();
    } catch (...) {
        fallo = std::current_exception();
    }
    // La sesión guardada sigue: la de su usuario, con lo que dejó pendiente de antes.
    if (token && !token->isEmpty()) {
        if (const auto datos = store_().datosUsuarioRecord()) SesionUsuario::abrir(datos->idUsuario);
    }
    // Aunque el almacén falle, el token queda "leído": quien espera saber si hay sesión
    // (el guardia de rutas) no se queda esperando para siempre.
    tokens_().establecerTokenEnMemoria(token);
    if (fallo) std::rethrow_exception(fallo);
}

QCoro::Task<bool> AuthRepository::tieneSesionLocal() {
    const auto token = co_await store_().leerTokenSesion();
    co_return token && !token->isEmpty();
}

QCoro::Task<bool> AuthRepository::validarSesionRemota() {
    const auto token = co_await store_().leerTokenSesion();
    if (!token || token->isEmpty()) {
        tokens_().establecerTokenEnMemoria(std::nullopt);
        co_return false;
    }
    bool aceptada = false;
    bool rechazada = false;
    try {
        co_await api_().me();
        aceptada = true;
    } catch (const ErrorHttp& e) {
        rechazada = e.tieneRespuesta() && e.estadoHttp() == 401;
    } catch (...) {
    }
    if (rechazada) {
        co_await cerrarSesionLocal();
        co_return false;
    }
    // Sin respuesta a tiempo, sin red u otro estado: la sesión guardada sigue.
    if (!aceptada) co_return false;
    tokens_().establecerTokenEnMemoria(token);
    arrancarTareasDeSesion_(store_().leerRolUsuario());
    co_return true;
}

QCoro::Task<> AuthRepository::sincronizarEmpresaTrasLogin() {
    const auto obtener = GanchosSesion::actuales().obtenerEmpresaActiva;
    if (!obtener) co_return;
    try {
        DatosEmpresaPreferencias datos = co_await obtener();
        datos.logoUrl = datos.logoUrl.trimmed();
        if (auto* ajustes = buscarSiExiste<AppSettingsService>()) ajustes->guardarDatosEmpresa(datos);
    } catch (...) {
        // Sin empresa activa o sin red: quedan los datos que ya había.
    }
}

// --- GPS -------------------------------------------------------------------------------

QCoro::Task<> AuthRepository::detenerGps_() {
    co_await BackgroundSchedulerService::cancelarDespertadorGps();
    const auto detener = GanchosSesion::actuales().detenerGpsTrasCierreSesion;
    if (detener) co_await detener();
}

QCoro::Task<> AuthRepository::iniciarGps_() {
    const GanchosSesion g = GanchosSesion::actuales();
    if (!g.iniciarGpsTrasSesion) co_return;
    bool apagadoPorAdmin = false;
    if (g.gpsDesactivadoAdminAplica) apagadoPorAdmin = co_await g.gpsDesactivadoAdminAplica();
    if (apagadoPorAdmin) {
        co_await detenerGps_();
    } else {
        co_await g.iniciarGpsTrasSesion();
    }
    co_await BackgroundSchedulerService::cancelarDespertadorGps();
}

QCoro::Task<> AuthRepository::iniciarMonitoreoGpsSiHaySesion() {
    if (co_await tieneSesionLocal()) co_await iniciarGps_();
}

QCoro::Task<> AuthRepository::cambiarGpsDesactivadoAdmin(bool desactivado) {
    const auto guardar = GanchosSesion::actuales().guardarGpsDesactivadoAdmin;
    if (guardar) co_await guardar(desactivado);
    if (desactivado) {
        co_await detenerGps_();
        co_await BackgroundSchedulerService::cancelarDespertadorGps();
    } else {
        co_await BackgroundSchedulerService::registrarDespertadorGps();
        co_await iniciarMonitoreoGpsSiHaySesion();
    }
}

// --- Cierre ----------------------------------------------------------------------------

QCoro::Task<> AuthRepository::cerrarSesionLocal() {
    co_await detenerGps_();
    // Los avisos push no tienen nada que soltar en el escritorio.
    co_await BackgroundSchedulerService::cancelarDespertadorGps();
    co_await store_().limpiarSesion();
    // Lo que el usuario comprometió sigue con su sesión; la de quien entre será otra.
    SesionUsuario::cerrar();
    tokens_().establecerTokenEnMemoria(std::nullopt);
}

QCoro::Task<> AuthRepository::irAlLogin_() {
    if (auto* estado = buscarSiExiste<AuthEstadoAppService>()) {
        co_await estado->limpiarTrasCierreSesion();
        if (auto* e = buscarSiExiste<AuthEstadoAppService>()) co_await e->navegarAlLogin();
        co_return;
    }
    const auto reemplazar = GanchosSesion::actuales().reemplazarTodoCon;
    if (reemplazar && GanchosSesion::rutaVisible() != AuthEstadoAppService::rutaLogin) {
        auto tarea = reemplazar(AuthEstadoAppService::rutaLogin);
        co_await std::move(tarea);
    }
}

QCoro::Task<> AuthRepository::logoutManual() {
    const GanchosSesion g = GanchosSesion::actuales();
    if (g.contarPendientesOutbox) {
        const int n = co_await g.contarPendientesOutbox();
        if (n > 0) {
            // Sin diálogo no hay confirmación posible, y sin confirmación no se cierra.
            bool confirmado = false;
            if (g.confirmar) {
                auto tarea = g.confirmar(
                    QStringLiteral("Hay %1 pendiente(s) sin subir").arg(n),
                    QStringLiteral(
                        "Se conservan en este equipo y se subirán cuando alguien vuelva a iniciar sesión "
                        "con internet. Si vas a desinstalar o cambiar de equipo, primero sincroniza o "
                        "exporta la cola en Sincronización."),
                    QStringLiteral("Cerrar sesión"));
                confirmado = co_await std::move(tarea);
            }
            if (!confirmado) co_return;
        }
    }

    co_await detenerGps_();
    cerrandoSesion_ = true;
    try {
        const auto token = co_await store_().leerTokenSesion();
        co_await cerrarSesionLocal();
        if (token && !token->isEmpty()) {
            try {
                auto tarea = api_().logout(*token);
                co_await std::move(tarea);
            } catch (...) {
                // Avisar al servidor es lo de menos: la sesión de este equipo ya se cerró.
            }
        }
        co_await irAlLogin_();
    } catch (...) {
        cerrandoSesion_ = false;
        throw;
    }
    cerrandoSesion_ = false;
}

QCoro::Task<> AuthRepository::expulsarPorSesionInvalida() {
    // Durante el cierre del propio usuario basta con olvidar la sesión: su cierre ya
    // lleva al inicio de sesión.
    if (cerrandoSesion_) {
        co_await cerrarSesionLocal();
        co_return;
    }
    co_await cerrarSesionLocal();
    co_await irAlLogin_();
}

// --- Perfil ----------------------------------------------------------------------------

QCoro::Task<PerfilUsuario> AuthRepository::obtenerPerfil() {
    exigirSesion_(QStringLiteral("GET"), QStringLiteral("/auth/me"));
    co_return co_await api_().obtenerPerfil();
}

QCoro::Task<PerfilUsuario> AuthRepository::actualizarPerfil(QString direccion, QString telefono) {
    exigirSesion_(QStringLiteral("PUT"), QStringLiteral("/auth/me"));
    auto tarea = api_().actualizarPerfil(direccion, telefono);
    co_return co_await std::move(tarea);
}

QCoro::Task<> AuthRepository::cambiarClave(QString claveActual, QString claveNueva) {
    exigirSesion_(QStringLiteral("PUT"), QStringLiteral("/auth/me/clave"));
    auto tarea = api_().cambiarClave(claveActual, claveNueva);
    co_await std::move(tarea);
}

QCoro::Task<PerfilUsuario> AuthRepository::subirFotoPerfil(QString ruta) {
    exigirSesion_(QStringLiteral("POST"), QStringLiteral("/auth/me/foto"));
    auto tarea = api_().subirFotoPerfil(ruta);
    co_return co_await std::move(tarea);
}

} // namespace nuvra
