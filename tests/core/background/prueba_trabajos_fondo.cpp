/*
 * Runs the background jobs against a fake server, a fake notifier and a stopped clock, and checks
 * what they request, schedule and leave stored. A job needs a saved token to do anything, and the
 * upload also needs the shared lock, while the agenda refresh goes ahead without it. The agenda
 * part compares the server's appointments with the ids kept in preferences, cancels old notices
 * and programs new ones. Times in the expectations are computed from the clock set in init, 15
 * December 2026 at 10:00.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/auth/ganchos_sesion.h"
#include "core/background/api_dio_background_overrides.h"
#include "core/background/background_agenda_scheduler.h"
#include "core/background/background_sync_lock.h"
#include "core/background/background_sync_runner.h"
#include "core/offline/outbox_repository.h"
#include "core/platform/notificador_local.h"
#include "data/auth/auth_session_store.h"
#include "marco/registro.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Stands in for the system notifier and writes down each request in order, without showing
// anything. The title and the body are not kept, so no test here can check them.
class NotificadorFalso : public NotificadorLocal {
public:
    bool listo = true;
    // Counts attempts, including those that answer false, so a test can prove that the notifier
    // was not even touched.
    int preparaciones = 0;
    QList<qint64> canceladas;
    struct Programada {
        qint64 id;
        QDateTime cuando;
        QString payload;
    };
    QList<Programada> programadas;

    QCoro::Task<bool> preparar() override {
        ++preparaciones;
        co_return listo;
    }
    QCoro::Task<> programar(qint64 id, QDateTime cuando, QString, QString, QString payload) override {
        programadas << Programada{id, cuando, payload};
        co_return;
    }
    QCoro::Task<> cancelar(qint64 id) override {
        canceladas << id;
        co_return;
    }
};

// Builds an appointment as the server would send it, with the day-before notice off. Without an id
// the idAgenda key is left out altogether rather than sent as null.
Json cita(std::optional<int> id, const char* estado, const char* inicio, int minutosAntes = 0) {
    Json c{{"estado", estado},
           {"fechaHoraInicio", inicio},
           {"recordarMinutosAntes", minutosAntes},
           {"avisarUnDiaAntes", "N"},
           {"titulo", "Visita"}};
    if (id) c["idAgenda"] = *id;
    return c;
}

} // namespace

class PruebaTrabajosFondo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The backend has to exist before its address can be given to ApiConfig. The empty agenda is
    // the reply for tests that don't care about it; others replace it by answering the same route
    // again.
    void init() {
        prefs_ = reiniciarEntorno();
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        backend_ = std::make_unique<BackendFalso>();
        ApiConfig::fijar(backend_->url());
        notificador_ = std::make_shared<NotificadorFalso>();
        NotificadorLocal::reemplazar(notificador_);
        backend_->responder("GET", "/crm/agenda", 200, Json::array());
    }
    // The registry is emptied while the backend still exists, so objects the jobs created there do
    // not outlive the server they point to.
    void cleanup() {
        Registro::instancia().limpiar();
        NotificadorLocal::reemplazar(nullptr);
        backend_.reset();
    }

    // Having no session is not a failure: both jobs report true, yet they send no request, leave
    // no lock behind and do not create the outbox.
    void sinTokenGuardadoNoHacenNada() {
        QVERIFY(esperar(BackgroundSyncRunner::ejecutar()));
        QVERIFY(esperar(BackgroundSyncRunner::ejecutarGps()));
        QCOMPARE(backend_->cuantas(), 0);
        QVERIFY(!prefs_->contiene(BackgroundSyncLock::clave));
        QVERIFY(!registrado<OutboxRepository>());
    }

    // The lock is taken first, as the open program would do. The absence of OutboxRepository shows
    // that the upload was skipped, and the single request shows that the agenda was still
    // refreshed.
    void conElTurnoOcupadoSoloRefrescaLaAgenda() {
        guardarSesion();
        esperar(BackgroundSyncLock::intentarAdquirir());
        const QString turno = prefs_->texto(BackgroundSyncLock::clave).value_or(QString());

        QVERIFY(esperar(BackgroundSyncRunner::ejecutar()));

        QVERIFY(!registrado<OutboxRepository>());
        QCOMPARE(backend_->cuantas("GET", "/crm/agenda"), 1);
        // El turno del programa abierto sigue siendo suyo.
        QCOMPARE(prefs_->texto(BackgroundSyncLock::clave).value_or(QString()), turno);
    }

    // Only the gps name is told apart by its agenda count of 0; an unknown name runs the same job
    // as the normal sync.
    void nombreDeTarea_data() {
        QTest::addColumn<QString>("tarea");
        QTest::addColumn<int>("agenda");
        QTest::newRow("subida") << "nuvraBackgroundSync" << 1;
        QTest::newRow("fetch del sistema") << "iOSPerformFetch" << 1;
        QTest::newRow("otro nombre") << "cualquiera" << 1;
        QTest::newRow("gps") << "nuvraBackgroundGps" << 0;
    }
    void nombreDeTarea() {
        QFETCH(QString, tarea);
        QFETCH(int, agenda);
        guardarSesion();
        // El turno ocupado deja fuera la subida: aquí solo importa qué trabajo corre.
        esperar(BackgroundSyncLock::intentarAdquirir());
        QVERIFY(esperar(callbackDispatcher()(tarea, Json::object())));
        QCOMPARE(backend_->cuantas("GET", "/crm/agenda"), agenda);
    }

    void reconciliaLosAvisosConElServidor() {
        // The saved ids are texts. "x" is not a number and is passed over without spoiling the
        // other two.
        prefs_->ponerListaTextos(BackgroundAgendaScheduler::claveIds, {"12", "x", "7"});
        backend_->responder("GET", "/crm/agenda", 200,
                            Json::array({cita(12, "PENDIENTE", "2026-12-15T12:00:00", 15),
                                         cita(9, "PENDIENTE", "2026-12-15T09:00:00"),
                                         cita(std::nullopt, "PENDIENTE", "2026-12-16T09:00:00"),
                                         // Sin estado ni recordatorios: cuentan los valores de una
                                         // cita nueva (pendiente, 60 min antes y un día antes).
                                         Json{{"idAgenda", 20}, {"fechaHoraInicio", "2026-12-16 11:00"}}}));

        esperar(BackgroundAgendaScheduler::reconciliarDesdeServidor({QStringLiteral("tok-1"), 5}));

        const auto pedida = backend_->ultima();
        QCOMPARE(pedida.parametro("pendientes"), QStringLiteral("1"));
        QCOMPARE(pedida.cabecera("Authorization"), QStringLiteral("Bearer tok-1"));
        QCOMPARE(pedida.cabecera("X-Id-Empresa"), QStringLiteral("5"));
        // The company 5 travels in the header for this call only; the override must be empty
        // afterwards so that later requests do not inherit it.
        QVERIFY(!ApiDioBackgroundOverrides::idEmpresa);
        // La 7 ya no está: se cancelan sus tres avisos; la 12 y la 9 se cancelan antes de
        // volver a programar; la 9 ya empezó y no se programa.
        QCOMPARE(notificador_->canceladas,
                 (QList<qint64>{70, 71, 72, 120, 121, 122, 90, 91, 92, 200, 201, 202}));
        QList<qint64> ids;
        for (const auto& p : notificador_->programadas)
            ids << p.id;
        // Each appointment owns three notice ids, its own id times ten plus 0, 1 and 2. For 12 the
        // first is missing because its day-before notice is off, and 121 falls at 11:45, 15
        // minutes before 12:00. For 20, which starts on the 16th at 11:00, 200 falls one day
        // earlier and 201 falls at 10:00, 60 minutes before. The appointment without an id gets
        // none.
        QCOMPARE(ids, (QList<qint64>{121, 122, 200, 201, 202}));
        QCOMPARE(notificador_->programadas[0].cuando, QDateTime(QDate(2026, 12, 15), QTime(11, 45)));
        QCOMPARE(notificador_->programadas[1].payload, QStringLiteral("crm-agenda:12"));
        QCOMPARE(notificador_->programadas[2].cuando, QDateTime(QDate(2026, 12, 15), QTime(11, 0)));
        QCOMPARE(notificador_->programadas[3].cuando, QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        // 9 is remembered although nothing was programmed for it, while 7 is forgotten because the
        // server no longer lists it.
        QCOMPARE(BackgroundAgendaScheduler::leerIdsNotif(), (QSet<qint64>{9, 12, 20}));
    }

    // Nothing may be cancelled until both the reply and the notifier are good. Otherwise the user
    // would lose notices with no new ones in their place, so the saved id 7 must survive for a
    // later attempt.
    void unFalloDejaTodoComoEstaba_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("notificadorListo");
        QTest::newRow("error del servidor") << 500 << true;
        QTest::newRow("notificador no disponible") << 200 << false;
    }
    void unFalloDejaTodoComoEstaba() {
        QFETCH(int, estado);
        QFETCH(bool, notificadorListo);
        notificador_->listo = notificadorListo;
        prefs_->ponerListaTextos(BackgroundAgendaScheduler::claveIds, {"7"});
        backend_->responder("GET", "/crm/agenda", estado,
                            Json::array({cita(12, "PENDIENTE", "2026-12-16T12:00:00")}));
        esperar(BackgroundAgendaScheduler::reconciliarDesdeServidor({QStringLiteral("tok"), 1}));
        QVERIFY(notificador_->canceladas.isEmpty());
        QVERIFY(notificador_->programadas.isEmpty());
        QCOMPARE(BackgroundAgendaScheduler::leerIdsNotif(), QSet<qint64>{7});
        QVERIFY(!ApiDioBackgroundOverrides::idEmpresa);
    }

    void alSalirSeCancelanLosConocidos() {
        BackgroundAgendaScheduler::instalarGanchos();
        esperar(GanchosSesion::actuales().cancelarAvisosAgendaConocidos());
        // Sin ids guardados ni se prepara el notificador.
        QCOMPARE(notificador_->preparaciones, 0);

        // One saved id cancels three notices, 30 to 32, and the list is then emptied so that a
        // second logout has nothing to cancel.
        BackgroundAgendaScheduler::guardarIdsNotif({3});
        esperar(GanchosSesion::actuales().cancelarAvisosAgendaConocidos());
        QCOMPARE(notificador_->canceladas, (QList<qint64>{30, 31, 32}));
        QVERIFY(BackgroundAgendaScheduler::leerIdsNotif().isEmpty());
    }

private:
    // Stores the token that the jobs look for; without it they stop at once, as
    // sinTokenGuardadoNoHacenNada shows.
    void guardarSesion() {
        esperar(almacenSeguro()->escribir(AuthSessionStore::claveTokenSeguro, QStringLiteral("tok-fondo")));
    }

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::unique_ptr<BackendFalso> backend_;
    std::shared_ptr<NotificadorFalso> notificador_;
};

NUVRA_PRUEBA(PruebaTrabajosFondo)
#include "prueba_trabajos_fondo.moc"
