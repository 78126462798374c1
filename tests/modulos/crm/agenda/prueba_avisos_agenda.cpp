/*
 * Checks appointment reminders at three levels: the pure rules that decide which notices exist and
 * when, the service that shows and schedules them, and a whole session from login to logout. The
 * rules receive the time as an argument, while the service reads a fake clock that the tests move
 * by hand. NotificadorFalso replaces the system's notifications and records what is scheduled,
 * shown and cancelled, which is where most results are read. Appointments enter through the
 * service or the fake server, and taps leave as routes noted in `rutas_`. Hooks, notifier and push
 * router are global, so every `cleanup` that follows a service test restores them.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "apoyo/puerta_prueba.h"
#include "core/auth/auth_estado_app_service.h"
#include "core/auth/ganchos_sesion.h"
#include "core/background/background_agenda_scheduler.h"
#include "core/diagnostics/app_console_service.h"
#include "core/platform/notificador_local.h"
#include "core/push/push_router.h"
#include "core/settings/app_settings_service.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/registro.h"
#include "models/crm_models.h"
#include "core/agenda/crm_agenda_aviso_planificador.h"
#include "modulos/crm/formularios_crm.h"
#include "modulos/crm/services/crm_agenda_notificaciones_service.h"
#include "modulos/crm/services/crm_agenda_sync_helper.h"
#include "services/api_crm_service.h"

#include "marco/lanzar.h"

#include <QTest>
#include <qcoro/qcorosignal.h>
#include <QTimer>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

using Tipo = CrmAgendaAvisoTipo;
using P = CrmAgendaAvisoPlanificador;

// Fixed time for the pure rules, which take "now" as a parameter. The service tests use `ahora()`
// instead, because there the fake clock has to advance.
const QDateTime kAhora(QDate(2025, 3, 4), QTime(10, 0));

// With its defaults the appointment asks for all three notices: the day before, 30 minutes before
// and at the start. Passing 0 minutes or `false` takes out one of them, which is how the tests
// isolate a single notice.
CrmAgendaItem citaDe(std::optional<qint64> id, QDateTime inicio, qint64 minutos = 30, bool diaAntes = true) {
    CrmAgendaItem c;
    c.idAgenda = id;
    c.titulo = QStringLiteral("Revisión");
    c.nombreCliente = QStringLiteral("Taller Ruiz");
    c.fechaHoraInicio = std::move(inicio);
    c.recordarMinutosAntes = minutos;
    c.avisarUnDiaAntes = diaAntes;
    return c;
}

// Keeps the order of the list, so comparing the result also checks the order in which notices are
// produced.
QStringList clavesDe(const QList<CrmAgendaAviso>& avisos) {
    QStringList claves;
    for (const auto& a : avisos)
        claves << a.clave;
    return claves;
}

// Stands in for the system's notifications. What is shown at once and what is left scheduled go to
// separate lists, and the two switches, readiness and success, let a test make the system fail
// without touching the service.
class NotificadorFalso : public NotificadorLocal {
public:
    bool listo = true;
    // Sin respuesta del sistema: la preparación no termina hasta soltarla.
    bool colgar = false;
    // With `false`, showing fails and nothing is recorded, as if the system had refused the
    // notification.
    bool exito = true;
    struct Aviso {
        qint64 id = 0;
        QDateTime cuando;
        QString titulo;
        QString payload;
    };
    // Holds only what is still scheduled at this moment, with at most one entry per id, whereas
    // `mostradas` and `canceladas` are histories that keep repetitions.
    QList<Aviso> programadas;
    QList<Aviso> mostradas;
    QList<qint64> canceladas;

    QCoro::Task<bool> preparar() override {
        // Leído antes de esperar: al soltarla, este notificador puede ya no estar.
        const bool resultado = listo;
        if (colgar) {
            auto paso = colgado_.paso();
            co_await paso;
        }
        co_return resultado;
    }
    // Al terminar la prueba, la preparación colgada termina en la siguiente vuelta del ciclo:
    // el servicio ya no está y su arranque se va sin dejar nada esperando.
    void soltar() { colgado_.abrir(); }
    // Scheduling an id again replaces the earlier entry instead of adding another, so a moved
    // appointment leaves just its new time.
    QCoro::Task<> programar(qint64 id, QDateTime cuando, QString titulo, QString, QString payload) override {
        programadas.removeIf([id](const Aviso& a) { return a.id == id; });
        Aviso a;
        a.id = id;
        a.cuando = cuando;
        a.titulo = titulo;
        a.payload = payload;
        programadas.append(a);
        co_return;
    }
    // The id is noted even if nothing was scheduled under it, so a test can see every cancellation
    // requested and not only those that had an effect.
    QCoro::Task<> cancelar(qint64 id) override {
        canceladas << id;
        programadas.removeIf([id](const Aviso& a) { return a.id == id; });
        co_return;
    }
    // Records the notice with the fake clock's time. The body and the last argument are not kept,
    // as the tests do not look at them.
    QCoro::Task<bool> mostrarInmediato(qint64 id, QString titulo, QString, QString payload, QString) override {
        if (!exito) co_return false;
        Aviso a;
        a.id = id;
        a.cuando = ahora();
        a.titulo = titulo;
        a.payload = payload;
        mostradas.append(a);
        co_return true;
    }
    // Lo que haría la bandeja al llegar la hora de una programada.
    bool dispararProgramada(qint64 id) {
        // Works on a copy because the entry is removed from `programadas` inside the loop;
        // iterating over the original would leave the iterator and `a` invalid.
        const QList<Aviso> copia = programadas;
        for (const Aviso& a : copia) {
            if (a.id != id) continue;
            programadas.removeIf([id](const Aviso& x) { return x.id == id; });
            // The application has the last word before a scheduled notice appears. If it declines,
            // the entry is already out of the schedule but is not added to the shown ones.
            if (!debeDisparar(id, a.payload)) return false;
            mostradas << a;
            return true;
        }
        return false;
    }
    QList<qint64> idsMostrados() const {
        QList<qint64> ids;
        for (const auto& a : mostradas)
            ids << a.id;
        return ids;
    }

private:
    // The gate at which `preparar` waits when `colgar` is set; `soltar` opens it.
    PuertaPrueba colgado_;
};

// Server version of an appointment without the day-before notice. Only the one some minutes ahead
// and the one at the start can come from it, which keeps the expected ids few.
Json citaJson(qint64 id, const QDateTime& inicio, qint64 minutos, const char* estado = "PENDIENTE") {
    return Json{{"idAgenda", id},
                {"titulo", "Visita"},
                {"estado", estado},
                {"fechaHoraInicio", wallClockIso(inicio)},
                {"recordarMinutosAntes", minutos},
                {"avisarUnDiaAntes", "N"}};
}

} // namespace

// Las reglas puras de los avisos, con la hora fija.
class PruebaPlanificadorAvisos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The column holds a plain integer, so -999 is used to mean "no id at all" and is turned into
    // `nullopt` in the test. It is kept apart from 0 and -4, which are real values that must be
    // rejected too.
    void sinAvisos_data() {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("estado");
        QTest::newRow("sin id") << qint64(-999) << "PENDIENTE";
        QTest::newRow("id 0") << qint64(0) << "PENDIENTE";
        QTest::newRow("id negativo") << qint64(-4) << "PENDIENTE";
        QTest::newRow("completada") << qint64(15) << "COMPLETADA";
        QTest::newRow("cancelada") << qint64(15) << "CANCELADA";
    }
    // Only a positive server id and a state that is neither completed nor cancelled give notices.
    // The second check looks two days ahead, one day after the appointment, so being overdue must
    // not bring a notice back either.
    void sinAvisos() {
        QFETCH(qint64, id);
        QFETCH(QString, estado);
        CrmAgendaItem c = citaDe(id == -999 ? std::nullopt : std::optional<qint64>(id), kAhora.addDays(1));
        c.estado = estado;
        QVERIFY(P::avisosDeCita(c, kAhora).isEmpty());
        QVERIFY(P::avisosAMostrarAhora(kAhora.addDays(2), {c}, {}).isEmpty());
    }

    // Shows how times and ids are derived. The start is exactly one day away, so the day-before
    // notice falls on `kAhora` itself and still counts; the next comes 1800 seconds before the
    // start. The native id is the appointment's id times ten plus the kind: 15 gives 150, 151 and
    // 152. All three share one payload, because a tap on any of them leads to the same
    // appointment.
    void laCita15TieneSusTresAvisos() {
        const CrmAgendaItem c = citaDe(15, kAhora.addDays(1));
        const auto avisos = P::avisosDeCita(c, kAhora);
        QCOMPARE(clavesDe(avisos), (QStringList{"15_diaAntes", "15_minutosAntes", "15_alInicio"}));
        QCOMPARE(avisos[0].cuando, kAhora);
        QCOMPARE(avisos[1].cuando, kAhora.addDays(1).addSecs(-1800));
        QCOMPARE(avisos[2].cuando, kAhora.addDays(1));
        QList<qint64> ids;
        for (const auto& a : avisos) {
            ids << P::idNotificacionNativoDe(a);
            QCOMPARE(P::payloadDeAviso(a), QStringLiteral("crm-agenda:15"));
            QCOMPARE(a.cuerpo, QStringLiteral(u"Taller Ruiz · 5/3/2025 10:00 a. m."));
        }
        QCOMPARE(ids, (QList<qint64>{150, 151, 152}));
        QCOMPARE(avisos[0].titulo, QStringLiteral(u"Cita mañana: Revisión"));
        QCOMPARE(avisos[1].titulo, QStringLiteral("Recordatorio: Revisión"));
        QCOMPARE(avisos[2].titulo, QStringLiteral("Cita ahora: Revisión"));
    }

    // Each row switches off one option and must lose only its own notice. When the server takes
    // care of the notice at the start, it is the local `alInicio` that disappears, so the user is
    // not told twice.
    void cadaOpcionQuitaSuAviso_data() {
        QTest::addColumn<bool>("servidor");
        QTest::addColumn<qint64>("minutos");
        QTest::addColumn<bool>("diaAntes");
        QTest::addColumn<QStringList>("claves");
        QTest::newRow("aviso del servidor") << true << qint64(30) << true
                                            << QStringList{"15_diaAntes", "15_minutosAntes"};
        QTest::newRow("0 minutos") << false << qint64(0) << true << QStringList{"15_diaAntes", "15_alInicio"};
        QTest::newRow("sin día antes") << false << qint64(30) << false
                                       << QStringList{"15_minutosAntes", "15_alInicio"};
    }
    // Compares keys in order, so a row also fails if the remaining notices change places.
    void cadaOpcionQuitaSuAviso() {
        QFETCH(bool, servidor);
        QFETCH(qint64, minutos);
        QFETCH(bool, diaAntes);
        QFETCH(QStringList, claves);
        CrmAgendaItem c = citaDe(15, kAhora.addDays(1), minutos, diaAntes);
        c.avisoHoraServidor = servidor;
        QCOMPARE(clavesDe(P::avisosDeCita(c, kAhora)), claves);
    }

    // An appointment created at 20:00 for 9:00 the next day is late for its day-before notice,
    // which was due at 9:00 that morning. It must not be scheduled, being past, but shown right
    // away. At 0:01 of the day itself, "tomorrow" would be false and the notice is dropped.
    void elDiaAntesYaVencidoSaleAlMomentoHastaMedianoche() {
        const QDateTime creada(QDate(2025, 3, 4), QTime(20, 0));
        const CrmAgendaItem c = citaDe(7, QDateTime(QDate(2025, 3, 5), QTime(9, 0)), 0);
        QCOMPARE(clavesDe(P::avisosFuturos(creada, {c})), QStringList{"7_alInicio"});
        QCOMPARE(clavesDe(P::avisosAMostrarAhora(creada, {c}, {})), QStringList{"7_diaAntes"});
        QVERIFY(P::avisosAMostrarAhora(QDateTime(QDate(2025, 3, 5), QTime(0, 1)), {c}, {}).isEmpty());
    }

    // The wording depends on the delay: one minute late still says "Cita ahora", three minutes
    // late says "Cita vencida", and after 49 hours the notice is no longer shown. An empty title
    // in the table means that none is expected.
    void tituloYVigenciaDelAvisoAlInicio_data() {
        QTest::addColumn<qint64>("segundosTrasInicio");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("1 minuto") << qint64(60) << "Cita ahora: Revisión";
        QTest::newRow("3 minutos") << qint64(180) << "Cita vencida: Revisión";
        QTest::newRow("49 horas") << qint64(49 * 3600) << "";
    }
    void tituloYVigenciaDelAvisoAlInicio() {
        QFETCH(qint64, segundosTrasInicio);
        QFETCH(QString, titulo);
        // With 0 minutes and no day-before notice, the one at the start is the only one left, so
        // the size must be 0 or 1.
        const CrmAgendaItem c = citaDe(3, kAhora, 0, false);
        const auto avisos = P::avisosAMostrarAhora(kAhora.addSecs(segundosTrasInicio), {c}, {});
        QCOMPARE(avisos.size(), titulo.isEmpty() ? 0 : 1);
        if (!titulo.isEmpty()) QCOMPARE(avisos[0].titulo, titulo);
    }

    // Lo mostrado se recuerda con su momento: la misma cita movida vuelve a avisar.
    void loMostradoNoSeRepiteSalvoEnOtraHora() {
        // The start is 10:10 with 15 minutes of notice, so it was due at 9:55 and already has to
        // be shown. That time is part of the stored entry.
        const CrmAgendaItem c = citaDe(15, kAhora.addSecs(600), 15, false);
        const auto avisos = P::avisosAMostrarAhora(kAhora, {c}, {});
        QCOMPARE(clavesDe(avisos), QStringList{"15_minutosAntes"});
        const QString entrada = P::entradaMostrado(avisos[0]);
        QCOMPARE(entrada, QStringLiteral("15_minutosAntes@2025-03-04T09:55:00"));
        QVERIFY(P::avisosAMostrarAhora(kAhora, {c}, {entrada}).isEmpty());
        // One minute later is enough: the notice is now due at 9:56, the entry with 9:55 no longer
        // matches and it is shown again. With the key alone, a moved appointment would stay
        // silent.
        const CrmAgendaItem movida = citaDe(15, kAhora.addSecs(660), 15, false);
        QCOMPARE(P::avisosAMostrarAhora(kAhora, {movida}, {entrada}).size(), 1);
    }

    // -1 represents a payload that gives no id. Spaces around it and parts after a second colon
    // are ignored, but the prefix and a number are required, so a route such as "/crm-tareas" is
    // not taken for an appointment.
    void idDesdePayload_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<qint64>("id");
        QTest::newRow("simple") << "crm-agenda:15" << qint64(15);
        QTest::newRow("con más partes") << "crm-agenda:15:x" << qint64(15);
        QTest::newRow("con espacios") << "  crm-agenda:7 " << qint64(7);
        QTest::newRow("letras") << "crm-agenda:abc" << qint64(-1);
        QTest::newRow("nada tras el prefijo") << "crm-agenda:" << qint64(-1);
        QTest::newRow("una ruta") << "/crm-tareas" << qint64(-1);
    }
    void idDesdePayload() {
        QFETCH(QString, payload);
        QFETCH(qint64, id);
        const auto leido = P::idAgendaDesdePayload(payload);
        QCOMPARE(leido.value_or(-1), id);
        // A notification may come without any payload; this must give no id, just like an
        // unreadable one.
        QVERIFY(!P::idAgendaDesdePayload(std::nullopt));
    }

    // A name made of spaces counts as no name. The time also shows the afternoon format: 21:05
    // becomes 9:05 p. m.
    void clienteEnBlanco() {
        CrmAgendaItem c = citaDe(2, QDateTime(QDate(2025, 3, 5), QTime(21, 5)));
        c.nombreCliente = QStringLiteral("   ");
        QCOMPARE(P::cuerpoDe(c), QStringLiteral(u"Sin cliente · 5/3/2025 9:05 p. m."));
    }

    // An empty channel in the table means that the row does not compare it; the row with a file
    // does this and checks the sound instead. There the path must become a `file` URL with its
    // space encoded, "a b.mp3" turning into "a%20b.mp3".
    void detallesDeLaNotificacion_data() {
        QTest::addColumn<QString>("tono");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("canal");
        QTest::addColumn<QString>("sonido");
        QTest::addColumn<bool>("suena");
        QTest::newRow("predeterminado") << "predeterminado" << "" << "crm_agenda_predeterminado" << "" << true;
        QTest::newRow("alarma") << "alarma" << "" << "crm_agenda_alarma"
                                << "content://settings/system/alarm_alert" << true;
        // Silence has its own channel and turns sound off explicitly; an empty sound alone is not
        // enough, since the default tone has an empty sound too and does play.
        QTest::newRow("silencio") << "silencio" << "" << "crm_agenda_silencio" << "" << false;
        // FNV-1a del texto vacío: el mismo en cada arranque.
        QTest::newRow("personalizado sin ruta") << "personalizado" << "  " << "crm_agenda_custom_2166136261" << ""
                                                << true;
        QTest::newRow("personalizado con archivo") << "personalizado" << "/tonos/a b.mp3" << ""
                                                   << "file:///tonos/a%20b.mp3" << true;
    }
    void detallesDeLaNotificacion() {
        QFETCH(QString, tono);
        QFETCH(QString, ruta);
        QFETCH(QString, canal);
        QFETCH(QString, sonido);
        QFETCH(bool, suena);
        const auto d = CrmAgendaNotificacionesService::detallesNativos(tono, ruta, false);
        if (!canal.isEmpty()) QCOMPARE(d.canalId, canal);
        QCOMPARE(d.sonido, sonido);
        QCOMPARE(d.reproducirSonido, suena);
        QCOMPARE(d.canalNombre, QStringLiteral("Agenda CRM"));
        QVERIFY(!d.vibrar);
        // The same tone must lead to the same channel on every call; otherwise each notice could
        // end up in a new channel.
        QCOMPARE(CrmAgendaNotificacionesService::detallesNativos(tono, ruta, false).canalId, d.canalId);
    }
};

// El servicio de avisos con el notificador falso y el reloj en la mano.
class PruebaServicioAvisosAgenda : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    // Leaves the service uncreated: each test calls `servicio()` when it is ready, so it can first
    // store preferences or block the notifier that start-up uses. The current route is read from
    // `ruta_` through a hook, which lets a test change screen by assigning a string.
    void init() {
        prefs_ = montarBackend();
        reloj_ = instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        n_ = std::make_shared<NotificadorFalso>();
        NotificadorLocal::reemplazar(n_);
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<ApiCrmService>();
        rutas_.clear();
        ruta_ = QStringLiteral("/menu-principal-ventas");
        GanchosSesion::actuales().rutaActual = [this] { return ruta_; };
        CrmAgendaSyncHelper::instalarGanchos();
    }
    // The backend and its services go first and the suspended start-up is released afterwards, so
    // when it resumes it finds no service to continue with. The notifier, the agenda's entry
    // points and the router are global and are reset last.
    void cleanup() {
        desmontarBackend();
        n_->soltar();
        NotificadorLocal::reemplazar(nullptr);
        EntradasAgendaCrm::actuales() = {};
        PushRouter::limpiar();
    }

    // The appointment starts in 5 minutes and asks for 10, so its notice is due and would normally
    // appear. Without a session it must not, and nothing may be stored as shown either, or the
    // notice would be lost for whoever signs in later.
    void sinTokenNoMuestraNada() {
        auto& s = servicio();
        buscar<AuthTokenProvider>().establecerTokenEnMemoria(QString());
        esperar(s.reconciliar({}, {citaDe(5, ahora().addSecs(300), 10, false)}));
        QVERIFY(n_->mostradas.isEmpty());
        QVERIFY(!prefs_->contiene(CrmAgendaNotificacionesService::claveMostrados));
    }

    void loMostradoAntesDeReiniciarNoVuelve() {
        // Stored before the service starts, as a previous run would have left it. The time matches
        // the notice under test: start at 10:05 minus 10 minutes is 9:55.
        prefs_->ponerListaTextos(CrmAgendaNotificacionesService::claveMostrados,
                                 {QStringLiteral("5_minutosAntes@2026-12-15T09:55:00")});
        auto& s = servicio();
        esperar(s.reconciliar({}, {citaDe(5, ahora().addSecs(300), 10, false)}));
        QVERIFY(n_->mostradas.isEmpty());
    }

    // Cinco minutos antes con diez de aviso: sale ya, una sola vez, y el de la hora queda
    // con su temporizador y en el sistema.
    void elAvisoQueYaTocaSaleUnaVez() {
        auto& s = servicio();
        {
            // The appointment ceases to exist at the end of this block, so the timers and reviews
            // that follow depend only on what the service kept for itself.
            const CrmAgendaItem c = citaDe(5, ahora().addSecs(300), 10, false);
            esperar(s.programarParaCita(c));
        }
        // Id 51 is appointment 5 with kind 1, the notice some minutes before. The one for the
        // start, 52, has not come yet and stays with a timer and a system entry for 10:05.
        QCOMPARE(n_->idsMostrados(), QList<qint64>{51});
        QCOMPARE(s.clavesConTemporizador(), QStringList{"5_alInicio"});
        // Besides the timers of each notice there is a general review every 30 seconds, which also
        // picks up what a timer missed.
        QCOMPARE(s.temporizadorRevision()->interval(), 30000);
        QCOMPARE(n_->programadas.size(), 1);
        QCOMPARE(n_->programadas[0].id, 52);
        QCOMPARE(n_->programadas[0].cuando, ahora().addSecs(300));
        esperar(s.revisarAhora());
        QCOMPARE(n_->mostradas.size(), 1);
        // What was shown is written to the preferences with its due time, which is what prevents a
        // repetition after a restart.
        QCOMPARE(prefs_->listaTextos(CrmAgendaNotificacionesService::claveMostrados).value_or(QStringList{}),
                 QStringList{"5_minutosAntes@2026-12-15T09:55:00"});
        // El de la hora: cuando el sistema lo muestra primero, la revisión no lo repite.
        reloj_->avanzarMs(300000);
        QVERIFY(n_->dispararProgramada(52));
        esperar(s.revisarAhora());
        QCOMPARE(n_->idsMostrados(), (QList<qint64>{51, 52}));
    }

    // A notice counts as shown only when the system accepts it. If it were marked beforehand, a
    // failure would lose it for good; here `mostrados` stays empty and the next review tries again
    // with the same id.
    void unaMuestraFallidaSaleEnLaSiguienteRevision() {
        auto& s = servicio();
        n_->exito = false;
        {
            const CrmAgendaItem c = citaDe(5, ahora().addSecs(300), 10, false);
            esperar(s.programarParaCita(c));
        }
        QVERIFY(n_->mostradas.isEmpty());
        QVERIFY(s.mostrados().isEmpty());
        n_->exito = true;
        esperar(s.revisarAhora());
        QCOMPARE(n_->idsMostrados(), QList<qint64>{51});
    }

    // The same appointment may repeat its notice if it moves. At first it starts at 10:05 and the
    // notice of 9:55 is shown at once; then it moves to 11:00, whose notice is due at 10:50.
    void laCitaMovidaVuelveAAvisar() {
        auto& s = servicio();
        {
            const CrmAgendaItem c = citaDe(5, ahora().addSecs(300), 10, false);
            esperar(s.programarParaCita(c));
        }
        QCOMPARE(n_->mostradas.size(), 1);
        {
            const CrmAgendaItem c = citaDe(5, ahora().addSecs(3600), 10, false);
            esperar(s.programarParaCita(c));
        }
        // Moving it must not show anything by itself, because 10:50 is still to come.
        QCOMPARE(n_->mostradas.size(), 1);
        // 51 minutes take the clock to 10:51, past the notice of 10:50 but before the start at
        // 11:00. So 51 appears a second time and 52 does not appear yet.
        reloj_->avanzarMs(51 * 60 * 1000);
        esperar(s.revisarAhora());
        QCOMPARE(n_->idsMostrados(), (QList<qint64>{51, 51}));
    }

    // Completing an appointment withdraws all traces of it: the system's entries, the timers and
    // its place among the session's appointments. Its three possible ids are cancelled whichever
    // were scheduled.
    void completadaCancelaSusTresIds() {
        auto& s = servicio();
        {
            const CrmAgendaItem c = citaDe(15, ahora().addDays(2));
            esperar(s.programarParaCita(c));
        }
        QCOMPARE(s.citasSesion().size(), 1);
        // Empties the history so that the later comparison contains only the cancellations caused
        // by completing.
        n_->canceladas.clear();
        CrmAgendaItem hecha = citaDe(15, ahora().addDays(2));
        hecha.estado = QStringLiteral("COMPLETADA");
        esperar(s.programarParaCita(hecha));
        QCOMPARE(n_->canceladas, (QList<qint64>{150, 151, 152}));
        QVERIFY(s.citasSesion().isEmpty());
        QVERIFY(s.clavesConTemporizador().isEmpty());
        QVERIFY(n_->programadas.isEmpty());
    }

    // Con la hoja de avisos por delante: los de la sesión salen por sus temporizadores.
    void elTemporizadorDeUnAvisoRevisa() {
        // The start is one second away and nothing else is asked for, so 82 is the only possible
        // notice.
        auto& s = servicio();
        {
            const CrmAgendaItem c = citaDe(8, ahora().addSecs(1), 0, false);
            esperar(s.programarParaCita(c));
        }
        QVERIFY(n_->mostradas.isEmpty());
        // The clock moves the same second, because a timer going off is not enough: the service
        // compares due times with the fake clock. The wait that follows is shorter than the 30
        // seconds of the general review, so it is the notice's own timer that must bring it out.
        reloj_->avanzarMs(1000);
        QTRY_COMPARE(n_->idsMostrados(), QList<qint64>{82});
    }

    // If the payload says nothing useful, the native id is used instead: 153 divided by ten gives
    // appointment 15. With a session and outside the login screen it opens at once and leaves
    // nothing pending.
    void unToqueConIdNativoAbreSuCita() {
        auto& s = servicio();
        NotificadorLocal::tocada(QStringLiteral("otra-cosa"), 153);
        QTRY_COMPARE(rutas_.size(), 1);
        QCOMPARE(rutas_[0], QStringLiteral("/crm-agenda#15"));
        QVERIFY(!s.payloadPendiente());
    }

    // The token is present here and it is the login route that makes the tap wait. The payload is
    // kept until the session hook asks for it, after the route has changed, and is cleared once
    // used so that it does not open twice.
    void enElLoginElToqueEsperaAlInicioDeSesion() {
        auto& s = servicio();
        ruta_ = QStringLiteral("/auth-usuarios");
        NotificadorLocal::tocada(QStringLiteral("crm-agenda:15"), 151);
        QTRY_COMPARE(s.payloadPendiente().value_or(QString()), QStringLiteral("crm-agenda:15"));
        QVERIFY(rutas_.isEmpty());
        ruta_ = QStringLiteral("/menu-principal-ventas");
        esperar(GanchosSesion::actuales().consumirDestinoAgendaPendiente());
        QCOMPARE(rutas_, QStringList{"/crm-agenda#15"});
        QVERIFY(!s.payloadPendiente());
    }

    // With the agenda already on screen, opening it again would stack a second one. The tap is
    // passed to the registered handler, which receives id 9, and no route is opened.
    void enLaAgendaElToqueLaEnfoca() {
        auto& s = servicio();
        ruta_ = QStringLiteral("/crm-agenda");
        QObject dueno;
        QList<qint64> enfocadas;
        s.ponerManejadorEnfoque(&dueno, [&enfocadas](qint64 id) -> QCoro::Task<> {
            enfocadas << id;
            co_return;
        });
        esperar(s.abrirDestinoDesdePayload(QStringLiteral("crm-agenda:9")));
        QCOMPARE(enfocadas, QList<qint64>{9});
        QVERIFY(rutas_.isEmpty());
    }

    // La lista guardada {4, 9} y el servidor con 9 y 12.
    void reprogramarCancelaLoQueYaNoEstaPendiente() {
        // Appointment 4 is stored but no longer comes from the server, so its ids 40, 41 and 42
        // are cancelled before the rest. Appointment 9 stays and 12 is new, which leaves {9, 12}
        // as the stored list.
        auto& s = servicio();
        prefs_->ponerListaTextos(BackgroundAgendaScheduler::claveIds, {"4", "9"});
        backend_->responder("GET", "/crm/agenda", 200,
                            Json::array({citaJson(9, ahora().addDays(1), 30), citaJson(12, ahora().addDays(2), 30)}));
        esperar(CrmAgendaSyncHelper::reprogramarDesdeServidor());
        QCOMPARE(backend_->ultima().parametro("pendientes"), QStringLiteral("1"));
        // Only the first three cancellations are compared, as programming the current appointments
        // may add others after them.
        QVERIFY(n_->canceladas.mid(0, 3) == (QList<qint64>{40, 41, 42}));
        QCOMPARE(BackgroundAgendaScheduler::leerIdsNotif(), (QSet<qint64>{9, 12}));
        QCOMPARE(s.citasSesion().size(), 2);
        QVERIFY(s.sesionActiva());
    }

    // A failed request must not be mistaken for an empty agenda. If it were, 4 and 9 would be
    // cancelled and the user would lose reminders just by being without a connection.
    void sinRedLaListaGuardadaQueda() {
        servicio();
        prefs_->ponerListaTextos(BackgroundAgendaScheduler::claveIds, {"4", "9"});
        backend_->cortar("GET", "/crm/agenda");
        esperar(CrmAgendaSyncHelper::reprogramarDesdeServidor());
        QCOMPARE(BackgroundAgendaScheduler::leerIdsNotif(), (QSet<qint64>{4, 9}));
        QVERIFY(!n_->canceladas.contains(40));
    }

    void unServicioQueNoArrancaNoDetieneLaRecarga() {
        // Has to be set before the service is created, since start-up is what asks the notifier to
        // prepare. For the same reason start-up is launched without waiting for it: awaiting it
        // would never end.
        n_->colgar = true;
        auto& s = servicio(false);
        // Shortens the time the reload is willing to wait for the service, so the test can demand
        // that the whole call takes under two seconds.
        s.limiteEsperaListo = 300ms;
        backend_->responder("GET", "/crm/agenda", 200, Json::array({citaJson(9, ahora().addDays(1), 30)}));
        QElapsedTimer t;
        t.start();
        esperar(CrmAgendaSyncHelper::reprogramarDesdeServidor(), 3000);
        QVERIFY(t.elapsed() < 2000);
        // The list of ids is updated even though the notifier is not ready, while nothing is
        // scheduled in the system. The two steps must not depend on each other.
        QCOMPARE(BackgroundAgendaScheduler::leerIdsNotif(), QSet<qint64>{9});
        QVERIFY(n_->programadas.isEmpty());
    }

    // Three saves one after another: 20 comes from the server and is stored; -1734 is a
    // provisional id from an offline save and must be neither stored nor scheduled; 21 is
    // cancelled, so it is not stored and its notices are withdrawn, 212 among them.
    void trasGuardarRegistraSoloIdsDelServidor() {
        servicio();
        {
            const CrmAgendaItem c = citaDe(20, ahora().addDays(1));
            esperar(agendaTrasGuardar(c));
        }
        QCOMPARE(BackgroundAgendaScheduler::leerIdsNotif(), QSet<qint64>{20});
        {
            const CrmAgendaItem c = citaDe(-1734, ahora().addDays(1));
            esperar(agendaTrasGuardar(c));
        }
        QCOMPARE(BackgroundAgendaScheduler::leerIdsNotif(), QSet<qint64>{20});
        for (const auto& a : n_->programadas)
            QVERIFY(a.id > 0);
        CrmAgendaItem cancelada = citaDe(21, ahora().addDays(1));
        cancelada.estado = QStringLiteral("CANCELADA");
        esperar(agendaTrasGuardar(cancelada));
        QCOMPARE(BackgroundAgendaScheduler::leerIdsNotif(), QSet<qint64>{20});
        QVERIFY(n_->canceladas.contains(212));
    }

private:
    // Creates the service with the fake notifier and replaces navigation with a note in `rutas_`
    // of the form "/crm-agenda#15". An argument without `idAgenda` would be noted as "#0", so a
    // lost id is visible. The replacement is made before start-up, in case start-up already opens
    // something.
    CrmAgendaNotificacionesService& servicio(bool iniciar = true) {
        auto& s = Registro::instancia().crear<CrmAgendaNotificacionesService>(n_);
        s.abrirRuta = [this](QString ruta, QVariant argumentos) {
            rutas_ << ruta + u'#' + QString::number(argumentos.toMap().value(QStringLiteral("idAgenda")).toLongLong());
        };
        // With `false` the start-up is left running on its own, for the test in which it never
        // finishes.
        if (iniciar)
            esperar(s.init());
        else
            lanzar(s.init());
        return s;
    }

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<RelojFalso> reloj_;
    // Shared with the service and with the global notifier; the test keeps its own reference in
    // order to read the lists and release the gate.
    std::shared_ptr<NotificadorFalso> n_;
    QStringList rutas_;
    // The route the application believes it is on, read through the hook each time, so assigning
    // it takes effect at once.
    QString ruta_;
};

// De punta a punta: entrar, ver el aviso, tocarlo y salir.
class PruebaAvisosConSesion : public QObject, protected MontajeCliente {
    Q_OBJECT
private Q_SLOTS:
    // Starts on the login screen and without a token, unlike the service tests. Appointment 31
    // begins in 10 minutes and asks for 15, so its notice is already due when the session opens.
    // The navigation hook only stores the route, and the agenda's hooks are installed once the
    // services are registered and the notice service has started.
    void init() {
        prefs_ = montarBackend();
        reloj_ = instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        n_ = std::make_shared<NotificadorFalso>();
        NotificadorLocal::reemplazar(n_);
        backend_->responder(
            "POST", "/auth/login", 200,
            Json::parse(R"({"tokenSesion":"tok-1","usuario":{"usuario":"ana","idUsuario":5,"rol":"ADMINISTRADOR"}})"));
        backend_->responder("POST", "/auth/logout", 200, Json::object());
        backend_->responder("GET", "/crm/agenda", 200, Json::array({citaJson(31, ahora().addSecs(600), 15)}));
        ruta_ = QStringLiteral("/auth-usuarios");
        auto& g = GanchosSesion::actuales();
        g.rutaActual = [this] { return ruta_; };
        g.reemplazarTodoCon = [this](QString ruta) -> QCoro::Task<> {
            ruta_ = ruta;
            co_return;
        };
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AppConsoleService>();
        r.crear<AuthTokenProvider>();
        r.crear<AuthSessionStore>();
        r.crear<AuthEstadoAppService>();
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
        r.crear<ApiCrmService>();
        auto& s = r.crear<CrmAgendaNotificacionesService>(n_);
        s.abrirRuta = [this](QString ruta, QVariant argumentos) {
            rutas_ << ruta + u'#' + QString::number(argumentos.toMap().value(QStringLiteral("idAgenda")).toLongLong());
        };
        esperar(s.init());
        CrmAgendaSyncHelper::instalarGanchos();
        BackgroundAgendaScheduler::instalarGanchos();
    }
    // There is no gate to release here, because no test in this class leaves the notifier waiting.
    void cleanup() {
        desmontarBackend();
        NotificadorLocal::reemplazar(nullptr);
        EntradasAgendaCrm::actuales() = {};
        PushRouter::limpiar();
    }

    void entrarVerTocarYSalir() {
        // Un toque de antes, en la pantalla de entrada: espera a la sesión.
        NotificadorLocal::tocada(QStringLiteral("crm-agenda:31"), 311);
        // The tap is handled asynchronously, so the pending payload is awaited. It has to exist
        // before logging in, or the later check would not prove that it survived the login.
        QTRY_VERIFY(buscar<CrmAgendaNotificacionesService>().payloadPendiente().has_value());

        esperar(buscar<AuthRepository>().login(QStringLiteral("ana"), QStringLiteral("x")));
        // Logging in is enough for the notice to appear: the session loads the agenda and finds
        // the one due 5 minutes ago. 311 is appointment 31 with kind 1.
        QTRY_COMPARE(n_->idsMostrados(), QList<qint64>{311});
        ruta_ = QStringLiteral("/menu-principal-ventas");
        esperar(GanchosSesion::actuales().consumirDestinoAgendaPendiente());
        QCOMPARE(rutas_, QStringList{"/crm-agenda#31"});

        // Taps the notice just shown with its real payload and id. The session is now open and the
        // route is not the login one, so it opens directly, without passing through the pending
        // payload.
        NotificadorLocal::tocada(n_->mostradas[0].payload, n_->mostradas[0].id);
        QTRY_COMPARE(rutas_.size(), 2);
        QCOMPARE(rutas_[1], QStringLiteral("/crm-agenda#31"));

        esperar(buscar<AuthRepository>().logoutManual());
        QVERIFY(!buscar<CrmAgendaNotificacionesService>().sesionActiva());
        QVERIFY(n_->programadas.isEmpty());
        // Ten minutes take the clock to 10:10, the start of the appointment, when notice 312 would
        // be due. After logging out, neither the review nor the system may show it, so the count
        // stays at 1.
        reloj_->avanzarMs(600000);
        esperar(buscar<CrmAgendaNotificacionesService>().revisarAhora());
        QCOMPARE(n_->mostradas.size(), 1);
    }

private:
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<RelojFalso> reloj_;
    std::shared_ptr<NotificadorFalso> n_;
    QStringList rutas_;
    QString ruta_;
};

// As with any Qt class defined in a `.cpp`, the `.moc` include that closes the file must come
// after these definitions.
NUVRA_PRUEBA(PruebaPlanificadorAvisos)
NUVRA_PRUEBA(PruebaServicioAvisosAgenda)
NUVRA_PRUEBA(PruebaAvisosConSesion)

#include "prueba_avisos_agenda.moc"
