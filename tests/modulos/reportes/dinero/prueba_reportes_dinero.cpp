/*
 * Checks the money reports controller and the draft that keeps its state between visits. Most
 * tests drive the controller directly against a fake backend and look at the JSON sent, the chat
 * messages and the busy flags. The draft is tested alone, first as JSON and then through its store
 * in in-memory preferences. The last test joins everything with a real window and navigator:
 * leaving through the bottom bar saves a pending task, and resuming it rebuilds the screen from
 * the draft. In the direct tests the API services are set up before the controller.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/auth/ganchos_sesion.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/texto_editable.h"
#include "modulos/reportes/dinero/reportes_dinero_controller.h"
#include "modulos/reportes/dinero/reportes_dinero_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_pedido_proveedor_service.h"
#include "services/api_reportes_service.h"
#include "services/capacidades_service.h"
#include "services/operaciones/apoyo_operaciones.h"

#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// A text of only spaces makes the message unreadable for the draft, which is how
// borradorConMasDe50Mensajes builds its discarded entry.
Json mensaje(const char* rol, const char* texto, Json hora = 5) {
    return Json{{"rol", rol}, {"texto", texto}, {"horaMs", hora}};
}

} // namespace

class PruebaReportesDinero : public QObject, protected MontajeCliente {
    Q_OBJECT

    ReportesDineroController& controlador() {
        // The registry takes ownership and the returned reference lives as long as the
        // registration, so tests must not delete it or keep it after cleanup.
        return Registro::instancia().poner(std::make_unique<ReportesDineroController>());
    }

private Q_SLOTS:
    void init() { prefs_ = montarBackend(); }
    // The navigator and window exist only in the last test; resetting them when empty does
    // nothing. The shell link and the interceptor factory are global, so they are cleared here,
    // where it also happens if a test stops at a failed check.
    void cleanup() {
        nav_.reset();
        ventana_.reset();
        ShellNavSegura::ponerEnlaceShell(std::nullopt);
        ponerFabricaInterceptorOffline({});
        desmontarBackend();
    }

    void borradorEnJson() {
        ReportesDineroBorradorDatos b;
        b.pregunta = QStringLiteral("¿ventas?");
        b.mensajesNl = {MensajeChatNl{QStringLiteral("usuario"), QStringLiteral("hola"), 12}};
        b.lineasReorden = {Json{{"idArticulo", 3}}};
        b.capitalReorden = 10.5;
        b.indicePestana = 1;
        const Json j = b.toJson();
        // The list comparison is sensitive to order as well as names. All ten keys are written
        // even though this draft sets only five of them.
        QCOMPARE(clavesDe(j), (QStringList{"pregunta", "resumenNl", "datosNl", "mensajesNl", "lineasReorden",
                                           "capitalReorden", "textoPedido", "alertas", "resumenAnomaliasIa",
                                           "indicePestana"}));
        // A value that was never set is written as null instead of being left out.
        QVERIFY(j.at("datosNl").is_null());
        QCOMPARE(clavesDe(j.at("mensajesNl").at(0)), (QStringList{"rol", "texto", "horaMs"}));
        const auto leido = ReportesDineroBorradorDatos::fromJson(j);
        QCOMPARE(leido.mensajesNl, b.mensajesNl);
        QCOMPARE(leido.lineasReorden, b.lineasReorden);
        QCOMPARE(leido.capitalReorden, 10.5);
    }

    void lecturaDelBorrador_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("hay");
        QTest::addColumn<int>("pestana");
        QTest::addColumn<int>("mensajes");
        // The three tab rows show the rule: the number is truncated and kept within 0 to 2, so 7
        // gives 2, -1 gives 0 and 1.9 gives 1.
        QTest::newRow("pestaña 7") << R"({"indicePestana": 7})" << true << 2 << 0;
        QTest::newRow("pestaña -1") << R"({"indicePestana": -1})" << true << 0 << 0;
        QTest::newRow("pestaña 1.9") << R"({"indicePestana": 1.9})" << true << 1 << 0;
        // One field of the wrong type discards the entire draft, not just that field. The capital
        // row below does the same with "10", which is not converted to a number.
        QTest::newRow("hora no numérica") << R"({"mensajesNl": [{"texto": "a", "horaMs": "ayer"}]})" << false << 0
                                          << 0;
        QTest::newRow("capital no numérico") << R"({"capitalReorden": "10"})" << false << 0 << 0;
        QTest::newRow("no es objeto") << "[1]" << false << 0 << 0;
        QTest::newRow("en blanco") << "   " << false << 0 << 0;
        // Of the three entries only the first survives: 3 is not an object and the last text is
        // blank. The survivor has no role and ends up as "sistema".
        QTest::newRow("sin rol ni hora") << R"({"mensajesNl": [{"texto": "x"}, 3, {"texto": "  "}]})" << true << 0
                                         << 1;
    }
    void lecturaDelBorrador() {
        QFETCH(QString, texto);
        QFETCH(bool, hay);
        QFETCH(int, pestana);
        QFETCH(int, mensajes);
        // Stored under the key that the store itself computes, because cargar() reads from there.
        // The literal on the next line pins that key: if it changed, drafts already saved under
        // the old one would no longer be found.
        prefs_->ponerTexto(ReportesDineroBorradorStore::clave(), texto);
        QCOMPARE(ReportesDineroBorradorStore::clave(), QStringLiteral("app.reportes_dinero.borrador.0.0.activo"));
        const auto b = esperar(ReportesDineroBorradorStore::cargar());
        QCOMPARE(bool(b), hay);
        // Rows without a draft end here, so their tab and message columns are only fillers.
        if (!b) return;
        servicio<ApiReportesService>();
        auto& c = controlador();
        c.aplicarBorradorPendiente(*b);
        QCOMPARE(c.indicePestana.value(), pestana);
        QCOMPARE(c.mensajesNl.value().size(), mensajes);
        if (mensajes) QCOMPARE(c.mensajesNl.value().first().rol, QStringLiteral("sistema"));
    }

    // De 60 mensajes legibles con uno en blanco se quedan los primeros 50 legibles.
    void borradorConMasDe50Mensajes() {
        // The blank message goes first on purpose. Filtering before cutting to 50 keeps "0" to
        // "49"; cutting first would take the blank plus "0" to "48" and leave 49 messages.
        Json lista = Json::array({mensaje("usuario", " ")});
        for (int i = 0; i < 60; ++i)
            lista.push_back(mensaje("usuario", std::to_string(i).c_str()));
        const auto b = ReportesDineroBorradorDatos::fromJson(Json{{"mensajesNl", lista}});
        QCOMPARE(b.mensajesNl.size(), 50);
        QCOMPARE(b.mensajesNl.first().texto, QStringLiteral("0"));
        QCOMPARE(b.mensajesNl.last().texto, QStringLiteral("49"));
    }

    void lineasDelPedido_data() {
        QTest::addColumn<QString>("lineas");
        QTest::addColumn<QString>("esperado");
        // Only the last line passes: its id 5.9 is truncated to 5 while the quantity 2.5 keeps its
        // decimals. The others fall out for an id of 0, a missing id and a quantity of 0.
        QTest::newRow("id 0, sin id y cantidad 0 fuera")
            << R"([{"idArticulo": 0, "sugeridoPedir": 3}, {"sugeridoPedir": 2}, {"idArticulo": 4, "sugeridoPedir": 0},
                   {"idArticulo": 5.9, "sugeridoPedir": 2.5}])"
            << R"([{"idArticulo":5,"cantidad":2.5}])";
        QTest::newRow("ninguna válida") << R"([{"idArticulo": 4, "sugeridoPedir": -1}])" << "[]";
        // A text id is not dropped like an id of 0: it raises ErrorFormato, and the word "error"
        // in this column marks that outcome.
        QTest::newRow("id no numérico") << R"([{"idArticulo": "4", "sugeridoPedir": 1}])" << "error";
    }
    void lineasDelPedido() {
        QFETCH(QString, lineas);
        QFETCH(QString, esperado);
        QList<Json> entrada;
        // Dereferenced without a check, so the text in each row must be valid JSON.
        const Json todas = *json::parsear(lineas);
        for (const Json& l : todas)
            entrada.append(l);
        try {
            Json salida = Json::array();
            for (const auto& l : ReportesDineroController::lineasPedidoDesdeProyeccion(entrada))
                salida.push_back(l.toJson());
            // dump() writes compact JSON, so the expected column must have no spaces and must
            // follow the key order of toJson.
            QCOMPARE(QString::fromStdString(salida.dump()), esperado);
        } catch (const ErrorFormato&) {
            // Passes only for the row that expects "error"; for the other rows an exception fails
            // the comparison here.
            QCOMPARE(QStringLiteral("error"), esperado);
        }
    }

    // Redactar sin líneas manda la lista vacía; el pedido lleva título, notas y solo las
    // líneas válidas, y con id 0 no abre ninguna pantalla.
    void redaccionYPedido() {
        servicio<ApiReportesService>();
        servicio<ApiPedidoProveedorService>();
        auto& c = controlador();
        backend_->responder("POST", "/reportes/proyecciones-reorden/redactar", 200, Json{{"texto", " Pedir cable "}});
        esperar(c.redactarPedido());
        QCOMPARE(backend_->ultima().json(), (Json{{"lineas", Json::array()}}));
        // The text is kept exactly as received, spaces included. Trimming happens later, when it
        // becomes the notes of the order ("Pedir cable").
        QCOMPARE(c.textoPedido.value(), QStringLiteral(" Pedir cable "));
        // With no lines there is nothing to order, so the call finishes without sending a request,
        // unlike redactarPedido, which does send its empty list.
        esperar(c.crearPedidoDesdeProyeccion());
        QCOMPARE(backend_->cuantas("POST", "/pedidos-proveedor"), 0);

        // The line with id 0 is there to be filtered out; the request checked below carries only
        // article 7 with 2.5.
        c.lineasReorden = QList<Json>{Json{{"idArticulo", 7}, {"sugeridoPedir", 2.5}}, Json{{"idArticulo", 0}}};
        backend_->responder("POST", "/pedidos-proveedor", 200, Json{{"idPedido", 0}});
        esperar(c.crearPedidoDesdeProyeccion());
        const auto p = backend_->peticiones("POST", "/pedidos-proveedor").first();
        QCOMPARE(p.json(), (Json{{"titulo", "Reorden proyección"},
                                 {"notas", "Pedir cable"},
                                 {"lineas", Json::array({Json{{"idArticulo", 7}, {"cantidad", 2.5}}})}}));
        QVERIFY(!p.cabecera(QStringLiteral("Idempotency-Key")).isEmpty());
        // The busy flag must be released at the end, or the controller would look as if it were
        // still working.
        QVERIFY(!c.trabajandoReorden.value());
    }

    // La primera pregunta va sin historial; la séptima con los seis mensajes de usuario y
    // asistente anteriores, del más viejo al más nuevo, sin los de sistema.
    void historialDeLasPreguntas() {
        servicio<ApiReportesService>();
        auto& c = controlador();
        int vuelta = 0;
        // Reply 2 fails, reply 3 has no summary, and the rest return " rN " with spaces around it
        // so that trimming can be seen in the history and in resumenNl.
        backend_->responderCon("POST", "/reportes/nl", [&vuelta](const PeticionRecibida&) {
            ++vuelta;
            if (vuelta == 2) return RespuestaFalsa::json(500, Json{{"mensaje", "sin IA"}});
            if (vuelta == 3) return RespuestaFalsa::json(200, Json::object());
            return RespuestaFalsa::json(200, Json{{"resumen", " r" + std::to_string(vuelta) + " "}});
        });
        // Trimmed, this leaves two characters, too short to be sent. The field keeps its text, so
        // the user can go on typing.
        c.pregunta().ponerTexto(QStringLiteral(" ab "));
        esperar(c.consultarNl());
        QCOMPARE(backend_->cuantas("POST", "/reportes/nl"), 0);
        QCOMPARE(c.pregunta().texto(), QStringLiteral(" ab "));
        for (int i = 1; i <= 7; ++i) {
            c.pregunta().ponerTexto(QStringLiteral("p%1 ").arg(i) + QStringLiteral("x"));
            esperar(c.consultarNl());
        }
        const auto peticiones = backend_->peticiones("POST", "/reportes/nl");
        QCOMPARE(peticiones.size(), 7);
        // The first request has no "historial" key at all, rather than an empty list.
        QCOMPARE(clavesDe(peticiones.first().json()), QStringList{"pregunta"});
        QCOMPARE(peticiones.first().json().at("pregunta"), Json("p1 x"));
        // Before question 7 the chat holds twelve messages, two per question. The six sent are p4,
        // r4, p5, r5, p6 and r6, so index 0 is the question "p4 x" and index 5 is the answer "r6".
        const Json historial = peticiones.last().json().at("historial");
        QCOMPARE(historial.size(), std::size_t(6));
        for (const Json& m : historial)
            QVERIFY(m.at("rol") != Json("sistema"));
        QCOMPARE(historial.at(5), (Json{{"rol", "asistente"}, {"texto", "r6"}}));
        QCOMPARE(historial.at(0), (Json{{"rol", "usuario"}, {"texto", "p4 x"}}));
        // Fallo como burbuja de sistema y respuesta sin resumen.
        const auto m = c.mensajesNl.value();
        // Question and answer take two positions per round, so the reply to round 2 is at index 3
        // and the reply to round 3 at index 5.
        QCOMPARE(m.at(3).rol, QStringLiteral("sistema"));
        QCOMPARE(m.at(5).texto, QStringLiteral("Sin datos para esa consulta."));
        QCOMPARE(c.resumenNl.value(), QStringLiteral("r7"));
        QVERIFY(!c.consultandoNl.value());
    }

    // Sin red la pregunta falla en el acto con su burbuja y no deja nada en la cola.
    void preguntaSinRedNoSeEncola() {
        levantarCapaOffline();
        // Set before the reports service is created, so that its client is built with the offline
        // interceptor.
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        servicio<ApiReportesService>();
        buscar<ConnectivityService>().online = false;
        // The pattern covers both the question and the order text, so each of the two calls below
        // meets a cut connection.
        backend_->responder("POST", "^/reportes/", RespuestaFalsa::corte());
        auto& c = controlador();
        c.pregunta().ponerTexto(QStringLiteral("¿Cuánto vendí?"));
        esperar(c.consultarNl());
        // The question itself and the system bubble that reports the failure.
        QCOMPARE(c.mensajesNl.value().size(), 2);
        QCOMPARE(c.mensajesNl.value().last().rol, QStringLiteral("sistema"));
        QVERIFY(!c.error.value().isEmpty());
        esperar(c.redactarPedido());
        // Checked after both calls, so it covers the question and redactarPedido together.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
    }

    void subtituloDeLaTarea_data() {
        QTest::addColumn<QString>("pregunta");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<int>("alertas");
        QTest::addColumn<QString>("subtitulo");
        // The rows fix the priority. This one has a question, lines and alerts, and the trimmed
        // question wins; with a blank question the lines win over the alerts, then the alerts, and
        // at the end a fixed text.
        QTest::newRow("pregunta") << " ¿stock? " << 2 << 1 << QStringLiteral("¿stock?");
        QTest::newRow("reorden") << " " << 2 << 1 << QStringLiteral("Reorden: 2 artículo(s)");
        QTest::newRow("anomalías") << "" << 0 << 3 << QStringLiteral("Anomalías: 3");
        QTest::newRow("nada") << "" << 0 << 0 << QStringLiteral("Preguntas, reorden y anomalías");
    }
    void subtituloDeLaTarea() {
        QFETCH(QString, pregunta);
        QFETCH(int, lineas);
        QFETCH(int, alertas);
        QFETCH(QString, subtitulo);
        ReportesDineroBorradorDatos b;
        b.pregunta = pregunta;
        // Empty objects are enough because the subtitle only uses how many there are.
        for (int i = 0; i < lineas; ++i)
            b.lineasReorden.append(Json::object());
        for (int i = 0; i < alertas; ++i)
            b.alertas.append(Json::object());
        QCOMPARE(ReportesDineroController::subtituloPendiente(b), subtitulo);
    }

    // Salir por la barra inferior guarda el borrador; al retomar la tarea la pantalla abre
    // en su pestaña con sus líneas.
    void borradorSeGuardaYSeRestaura() {
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio<ApiReportesService>();
        servicio<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        auto* servicioTareas = &TareasPendientesService::asegurarRegistrado();
        GanchosSesion::actuales().shellVentasRegistrado = [] { return true; };
        // Shared because the lambdas below are stored in ShellNavSegura until cleanup and outlive
        // this function's local variables.
        auto tab = std::make_shared<QProperty<int>>(0);
        ShellNavSegura::ponerEnlaceShell(EnlaceShellVentas{
            .tabActual = [tab] { return tab.get(); },
            .seleccionarTab = [tab](VentasShellTab t) { *tab = static_cast<int>(t); },
            .crearBarraInferior = {},
            .irACrearVentaConArgumentos = {}});
        auto previo = AppPages::reemplazarAdjunto(QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        ventana_->resize(800, 600);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        ventana_->show();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        QVERIFY(nav_->irA(QStringLiteral("/reportes-dinero")));
        // The controller is registered by opening the route, not by the test, so it has to be
        // waited for before it is fetched.
        QVERIFY2(hastaQue([] { return Registro::instancia().registrado<ReportesDineroController>(); }),
                 qPrintable(nav_->nombreActual()));
        auto& c = buscar<ReportesDineroController>();
        // Becomes null when the first controller is destroyed. That later proves the restored
        // lines came from the saved draft and not from an instance that was still alive.
        QPointer<ReportesDineroController> anterior(&c);
        c.lineasReorden = QList<Json>{Json{{"idArticulo", 1}}, Json{{"idArticulo", 2}}};
        auto* pantalla = pila->findChild<ReportesDineroPantalla*>();
        QVERIFY(pantalla);
        // Changed through the tab bar and not in the controller, so the link from the widget to
        // indicePestana is tested too.
        pantalla->barraPestanas()->setCurrentIndex(1);
        QCOMPARE(c.indicePestana.value(), 1);

        // Leaves the way a user would, through the bottom bar; this is the step that saves the
        // draft and registers the task.
        esperar(alSeleccionarTabBarraGlobal(0));
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/"; }));
        QCOMPARE(servicioTareas->cantidad(), 1);
        const TareaPendiente t = servicioTareas->tareas.value().first();
        QCOMPARE(t.tipo, QStringLiteral("reportes_dinero"));
        QCOMPARE(t.subtitulo, QStringLiteral("Reorden: 2 artículo(s)"));

        esperar(ShellNavSegura::retomar(t));
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/reportes-dinero"; }));
        auto& nuevo = buscar<ReportesDineroController>();
        QVERIFY(anterior.isNull());
        // The draft is loaded asynchronously after the screen opens, so the lines are polled
        // before the tab is compared.
        QVERIFY(hastaQue([&] { return nuevo.lineasReorden.value().size() == 2; }));
        QCOMPARE(nuevo.indicePestana.value(), 1);
        auto* reabierta = qobject_cast<ReportesDineroPantalla*>(nav_->tope()->pantalla.data());
        QVERIFY(reabierta);
        QVERIFY(hastaQue([&] { return reabierta->barraPestanas()->currentIndex() == 1; }));
        // Sin la marca de restaurar abre vacía aunque haya borrador.
        nav_->volver();
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/"; }));
        QVERIFY(nav_->irA(QStringLiteral("/reportes-dinero")));
        // An absence cannot be polled for, so a fixed pause gives a mistaken restore time to show
        // up before the lines are checked.
        QTest::qWait(50);
        QVERIFY(buscar<ReportesDineroController>().lineasReorden.value().isEmpty());
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo));
    }

private:
    // The same store the draft code reads and writes, kept so a test can plant raw text in it.
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;
};

NUVRA_PRUEBA(PruebaReportesDinero)

#include "prueba_reportes_dinero.moc"
