/*
 * Shows the CRM agenda notices for the running session and opens the right appointment when one is
 * tapped. Each notice can go out by two paths: scheduled ahead with the notifier, or shown by
 * revisarAhora, which the ticker, per-notice timers and app activation trigger. Both paths consult
 * mostrados_, a set kept in preferences, so that one does not repeat what the other has shown.
 * init must run first, because most work waits in esperarListo and then checks listo_. Taps pass
 * through PushRouter and end in navigation, or in pendiente_ until navigation is possible.
 */
#include "modulos/crm/services/crm_agenda_notificaciones_service.h"

#include "core/auth/ganchos_sesion.h"
#include "core/permissions/app_permission_service.h"
#include "core/platform/notificador_local.h"
#include "core/push/push_router.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"

#include <QDebug>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

const QString kOrigenAvisosAgenda = QStringLiteral("CrmAgendaNotificaciones");
const QString kRutaAgendaAvisos = QStringLiteral("/crm-agenda");

// Un temporizador de Qt no pasa de unos 24 días: lo lejano se vuelve a armar por tramos.
constexpr qint64 kTramoMaximoAvisosMs = 24LL * 60 * 60 * 1000;

// falloDe gives null when the stored error does not derive from std::exception, hence the fixed
// text as fallback.
QString textoDeAvisoError(std::exception_ptr e) {
    if (const auto* x = falloDe<std::exception>(e)) return QString::fromUtf8(x->what());
    return QStringLiteral("error desconocido");
}

// FNV-1a de 32 bits sobre UTF-8: el mismo número en cada arranque y en cada equipo, para
// que el canal de un tono personalizado no cambie de id (qHash cambia con la semilla).
quint32 hashEstableTono(const QString& texto) {
    quint32 h = 2166136261u;
    for (const char c : texto.toUtf8()) {
        // The cast to an unsigned byte matters where char is signed: 0xC3 would otherwise widen to
        // 0xFFFFFFC3 and disturb the upper bits of h. The product wraps modulo 2^32, which is well
        // defined for quint32, and the XOR must stay before the multiplication or every channel id
        // changes.
        h ^= static_cast<quint8>(c);
        h *= 16777619u;
    }
    return h;
}

// With no AuthTokenProvider registered this answers true, so revisions still run.
// puedeNavegarADestino_ takes the opposite view of the same case and refuses to navigate.
bool hayTokenAvisos() {
    auto* t = buscarSiExiste<AuthTokenProvider>();
    if (!t) return true;
    const auto token = t->token.value();
    return token && !token->isEmpty();
}

} // namespace

CrmAgendaNotificacionesService::CrmAgendaNotificacionesService(std::shared_ptr<NotificadorLocal> notificador)
    : abrirRuta([](QString ruta, QVariant argumentos) {
        auto* nav = Navegador::actual();
        // Throwing is how a failed navigation reaches navegarACita_, which catches it and keeps
        // the appointment as pending. Returning quietly here would lose the tap.
        if (!nav || !nav->irA(ruta, argumentos)) throw std::runtime_error("No se pudo abrir la agenda");
    })
    , notificador_(std::move(notificador)) {
    // The router's callback is static and can outlive this object, so it holds a QPointer, which
    // turns null on destruction, instead of a bare this.
    QPointer<CrmAgendaNotificacionesService> yo(this);
    PushRouter::ponerAbridorAgenda([yo](QString payload) -> QCoro::Task<> {
        if (yo) return yo->abrirDestinoDesdePayload(std::move(payload));
        return PushRouter::abrirDesdePayloadLocal(std::nullopt);
    });
    // The cast gives null in a process without a GUI application; ciclo_ then stays unconnected,
    // and onClose tests it before disconnecting.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        ciclo_ = connect(app, &QGuiApplication::applicationStateChanged, this,
                         [this](Qt::ApplicationState e) { didChangeAppLifecycleState(e); });
    }
}

CrmAgendaNotificacionesService::~CrmAgendaNotificacionesService() {
    // The timers are also children of this object. Deleting them here first is fine, since a
    // deleted child removes itself from its parent.
    cancelarTodosTimersSesion_();
}

// Undoes the hooks set by the constructor and init. Empty functions replace the router opener, the
// tap handler and the firing filter.
void CrmAgendaNotificacionesService::onClose() {
    if (ciclo_) disconnect(ciclo_);
    detenerTicker_();
    PushRouter::ponerAbridorAgenda({});
    NotificadorLocal::ponerManejadorToque({});
    if (notificador_) notificador_->ponerFiltroDisparo(this, {});
}

// Two flags come out of this: iniciado_ says that startup has finished, listo_ that notices can
// really be shown. Without a notifier, or when preparar fails, only the first is set.
QCoro::Task<CrmAgendaNotificacionesService*> CrmAgendaNotificacionesService::init() {
    zona_ = QTimeZone::systemTimeZone();
    if (!zona_.isValid()) zona_ = QTimeZone(QByteArrayLiteral("America/Mexico_City"));
    if (!notificador_) {
        iniciado_ = true;
        co_return this;
    }
    QPointer<CrmAgendaNotificacionesService> guardia(this);
    NotificadorLocal::ponerManejadorToque([guardia](std::optional<QString> p, std::optional<qint64> id) {
        if (guardia) guardia->alTocarNotificacion_(std::move(p), id);
    });
    // True lets the scheduled notification go out. If the service no longer exists there is no
    // record to compare with, so the notification is allowed.
    notificador_->ponerFiltroDisparo(this, [guardia](qint64 id, const QString& payload) {
        return !guardia || guardia->antesDeDispararProgramada_(id, payload);
    });
    auto preparar = notificador_->preparar();
    const bool preparado = co_await std::move(preparar);
    // Sin bandeja del sistema el servicio no queda listo: las esperas se rinden a su límite
    // y nada de lo que necesita la facilidad corre.
    iniciado_ = true;
    if (!preparado) {
        qDebug().noquote() << kOrigenAvisosAgenda + QStringLiteral(": sin notificaciones del sistema");
        // Emitted on failure too, so that whoever waits in esperarListo resumes at once, finds
        // listo_ false and gives up.
        Q_EMIT quedoListo();
        co_return this;
    }
    // En el escritorio ningún toque arranca el programa: no hay toque de arranque que leer.
    listo_ = true;
    // Must come after listo_ is set: waiting coroutines resume on this signal and read the flag
    // straight away.
    Q_EMIT quedoListo();
    co_return this;
}

// Returning from here does not mean ready, since the wait also ends at limiteEsperaListo. Callers
// that need the notifier must check listo_ afterwards.
QCoro::Task<> CrmAgendaNotificacionesService::esperarListo() {
    // Once init has finished the signal will not come again, so waiting for it would only burn the
    // whole time limit.
    if (listo_ || iniciado_) co_return;
    co_await qCoro(this, &CrmAgendaNotificacionesService::quedoListo, limiteEsperaListo);
}

// Only a refusal of notifications gives false. The answer about exact alarms is ignored, and with
// no permission service registered the permission counts as granted.
QCoro::Task<bool> CrmAgendaNotificacionesService::asegurarPermiso_() {
    co_await esperarListo();
    if (!listo_) co_return false;
    if (auto* permisos = buscarSiExiste<AppPermissionService>()) {
        if (!co_await permisos->solicitarNotificaciones()) co_return false;
        co_await permisos->solicitarAlarmasExactas();
    }
    co_return true;
}

// The permission result is dropped on purpose of flow: the ticker is already running by then, and
// a refusal does not stop the session.
QCoro::Task<> CrmAgendaNotificacionesService::activarSesion() {
    sesionActiva_ = true;
    co_await esperarListo();
    iniciarTicker_();
    co_await asegurarPermiso_();
}

void CrmAgendaNotificacionesService::iniciarTicker_() {
    // Dropping the previous ticker makes repeated calls harmless; reconciliar and
    // programarParaCita both lead here, and two live tickers would double the revisions.
    delete ticker_;
    ticker_ = new QTimer(this);
    ticker_->setInterval(periodoRevision);
    connect(ticker_, &QTimer::timeout, this, [this] { lanzar(revisarAhora(), kOrigenAvisosAgenda); });
    ticker_->start();
}

// Also drops the per-notice timers but keeps citasSesion_, so a caller that wants the timers back
// has to arm them again.
void CrmAgendaNotificacionesService::detenerTicker_() {
    delete ticker_;
    ticker_ = nullptr;
    cancelarTodosTimersSesion_();
}

// Leaves mostrados_ untouched, so a later session does not repeat notices already shown.
// Notifications already scheduled with the notifier are not cancelled here.
QCoro::Task<> CrmAgendaNotificacionesService::detenerSesion() {
    sesionActiva_ = false;
    detenerTicker_();
    citasSesion_.clear();
    co_return;
}

void CrmAgendaNotificacionesService::cargarMostrados_() {
    if (mostradosCargados_) return;
    // Set before reading, so a failed read is not retried. From then on the set in memory rules,
    // and a later read cannot overwrite entries added meanwhile.
    mostradosCargados_ = true;
    const auto leidos = intentarAhora([this] {
        const QStringList lista = AlmacenPreferencias::actual().listaTextos(claveMostrados).value_or(QStringList{});
        mostrados_ = QSet<QString>(lista.begin(), lista.end());
    });
    ignorarFallo(leidos, "sin preferencias legibles se empieza sin avisos mostrados");
}

void CrmAgendaNotificacionesService::guardarMostrados_() {
    const auto guardados = intentarAhora([this] {
        QStringList lista(mostrados_.begin(), mostrados_.end());
        // QSet has no fixed order; sorting makes the same contents produce the same stored list.
        std::sort(lista.begin(), lista.end());
        AlmacenPreferencias::actual().ponerListaTextos(claveMostrados, lista);
    });
    ignorarFallo(guardados, "si no se guarda, lo peor es repetir un aviso en el siguiente arranque");
}

QCoro::Task<> CrmAgendaNotificacionesService::revisarAhora() {
    // Needs an active session, a working notifier and a session token. Any of them missing ends
    // the revision without marking anything, so the notices stay due for a later one.
    if (!sesionActiva_ || !listo_ || !hayTokenAvisos()) co_return;
    cargarMostrados_();
    const QList<CrmAgendaAviso> avisos =
        CrmAgendaAvisoPlanificador::avisosAMostrarAhora(ahora(), citasSesion_, mostrados_);
    bool alguno = false;
    for (const CrmAgendaAviso& a : avisos) {
        const QString entrada = CrmAgendaAvisoPlanificador::entradaMostrado(a);
        // Otra revisión pudo mostrarlo mientras esta esperaba.
        if (mostrados_.contains(entrada)) continue;
        auto tarea = mostrarAviso_(a);
        const bool salio = co_await std::move(tarea);
        // Solo lo que de verdad salió cuenta como mostrado: lo que falló vuelve a intentarse.
        if (!salio) continue;
        mostrados_.insert(entrada);
        alguno = true;
    }
    // One write per pass, after the loop, instead of one for each notice shown.
    if (alguno) guardarMostrados_();
}

// Builds the whole description from the three settings without touching state. "silencio" turns
// sound off, while a tone with no branch below, such as "predeterminado", keeps sound on and
// leaves sonido unset.
DetallesNotificacionAgenda CrmAgendaNotificacionesService::detallesNativos(const QString& tono,
                                                                          const QString& rutaTonoPersonalizado,
                                                                          bool vibrar) {
    DetallesNotificacionAgenda d;
    const QString ruta = rutaTonoPersonalizado.trimmed();
    // Android fixes a channel's sound when the channel is created, so each tone needs its own id:
    // "alarma" gives "crm_agenda_alarma", and a custom tone adds the hash of its trimmed path so
    // that another file gets another channel.
    d.canalId = tono == u"personalizado"
                    ? QStringLiteral("crm_agenda_custom_") + QString::number(hashEstableTono(ruta))
                    : QStringLiteral("crm_agenda_") + tono;
    d.canalNombre = QStringLiteral("Agenda CRM");
    d.canalDescripcion = QStringLiteral("Avisos de citas y recordatorios CRM");
    d.iconoPequeno = QStringLiteral("ic_stat_nuvra");
    d.iconoGrande = QStringLiteral("ic_launcher");
    d.colorAcento = 0xFF0B3A6E;
    d.reproducirSonido = tono != u"silencio";
    d.presentarSonidoApple = tono != u"silencio";
    if (tono == u"alarma") {
        d.sonido = QStringLiteral("content://settings/system/alarm_alert");
    } else if (tono == u"timbre") {
        d.sonido = QStringLiteral("content://settings/system/ringtone");
    } else if (tono == u"notificacion") {
        d.sonido = QStringLiteral("content://settings/system/notification_sound");
    } else if (tono == u"personalizado" && !ruta.isEmpty()) {
        d.sonido = ruta.startsWith(u"content:") || ruta.startsWith(u"file:")
                       ? ruta
                       : QUrl::fromLocalFile(ruta).toString(QUrl::FullyEncoded);
    }
    d.vibrar = vibrar;
    d.usoAudio = QStringLiteral("notification");
    return d;
}

// Settings are read on every call, so a changed tone applies from the next notice shown.
DetallesNotificacionAgenda CrmAgendaNotificacionesService::detallesActuales_() const {
    if (auto* s = buscarSiExiste<AppSettingsService>()) {
        return detallesNativos(s->tonoNotificacionesAgenda.value(), s->tonoPersonalizadoPath.value(),
                               s->vibrarNotificacionesAgenda.value());
    }
    return detallesNativos(QStringLiteral("predeterminado"), QString(), true);
}

// Turns an exception from the notifier into false, which revisarAhora reads as "not shown" and
// tries again on a later pass.
QCoro::Task<bool> CrmAgendaNotificacionesService::mostrarAviso_(CrmAgendaAviso aviso) {
    auto tarea = mostrarAvisoNativo_(std::move(aviso));
    auto mostrado = co_await intentar(tarea);
    co_return std::move(mostrado).valorO(false);
}

QCoro::Task<bool> CrmAgendaNotificacionesService::mostrarAvisoNativo_(CrmAgendaAviso aviso) {
    const qint64 id = CrmAgendaAvisoPlanificador::idNotificacionNativoDe(aviso);
    auto n = notificador_;
    // The scheduled copy of this notice uses the same native id, so it is cancelled before the
    // immediate one is shown.
    co_await n->cancelar(id);
    auto tarea = n->mostrarInmediato(id, aviso.titulo, aviso.cuerpo, CrmAgendaAvisoPlanificador::payloadDeAviso(aviso),
                                     detallesActuales_().canalId);
    co_return co_await std::move(tarea);
}

// A notice due at 10:00:00 but handled at 10:00:03 is scheduled for 10:00:05; a future one keeps
// its time. Errors are not caught here and reach the coroutine that awaits it.
QCoro::Task<> CrmAgendaNotificacionesService::programarNativo_(CrmAgendaAviso aviso) {
    if (!listo_) co_return;
    const QDateTime ya = ahora();
    // Lo que ya toca sale en dos segundos: así lo muestra el sistema aunque se cierre el programa.
    const QDateTime cuando = aviso.cuando > ya ? aviso.cuando : ya.addSecs(2);
    auto n = notificador_;
    auto tarea =
        n->programar(CrmAgendaAvisoPlanificador::idNotificacionNativoDe(aviso), cuando.toTimeZone(zona_),
                     aviso.titulo, aviso.cuerpo, CrmAgendaAvisoPlanificador::payloadDeAviso(aviso));
    co_await std::move(tarea);
}

QCoro::Task<> CrmAgendaNotificacionesService::cancelarAlInicioNativo_(qint64 idAgenda) {
    // reconciliar passes 0 for an appointment without an id, which stops here.
    if (idAgenda < 1) co_return;
    auto n = notificador_;
    // Native ids are the agenda id times ten plus the notice type, and 2 is the one at the start:
    // appointment 57 gives 572.
    auto tarea = n->cancelar(idAgenda * 10 + 2);
    const auto cancelado = co_await intentar(tarea);
    if (!cancelado)
        qDebug().noquote() << QStringLiteral("CrmAgendaNotificaciones._cancelarAlInicioNativo: ") +
                                  textoDeAvisoError(cancelado.fallo()) + QLatin1Char('\n');
}

void CrmAgendaNotificacionesService::armarTimer_(const QString& clave, QDateTime cuando) {
    // One timer per key: take gives null for an unknown key, and deleting null does nothing.
    delete timers_.take(clave);
    auto* t = new QTimer(this);
    t->setSingleShot(true);
    timers_.insert(clave, t);
    // The target time is checked again at each firing. A notice 60 days away waits 24 days, then
    // 24, then 12, and only then launches a revision. It launches the general revision, not this
    // notice alone, so whatever else is due goes out too.
    connect(t, &QTimer::timeout, this, [this, t, cuando] {
        const qint64 faltan = ahora().msecsTo(cuando);
        if (faltan > 0) {
            t->start(static_cast<int>(std::min(faltan, kTramoMaximoAvisosMs)));
            return;
        }
        lanzar(revisarAhora(), kOrigenAvisosAgenda);
    });
    // QTimer takes an int of milliseconds: 24 days are 2,073,600,000, just under the limit of
    // 2,147,483,647. A time already past becomes 0 and fires from the event loop, not inside this
    // call.
    t->start(static_cast<int>(std::clamp<qint64>(ahora().msecsTo(cuando), 0, kTramoMaximoAvisosMs)));
}

void CrmAgendaNotificacionesService::programarTimersDeCita_(const CrmAgendaItem& cita) {
    for (const CrmAgendaAviso& a : CrmAgendaAvisoPlanificador::avisosFuturos(ahora(), {cita}))
        armarTimer_(a.clave, a.cuando);
}

void CrmAgendaNotificacionesService::reprogramarTimersSesion_() {
    // Clearing first ensures that appointments no longer in citasSesion_ leave no timer behind.
    cancelarTodosTimersSesion_();
    for (const CrmAgendaItem& c : citasSesion_)
        programarTimersDeCita_(c);
}

void CrmAgendaNotificacionesService::cancelarTodosTimersSesion_() {
    qDeleteAll(timers_);
    timers_.clear();
}

// Removes the three possible timers and the appointment itself, so neither a timer nor a revision
// brings it back. mostrados_ is not changed.
void CrmAgendaNotificacionesService::cancelarSesion_(qint64 idAgenda) {
    for (const QString& clave : {CrmAgendaAvisoPlanificador::claveDiaAntes(idAgenda),
                                 CrmAgendaAvisoPlanificador::claveMinutosAntes(idAgenda),
                                 CrmAgendaAvisoPlanificador::claveAlInicio(idAgenda)}) {
        delete timers_.take(clave);
    }
    citasSesion_.removeIf([idAgenda](const CrmAgendaItem& c) { return c.idAgenda == idAgenda; });
}

// A timer that has fired stays in the map until it is replaced or cancelled, so its key is listed
// as well. Sorted to give a stable order.
QStringList CrmAgendaNotificacionesService::clavesConTemporizador() const {
    QStringList claves = timers_.keys();
    std::sort(claves.begin(), claves.end());
    return claves;
}

QCoro::Task<> CrmAgendaNotificacionesService::cancelarParaCita(qint64 idAgenda) {
    co_await esperarListo();
    // Done before checking listo_, so the session forgets the appointment even when there is no
    // system notifier.
    cancelarSesion_(idAgenda);
    if (!listo_) co_return;
    auto n = notificador_;
    // One id per notice type: appointment 57 gives 570, 571 and 572.
    const QList<qint64> ids{idAgenda * 10, idAgenda * 10 + 1, idAgenda * 10 + 2};
    for (qint64 id : ids) {
        auto tarea = n->cancelar(id);
        const auto cancelado = co_await intentar(tarea);
        if (!cancelado) {
            qDebug().noquote() << QStringLiteral("CrmAgendaNotificaciones.cancelarParaCita: ") +
                                      textoDeAvisoError(cancelado.fallo()) + QLatin1Char('\n');
            break;
        }
    }
}

// Brings the session in line with the server: cancels the given ids, replaces the whole list with
// the pending appointments received, then arms the timers and schedules the native notices again.
QCoro::Task<> CrmAgendaNotificacionesService::reconciliar(QList<qint64> idsCancelar,
                                                          QList<CrmAgendaItem> citasServidor) {
    co_await esperarListo();
    if (!listo_) co_return;
    for (qint64 id : idsCancelar) {
        co_await cancelarParaCita(id);
    }
    co_await activarSesion();
    citasServidor.removeIf([](const CrmAgendaItem& c) { return !c.esPendiente(); });
    citasSesion_ = citasServidor;
    reprogramarTimersSesion_();
    // The loop runs over a copy because it suspends: meanwhile another call can add to or remove
    // from citasSesion_, which would invalidate the iteration.
    const QList<CrmAgendaItem> citas = citasSesion_;
    for (const CrmAgendaItem& c : citas) {
        if (CrmAgendaAvisoPlanificador::pushHoraDisponible && c.avisoHoraServidor)
            co_await cancelarAlInicioNativo_(c.idAgenda.value_or(0));
        // Read again for each appointment, since the awaits in earlier turns take time and one may
        // have started meanwhile.
        const QDateTime ya = ahora();
        if (c.fechaHoraInicio <= ya) continue;
        const QList<CrmAgendaItem> una{c};
        const QList<CrmAgendaAviso> futuros = CrmAgendaAvisoPlanificador::avisosFuturos(ya, una);
        for (const CrmAgendaAviso& a : futuros) {
            auto tarea = programarNativo_(a);
            co_await std::move(tarea);
        }
    }
    co_await revisarAhora();
}

QCoro::Task<> CrmAgendaNotificacionesService::programarParaCita(CrmAgendaItem cita) {
    if (!cita.idAgenda || *cita.idAgenda < 1) co_return;
    const qint64 id = *cita.idAgenda;
    // Comes before the pending check, so passing an appointment that is no longer pending simply
    // removes its notices, and an edited one does not keep its old times.
    co_await cancelarParaCita(id);
    if (!cita.esPendiente()) co_return;
    sesionActiva_ = true;
    iniciarTicker_();
    // cancelarParaCita already removed it, but that call suspends after doing so and another call
    // may have added the same id again. Without this the list could hold duplicates.
    citasSesion_.removeIf([id](const CrmAgendaItem& c) { return c.idAgenda == id; });
    citasSesion_.append(cita);
    // Armed before asking for permission, so the in-process timers do not depend on how or when
    // the user answers.
    programarTimersDeCita_(cita);
    const bool permitido = co_await asegurarPermiso_();
    if (permitido) {
        cargarMostrados_();
        const QDateTime ya = ahora();
        const QList<CrmAgendaItem> una{cita};
        QList<CrmAgendaAviso> avisos = CrmAgendaAvisoPlanificador::avisosFuturos(ya, una);
        // Notices already due are scheduled too, two seconds ahead, while the revision below tries
        // to show them now. If it succeeds, the cancelled id and the entry in mostrados_ keep the
        // scheduled copy from repeating them.
        avisos += CrmAgendaAvisoPlanificador::avisosAMostrarAhora(ya, una, mostrados_);
        for (const CrmAgendaAviso& a : avisos) {
            auto tarea = programarNativo_(a);
            co_await std::move(tarea);
        }
    }
    co_await revisarAhora();
}

// Decides whether a scheduled notification may still go out; false suppresses it. Whatever cannot
// be matched to an appointment and notice of this session is let through.
bool CrmAgendaNotificacionesService::antesDeDispararProgramada_(qint64 idNativo, const QString& payload) {
    const auto idAgenda = CrmAgendaAvisoPlanificador::idAgendaDesdePayload(payload);
    // The payload and the native id must name the same appointment: 571 is notice 1 of appointment
    // 57. The filter thus leaves notifications from other modules alone.
    if (!idAgenda || *idAgenda != idNativo / 10) return true;
    // Relies on the values of CrmAgendaAvisoTipo being the last digit of the native id;
    // renumbering the enum would break this match.
    const auto tipo = static_cast<CrmAgendaAvisoTipo>(idNativo % 10);
    const QDateTime ya = ahora();
    for (const CrmAgendaItem& c : citasSesion_) {
        if (c.idAgenda != *idAgenda) continue;
        for (const CrmAgendaAviso& a : CrmAgendaAvisoPlanificador::avisosDeCita(c, ya)) {
            if (a.tipo != tipo) continue;
            cargarMostrados_();
            const QString entrada = CrmAgendaAvisoPlanificador::entradaMostrado(a);
            // La revisión ya lo mostró: el sistema no lo repite.
            if (mostrados_.contains(entrada)) return false;
            // Recorded before the system shows it, so a revision that runs next already skips it.
            mostrados_.insert(entrada);
            guardarMostrados_();
            return true;
        }
    }
    return true;
}

// Picks the most precise destination: an agenda payload first, then a route, and only then the
// native id, where 572 leads to the payload of appointment 57. With none of these the payload is
// returned as it came.
std::optional<QString> CrmAgendaNotificacionesService::payloadDesdeRespuesta(std::optional<QString> payload,
                                                                            std::optional<qint64> idNativo) {
    if (!payload && !idNativo) return std::nullopt;
    if (CrmAgendaAvisoPlanificador::idAgendaDesdePayload(payload)) return payload;
    // El notificador es de todos los avisos: una ruta de otro módulo se respeta.
    if (payload && payload->trimmed().startsWith(QLatin1Char('/'))) return payload;
    if (idNativo && *idNativo > 0) return CrmAgendaAvisoPlanificador::payloadDeId(*idNativo / 10);
    return payload;
}

void CrmAgendaNotificacionesService::alTocarNotificacion_(std::optional<QString> payload,
                                                          std::optional<qint64> idNativo) {
    lanzar(PushRouter::abrirDesdePayloadLocal(payloadDesdeRespuesta(std::move(payload), idNativo)), kOrigenAvisosAgenda);
}

void CrmAgendaNotificacionesService::guardarPayloadPendiente_(const std::optional<QString>& payload) {
    // There is a single slot, so a later tap replaces the earlier one, and payloads without an
    // agenda id do not disturb what is waiting.
    if (CrmAgendaAvisoPlanificador::idAgendaDesdePayload(payload)) pendiente_ = payload->trimmed();
}

// Needs a token and a known route other than the two excluded below. The visible route comes first
// and the navigator's current name serves when that is empty.
bool CrmAgendaNotificacionesService::puedeNavegarADestino_() const {
    auto* t = buscarSiExiste<AuthTokenProvider>();
    if (!t) return false;
    const auto token = t->token.value();
    if (!token || token->isEmpty()) return false;
    QString ruta = GanchosSesion::rutaVisible();
    if (ruta.isEmpty()) {
        if (auto* nav = Navegador::actual()) ruta = nav->nombreActual();
    }
    return !ruta.isEmpty() && ruta != u"/arranque" && ruta != u"/auth-usuarios";
}

QCoro::Task<> CrmAgendaNotificacionesService::abrirDestinoDesdePayload(std::optional<QString> payload) {
    const auto id = CrmAgendaAvisoPlanificador::idAgendaDesdePayload(payload);
    if (!id) co_return;
    if (!puedeNavegarADestino_()) {
        guardarPayloadPendiente_(payload);
        co_return;
    }
    // Must be cleared before navigating, because navegarACita_ fills it again if opening fails.
    pendiente_.reset();
    co_await navegarACita_(*id);
}

QCoro::Task<> CrmAgendaNotificacionesService::consumirDestinoPendiente() {
    if (pendiente_) {
        // The payload travels by value, so resetting pendiente_ inside does not affect it. If
        // navigation is still not possible, it is stored again for the next attempt.
        auto tarea = abrirDestinoDesdePayload(pendiente_);
        co_await std::move(tarea);
    }
}

QCoro::Task<> CrmAgendaNotificacionesService::navegarACita_(qint64 idAgenda) {
    auto tarea = irACita_(idAgenda);
    const auto abierta = co_await intentar(tarea);
    // A failure keeps the appointment for consumirDestinoPendiente instead of losing the tap.
    if (!abierta) pendiente_ = CrmAgendaAvisoPlanificador::payloadDeId(idAgenda);
}

// Opens the agenda with the appointment as argument or, when the agenda is already visible, asks
// its registered handler to focus it. With no handler, or with its owner destroyed, nothing
// happens and it counts as success.
QCoro::Task<> CrmAgendaNotificacionesService::irACita_(qint64 idAgenda) {
    QString ruta = GanchosSesion::rutaVisible();
    if (ruta.isEmpty()) {
        if (auto* nav = Navegador::actual()) ruta = nav->nombreActual();
    }
    if (ruta != kRutaAgendaAvisos) {
        // La agenda recién abierta enfoca la cita de sus argumentos tras su primera carga.
        QVariantMap argumentos;
        argumentos.insert(QStringLiteral("idAgenda"), idAgenda);
        abrirRuta(kRutaAgendaAvisos, argumentos);
        co_return;
    }
    if (enfoque_ && duenoEnfoque_) {
        // The copy keeps the function and its captures alive while suspended, since
        // quitarManejadorEnfoque may empty enfoque_ meanwhile.
        auto enfoque = enfoque_;
        co_await enfoque(idAgenda);
    }
}

void CrmAgendaNotificacionesService::ponerManejadorEnfoque(QObject* dueno, ManejadorEnfoque manejador) {
    duenoEnfoque_ = dueno;
    enfoque_ = std::move(manejador);
}

void CrmAgendaNotificacionesService::quitarManejadorEnfoque(QObject* dueno) {
    // An old screen that closes after a new one has registered must not remove the new handler.
    // Once the owner has been destroyed, any caller may clear it.
    if (duenoEnfoque_ && duenoEnfoque_ != dueno) return;
    duenoEnfoque_.clear();
    enfoque_ = {};
}

void CrmAgendaNotificacionesService::didChangeAppLifecycleState(Qt::ApplicationState estado) {
    // Catches up on notices that fell due while the application was not active, without waiting
    // for the next tick.
    if (estado == Qt::ApplicationActive) lanzar(revisarAhora(), kOrigenAvisosAgenda);
}

CrmTareasNotificacionesService::CrmTareasNotificacionesService(std::shared_ptr<NotificadorLocal> notificador)
    : notificador_(std::move(notificador)) {}

QCoro::Task<> CrmTareasNotificacionesService::init() {
    // Una vez por proceso. Los toques sin manejador propio ya van al enrutador de avisos.
    static bool iniciado = false;
    if (iniciado || !notificador_) co_return;
    // Set before the await, so a second call during preparation does not start another. A call
    // without a notifier returns earlier and leaves the flag free for a later instance that has
    // one.
    iniciado = true;
    auto n = notificador_;
    co_await n->preparar();
}

} // namespace nuvra
