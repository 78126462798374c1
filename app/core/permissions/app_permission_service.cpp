/*
 * Asks the operating system for permissions and repeats the review whenever the application
 * becomes active. onInit publishes the requests as session hooks; the review walks a list of ids
 * and sends each to its own request. Notifications, camera and calendar go through
 * solicitarPermiso_, while the others answer with a fixed value. One flag keeps reviews from
 * overlapping while a coroutine is suspended, and another holds back the settings page meanwhile.
 * The list is empty here, so a review asks for nothing, yet it still counts itself and installs
 * the observer.
 */
#include "core/permissions/app_permission_service.h"

#include "core/auth/ganchos_sesion.h"
#include "marco/lanzar.h"
#include "marco/registro.h"

#include <QGuiApplication>
#include <QPointer>

namespace nuvra {

namespace {
const QString kOrigen = QStringLiteral("Permisos");
} // namespace

const QStringList& AppPermissionService::app_permisos_catalogo() {
    static const QStringList catalogo = {
        QStringLiteral("notificaciones"),   QStringLiteral("camara"),          QStringLiteral("galeria"),
        QStringLiteral("calendario"),       QStringLiteral("alarmasExactas"),  QStringLiteral("bluetooth"),
        QStringLiteral("ubicacionSiempre"), QStringLiteral("instalarPaquetes")};
    return catalogo;
}

QStringList AppPermissionService::idsPermisosUsadosEnLaApp() {
    return {};
}

QStringList AppPermissionService::idsPermisosAVerificarAlAbrir() {
    QStringList ids = idsPermisosUsadosEnLaApp();
    // Keeps this id out of the opening review even if the list above comes to include it;
    // pedirPorId_ has no branch for it.
    ids.removeAll(QStringLiteral("instalarPaquetes"));
    return ids;
}

void AppPermissionService::onInit() {
    // Los pasos del arranque y del inicio de sesión que piden permisos.
    auto& g = GanchosSesion::actuales();
    // The hooks look the service up when they run instead of capturing this, so a hook called when
    // the service is not there simply does nothing.
    g.verificarPermisosAlAbrir = []() -> QCoro::Task<> {
        if (auto* s = buscarSiExiste<AppPermissionService>()) co_await s->verificarPermisosAlAbrir();
    };
    g.pedirPermisoNotificaciones = []() -> QCoro::Task<> {
        if (auto* s = buscarSiExiste<AppPermissionService>()) co_await s->solicitarNotificaciones();
    };
    g.exigirPermisoUbicacion = []() -> QCoro::Task<> {
        if (auto* s = buscarSiExiste<AppPermissionService>())
            co_await s->exigirUbicacionSiempreParaContinuar();
    };
    // Copies the hook assigned just above, so this line has to stay after it.
    g.exigirUbicacionSiempreParaContinuar = g.exigirPermisoUbicacion;
}

void AppPermissionService::onClose() {
    if (observadorInstalado_) QObject::disconnect(conexionEstado_);
    // Clearing the flag lets a later review connect the observer again.
    observadorInstalado_ = false;
}

QCoro::Task<bool> AppPermissionService::solicitarPermiso_(PermisoSistema permiso) {
    // The shared pointer is held for the whole request, so the backend stays alive across the
    // suspensions even if it is replaced meanwhile.
    auto sistema = PermisosSistema::actual();
    if (co_await sistema->estado(permiso) == EstadoPermiso::concedido) co_return true;
    const EstadoPermiso respuesta = co_await sistema->pedir(permiso);
    if (respuesta == EstadoPermiso::concedido) co_return true;
    // A plain refusal does not open the settings. When they are opened the answer is still false,
    // because the state is not read again afterwards.
    if (permitirFallbackAjustes_ &&
        (respuesta == EstadoPermiso::denegadoPermanente || respuesta == EstadoPermiso::restringido)) {
        co_await sistema->abrirAjustesDeLaApp();
    }
    co_return false;
}

QCoro::Task<bool> AppPermissionService::solicitarNotificaciones() {
    return solicitarPermiso_(PermisoSistema::notificaciones);
}

QCoro::Task<bool> AppPermissionService::solicitarCamara() {
    return solicitarPermiso_(PermisoSistema::camara);
}

QCoro::Task<bool> AppPermissionService::solicitarCalendario() {
    // Full access is tried first and write-only access second, so one call may ask twice. A true
    // result does not tell which of the two was granted.
    const bool completo = co_await solicitarPermiso_(PermisoSistema::calendarioCompleto);
    if (completo) co_return completo;
    const bool escritura = co_await solicitarPermiso_(PermisoSistema::calendarioSoloEscritura);
    co_return escritura;
}

QCoro::Task<bool> AppPermissionService::solicitarGaleria() {
    co_return true;
}

QCoro::Task<bool> AppPermissionService::solicitarAlarmasExactas() {
    co_return true;
}

QCoro::Task<bool> AppPermissionService::solicitarUbicacionSiempre() {
    co_return true;
}

// Sin Bluetooth en el escritorio: sus funciones quedan apagadas.
QCoro::Task<bool> AppPermissionService::solicitarBluetooth() {
    co_return false;
}

QCoro::Task<> AppPermissionService::exigirUbicacionSiempreParaContinuar() {
    co_return;
}

// The id is taken by value because the coroutine may outlive the caller's string. An id without a
// branch here, such as "ubicacionSiempre", gives false.
QCoro::Task<bool> AppPermissionService::pedirPorId_(QString id) {
    if (id == u"notificaciones") co_return co_await solicitarNotificaciones();
    if (id == u"camara") co_return co_await solicitarCamara();
    if (id == u"galeria") co_return co_await solicitarGaleria();
    if (id == u"calendario") co_return co_await solicitarCalendario();
    if (id == u"alarmasExactas") co_return co_await solicitarAlarmasExactas();
    if (id == u"bluetooth") co_return co_await solicitarBluetooth();
    co_return false;
}

QCoro::Task<> AppPermissionService::verificarPermisosAlAbrir() {
    if (verificandoAlAbrir_ || solicitandoUbicacionSiempre_) co_return;
    // Set before the first suspension, so a second call that arrives while this one waits returns
    // at once.
    verificandoAlAbrir_ = true;
    // La revisión misma nunca manda al usuario a los ajustes.
    permitirFallbackAjustes_ = false;
    // Counts the reviews that start, including those cut short by a failed request.
    ++revisionesAlAbrir_;
    instalarObservador_();
    try {
        for (const QString& id : idsPermisosAVerificarAlAbrir()) {
            // Location is not asked for in turn; it has its own step at the end of the review.
            if (id == u"ubicacionSiempre") continue;
            auto tarea = pedirPorId_(id);
            co_await std::move(tarea);
        }
    } catch (...) {
        relanzarSiCierre();
        // Un pedido que falla termina la vuelta; la siguiente vuelta al primer plano reintenta.
    }
    // Also reached after a failure swallowed above, so one failed review does not block the next
    // or leave the settings page switched off.
    permitirFallbackAjustes_ = true;
    verificandoAlAbrir_ = false;
    co_await exigirUbicacionSiempreParaContinuar();
}

void AppPermissionService::instalarObservador_() {
    if (observadorInstalado_) return;
    observadorInstalado_ = true;
    // Without a QGuiApplication the cast gives null and nothing is connected, but the observer
    // still counts as installed.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Passing this as the context makes Qt drop the connection if the service is destroyed.
        conexionEstado_ =
            connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState e) {
                if (e == Qt::ApplicationActive) didChangeAppLifecycleState(EstadoCicloApp::resumed);
            });
    }
}

void AppPermissionService::didChangeAppLifecycleState(EstadoCicloApp estado) {
    if (estado != EstadoCicloApp::resumed) return;
    if (verificandoAlAbrir_ || solicitandoUbicacionSiempre_) return;
    // This is an ordinary function and cannot await, so the review is handed to lanzar.
    lanzar(verificarPermisosAlAbrir(), kOrigen);
}

} // namespace nuvra
