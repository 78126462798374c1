#include "core/gps/instalar_geovia_nuvra.h"

#include "config/api_config.h"
#include "core/auth/fuente_capacidades.h"
#include "core/auth/ganchos_sesion.h"
#include "core/background/background_scheduler_service.h"
#include "core/background/background_sync_runner.h"
#include "core/diagnostics/app_console_service.h"
#include "core/gps/avisos_monitoreo_equipo.h"
#include "core/gps/gps_daemon_bridge.h"
#include "core/gps/gps_desactivado_admin.h"
#include "core/gps/herramientas_mapa_gps_geovia.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/fuente_red.h"
#include "core/permissions/app_permission_service.h"
#include "core/services/enlace_servicio.h"
#include "core/ui/app_snackbar.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_token_provider.h"
#include "geovia/src/capture/background_gps_uploader.h"
#include "geovia/src/capture/monitoreo_gps_service.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/maps/osm_tile_cache.h"
#include "marco/http/cliente_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"

#include <chrono>

namespace nuvra {

namespace {

QCoro::Task<std::optional<QString>> tokenSesionGps() {
    auto* p = buscarSiExiste<AuthTokenProvider>();
    if (!p) co_return std::nullopt;
    co_return p->token.value();
}

QCoro::Task<bool> ubicacionSiempreGps(bool, bool) {
    // El servicio de permisos del escritorio no explica pasos ni abre ajustes.
    auto* permisos = buscarSiExiste<AppPermissionService>();
    if (!permisos) co_return false;
    auto solicitud = permisos->solicitarUbicacionSiempre();
    co_return co_await std::move(solicitud);
}

QCoro::Task<std::optional<GpsLecturaTermica>> lecturaTermicaGps() {
    auto lectura = GpsDaemonBridge::leerTermica();
    const auto par = co_await std::move(lectura);
    if (!par) co_return std::nullopt;
    co_return GpsLecturaTermica{par->bateriaC, par->estadoTermico};
}

QCoro::Task<> iniciarCapturaTrasSesionGps() {
    auto* captura = buscarSiExiste<MonitoreoGpsService>();
    if (!captura) co_return;
    auto inicio = captura->iniciarTrasSesion();
    co_await std::move(inicio);
}

QCoro::Task<> detenerCapturaTrasCierreGps() {
    auto* captura = buscarSiExiste<MonitoreoGpsService>();
    if (!captura) co_return;
    auto alto = captura->detenerTrasCierreSesion();
    co_await std::move(alto);
}

QCoro::Task<bool> subidaFondoGps(QString urlBase, QString token, qint64 idEmpresa) {
    auto trabajo = BackgroundGpsUploader::ejecutar(urlBase, GpsBackgroundCredentials{token, idEmpresa});
    co_return co_await std::move(trabajo);
}

} // namespace

void enlazarServiciosGps() {
    MonitoreoGpsService::ponerAvisador([](const QString& titulo, const QString& texto, int ms) {
        AppSnackbar::OpcionesBanner o;
        o.duration = std::chrono::milliseconds(ms);
        AppSnackbar::banner(titulo, texto, o);
    });
    BackgroundGpsUploader::ponerSondeoRed([] {
        FuenteRedSistema red;
        return red.hayRed();
    });
    BackgroundSyncRunner::ponerSubidaGps([](QString urlBase, QString token, qint64 idEmpresa) {
        return subidaFondoGps(urlBase, token, idEmpresa);
    });

    auto& g = GanchosSesion::actuales();
    g.iniciarGpsTrasSesion = [] { return iniciarCapturaTrasSesionGps(); };
    g.detenerGpsTrasCierreSesion = [] { return detenerCapturaTrasCierreGps(); };
    g.guardarGpsDesactivadoAdmin = [](bool desactivado) { return GpsDesactivadoAdmin::guardar(desactivado); };
    g.asegurarRegionMapaAlAbrir = [] { return OsmTileCache::asegurarRegionAlAbrir(); };

    OsmTileCache::ponerConsultaRed([]() -> std::optional<bool> {
        try {
            FuenteRedSistema red;
            return red.hayRed();
        } catch (...) {
            return std::nullopt;
        }
    });
    HerramientasMapaGps::reemplazar(std::make_shared<HerramientasMapaGpsGeovia>());
}

void instalarGeoviaNuvra() {
    using namespace std::chrono_literals;
    GeoviaCallbacks c;
    c.baseUrlFn = [] { return ApiConfig::baseUrl(); };
    c.tokenFn = [] { return tokenSesionGps(); };
    c.httpClientFn = [] { return crearClienteDioApi(15s, 60s); };
    c.logFn = [](QString fuente, QString mensaje) {
        if (auto* consola = buscarSiExiste<AppConsoleService>()) consola->registrarInfo(mensaje, fuente);
    };
    c.requestLocationAlwaysFn = [](bool abrir, bool explicar) {
        return ubicacionSiempreGps(abrir, explicar);
    };
    c.moduloOnFn = [] { return true; };
    c.sessionClosingFn = [] { return AuthRepository::cerrandoSesion(); };
    c.onlineFn = [] {
        auto* red = buscarSiExiste<ConnectivityService>();
        return red ? red->online.value() : true;
    };
    c.offlineFn = [] {
        auto* red = buscarSiExiste<ConnectivityService>();
        return red ? !red->online.value() : false;
    };
    c.ensureWakeUpFn = [] { return BackgroundSchedulerService::registrarDespertadorGps(); };
    c.armBackgroundWakeUpFn = [] { return BackgroundSchedulerService::registrarDespertadorGps(); };
    c.watchTeamFn = [] {
        auto* caps = EnlaceServicio<FuenteCapacidades>::actual();
        return caps && caps->capacidadesActuales().tiene(QStringLiteral("mod.monitoreo"));
    };
    c.configMonitoreoFn = [] {
        auto* caps = EnlaceServicio<FuenteCapacidades>::actual();
        return caps && caps->capacidadesActuales().puedeConfigurarMonitoreo();
    };
    // Los avisos se lanzan sin esperar: el monitoreo ya mostró su propio aviso.
    c.notifyOnlineFn = [](QString cuerpo, qint64 idUsuario, QString, QString titulo) {
        const auto& aviso = AvisosMonitoreoEquipo::actuales().enLinea;
        if (aviso) lanzar(aviso(cuerpo, idUsuario, titulo), QStringLiteral("Monitoreo"));
    };
    c.notifyNoSignalFn = [](QString cuerpo, qint64 idUsuario, QString, QString titulo) {
        const auto& aviso = AvisosMonitoreoEquipo::actuales().sinSenal;
        if (aviso) lanzar(aviso(cuerpo, idUsuario, titulo), QStringLiteral("Monitoreo"));
    };
    c.readThermalFn = [] { return lecturaTermicaGps(); };
    Geovia::install(std::make_unique<GeoviaConfig>(std::move(c)));

    // Una sola vigilancia por servicio de capacidades aunque se reinstale: cada cambio sube el
    // contador una vez.
    if (auto* caps = EnlaceServicio<FuenteCapacidades>::actual()) {
        caps->vigilarCambios(QStringLiteral("vigiaCapacidadesGeovia"), [] {
            if (GeoviaConfig::isRegistered()) GeoviaConfig::I().notifyCapabilitiesChanged();
        });
    }

    GanchosSesion::actuales().gpsDesactivadoAdminAplica = [] { return GpsDesactivadoAdmin::aplica(); };
}

} // namespace nuvra
