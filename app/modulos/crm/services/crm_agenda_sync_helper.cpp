/*
 * Keeps the device's agenda reminders in step with the CRM appointments. The full path asks the
 * server for the pending ones, compares their ids with the set stored on the device, hands the
 * difference to the notification service and then replaces the stored set. The short paths run
 * after a single appointment is saved, completed or cancelled and touch just that one. The session
 * hooks and form entries lead into these paths, and a service that isn't registered is skipped.
 */
#include "modulos/crm/services/crm_agenda_sync_helper.h"

#include "core/auth/ganchos_sesion.h"
#include "core/background/background_agenda_scheduler.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/crm/formularios_crm.h"
#include "modulos/crm/services/crm_agenda_notificaciones_service.h"
#include "services/api_crm_service.h"

#include <QPointer>
#include <algorithm>

namespace nuvra {

namespace {

// Looked up on each call and not kept, so the hooks can be installed before the service is
// registered.
CrmAgendaNotificacionesService* notifAgenda() {
    return buscarSiExiste<CrmAgendaNotificacionesService>();
}

CrmAgendaCalendarioDispositivoService* calAgenda() {
    return buscarSiExiste<CrmAgendaCalendarioDispositivoService>();
}

QCoro::Task<> detenerSesionAgenda() {
    if (auto* n = notifAgenda()) co_await n->detenerSesion();
}

QCoro::Task<> consumirDestinoAgenda() {
    if (auto* n = notifAgenda()) co_await n->consumirDestinoPendiente();
}

} // namespace

QCoro::Task<CrmAgendaCalendarioDispositivoService*> CrmAgendaCalendarioDispositivoService::init() {
    co_return this;
}

QCoro::Task<> CrmAgendaCalendarioDispositivoService::eliminarEvento(qint64) {
    co_return;
}

QCoro::Task<> CrmAgendaSyncHelper::reprogramarDesdeServidor() {
    if (!registrado<ApiCrmService>()) co_return;
    if (auto* n = notifAgenda()) {
        // a mano: las notificaciones son otro servicio, no el dueño de esta corrutina.
        QPointer<CrmAgendaNotificacionesService> servicio(n);
        // La espera tiene el límite del propio servicio: la recarga de la agenda, que el
        // cambio de empresa espera, no se queda colgada si las notificaciones no arrancan.
        co_await n->esperarListo();
        // The pointer is tested again because the service may be destroyed during the wait, and
        // listo() because the wait can also end at its time limit or after a start that failed.
        if (servicio && servicio->listo()) co_await servicio->activarSesion();
    }
    const auto conciliado = co_await intentar(reconciliarConServidor());
    ignorarFallo(conciliado, "sin red o con un error del servidor los avisos quedan como estaban; la siguiente "
                             "carga de la agenda vuelve a conciliarlos");
}

QCoro::Task<> CrmAgendaSyncHelper::reconciliarConServidor() {
    FiltrosAgendaCrm filtros;
    filtros.pendientes = true;
    auto lectura = buscar<ApiCrmService>().listarAgenda(filtros);
    const QList<CrmAgendaItem> citas = co_await std::move(lectura);
    QSet<qint64> servidor;
    for (const CrmAgendaItem& c : citas) {
        if (c.idAgenda) servidor.insert(*c.idAgenda);
    }
    QList<qint64> cancelar;
    for (qint64 id : BackgroundAgendaScheduler::leerIdsNotif()) {
        // With 3, 5 and 8 stored and 5 and 9 pending on the server, 3 and 8 are cancelled and the
        // stored set becomes 5 and 9.
        if (!servidor.contains(id)) cancelar << id;
    }
    std::sort(cancelar.begin(), cancelar.end());
    if (auto* n = notifAgenda(); n && n->listo()) {
        auto tarea = n->reconciliar(cancelar, citas);
        co_await std::move(tarea);
    }
    // Comes last: if the query or the reconciliation throws, the old ids stay stored and the next
    // pass can still work out the cancellations from them.
    guardarIdsNotif_(servidor);
}

QCoro::Task<> CrmAgendaSyncHelper::trasGuardar(CrmAgendaItem cita) {
    // A closed appointment leaves through the cancelling path before anything is scheduled or its
    // id is stored.
    if (cita.esCompletada() || cita.esCancelada()) {
        auto tarea = trasCompletarOCancelar(std::move(cita));
        co_await std::move(tarea);
        co_return;
    }
    if (auto* n = notifAgenda()) {
        auto tarea = n->programarParaCita(cita);
        co_await std::move(tarea);
    }
    co_await registrarIdNotif_(cita.idAgenda);
    if (!cita.idAgenda) co_return;
    if (auto* c = calAgenda()) co_await c->eliminarEvento(*cita.idAgenda);
}

QCoro::Task<> CrmAgendaSyncHelper::trasCompletarOCancelar(CrmAgendaItem cita) {
    if (!cita.idAgenda) co_return;
    // The id stays in the stored set here; the next full reconciliation drops it once the server
    // no longer lists it as pending.
    if (auto* n = notifAgenda()) co_await n->cancelarParaCita(*cita.idAgenda);
    if (auto* c = calAgenda()) co_await c->eliminarEvento(*cita.idAgenda);
}

QCoro::Task<> CrmAgendaSyncHelper::registrarIdNotif_(std::optional<qint64> idAgenda) {
    if (!idAgenda || *idAgenda < 1) co_return;
    // Nothing suspends between reading and writing the set, so another coroutine on this thread
    // can't slip in between and have its id overwritten.
    QSet<qint64> ids = BackgroundAgendaScheduler::leerIdsNotif();
    ids.insert(*idAgenda);
    guardarIdsNotif_(ids);
}

void CrmAgendaSyncHelper::guardarIdsNotif_(const QSet<qint64>& ids) {
    BackgroundAgendaScheduler::guardarIdsNotif(ids);
}

void CrmAgendaSyncHelper::instalarGanchos() {
    auto& g = GanchosSesion::actuales();
    g.reprogramarAgendaDesdeServidor = [] { return reprogramarDesdeServidor(); };
    g.detenerAgendaSesion = [] { return detenerSesionAgenda(); };
    g.consumirDestinoAgendaPendiente = [] { return consumirDestinoAgenda(); };
    auto& e = EntradasAgendaCrm::actuales();
    e.trasGuardar = [](CrmAgendaItem c) { return trasGuardar(std::move(c)); };
    e.trasCompletarOCancelar = [](CrmAgendaItem c) { return trasCompletarOCancelar(std::move(c)); };
}

} // namespace nuvra
