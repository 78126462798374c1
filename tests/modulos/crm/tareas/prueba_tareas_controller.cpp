/*
 * Exercises the CRM task controller and its offline completion queue against a fake HTTP backend,
 * as a Qt Test class. Before a test, init() sets up the backend, a window, a clock stopped at
 * 2026-12-15 10:00, user 7, company 3 and the services, and cleanup() takes them down. A test
 * scripts replies by method and path, runs coroutines to their end with esperar(), then checks the
 * recorded requests, the queue and the banner text. The user id in preferences and the global
 * company id are shared state that the queue tests change between sends.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/offline/contexto_offline.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "modulos/crm/tareas/cola_completar_tareas.h"
#include "modulos/crm/tareas/crm_tareas_controller.h"
#include "services/api_crm_service.h"
#include "services/capacidades_service.h"

#include <QMainWindow>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The scheduled date is the day init() puts on the fake clock, so a task built here is due on the
// test's own day.
Json tareaJson(qint64 id, const char* estado = "PENDIENTE", const char* titulo = "Revisar DVR") {
    return Json{{"idTarea", id},
                {"titulo", titulo},
                {"estado", estado},
                {"fechaProgramada", "2026-12-15"},
                {"horaRecordatorio", "08:00"}};
}

// Wraps the tasks in the "items" object that list replies use. Starting from Json::array() makes
// an empty list travel as [] and not as null.
Json lista(std::initializer_list<qint64> ids) {
    Json items = Json::array();
    for (qint64 id : ids)
        items.push_back(tareaJson(id));
    return Json{{"items", items}};
}

// Goes through fromJson so that tasks placed by hand in the controller are parsed like those from
// a reply.
CrmTarea tarea(qint64 id) {
    return CrmTarea::fromJson(tareaJson(id));
}

// A task without an id counts as 0, so it shows up in the comparison instead of being skipped.
QList<qint64> idsDe(const QList<CrmTarea>& tareas) {
    QList<qint64> r;
    for (const auto& t : tareas)
        r << t.idTarea.value_or(0);
    return r;
}

// Parses the stored text of every entry, so it suits queues that hold valid JSON throughout; the
// test with an unreadable entry compares the raw texts instead.
QList<qint64> idsEnCola() {
    QList<qint64> r;
    for (const QString& e : ColaCompletarTareas::entradas())
        r << json::leerEntero(Json::parse(e.toStdString()), "id");
    return r;
}

// La empresa activa que ve la capa offline.
qint64 gEmpresaPrueba = 0;

} // namespace

// El controlador de las tareas contra el servidor falso.
class PruebaTareasController : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    // Held for the whole test; cleanup() destroys it last, after the banner is closed and the
    // backend taken down.
    std::unique_ptr<QMainWindow> ventana_;

    // Changes the user by writing preferences alone. Queue sends that start later see the new user
    // without any service being rebuilt.
    void entrarComo(qint64 idUsuario) {
        prefs_->ponerEntero(QStringLiteral("usuario_id"), idUsuario);
        prefs_->ponerTexto(QStringLiteral("usuario_nombre"), QStringLiteral("usuario%1").arg(idUsuario));
    }

    // Registers the capabilities first and the controller after them. The registry owns the
    // controller, so the returned reference must not outlive the test.
    CrmTareasController& controlador(const QString& rol = QStringLiteral("ADMINISTRADOR"),
                                     QStringList codigos = {}) {
        auto& cap = Registro::instancia().crear<CapacidadesService>();
        AppCapacidades::Datos d;
        d.rol = rol;
        for (const auto& codigo : codigos)
            d.permisos.insert(codigo);
        // With no codes the permissions are derived from the role. With codes they are the listed
        // ones plus the role name, which lets a test grant, say, two pages to VENDEDOR and nothing
        // more.
        cap.capacidades = codigos.isEmpty() ? AppCapacidades::desdeRol(rol) : AppCapacidades(d);
        auto& c = Registro::instancia().poner(std::make_unique<CrmTareasController>(false));
        // Replaces the network check so results don't depend on the machine running the tests; the
        // offline row of the liquidation test overrides it again.
        c.hayRed = [] { return true; };
        return c;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so rows don't
    // inherit replies or queue entries. montarBackend() must come first because entrarComo()
    // writes to the preferences it returns.
    void init() {
        prefs_ = montarBackend();
        ventana_ = abrirVentanaPrueba();
        // A fixed instant lets tests compare completion times as exact text, such as
        // "2026-12-15T10:00:00.000".
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthSessionStore>();
        entrarComo(7);
        gEmpresaPrueba = 3;
        // The lambda reads the global when it is called, so assigning gEmpresaPrueba is enough to
        // switch company in the middle of a test.
        ContextoOffline::ponerConsultaEmpresa([] { return gEmpresaPrueba; });
        r.crear<ApiCrmService>();
        // Default replies for the two requests that a load makes. A test that needs other data
        // registers the same route again and its reply takes over.
        backend_->responder("POST", "/crm/tareas/reconciliar", 200, Json::object());
        backend_->responder("GET", "/crm/tareas", 200, lista({}));
    }
    // The banner is closed while its window still exists. The company query is static state that
    // would outlast the test, so it is cleared by hand.
    void cleanup() {
        AppBanner::cerrarActual();
        ContextoOffline::ponerConsultaEmpresa({});
        desmontarBackend();
        ventana_.reset();
    }

    // Maps each tab index to the exact query it must send. In the team tab a chosen employee
    // replaces equipo=1: with id 12 the query becomes idUsuarioAsignado=12 and estado=PENDIENTE.
    void laPestanaPideSuConsulta_data() {
        QTest::addColumn<int>("pestana");
        QTest::addColumn<qint64>("empleado");
        QTest::addColumn<QStringList>("miembros");
        QTest::newRow("hoy") << 0 << qint64(0) << QStringList{"mias=1", "hoy=1"};
        QTest::newRow("pendientes") << 1 << qint64(0) << QStringList{"mias=1", "pendientes=1"};
        QTest::newRow("programados") << 2 << qint64(0) << QStringList{"programados=1", "mias=1"};
        QTest::newRow("historial") << 3 << qint64(0) << QStringList{"mias=1", "historial=1"};
        QTest::newRow("equipo") << 4 << qint64(0) << QStringList{"equipo=1"};
        QTest::newRow("equipo de uno")
            << 4 << qint64(12) << QStringList{"idUsuarioAsignado=12", "estado=PENDIENTE"};
    }
    void laPestanaPideSuConsulta() {
        QFETCH(int, pestana);
        QFETCH(qint64, empleado);
        QFETCH(QStringList, miembros);
        auto& c = controlador();
        // Zero leaves the filter unset. Assigning the filter and the tab directly starts no
        // request, so the single GET counted below comes from cargar().
        if (empleado > 0) c.filtroIdUsuario = empleado;
        c.tab = pestana;
        esperar(c.cargar());
        const auto p = backend_->peticiones("GET", "/crm/tareas");
        QCOMPARE(p.size(), 1);
        QStringList enviados;
        for (const auto& [k, v] : p.first().consulta)
            enviados << k + u'=' + v;
        // Sorting both sides ignores parameter order but still catches a missing or extra
        // parameter.
        enviados.sort();
        miembros.sort();
        QCOMPARE(enviados, miembros);
        // Polled rather than checked once, since the reconciliation request may reach the backend
        // after cargar() has finished.
        QTRY_COMPARE(backend_->cuantas("POST", "/crm/tareas/reconciliar"), 1);
    }

    // Tab 3 is asked for first and answers after 50 ms; tab 0 is asked for last and answers after
    // 400 ms. The early reply belongs to a tab no longer selected and must be dropped.
    void soloLaUltimaPestanaPedidaSeMuestra() {
        auto& c = controlador();
        backend_->responderCon("GET", "/crm/tareas", [](const PeticionRecibida& p) {
            if (p.tieneParametro("historial")) return RespuestaFalsa::json(200, lista({30})).conRetraso(50);
            return RespuestaFalsa::json(200, lista({10})).conRetraso(400);
        });
        c.cambiarTab(3);
        c.cambiarTab(0);
        QTRY_COMPARE(backend_->cuantas("GET", "/crm/tareas"), 2);
        // 200 ms falls between both delays: the history reply with task 30 has arrived, yet the
        // list must still be empty and the loading flag still set for the pending request.
        QTest::qWait(200);
        QVERIFY(c.tareas.value().isEmpty());
        QVERIFY(c.cargando.value());
        QTRY_COMPARE(idsDe(c.tareas.value()), QList<qint64>{10});
        QVERIFY(!c.cargando.value());
    }

    // Both loads get the same body with one series in it. Tab 2 keeps the series, and loading tab
    // 0 must empty the list even though the reply still carries one.
    void soloProgramadosLlenaLasSeries() {
        auto& c = controlador();
        backend_->responder(
            "GET", "/crm/tareas", 200,
            Json{{"items", Json::array({tareaJson(1)})}, {"series", Json::array({Json{{"idSerie", 4}}})}});
        c.tab = 2;
        esperar(c.cargar());
        QCOMPARE(c.series.value().size(), 1);
        c.tab = 0;
        esperar(c.cargar());
        QVERIFY(c.series.value().isEmpty());
    }

    // The first load fills the list so that the cut connection has something to lose. A failure
    // must keep tasks 1 and 2, set the error text and clear the loading flag.
    void unaCargaFallidaDejaLaListaYDiceElError() {
        auto& c = controlador();
        backend_->responder("GET", "/crm/tareas", 200, lista({1, 2}));
        esperar(c.cargar());
        backend_->cortar("GET", "/crm/tareas");
        esperar(c.cargar());
        QCOMPARE(idsDe(c.tareas.value()), (QList<qint64>{1, 2}));
        QCOMPARE(c.error.value(),
                 QStringLiteral(u"Sin conexión al servidor. Revisa la red e intenta de nuevo."));
        QVERIFY(!c.cargando.value());
    }

    // The filter is stored even when the team tab isn't showing. The 50 ms wait gives an unwanted
    // request time to reach the backend before the count.
    void filtrarFueraDelEquipoNoRecarga() {
        auto& c = controlador();
        c.filtrarEquipo(5);
        QCOMPARE(c.filtroIdUsuario.value(), std::optional<qint64>(5));
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/crm/tareas"), 0);
    }

    // Separates final refusals from temporary failures: 409 shows the server's message and queues
    // nothing, while 408, 429 and 503 queue the task. In the offline row the status 0 is a filler,
    // as no request goes out.
    void liquidarSegunLaRespuesta_data() {
        QTest::addColumn<bool>("hayRed");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("encolada");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin red") << false << 0 << true << QStringLiteral(u"Sin señal")
                                 << QStringLiteral(u"Se liquidará al recuperar internet");
        QTest::newRow("rechazada") << true << 409 << false << QStringLiteral("Tarea")
                                   << QStringLiteral("Ya estaba liquidada");
        QTest::newRow("408") << true << 408 << true << QStringLiteral("Guardado local")
                             << QStringLiteral(u"Se sincronizará al volver la red");
        QTest::newRow("429") << true << 429 << true << QStringLiteral("Guardado local")
                             << QStringLiteral(u"Se sincronizará al volver la red");
        QTest::newRow("503") << true << 503 << true << QStringLiteral("Guardado local")
                             << QStringLiteral(u"Se sincronizará al volver la red");
    }
    void liquidarSegunLaRespuesta() {
        QFETCH(bool, hayRed);
        QFETCH(int, estado);
        QFETCH(bool, encolada);
        QFETCH(QString, titulo);
        QFETCH(QString, mensaje);
        auto& c = controlador();
        c.hayRed = [hayRed] { return hayRed; };
        // Two tasks show that queueing removes just the liquidated one: {5, 6} becomes {6}, and a
        // rejection leaves both.
        c.tareas = QList<CrmTarea>{tarea(5), tarea(6)};
        // The message is padded with spaces on purpose; the banner must show it trimmed.
        backend_->responder("PATCH", "/crm/tareas/5/completar", estado,
                            Json{{"error", Json{{"mensaje", "  Ya estaba liquidada "}}}});
        esperar(c.liquidar(tarea(5)));
        QCOMPARE(backend_->cuantas("PATCH", "/crm/tareas/5/completar"), hayRed ? 1 : 0);
        QCOMPARE(idsEnCola(), encolada ? QList<qint64>{5} : QList<qint64>{});
        QCOMPARE(idsDe(c.tareas.value()), encolada ? QList<qint64>{6} : (QList<qint64>{5, 6}));
        QCOMPARE(tituloDelAviso(), titulo);
        QCOMPARE(mensajeDelAviso(), mensaje);
        // The entry records time, user and company at the moment of queueing, because the session
        // may be a different one when it is finally sent.
        if (encolada) {
            const Json e = Json::parse(ColaCompletarTareas::entradas().first().toStdString());
            QCOMPARE(json::leerTexto(e, "completadaEn"), QStringLiteral("2026-12-15T10:00:00.000"));
            QCOMPARE(json::leerEntero(e, "idUsuario"), 7);
            QCOMPARE(json::leerEntero(e, "idEmpresa"), 3);
        }
    }

    // Success online is silent: the list is reloaded once and no banner appears. The body carries
    // the completion time from the clock.
    void liquidarEnLineaRecargaSinAviso() {
        auto& c = controlador();
        backend_->responder("PATCH", "/crm/tareas/5/completar", 200, tareaJson(5, "COMPLETADA"));
        esperar(c.liquidar(tarea(5)));
        const auto p = backend_->peticiones("PATCH", "/crm/tareas/5/completar");
        QCOMPARE(json::leerTexto(p.first().json(), "completadaEn"),
                 QStringLiteral("2026-12-15T10:00:00.000"));
        QCOMPARE(backend_->cuantas("GET", "/crm/tareas"), 1);
        QVERIFY(tituloDelAviso().isEmpty());
    }

    // 403 and 404 discard an entry, while 408, 429 and 503 keep it. With 404, 503 and 200, entry 1
    // is discarded, 2 stays and 3 is sent, so a temporary failure doesn't stop the entries behind
    // it. The banner counts discards, with separate wording for one and for several.
    void laColaSeVaciaSegunLasRespuestas_data() {
        QTest::addColumn<QList<int>>("estados");
        QTest::addColumn<QList<qint64>>("quedan");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("404, 503 y 200")
            << QList<int>{404, 503, 200} << QList<qint64>{2}
            << QStringLiteral(u"Una liquidación pendiente ya no aplica (permiso o estado)");
        QTest::newRow("dos 403") << QList<int>{403, 403} << QList<qint64>{}
                                 << QStringLiteral(u"2 liquidaciones pendientes ya no aplican");
        QTest::newRow("408 y 429 esperan") << QList<int>{408, 429} << QList<qint64>{1, 2} << QString();
    }
    void laColaSeVaciaSegunLasRespuestas() {
        QFETCH(QList<int>, estados);
        QFETCH(QList<qint64>, quedan);
        QFETCH(QString, aviso);
        for (int i = 0; i < estados.size(); ++i) {
            // Entry i gets id i + 1 and minute i, so the first is task 1 at 09:00 the day before.
            // The check at the end proves that the queued time is sent, not the clock's current
            // one.
            ColaCompletarTareas::encolar(i + 1, QDateTime(QDate(2026, 12, 14), QTime(9, i)));
            backend_->responder("PATCH", QStringLiteral("/crm/tareas/%1/completar").arg(i + 1), estados.at(i),
                                Json::object());
        }
        esperar(ColaCompletarTareas::enviar());
        QCOMPARE(idsEnCola(), quedan);
        QCOMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(json::leerTexto(backend_->peticiones("PATCH", "/crm/tareas/1/completar").first().json(),
                                 "completadaEn"),
                 QStringLiteral("2026-12-14T09:00:00.000"));
    }

    // An unreadable entry is neither deleted nor allowed to block the next one.
    void unaEntradaIlegibleSeQuedaEnLaCola() {
        // Written straight to preferences, since encolar() takes an id and a time and can't
        // produce these texts. The id "9" is a string and must still be read as the number 9.
        prefs_->ponerListaTextos(ColaCompletarTareas::clave,
                                 {QStringLiteral("{no es json"), QStringLiteral(R"({"id":"9"})")});
        backend_->responder("PATCH", "/crm/tareas/9/completar", 200, Json::object());
        esperar(ColaCompletarTareas::enviar());
        QCOMPARE(ColaCompletarTareas::entradas(), QStringList{QStringLiteral("{no es json")});
        // Sin momento legible va el cuerpo vacío.
        QCOMPARE(backend_->peticiones("PATCH", "/crm/tareas/9/completar").first().json(), Json::object());
    }

    void laColaEsperaASuUsuarioYVaConSuEmpresa() {
        // Queued while user 7 and company 3 are active, so the entry carries both.
        ColaCompletarTareas::encolar(21, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        // Una entrada de antes, sin usuario ni empresa, sale con la sesión que haya.
        prefs_->ponerListaTextos(ColaCompletarTareas::clave, ColaCompletarTareas::entradas()
                                                                 << QStringLiteral(R"({"id":22})"));
        backend_->responder("PATCH", "/crm/tareas/21/completar", 200, Json::object());
        backend_->responder("PATCH", "/crm/tareas/22/completar", 200, Json::object());
        entrarComo(8);
        gEmpresaPrueba = 5;
        esperar(ColaCompletarTareas::enviar());
        QCOMPARE(backend_->cuantas("PATCH", "/crm/tareas/21/completar"), 0);
        QCOMPARE(backend_->cuantas("PATCH", "/crm/tareas/22/completar"), 1);
        QCOMPARE(idsEnCola(), QList<qint64>{21});

        // The user returns but the active company stays at 5, so the value 3 in the header can
        // come from nowhere but the entry.
        entrarComo(7);
        esperar(ColaCompletarTareas::enviar());
        const auto p = backend_->peticiones("PATCH", "/crm/tareas/21/completar");
        QCOMPARE(p.size(), 1);
        QCOMPARE(p.first().cabecera(QStringLiteral("X-Id-Empresa")), QStringLiteral("3"));
        QVERIFY(idsEnCola().isEmpty());
    }

    // The 200 ms reply keeps the first send open while task 2 is queued. When that send ends it
    // must remove entry 1 from the current queue, not write back the copy it started with, or
    // entry 2 would be lost.
    void loQueSeEncolaDuranteUnEnvioSobrevive() {
        ColaCompletarTareas::encolar(1, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        backend_->responder("PATCH", "/crm/tareas/1/completar",
                            RespuestaFalsa::json(200, Json::object()).conRetraso(200));
        backend_->responder("PATCH", "/crm/tareas/2/completar", 200, Json::object());
        bool termino = false;
        // Launched without waiting, so the test can act during the send. The flag is passed as a
        // parameter because captures would live in the temporary lambda, which is destroyed while
        // the coroutine is still suspended.
        lanzar(
            [](bool& t) -> QCoro::Task<> {
                co_await ColaCompletarTareas::enviar();
                t = true;
            }(termino),
            QStringLiteral("prueba"));
        // Waits until request 1 has reached the backend, which proves the send is under way before
        // task 2 is queued.
        QTRY_COMPARE(backend_->cuantas("PATCH", "/crm/tareas/1/completar"), 1);
        ColaCompletarTareas::encolar(2, QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
        QTRY_VERIFY(termino);
        QCOMPARE(idsEnCola(), QList<qint64>{2});

        // Un envío pedido mientras otro corre se hace después, sin repetir lo ya mandado.
        ColaCompletarTareas::encolar(3, QDateTime(QDate(2026, 12, 14), QTime(9, 6)));
        backend_->responder("PATCH", "/crm/tareas/2/completar",
                            RespuestaFalsa::json(200, Json::object()).conRetraso(150));
        backend_->responder("PATCH", "/crm/tareas/3/completar", 200, Json::object());
        auto primero = ColaCompletarTareas::enviar();
        // QCoro tasks start running when called, so this second send begins while the first still
        // waits 150 ms for task 2. Counts of one for tasks 2 and 3 show that nothing is sent
        // twice.
        auto segundo = ColaCompletarTareas::enviar();
        esperar(std::move(segundo));
        esperar(std::move(primero));
        QVERIFY(idsEnCola().isEmpty());
        QCOMPARE(backend_->cuantas("PATCH", "/crm/tareas/2/completar"), 1);
        QCOMPARE(backend_->cuantas("PATCH", "/crm/tareas/3/completar"), 1);
        QCOMPARE(backend_->cuantas("PATCH", "/crm/tareas/1/completar"), 1);
    }

    // Days are kept from 1 to 7, without repeats and in ascending order: {7, 1, 1, 9} loses the
    // second 1 and the 9 and becomes "1,7". {0, 8} leaves nothing to send.
    void losDiasDeUnaSerie_data() {
        QTest::addColumn<QList<int>>("dias");
        QTest::addColumn<QString>("enviados");
        QTest::newRow("repetidos y fuera de rango") << QList<int>{7, 1, 1, 9} << QStringLiteral("1,7");
        QTest::newRow("lunes, miércoles y viernes") << QList<int>{5, 3, 1} << QStringLiteral("1,3,5");
        QTest::newRow("solo 0 y 8") << QList<int>{0, 8} << QString();
    }
    void losDiasDeUnaSerie() {
        QFETCH(QList<int>, dias);
        QFETCH(QString, enviados);
        auto& c = controlador();
        backend_->responder("POST", "/crm/tareas/series", 200, Json{{"idSerie", 1}});
        DatosSerieTareaCrm s;
        s.titulo = QStringLiteral("Limpieza");
        s.diasSemana = dias;
        s.horaRecordatorio = QStringLiteral("09:30");
        s.tipoLimite = QStringLiteral("REPETICIONES");
        s.maxRepeticiones = 4;
        esperar(c.crearSerie(s));
        const auto p = backend_->peticiones("POST", "/crm/tareas/series");
        // With no valid day left the controller must stop before the request. The early return is
        // needed because p is empty and p.first() would have no element.
        if (enviados.isEmpty()) {
            QCOMPARE(p.size(), 0);
            QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Elige al menos un día de la semana"));
            return;
        }
        const Json j = p.first().json();
        QCOMPARE(json::leerTexto(j, "diasSemana"), enviados);
        // Compares the whole key list, so a limit by repetitions must send maxRepeticiones and no
        // fechaFin. Description and address are sent even though the test never sets them.
        QCOMPARE(clavesDe(j),
                 (QStringList{"titulo", "descripcion", "idUsuarioAsignado", "diasSemana", "horaRecordatorio",
                              "tipoLimite", "maxRepeticiones", "direccionTexto"}));
        // With no assignee given, a new series goes to the session user, here 7.
        QCOMPARE(json::leerEntero(j, "idUsuarioAsignado"), 7);
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Se repetirá los días elegidos a las 9:30 a. m."));
    }

    // The task data includes coordinates and an address, yet the final true makes the update clear
    // them.
    void reescribirSinUbicacionLaBorra() {
        auto& c = controlador();
        backend_->responder("PUT", "/crm/tareas/8", 200, tareaJson(8));
        DatosTareaCrm d;
        d.titulo = QStringLiteral("Cableado");
        d.fechaProgramada = QDateTime(QDate(2026, 12, 20), QTime(0, 0));
        d.horaRecordatorio = QStringLiteral("10:15");
        d.latitud = 19.4;
        d.longitud = -99.1;
        d.direccionTexto = QStringLiteral("Bodega");
        esperar(c.actualizarCompleta(8, d, true));
        const Json j = backend_->peticiones("PUT", "/crm/tareas/8").first().json();
        // The location must travel as explicit nulls: at() throws if the key is absent, so leaving
        // it out fails the test too.
        QVERIFY(j.at("latitud").is_null());
        QVERIFY(j.at("longitud").is_null());
        QCOMPARE(json::leerTexto(j, "direccionTexto"), QString());
        // An unset assignee is omitted from a task update, unlike the series edit further down,
        // which sends it as null.
        QVERIFY(!j.contains("idUsuarioAsignado"));
        QCOMPARE(json::leerTexto(j, "fechaProgramada"), QStringLiteral("2026-12-20"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Tarea actualizada"));
    }

    // This role has the list and team pages but no right to create. Creation must be refused
    // before any request goes out, while editing an existing series works.
    void elEquipoEditaPeroNoCrea() {
        auto& c = controlador(QStringLiteral("VENDEDOR"),
                              {QStringLiteral("pag.tareas.lista"), QStringLiteral("pag.tareas.equipo")});
        backend_->responder("PUT", "/crm/tareas/series/4", 200, Json{{"idSerie", 4}});
        DatosTareaCrm d;
        d.titulo = QStringLiteral("x");
        esperar(c.crearRapida(d));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Sin permiso"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("No puedes crear tareas"));
        QCOMPARE(backend_->cuantas("POST", "/crm/tareas"), 0);
        DatosSerieTareaCrm s;
        // The surrounding spaces must be trimmed before sending, so "Ronda" is what arrives.
        s.titulo = QStringLiteral("  Ronda  ");
        s.diasSemana = {2};
        s.horaRecordatorio = QStringLiteral("07:00");
        s.tipoLimite = QStringLiteral("INDEFINIDO");
        esperar(c.editarSerie(4, s));
        const Json j = backend_->peticiones("PUT", "/crm/tareas/series/4").first().json();
        QCOMPARE(json::leerTexto(j, "titulo"), QStringLiteral("Ronda"));
        // Editing sends a missing assignee as null, whereas creating a series fills in the session
        // user. An INDEFINIDO limit carries no end date.
        QVERIFY(j.at("idUsuarioAsignado").is_null());
        QVERIFY(!j.contains("fechaFin"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Serie actualizada"));
    }

    // The same date is written two ways: 2025-03-05 in the request and 05/03/2025 in the banner.
    void reprogramarMandaFechaYHora() {
        auto& c = controlador();
        backend_->responder("PATCH", "/crm/tareas/5/posponer", 200, tareaJson(5));
        esperar(c.reprogramarFechaHora(QDate(2025, 3, 5), QStringLiteral("14:30"), 5));
        const Json j = backend_->peticiones("PATCH", "/crm/tareas/5/posponer").first().json();
        QCOMPARE(j, (Json{{"fecha", "2025-03-05"}, {"horaRecordatorio", "14:30"}}));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Reprogramada para 05/03/2025 14:30"));
        // Shares the route with the call above but sends just a destination word, hence last() to
        // pick the second request. The banner turns "manana" into readable text with its accent.
        esperar(c.posponer(5, QStringLiteral("manana")));
        QCOMPARE(backend_->peticiones("PATCH", "/crm/tareas/5/posponer").last().json(),
                 (Json{{"destino", "manana"}}));
        QCOMPARE(mensajeDelAviso(), QStringLiteral(u"Reprogramada para mañana"));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the matching .moc must be included after its
// definition for the slots to be found and linked.
NUVRA_PRUEBA(PruebaTareasController)

#include "prueba_tareas_controller.moc"
