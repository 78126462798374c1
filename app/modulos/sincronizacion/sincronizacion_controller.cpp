/*
 * Drives the synchronisation screen: the local queue of operations, uploads and downloads, the
 * device panel for administrators and the SAT catalogue. Services are looked up at the moment of
 * use and may be absent, so most methods check for null and leave quietly. Actions follow one
 * path: check that work is possible, mark the controller busy, run the service, call refrescar to
 * reload the lists, then report in a banner. The label methods at the end turn the services' state
 * and this controller's properties into text, and the order of their checks decides which state
 * wins.
 */
#include "modulos/sincronizacion/sincronizacion_controller.h"

#include "core/formato/formato_hora.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/offline_cache_pull_service.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_db_reparacion.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/sync_engine.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/update/app_update_service.h"
#include "data/auth/auth_repository.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/reloj.h"
#include "services/api_sync_service.h"
#include "services/capacidades_service.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kOrigen = QStringLiteral("Sincronizacion");

// ErrorHttp is tried first so that a failed request gets its HTTP message; the general exception
// branch would otherwise be free to claim it. Anything thrown that is neither gets a fixed text.
QString textoDeError(std::exception_ptr e) {
    if (const auto* x = falloDe<ErrorHttp>(e)) return mensajeDesdeDio(*x);
    if (falloDe<std::exception>(e)) return causaLegibleOffline(e);
    return QStringLiteral("Error desconocido");
}

// Tolerates an unexpected answer: a missing key or a value that is not an array gives an empty
// list, and elements that are not objects are skipped. An array of an object, the number 3 and
// another object yields two entries.
QList<Json> objetosDe(const Json& respuesta, const char* clave) {
    QList<Json> r;
    const Json* lista = json::campo(respuesta, clave);
    if (!lista || !lista->is_array()) return r;
    for (const auto& e : *lista) {
        if (e.is_object()) r << e;
    }
    return r;
}

QString fechaCorta(const QDateTime& momento) {
    // Day and month are not padded, so 5 March 2024 gives "5/3/2024 " followed by the time. The
    // trailing space is the separator.
    const QDate d = momento.date();
    return QStringLiteral("%1/%2/%3 ").arg(d.day()).arg(d.month()).arg(d.year()) + horaAmPmDe(momento);
}

} // namespace

void SincronizacionController::onInit() {
    // The tasks started here overlap, and none waits for another. The SAT query is launched
    // separately as well, because refrescar returns before reaching its own when there is no
    // outbox.
    lanzar(refrescar(), kOrigen);
    // Sin forzar: un resultado reciente del servicio se reutiliza en vez de volver a preguntar.
    if (auto* u = appUpdate()) lanzar(u->comprobar(), AppUpdateService::fuente);
    lanzar(cargarPermisos_(), kOrigen);
    lanzar(refrescarEstadoSat(), kOrigen);
}

bool SincronizacionController::disponibleLocal() const {
    const auto* db = buscarSiExiste<OfflineDb>();
    return db && db->abierta();
}

QString SincronizacionController::causaBaseCerrada() const {
    const auto* db = buscarSiExiste<OfflineDb>();
    // Empty in two cases: the database is open, or none is registered. puedeOperar_ relies on this
    // to tell a database that failed to open from a platform without one.
    return db && !db->abierta() ? db->problema() : QString();
}

SyncEngine* SincronizacionController::sync() const {
    return buscarSiExiste<SyncEngine>();
}

AppUpdateService* SincronizacionController::appUpdate() const {
    return buscarSiExiste<AppUpdateService>();
}

bool SincronizacionController::online_() const {
    const auto* c = buscarSiExiste<ConnectivityService>();
    // Without a connectivity service the device counts as online, so operations are attempted and
    // not blocked.
    return !c || c->online.value();
}

QCoro::Task<> SincronizacionController::refrescar() {
    auto* outbox = buscarSiExiste<OutboxRepository>();
    // Without an outbox everything below is skipped too, including the SAT query and the device
    // panel.
    if (!outbox) co_return;
    co_await outbox->refrescarPendientes();
    if (!disponibleLocal()) {
        // With the database closed the lists are emptied, so rows from an earlier read do not stay
        // on screen as if they could still be acted on.
        colaPendiente = QList<OutboxItem>{};
        conflictos = QList<OutboxItem>{};
        paraRevision = QList<OutboxItem>{};
    } else {
        if (auto* pull = buscarSiExiste<OfflineCachePullService>()) co_await pull->refrescarConteosCache();
        QList<OutboxItem> pendientes = co_await outbox->listarPendientes(true);
        // Only the first ten pending rows are kept for display, so the size of this list is not
        // the number of pending operations. Conflicts and rows for review are kept in full.
        colaPendiente = pendientes.mid(0, 10);
        QList<OutboxItem> enConflicto = co_await outbox->listarConflictos();
        conflictos = enConflicto;
        QList<OutboxItem> revisar = co_await outbox->listarParaRevision();
        paraRevision = revisar;
    }
    co_await refrescarEstadoSat();
    // Launched and not awaited, so callers of refrescar do not wait for the panel.
    if (esAdmin.value() && online_()) lanzar(cargarPanelDispositivos(), kOrigen);
}

QCoro::Task<> SincronizacionController::cargarPermisos_() {
    auto* auth = buscarSiExiste<AuthRepository>();
    if (!auth) co_return;
    auto pedido = auth->obtenerPerfil();
    const auto perfil = co_await intentar(pedido);
    // A profile that cannot be read counts as not being an administrator.
    if (!perfil) {
        esAdmin = false;
        co_return;
    }
    // The rights are worked out from the role in the profile just received.
    const AppCapacidades c = CapacidadesService::deSesion(perfil->rol);
    esAdmin = c.rol() == u"ADMINISTRADOR";
    // An administrator who is offline keeps esAdmin; the panel is then loaded by a later refrescar
    // once there is a connection.
    if (!esAdmin.value() || !online_()) co_return;
    // El panel dice su propia falla; cualquier otra cosa deja la pantalla como sin permisos.
    auto panel = cargarPanelDispositivos();
    const auto cargado = co_await intentar(panel);
    if (!cargado) esAdmin = false;
}

QCoro::Task<> SincronizacionController::cargarPanelDispositivos() {
    auto* api = buscarSiExiste<ApiSyncService>();
    // refrescar and cargarPermisos_ can both ask for the panel at about the same time; the second
    // request leaves while the first is running.
    if (!api || cargandoDispositivos.value()) co_return;
    cargandoDispositivos = true;
    errorDispositivos = std::nullopt;
    auto pedido = api->dispositivos();
    const auto r = co_await intentar(pedido);
    if (r) {
        // The three lists come from one answer and are replaced together. On failure they keep
        // their previous contents beside the error text.
        dispositivos = objetosDe(*r, "dispositivos");
        operacionesConProblema = objetosDe(*r, "operacionesConProblema");
        ventasParaRevision = objetosDe(*r, "ventasParaRevision");
    } else {
        errorDispositivos = textoDeError(r.fallo());
    }
    // intentar turns a failed request into a value, so this line is reached on both paths and the
    // guard above opens again.
    cargandoDispositivos = false;
}

QCoro::Task<> SincronizacionController::refrescarEstadoSat() {
    auto* api = buscarSiExiste<ApiSatCatalogoService>();
    if (!api) co_return;
    // Offline, the last known estadoSat is kept and only the error text changes.
    if (!online_()) {
        errorSat = QStringLiteral("Sin internet para consultar catálogo SAT");
        co_return;
    }
    consultandoSat = true;
    errorSat = std::nullopt;
    auto pedido = api->obtenerEstadoCatalogo();
    const auto e = co_await intentar(pedido);
    if (e)
        estadoSat = *e;
    else
        errorSat = textoDeError(e.fallo());
    consultandoSat = false;
}

// Shows its own banner when it answers false, so callers simply return. The local database is
// checked before the connection, so with both missing the user hears about the database.
bool SincronizacionController::puedeOperar_() const {
    if (!disponibleLocal()) {
        // La base local quedó cerrada (el disco lleno, otro programa la tenía) y el reintento de
        // ahora tampoco la abrió: se dice por qué, no que la plataforma no la tiene.
        const QString causa = causaBaseCerrada();
        AppSnackbar::banner(QStringLiteral("Sincronización"),
                            !causa.isEmpty()
                                ? textoBaseOfflineApagada(causa)
                                : QStringLiteral("Sincronización local no disponible en esta plataforma"));
        return false;
    }
    if (!online_()) {
        AppSnackbar::banner(QStringLiteral("Sin internet"),
                            QStringLiteral("Conéctate para sincronizar nube ↔ dispositivo"));
        return false;
    }
    return true;
}

namespace {
// Deja trabajando en falso al salir, también si la corrida lanza.
struct Ocupado {
    // Lives in a coroutine that may still be suspended when the controller is destroyed. The
    // guarded pointer lets the destructor skip the write in that case.
    QPointer<SincronizacionController> c;
    explicit Ocupado(SincronizacionController* ctl)
        : c(ctl) {
        c->trabajando = true;
    }
    ~Ocupado() {
        if (c) c->trabajando = false;
    }
};
} // namespace

// Common frame for the operations that use the engine. Returns true when paso has run and the
// lists were reloaded, and false when nothing was run, in which case callers show no result
// banner. paso is taken by value because it is used after several suspensions, when a caller's
// temporary could be gone.
QCoro::Task<bool> SincronizacionController::correrPasoMotor_(std::function<QCoro::Task<>(SyncEngine&)> paso) {
    if (trabajando.value()) co_return false;
    // Reopening is tried before puedeOperar_, so that the check and its message describe the
    // database as it is now.
    auto reapertura = OfflineDb::reintentarRegistrada();
    co_await std::move(reapertura);
    if (!puedeOperar_()) co_return false;
    auto* motor = sync();
    if (!motor) co_return false;
    // Created before waiting for the run in progress, so the screen already shows as busy during
    // that wait. It lasts until the coroutine ends, which covers the refresh too.
    Ocupado ocupado(this);
    // Una corrida automática en marcha (la que lanza un reintento) se espera: el pedido
    // volvería sin subir nada y el aviso diría que aún quedan pendientes.
    auto turno = motor->esperarCorridaEnCurso();
    co_await turno;
    // Looked up again because the engine may have been removed during the wait, leaving the
    // earlier pointer dangling.
    motor = sync();
    if (!motor) co_return false;
    co_await paso(*motor);
    co_await refrescar();
    co_return true;
}

QCoro::Task<> SincronizacionController::sincronizarTodo() {
    std::function<QCoro::Task<>(SyncEngine&)> paso = [](SyncEngine& m) { return m.sincronizarAPedido(); };
    auto tarea = correrPasoMotor_(std::move(paso));
    if (!co_await std::move(tarea)) co_return;
    const auto* c = buscarSiExiste<ConnectivityService>();
    // The step returns no result; how it went is read from the connectivity service. Without that
    // service the run is reported as completed.
    if (c && c->estado.value() == OfflineSyncEstado::error) {
        const QString e = c->ultimoError.value();
        AppSnackbar::banner(QStringLiteral("Error"),
                            e.isEmpty() ? QStringLiteral("No se pudo sincronizar todo") : e);
    } else {
        AppSnackbar::banner(QStringLiteral("Sincronización"),
                            QStringLiteral("Listo: pendientes subidos y catálogo actualizado"));
    }
}

QCoro::Task<> SincronizacionController::subir() {
    std::function<QCoro::Task<>(SyncEngine&)> paso = [](SyncEngine& m) {
        // The false argument is the one difference from the call in sincronizarTodo.
        return m.sincronizarAPedido(false);
    };
    auto tarea = correrPasoMotor_(std::move(paso));
    if (!co_await std::move(tarea)) co_return;
    const auto* c = buscarSiExiste<ConnectivityService>();
    if (c && c->estado.value() == OfflineSyncEstado::error) {
        const QString e = c->ultimoError.value();
        AppSnackbar::banner(QStringLiteral("Error al subir"),
                            e.isEmpty() ? QStringLiteral("Revisa los pendientes") : e);
        co_return;
    }
    // Las filas en conflicto no se subieron ni se subirán solas: se dicen aparte.
    const int n = c ? c->porSubir() : 0;
    const int enConflicto = c ? c->conflictos.value() : 0;
    // Pending rows take priority over conflicts. With 3 pending the text is "Quedan 3 pendientes"
    // plus the conflict text; with none pending and 2 in conflict it is "2 en conflicto". Without
    // the service both counts are 0, so c is not dereferenced in the first branch.
    AppSnackbar::banner(QStringLiteral("Sincronización"),
                        n != 0             ? QStringLiteral("Quedan %1 pendientes").arg(n) + c->textoConflictos()
                        : enConflicto != 0 ? QStringLiteral("%1 en conflicto").arg(enConflicto)
                                           : QStringLiteral("Pendientes subidos correctamente"));
}

// Repeats the opening checks of correrPasoMotor_ because a download goes through the cache service
// and not through the engine.
QCoro::Task<> SincronizacionController::descargar() {
    if (trabajando.value()) co_return;
    auto reapertura = OfflineDb::reintentarRegistrada();
    co_await std::move(reapertura);
    if (!puedeOperar_()) co_return;
    auto* pull = buscarSiExiste<OfflineCachePullService>();
    if (!pull) co_return;
    // Follows the service across the awaits below: if it is gone when they finish, the method ends
    // without a banner instead of reading its counters.
    QPointer<OfflineCachePullService> servicio(pull);
    Ocupado ocupado(this);
    const bool ok = co_await pull->pullCompleto();
    co_await refrescar();
    if (!servicio) co_return;
    if (ok) {
        AppSnackbar::banner(QStringLiteral("Sincronización"),
                            QStringLiteral("Catálogo descargado: %1 artículos, %2 clientes")
                                .arg(servicio->articulosEnCache.value())
                                .arg(servicio->clientesEnCache.value()));
    } else {
        const auto e = servicio->ultimoError.value();
        AppSnackbar::banner(QStringLiteral("Error"), e ? *e : QStringLiteral("No se pudo descargar"));
    }
}

QCoro::Task<> SincronizacionController::purgarSincronizadas() {
    auto* ops = buscarSiExiste<OfflineOperacionesRepository>();
    if (!ops) co_return;
    const int n = co_await ops->purgarSincronizadas(7);
    // Reloaded before the banner, so the lists already reflect the clean-up when the message
    // appears.
    co_await refrescar();
    AppSnackbar::banner(QStringLiteral("Limpieza"),
                        n != 0 ? QStringLiteral("Se limpiaron %1 registros ya subidos").arg(n)
                               : QStringLiteral("Nada que limpiar"));
}

// Outer layer of exportarCola_: the inner coroutine is free to throw, and here a failure becomes a
// value that is shown to the user.
QCoro::Task<> SincronizacionController::exportarCola() {
    auto exportacion = exportarCola_();
    const auto hecho = co_await intentar(exportacion);
    // El texto es el de la pantalla para las fallas de la base del equipo.
    if (!hecho)
        avisarFallo(hecho, {.titulo = QStringLiteral("Respaldo"),
                            .siNo = textoDeError(hecho.fallo()),
                            .texto = TextoDeFallo::fijo,
                            .prefijo = QStringLiteral("No se pudo exportar: ")});
}

QCoro::Task<> SincronizacionController::exportarCola_() {
    auto* outbox = buscarSiExiste<OutboxRepository>();
    // This exception ends up in the intentar of exportarCola, which shows it after "No se pudo
    // exportar: ".
    if (!outbox) throw std::runtime_error("la cola local no está disponible");
    // La exportación ya viene sin contraseñas, tokens ni claves en los payloads.
    auto lectura = outbox->exportarPendientes();
    const Json exportacion = co_await std::move(lectura);
    const Json* ops = json::campo(exportacion, "operaciones");
    // A missing or malformed "operaciones" counts as zero, so the user gets the notice that there
    // is nothing to export and no save dialog opens.
    const int n = ops && ops->is_array() ? static_cast<int>(ops->size()) : 0;
    if (n == 0) {
        AppSnackbar::banner(QStringLiteral("Respaldo"), QStringLiteral("No hay operaciones sin subir"));
        co_return;
    }
    QString sello = Reloj::actual().ahora().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Colons are not valid in Windows file names, and dropping the dot leaves just the one before
    // the extension. 2024-05-17T09:08:07.123 becomes 2024-05-17T090807123.
    sello.remove(u':').remove(u'.');
    const QString nombre = QStringLiteral("nuvra_cola_offline_") + sello + QStringLiteral(".json");
    const QByteArray bytes = QByteArray::fromStdString(exportacion.dump(2));
    // El usuario elige dónde queda el respaldo; no se deja copia en ninguna otra carpeta.
    const QString titulo = QStringLiteral("Respaldo cola offline Nuvra (%1 operaciones)").arg(n);
    const QStringList extensiones{QStringLiteral("json")};
    auto tarea = PlataformaArchivos::actual().guardarArchivo(titulo, nombre, extensiones, bytes);
    co_await std::move(tarea);
}

// item is taken by value because it must survive the confirmation dialog and the database calls
// after it. The row behind it may disappear from conflictos in the meantime.
QCoro::Task<> SincronizacionController::descartarConflicto(OutboxItem item) {
    auto tarea = ConfirmacionDialogo::mostrar(
        item.descripcion() +
            QStringLiteral("\n\nNo se subirá al servidor. Exporta la cola antes si necesitas conservarla."),
        QStringLiteral("Descartar"), QStringLiteral("Descartar operación"),
        ConfirmacionDialogo::opcionesDestructivas());
    const bool ok = co_await std::move(tarea);
    if (!ok) co_return;
    // Looked up after the dialog, which can stay open for a long time, so no service pointer is
    // held while waiting for the user.
    auto* outbox = buscarSiExiste<OutboxRepository>();
    if (!outbox) co_return;
    co_await outbox->descartar(item.id);
    auto* ops = buscarSiExiste<OfflineOperacionesRepository>();
    // Only synchronisation operations with a non-empty identifier have anything further to settle:
    // the discard is recorded with its reason, and then the deltas tied to that identifier are
    // cleared. Other rows are finished once they leave the outbox.
    if (item.esSyncOp() && item.opUuid && !item.opUuid->isEmpty() && ops) {
        auto tarea = ops->registrarResultado(*item.opUuid, false, item.op,
                                             QStringLiteral("Descartada por el usuario"));
        co_await std::move(tarea);
        auto tarea2 = ops->limpiarDeltas(*item.opUuid);
        co_await std::move(tarea2);
    }
    co_await refrescar();
}

QCoro::Task<> SincronizacionController::reintentarConflicto(OutboxItem item) {
    auto* outbox = buscarSiExiste<OutboxRepository>();
    if (!outbox) co_return;
    // Acts on the row's state in the outbox; this method does not wait for an upload, so the
    // banner speaks of a future attempt.
    co_await outbox->reintentar(item.id);
    co_await refrescar();
    AppSnackbar::banner(QStringLiteral("Sincronización"), QStringLiteral("Se volverá a intentar subir"));
}

QCoro::Task<> SincronizacionController::marcarVentaRevisada(Json venta) {
    const qint64 idVenta = json::leerEntero(venta, "idVenta", 0);
    // A missing idVenta reads as 0, and without a positive identifier no request is sent.
    if (idVenta <= 0) co_return;
    auto* api = buscarSiExiste<ApiSyncService>();
    if (!api) co_return;
    const auto revisada = co_await intentar(api->marcarVentaRevisada(idVenta));
    if (!revisada) {
        avisarFallo(revisada, {.titulo = QStringLiteral("Revisión"),
                               .siNo = QStringLiteral("Error desconocido"),
                               .texto = TextoDeFallo::tecnico});
        co_return;
    }
    QList<Json> quedan;
    // The sale is taken out of the local list without asking for the panel again. The list is read
    // after the request, so changes made to it while waiting are kept. Marking 7 in 4, 7, 9 leaves
    // 4, 9.
    for (const auto& v : ventasParaRevision.value()) {
        if (json::leerEntero(v, "idVenta", 0) != idVenta) quedan << v;
    }
    ventasParaRevision = quedan;
    const QString folio = json::leerTexto(venta, "folio");
    // A sale without a folio is named by its identifier.
    AppSnackbar::banner(QStringLiteral("Revisión"), QStringLiteral("Venta ") +
                                                        (folio.isEmpty() ? QString::number(idVenta) : folio) +
                                                        QStringLiteral(" revisada"));
}

QCoro::Task<> SincronizacionController::actualizarCatalogoSat() {
    // A repeated tap during an update is ignored silently; the checks that follow explain
    // themselves in a banner.
    if (actualizandoSat.value()) co_return;
    if (!esAdmin.value()) {
        AppSnackbar::banner(QStringLiteral("Catálogo SAT"),
                            QStringLiteral("Solo un administrador puede actualizar el catálogo"));
        co_return;
    }
    if (!online_()) {
        AppSnackbar::banner(QStringLiteral("Sin internet"),
                            QStringLiteral("Conéctate para actualizar el catálogo SAT"));
        co_return;
    }
    auto* api = buscarSiExiste<ApiSatCatalogoService>();
    if (!api) {
        AppSnackbar::banner(QStringLiteral("Catálogo SAT"), QStringLiteral("Servicio no disponible"));
        co_return;
    }
    // Set after all the early returns, so none of them can leave the update marked as running.
    actualizandoSat = true;
    errorSat = std::nullopt;
    auto pedido = api->actualizarCatalogo();
    const auto actualizado = co_await intentar(pedido);
    if (actualizado) {
        const SatCatalogoEstado& e = *actualizado;
        estadoSat = e;
        // A message from the server takes precedence over the local summary. It is trimmed first,
        // so one made of blanks counts as no message.
        const QString m = e.mensaje.value_or(QString()).trimmed();
        AppSnackbar::banner(QStringLiteral("Catálogo SAT"),
                            !m.isEmpty() ? m
                                         : QStringLiteral("Actualizado: %1 claves y %2 unidades")
                                               .arg(e.activosProdServ)
                                               .arg(e.activosUnidad));
    } else {
        const QString texto = textoDeError(actualizado.fallo());
        errorSat = texto;
        AppSnackbar::banner(QStringLiteral("Error catálogo SAT"), texto);
    }
    // Cleared before the new query because etiquetaEstadoSat looks at this flag before
    // consultandoSat; otherwise the label would go on saying that the catalogue is being updated.
    actualizandoSat = false;
    co_await refrescarEstadoSat();
}

// A run in progress wins over an error, and an error over the counts. With nothing pending and 2
// in conflict it gives "2 en conflicto". Without the service both counts are 0, so it answers "Al
// día" before reaching the last line, which dereferences c.
QString SincronizacionController::etiquetaEstadoSubida() const {
    const auto* c = buscarSiExiste<ConnectivityService>();
    if (c && c->estado.value() == OfflineSyncEstado::sincronizando) return QStringLiteral("Subiendo…");
    if (c && c->estado.value() == OfflineSyncEstado::error) return QStringLiteral("Error al subir");
    const int n = c ? c->porSubir() : 0;
    const int enConflicto = c ? c->conflictos.value() : 0;
    if (n < 1 && enConflicto < 1) return QStringLiteral("Al día");
    if (n < 1) return QStringLiteral("%1 en conflicto").arg(enConflicto);
    return QStringLiteral("%1 pendiente(s)").arg(n) + c->textoConflictos();
}

QString SincronizacionController::etiquetaEstadoDescarga() const {
    const auto* pull = buscarSiExiste<OfflineCachePullService>();
    if (!pull) return QStringLiteral("Sin descarga reciente");
    if (pull->descargando.value()) return QStringLiteral("Descargando…");
    const auto e = pull->ultimoError.value();
    // An error outranks the date of the last download, so a failed attempt is not hidden behind an
    // earlier good one.
    if (e && !e->isEmpty()) return QStringLiteral("Error al descargar");
    const auto ultima = pull->ultimaDescarga.value();
    if (!ultima) return QStringLiteral("Sin descarga reciente");
    return QStringLiteral("Última: ") + fechaCorta(*ultima);
}

QString SincronizacionController::etiquetaEstadoSat() const {
    // An update comes first, whether it was started here or reported as running by the server,
    // then a query, then an error. Figures are shown only when none of these applies and the
    // catalogue has at least one active key.
    const auto& e = estadoSat.value();
    if (actualizandoSat.value() || (e && e->sincronizacionEnCurso))
        return QStringLiteral("Actualizando catálogo SAT…");
    if (consultandoSat.value()) return QStringLiteral("Consultando…");
    if (errorSat.value() && !errorSat.value()->isEmpty()) return QStringLiteral("Error al consultar");
    if (!e) return QStringLiteral("Sin datos del catálogo");
    if (e->activosProdServ < 1) return QStringLiteral("Catálogo vacío — actualizar ahora");
    return formatearMiles(e->activosProdServ) + QStringLiteral(" ClaveProdServ · ") +
           formatearMiles(e->activosUnidad) + QStringLiteral(" unidades");
}

QString SincronizacionController::subtituloEstadoSat() const {
    // The error text takes the place of the schedule here, while etiquetaEstadoSat shows just a
    // short notice of it.
    if (errorSat.value() && !errorSat.value()->isEmpty()) return *errorSat.value();
    const auto& e = estadoSat.value();
    if (!e) return QStringLiteral("El servidor valida claves de facturación con este catálogo");
    // With autoUpdate on and diaMes at 5 this reads "Auto: día 5 de cada mes". It is built before
    // the date check because both remaining texts end with it.
    const QString automatico = e->autoUpdate ? QStringLiteral("Auto: día %1 de cada mes").arg(e->diaMes)
                                             : QStringLiteral("Auto desactivado");
    if (!e->fechaSync) return QStringLiteral("Sin sync registrada · ") + automatico;
    // The stored moment is converted to local time, so day and hour match the user's clock.
    return QStringLiteral("Última: ") + fechaCorta(e->fechaSync->toLocalTime()) + QStringLiteral(" · ") +
           automatico;
}

QString SincronizacionController::formatearMiles(qint64 n) {
    const QString digitos = QString::number(n);
    QString r;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        // A comma goes in wherever the digits still to be written are a multiple of three, except
        // at the very start. For 1234567 that happens with 6 and with 3 left, giving "1,234,567";
        // for 123 the i > 0 test prevents a leading comma.
        if (i > 0 && (digitos.size() - i) % 3 == 0) r += u',';
        r += digitos.at(i);
    }
    return r;
}

} // namespace nuvra
