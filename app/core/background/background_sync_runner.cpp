/*
 * Runs the background jobs: one uploads pending operations and refreshes the agenda notices, the
 * other uploads GPS data. The first reads the stored credentials, tries to take the sync turn,
 * uploads only if it got it, refreshes the notices either way and then releases the turn. The
 * upload works through the registered services, creating those that are absent. Each phase sets
 * the company override for itself and clears it on leaving. The dispatcher at the end picks the
 * job by task name.
 */
#include "core/background/background_sync_runner.h"

#include "config/api_config.h"
#include "core/auth/ganchos_sesion.h"
#include "core/background/api_dio_background_overrides.h"
#include "core/background/background_agenda_scheduler.h"
#include "core/background/background_sync_lock.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/offline/offline_cache_pull_service.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/sync_engine.h"
#include "data/auth/auth_token_provider.h"
#include "marco/registro.h"

namespace nuvra {

namespace {

// Empty until ponerSubidaGps fills it; while it is empty, ejecutarGps answers true without
// uploading.
BackgroundSyncRunner::SubidaGps& subidaGps() {
    static BackgroundSyncRunner::SubidaGps s;
    return s;
}

BackgroundOutboxUploader::RegistroClientesServidor& registroClientesServidor() {
    static BackgroundOutboxUploader::RegistroClientesServidor r;
    return r;
}

template <class T> void asegurar() {
    if (!registrado<T>()) Registro::instancia().crear<T>();
}

// En el programa abierto ya existen y solo se pone el token; en el proceso de fondo se
// crean aquí, en el mismo orden que el arranque.
void asegurarServicios(const QString& token) {
    asegurar<AuthTokenProvider>();
    // Set before the remaining services are ensured, and on every run, so an existing provider
    // also takes the token just read from storage.
    buscar<AuthTokenProvider>().establecerTokenEnMemoria(token);
    asegurar<OfflineDb>();
    asegurar<ConnectivityService>();
    asegurar<OutboxRepository>();
    asegurar<OfflineCacheRepository>();
    asegurar<OfflineOperacionesRepository>();
    asegurar<OfflineVentaRepository>();
    asegurar<OfflineArticuloRepository>();
    asegurar<OfflineCachePullService>();
    // Runs on every upload, not only when the services are new, so the installed function must
    // bear repetition. It comes before the engine is ensured.
    if (const auto& clientes = registroClientesServidor()) clientes();
    asegurar<SyncEngine>();
}

struct LimpiarOverrideSubida {
    ~LimpiarOverrideSubida() { ApiDioBackgroundOverrides::limpiar(); }
};

} // namespace

QCoro::Task<> BackgroundOutboxUploader::subirPendientes(BackgroundAuthCredentials credenciales) {
    LimpiarOverrideSubida limpiar;
    ApiDioBackgroundOverrides::idEmpresa = credenciales.idEmpresa;
    asegurarServicios(credenciales.token);
    auto& db = buscar<OfflineDb>();
    if (!db.abierta()) co_await db.init();
    // Checked again because init may return without an open database. The upload then ends
    // quietly, which ejecutar does not count as a failure.
    if (!buscar<OfflineDb>().abierta()) co_return;
    auto tarea = buscar<ConnectivityService>().comprobarAhora();
    const bool online = co_await std::move(tarea);
    // El turno ya lo tiene este trabajo.
    if (online) {
        auto tarea2 = buscar<SyncEngine>().subirPendientesAhora(false);
        co_await std::move(tarea2);
    }
}

void BackgroundOutboxUploader::ponerRegistroClientesServidor(RegistroClientesServidor registro) {
    registroClientesServidor() = std::move(registro);
}

QCoro::Task<bool> BackgroundSyncRunner::ejecutar() {
    const auto credenciales = co_await BackgroundAuthHeaders::leer();
    if (!credenciales || credenciales->token.isEmpty()) co_return true;
    const bool turno = co_await BackgroundSyncLock::intentarAdquirir();
    // Only an exception turns this false; missing the turn does not. If the upload throws, the
    // agenda is still refreshed and the result is false.
    bool ok = true;
    try {
        if (turno) {
            auto tarea = BackgroundOutboxUploader::subirPendientes(*credenciales);
            co_await std::move(tarea);
        }
    } catch (...) {
        ok = false;
    }
    try {
        // Aunque otro tenga el turno, los avisos de la agenda se refrescan igual.
        auto tarea = syncAgendaLocalNotifs(*credenciales);
        co_await std::move(tarea);
    } catch (...) {
        ok = false;
    }
    // Only the run that took the turn gives it back, since releasing unconditionally would erase
    // another process's. The catches above make sure this line is reached after a failure too.
    if (turno) co_await BackgroundSyncLock::liberar();
    co_return ok;
}

QCoro::Task<> BackgroundSyncRunner::syncAgendaLocalNotifs(BackgroundAuthCredentials credenciales) {
    if (credenciales.token.isEmpty()) co_return;
    auto tarea = BackgroundAgendaScheduler::reconciliarDesdeServidor(credenciales);
    co_await std::move(tarea);
}

// Unlike ejecutar, this does not take the sync turn. Having no credentials, GPS switched off by
// the administrator or no uploader all count as success; otherwise the uploader's own answer is
// returned, and an exception gives false.
QCoro::Task<bool> BackgroundSyncRunner::ejecutarGps() {
    const auto credenciales = co_await BackgroundAuthHeaders::leer();
    if (!credenciales) co_return true;
    try {
        const auto aplica = GanchosSesion::actuales().gpsDesactivadoAdminAplica;
        if (aplica && co_await aplica()) co_return true;
        const auto subida = subidaGps();
        if (!subida) co_return true;
        auto tarea = subida(ApiConfig::baseUrl(), credenciales->token, credenciales->idEmpresa);
        const bool r = co_await std::move(tarea);
        co_return r;
    } catch (...) {
        co_return false;
    }
}

void BackgroundSyncRunner::ponerSubidaGps(SubidaGps subida) {
    subidaGps() = std::move(subida);
}

ManejadorTareaFondo callbackDispatcher() {
    // The lambda is a coroutine, so it captures nothing and takes its arguments by value: they
    // live in the coroutine frame and stay valid across the awaits even if the lambda object is
    // gone.
    return [](QString tarea, Json datos) -> QCoro::Task<bool> {
        Q_UNUSED(datos);
        if (tarea == BackgroundSyncRunner::tareaGps) return BackgroundSyncRunner::ejecutarGps();
        // "iOSPerformFetch" y cualquier otro nombre son la subida.
        return BackgroundSyncRunner::ejecutar();
    };
}

} // namespace nuvra
