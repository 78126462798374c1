/*
 * Keeps the scheduled appointment notices in step with the server. A pass fetches the pending
 * agenda, compares it with the ids stored in preferences, cancels what dropped off the list,
 * reschedules the rest and stores the new ids last. Logout uses that same stored list, through a
 * session hook, to cancel what is known. Both paths first need a notifier that is ready, and leave
 * the notices and the list untouched without one.
 */
#include "core/background/background_agenda_scheduler.h"

#include "core/agenda/crm_agenda_aviso_planificador.h"
#include "core/auth/ganchos_sesion.h"
#include "core/background/api_dio_background_overrides.h"
#include "core/network/api_respuestas.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/platform/notificador_local.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/reloj.h"
#include "models/crm_models.h"

#include <QTimeZone>
#include <algorithm>

namespace nuvra {

namespace {

// La zona local del sistema, o la de la Ciudad de México cuando no se puede leer; luego la
// facilidad de notificaciones. Sin ella lista no se toca nada.
QCoro::Task<std::shared_ptr<NotificadorLocal>> notificadorListo() {
    try {
        QTimeZone zona = QTimeZone::systemTimeZone();
        if (!zona.isValid()) zona = QTimeZone(QByteArrayLiteral("America/Mexico_City"));
        if (!zona.isValid()) co_return std::shared_ptr<NotificadorLocal>();
        auto n = NotificadorLocal::actual();
        if (!n || !co_await n->preparar()) co_return std::shared_ptr<NotificadorLocal>();
        co_return n;
    } catch (...) {
        co_return std::shared_ptr<NotificadorLocal>();
    }
}

QCoro::Task<> cancelarCita(std::shared_ptr<NotificadorLocal> n, qint64 id) {
    // An appointment owns three consecutive native ids, and the factor of ten keeps neighbours
    // apart: 42 gives 420, 421 and 422, while 43 starts at 430.
    for (qint64 nativo : {id * 10, id * 10 + 1, id * 10 + 2}) {
        try {
            co_await n->cancelar(nativo);
        } catch (...) {
            // Una cancelación que falla no detiene las demás.
        }
    }
}

// The company override is a shared static, so it is cleared from a destructor: that covers the
// early co_return and exceptions as well as the normal end.
struct LimpiarOverride {
    ~LimpiarOverride() { ApiDioBackgroundOverrides::limpiar(); }
};

} // namespace

QSet<qint64> BackgroundAgendaScheduler::leerIdsNotif() {
    QSet<qint64> ids;
    for (const QString& t : AlmacenPreferencias::actual().listaTextos(claveIds).value_or(QStringList{})) {
        bool ok = false;
        // Entries that are not whole numbers are dropped and duplicates collapse: " 12 ", "abc"
        // and "12" leave just 12.
        const qint64 id = t.trimmed().toLongLong(&ok);
        if (ok) ids.insert(id);
    }
    return ids;
}

void BackgroundAgendaScheduler::guardarIdsNotif(const QSet<qint64>& ids) {
    QList<qint64> orden(ids.begin(), ids.end());
    // QSet has no dependable order; sorting makes equal sets produce the same stored list.
    std::sort(orden.begin(), orden.end());
    QStringList textos;
    for (qint64 id : orden)
        textos << QString::number(id);
    AlmacenPreferencias::actual().ponerListaTextos(claveIds, textos);
}

QCoro::Task<> BackgroundAgendaScheduler::reconciliarDesdeServidor(BackgroundAuthCredentials credenciales) {
    LimpiarOverride limpiar;
    try {
        const QString token = credenciales.token;
        OpcionesClienteDioApi opciones;
        opciones.reaccionarSesionExpirada = false;
        opciones.tokenProvider = [token]() -> std::optional<QString> { return token; };
        ClienteHttp cliente =
            crearClienteDioApi(std::chrono::seconds(20), std::chrono::seconds(30), opciones);
        ApiDioBackgroundOverrides::idEmpresa = credenciales.idEmpresa;

        auto consulta = Json::object();
        consulta["pendientes"] = "1";
        auto tarea = cliente.get(QStringLiteral("/crm/agenda"), consulta);
        const RespuestaHttp r = co_await std::move(tarea);
        const Json lista = api::listaDe(r);
        QList<CrmAgendaItem> citas;
        QSet<qint64> nuevos;
        for (const auto& j : lista) {
            const CrmAgendaItem c = CrmAgendaItem::fromJson(j);
            if (c.idAgenda) nuevos.insert(*c.idAgenda);
            citas << c;
        }
        const QSet<qint64> guardados = leerIdsNotif();

        auto n = co_await notificadorListo();
        // Leaving before anything is cancelled or stored keeps the old list, so a later pass can
        // still compare against it.
        if (!n) co_return;
        // With 5 and 8 stored and 8 and 9 on the server, 5 is cancelled here; 8 and 9 go through
        // the loop below and become the new list.
        for (qint64 id : guardados) {
            if (!nuevos.contains(id)) {
                auto tarea = cancelarCita(n, id);
                co_await std::move(tarea);
            }
        }
        // Taken once, so the start-time check and the planner judge every appointment against the
        // same instant.
        const QDateTime ya = ahora();
        for (const auto& c : citas) {
            if (!c.esPendiente() || !c.idAgenda || *c.idAgenda < 1) continue;
            auto tarea = cancelarCita(n, *c.idAgenda);
            co_await std::move(tarea);
            // The check comes after the cancellation on purpose of order: an appointment that has
            // already started loses its old notices and gets no new ones.
            if (c.fechaHoraInicio <= ya) continue;
            const QList<CrmAgendaItem> una{c};
            for (const auto& aviso : CrmAgendaAvisoPlanificador::avisosFuturos(ya, una)) {
                auto tarea = n->programar(CrmAgendaAvisoPlanificador::idNotificacionNativoDe(aviso),
                                          aviso.cuando, aviso.titulo, aviso.cuerpo,
                                          CrmAgendaAvisoPlanificador::payloadDeAviso(aviso));
                co_await std::move(tarea);
            }
        }
        // Reached only when the whole pass went through; an exception earlier leaves the previous
        // list stored.
        guardarIdsNotif(nuevos);
    } catch (...) {
        // Sin red, un error del servidor o una respuesta ilegible: todo queda como estaba.
    }
}

QCoro::Task<> BackgroundAgendaScheduler::cancelarTodasConocidas() {
    const QSet<qint64> ids = leerIdsNotif();
    if (ids.isEmpty()) co_return;
    auto n = co_await notificadorListo();
    if (!n) co_return;
    for (qint64 id : ids) {
        auto tarea = cancelarCita(n, id);
        co_await std::move(tarea);
    }
    guardarIdsNotif({});
}

void BackgroundAgendaScheduler::instalarGanchos() {
    GanchosSesion::actuales().cancelarAvisosAgendaConocidos = [] { return cancelarTodasConocidas(); };
}

} // namespace nuvra
