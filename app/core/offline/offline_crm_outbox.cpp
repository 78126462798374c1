/*
 * Turns CRM appointments and tasks into outbox rows. Each public method makes sure the payload is
 * a JSON object, picks a local id and hands both to one shared coroutine, which adds the current
 * user, enqueues the row and returns that id. Updates also write the server id into the payload.
 */
#include "core/offline/offline_crm_outbox.h"

#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/outbox_repository.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/reloj.h"

#include <stdexcept>

namespace nuvra {

namespace {

QString nuevoIdLocal() {
    if (registrado<OfflineCacheRepository>()) return offline::nuevoUuid();
    return QStringLiteral("crm-") + QString::number(ahora().toMSecsSinceEpoch() * 1000);
}

// La fila lleva a su autor: solo se repite con su sesión.
QCoro::Task<QString> guardar(QString entidad, QString localId, QString op, Json payload) {
    // Parameters are taken by value because callers pass temporaries that are gone before they
    // await the task, while localId is still read after the suspension.
    OpcionesEncolar o;
    o.idUsuario = ContextoOffline::usuarioActual();
    auto tarea = buscar<OutboxRepository>().encolar(entidad, localId, op, std::move(payload), o);
    co_await std::move(tarea);
    co_return localId;
}

// Anything but an object becomes an empty one, so the update methods can set keys on it.
Json objeto(Json j) { return j.is_object() ? std::move(j) : Json::object(); }

} // namespace

bool OfflineCrmOutbox::estaOffline() {
    auto* c = buscarSiExiste<ConnectivityService>();
    // With no service registered this answers false, in line with hayConexion.
    return c && !c->online.value();
}

bool OfflineCrmOutbox::puedeEncolar() {
    return OfflineDb::abiertaEnRegistro() != nullptr && registrado<OutboxRepository>();
}

QCoro::Task<QString> OfflineCrmOutbox::encolarAgendaCrear(Json agenda) {
    auto tarea = guardar(QStringLiteral("crm_agenda"), nuevoIdLocal(), QStringLiteral("crear"),
                         objeto(std::move(agenda)));
    co_return co_await std::move(tarea);
}

QCoro::Task<QString> OfflineCrmOutbox::encolarAgendaActualizar(qint64 idAgenda, Json agenda) {
    Json payload = objeto(std::move(agenda));
    // The argument wins over any id already in the JSON.
    payload["serverId"] = idAgenda;
    payload["idAgenda"] = idAgenda;
    auto tarea =
        guardar(QStringLiteral("crm_agenda"), QStringLiteral("srv-agenda-") + QString::number(idAgenda),
                QStringLiteral("actualizar"), std::move(payload));
    co_return co_await std::move(tarea);
}

QCoro::Task<QString> OfflineCrmOutbox::encolarTareaCrear(Json tarea) {
    auto tarea2 = guardar(QStringLiteral("crm_tarea"), nuevoIdLocal(), QStringLiteral("crear"),
                          objeto(std::move(tarea)));
    co_return co_await std::move(tarea2);
}

QCoro::Task<QString> OfflineCrmOutbox::encolarTareaSerie(Json serie) {
    // The whole series travels as a single row, told apart from a single task by its op.
    auto tarea = guardar(QStringLiteral("crm_tarea"), nuevoIdLocal(), QStringLiteral("crear_serie"),
                         objeto(std::move(serie)));
    co_return co_await std::move(tarea);
}

QCoro::Task<QString> OfflineCrmOutbox::encolarTareaActualizar(Json tarea) {
    Json payload = objeto(std::move(tarea));
    const auto id = json::leerEnteroOpcional(payload, "idTarea");
    // Inside a coroutine the exception reaches the caller when the task is awaited, and nothing
    // has been enqueued by then.
    if (!id || *id < 1) throw std::invalid_argument("idTarea requerido para actualizar offline");
    // The milliseconds give later edits of one task their own id, such as
    // tarea-upd-7-1700000000000.
    const QString localId = QStringLiteral("tarea-upd-") + QString::number(*id) + QLatin1Char('-') +
                            QString::number(ahora().toMSecsSinceEpoch());
    payload["idTarea"] = *id;
    payload["serverId"] = *id;
    auto tarea2 =
        guardar(QStringLiteral("crm_tarea"), localId, QStringLiteral("actualizar"), std::move(payload));
    co_return co_await std::move(tarea2);
}

} // namespace nuvra
