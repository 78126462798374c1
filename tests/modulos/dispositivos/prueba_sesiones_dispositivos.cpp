/*
 * Drives the device sessions screen with real mouse clicks in a test window, while a test backend
 * gives scripted HTTP answers and counts the requests. Before each test, init builds the backend,
 * the registered services, the window and the navigator, and cleanup takes them down in a fixed
 * order. A typical test opens the screen, scripts the next answer, clicks, answers the modal, and
 * then compares the controller's list, the banner and the request counts. The two format tests
 * skip the screen and feed small JSON samples to static functions of the controller. Requests and
 * redraws finish later in the event loop, so results are mostly awaited instead of read once.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/config/geovia_config.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "modulos/dispositivos/sesiones_dispositivos_controller.h"
#include "modulos/dispositivos/sesiones_dispositivos_pantalla.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace std::chrono_literals;

namespace {

// Una sesión en línea, una inactiva, una zombie (token sin actividad) y una sin id.
Json sesionesDePrueba() {
    // The order matters, because tests click rows by index 0 to 3. Only the first entry is online,
    // which gives the summary "1 online · 3 inactivas". The second carries its id and its seconds
    // as strings and a trailing space in its origin, and it must still behave like the others.
    return Json::array({
        Json{{"idUsuarioSesion", 7},
             {"nombreCompleto", "Ana López"},
             {"usuario", "ana"},
             {"origenCliente", "MOVIL"},
             {"online", true},
             {"haceActividadSegundos", 42},
             {"iniciadoEn", "2025-03-04T18:05:00Z"},
             {"ipOrigen", "10.0.0.7"}},
        Json{{"idUsuarioSesion", "9"},
             {"usuario", "beto"},
             {"origenCliente", "escritorio "},
             {"online", false},
             {"haceActividadSegundos", "7200"},
             {"iniciadoEn", "2025-03-01T09:00:00Z"}},
        Json{{"idUsuarioSesion", 12}, {"origenCliente", "KIOSCO"}, {"online", false}},
        Json{{"nombreCompleto", "Sin id"}, {"origenCliente", "WEB"}, {"online", false}},
    });
}

Json respuestaSesiones(Json items) {
    // The controller finds its rows under "items", so every scripted list goes through this
    // wrapper, the empty one included.
    return Json{{"items", std::move(items)}};
}

PaginaModal* modalDeSesiones() {
    // Looks through all widgets of the application, so the modal is found whatever its parent is.
    // A hidden modal that is not deleted yet does not count, which lets a test wait for closing
    // with the same function. Returns null when none is visible.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* m = qobject_cast<PaginaModal*>(w); m && m->isVisible()) return m;
    return nullptr;
}

QStringList idsDe(const QList<Json>& sesiones) {
    QStringList r;
    // One entry per session in the same order; a session without an id gives an empty string
    // instead of being skipped, so a comparison also proves that the row is there.
    for (const auto& s : sesiones)
        r << SesionesDispositivosController::idSesion(s);
    return r;
}

} // namespace

class PruebaSesionesDispositivos : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Built on a stacked widget that belongs to the window, so it has to be released before
    // ventana_.
    std::unique_ptr<Navegador> nav_;
    // What was registered for "/" before init replaced it. The page table is reached through
    // static functions and outlives each test, so cleanup puts this back.
    AppPages::Adjunto previo_;

    // Looked up again on each call, because the controller is destroyed with its route and the
    // next visit has a new one. A reference kept across volver() would dangle.
    SesionesDispositivosController& controlador() { return buscar<SesionesDispositivosController>(); }

    // La pantalla por su tarjeta del inicio, con la primera carga ya terminada.
    SesionesDispositivosPantalla* abrirDesdeInicio() {
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("VENDEDOR");
        d.permisos = {QStringLiteral("mod.dispositivos")};
        const AppCapacidades caps(d);
        // The same capabilities go to the service and to the card list below, so both agree on
        // what this user may open.
        buscar<CapacidadesService>().capacidades = caps;
        bool hay = false;
        // Opens the destination that the card itself carries. A missing card, or one that leads to
        // another route, therefore ends in a null result instead of a test that reaches the screen
        // some other way.
        for (const auto& t : HomePantalla::tarjetasPara(caps, 0, 0))
            if (t.titulo == u"Dispositivos") {
                hay = true;
                HomePantalla::abrirDestino(t.destino);
            }
        if (!hay) return nullptr;
        if (!hastaQue([&] { return nav_->nombreActual() == u"/sesiones-dispositivos"; })) return nullptr;
        auto* p = qobject_cast<SesionesDispositivosPantalla*>(nav_->tope()->pantalla.data());
        // The loading flag alone is not enough, since it can also be false before the load has
        // begun. Requiring a counted request as well makes the first visit wait for a load that
        // really started and ended.
        if (p) hastaQue([&] { return backend_->cuantas("GET", "/usuarios/sesiones") > 0 && !controlador().cargando.value(); });
        return p;
    }

    static QString texto(QWidget* raiz, const char* nombre) {
        // A label that is not found reads as empty text, so the callers that poll this function
        // keep waiting or fail their comparison instead of dereferencing null.
        auto* l = raiz->findChild<QLabel*>(QString::fromLatin1(nombre));
        return l ? l->text() : QString();
    }

    static void pulsarCerrar(SesionesDispositivosPantalla* p, int fila) {
        auto* lista = p->findChild<QListView*>(QStringLiteral("listaSesiones"));
        // The close button is reached as an area computed from the row's rectangle, not as a child
        // widget. visualRect gives viewport coordinates, so the click must go to the viewport and
        // not to the list itself.
        const QRect r = lista->visualRect(lista->model()->index(fila, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, SesionesDispositivosPantalla::zonaCerrar(r).center());
    }

    // Must return void, because QTRY_VERIFY and QCOMPARE leave the function with a bare return
    // when they fail. Title and message are compared before the click, so a modal with the wrong
    // question is never accepted.
    static void confirmar(const QString& tituloEsperado, const QString& mensajeEsperado) {
        PaginaModal* modal = nullptr;
        QTRY_VERIFY((modal = modalDeSesiones()));
        QCOMPARE(modal->barra()->etiquetaTitulo()->text(), tituloEsperado);
        QCOMPARE(modal->findChild<TextoLineas*>(QStringLiteral("mensaje"))->texto(), mensajeEsperado);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("confirmar")), Qt::LeftButton);
    }

private Q_SLOTS:
    void init() {
        // Comes first because the backend's address is read a few lines below and the scripted
        // answers need the backend to exist.
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>();
        GeoviaCallbacks cb;
        const QString url = backend_->url();
        // The address is captured by value, since the callback outlives this function. Each call
        // makes a new client pointed at the test backend, so the monitoring service never leaves
        // it.
        cb.httpClientFn = [url] { return ClienteHttp(OpcionesClienteHttp{url, 3s, 3s, {}}); };
        Geovia::install(std::make_unique<GeoviaConfig>(std::move(cb)));
        r.crear<ApiMonitoreoService>();
        backend_->responder("GET", "/auth/me", 200, Json{{"usuario", {{"usuario", "ana"}, {"rol", "VENDEDOR"}}}});
        backend_->responder("GET", "/usuarios/sesiones", 200, respuestaSesiones(sesionesDePrueba()));

        ventana_ = abrirVentanaPrueba(420, 800);
        // The root route becomes a plain label, so the real home screen is not built and adds no
        // requests of its own. That is what allows exact totals such as cuantas() == 1 later on.
        previo_ = AppPages::reemplazarAdjunto(QStringLiteral("/"), AppPages::Adjunto{[] { return new QLabel; }, {}});
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        nav_->reemplazarTodoCon(QStringLiteral("/"));
    }
    void cleanup() {
        // The order counts: the navigator goes before the window that owns its stacked widget, and
        // both go while the backend still exists. Objects released with deleteLater would
        // otherwise live on into the next test, so their DeferredDelete events are delivered here,
        // before the page table is restored and the backend is taken down.
        nav_.reset();
        ventana_.reset();
        AppBanner::cerrarActual();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo_));
        desmontarBackend();
    }

    void formatoActividad_data() {
        // Samples are JSON text so that each row fixes the exact type: number, string or missing
        // key. The units are cut, not rounded: 119 / 60 gives 1 min, and 3599 / 60 gives 59 min,
        // one second short of changing to hours.
        QTest::addColumn<QByteArray>("sesion");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("online 59 s") << QByteArray(R"({"online":true,"haceActividadSegundos":59})")
                                     << QStringLiteral("Online · hace 59s");
        QTest::newRow("online 60 s") << QByteArray(R"({"online":true,"haceActividadSegundos":60})")
                                     << QStringLiteral("Online · hace 1 min");
        QTest::newRow("online 119 s") << QByteArray(R"({"online":true,"haceActividadSegundos":"119"})")
                                      << QStringLiteral("Online · hace 1 min");
        QTest::newRow("online sin segundos") << QByteArray(R"({"online":true})") << QStringLiteral("Online");
        QTest::newRow("inactiva 3599 s") << QByteArray(R"({"online":false,"haceActividadSegundos":3599})")
                                         << QStringLiteral("Inactiva · hace 59 min");
        // The "online" key is left out here, and its absence must read as inactive. 7200 / 3600
        // gives the 2 h, from seconds sent as a string.
        QTest::newRow("inactiva 7200 s") << QByteArray(R"({"haceActividadSegundos":"7200"})")
                                         << QStringLiteral("Inactiva · hace 2 h");
        QTest::newRow("zombie") << QByteArray(R"({"online":false})")
                                << QStringLiteral("Token vivo · sin actividad (sesión zombie)");
        // Seconds that cannot be read as a number must count as missing, not as zero, which would
        // claim activity just now.
        QTest::newRow("segundos ilegibles") << QByteArray(R"({"online":false,"haceActividadSegundos":"ayer"})")
                                            << QStringLiteral("Token vivo · sin actividad (sesión zombie)");
    }
    void formatoActividad() {
        QFETCH(QByteArray, sesion);
        QFETCH(QString, esperado);
        // The parsed value is dereferenced directly, so each sample in the table has to be valid
        // JSON.
        QCOMPARE(SesionesDispositivosController::formatoActividad(*json::parsear(sesion)), esperado);
    }

    void formatoInicio_data() {
        // The expected text puts the day before the month. In the first row, 02:07 UTC on 5 March
        // minus six hours is 20:07 on 4 March, so "4/3/2025 8:07 p. m."; in the second, 17:30 UTC
        // becomes 11:30 and the milliseconds are dropped.
        QTest::addColumn<QByteArray>("sesion");
        QTest::addColumn<QString>("esperado");
        // La Ciudad de México va seis horas detrás de UTC; la fecha también cambia de día.
        QTest::newRow("UTC a local") << QByteArray(R"({"iniciadoEn":"2025-03-05T02:07:00Z"})")
                                     << QStringLiteral("4/3/2025 8:07 p. m.");
        QTest::newRow("con milisegundos") << QByteArray(R"({"iniciadoEn":"2025-11-09T17:30:00.250Z"})")
                                          << QStringLiteral("9/11/2025 11:30 a. m.");
        QTest::newRow("sin inicio") << QByteArray(R"({})") << QStringLiteral("Inicio desconocido");
        QTest::newRow("inicio ilegible") << QByteArray(R"({"iniciadoEn":"ayer"})")
                                         << QStringLiteral("Inicio desconocido");
    }
    void formatoInicio() {
        QFETCH(QByteArray, sesion);
        QFETCH(QString, esperado);
        QCOMPARE(SesionesDispositivosController::formatoInicio(*json::parsear(sesion)), esperado);
    }

    // Desde el inicio del usuario la tarjeta abre la pantalla con la lista cargada; al salir el
    // controlador se va y vuelve nuevo al entrar otra vez.
    void laTarjetaDelInicioAbreLaPantalla() {
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        // The last id is empty: a session without an id is still listed and still counts as
        // inactive in the summary.
        QCOMPARE(idsDe(controlador().sesiones.value()), (QStringList{"7", "9", "12", ""}));
        QTRY_COMPARE(texto(p, "resumenSesiones"), QStringLiteral("1 online · 3 inactivas"));
        QVERIFY(p->findChild<QListView*>(QStringLiteral("listaSesiones"))->isVisible());
        // A QPointer turns null when its object is destroyed, so the wait below proves that the
        // controller is really gone and not merely off the screen.
        QPointer<SesionesDispositivosController> anterior(&controlador());
        nav_->volver();
        QVERIFY(hastaQue([&] { return anterior.isNull(); }));
        QVERIFY(abrirDesdeInicio());
        // One load per visit, two in total; a third would mean that opening the screen asks for
        // the list twice.
        QCOMPARE(backend_->cuantas("GET", "/usuarios/sesiones"), 2);
    }

    // Cerrar una sesión la quita al instante, sin volver a pedir la lista; la fila sin id no hace nada.
    void cerrarUnaQuitaLaFilaSinRecargar() {
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        backend_->responder("DELETE", "/usuarios/sesiones/9", 200, Json::object());
        pulsarCerrar(p, 3);
        // Something that must not happen can only be given time to happen, hence the fixed wait
        // before looking for a modal.
        QTest::qWait(100);
        QVERIFY(!modalDeSesiones());
        // Without arguments this counts requests of every kind. The single one is the list load
        // from opening the screen, so the click on the row without an id sent nothing.
        QCOMPARE(backend_->cuantas(), 1);

        pulsarCerrar(p, 1);
        // This session has no full name, so the question falls back to the user name, and
        // "escritorio " still becomes Windows in spite of its trailing space.
        confirmar(QStringLiteral("Cerrar sesión"),
                  QStringLiteral("¿Cerrar la sesión de beto en Windows? El dispositivo tendrá que volver a "
                                 "iniciar sesión."));
        QVERIFY(hastaQue([&] { return controlador().sesiones.value().size() == 3; }));
        QCOMPARE(idsDe(controlador().sesiones.value()), (QStringList{"7", "12", ""}));
        QTRY_COMPARE(texto(p, "resumenSesiones"), QStringLiteral("1 online · 2 inactivas"));
        QCOMPARE(backend_->cuantas("DELETE", "/usuarios/sesiones/9"), 1);
        // Still the one request from opening. The row left the list because the controller removed
        // it, not because a new list arrived.
        QCOMPARE(backend_->cuantas("GET", "/usuarios/sesiones"), 1);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Sesiones"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Sesión cerrada"));
    }

    // Sin origen conocido la pregunta no nombra equipo, y sin nombre usa el id; cancelar no cierra.
    void laPreguntaSinOrigenNiNombre() {
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        pulsarCerrar(p, 2);
        // Handled by hand because confirmar() always ends by accepting the modal, and this test
        // has to press the other button.
        PaginaModal* modal = nullptr;
        QTRY_VERIFY((modal = modalDeSesiones()));
        QCOMPARE(modal->findChild<TextoLineas*>(QStringLiteral("mensaje"))->texto(),
                 QStringLiteral("¿Cerrar la sesión de 12? El dispositivo tendrá que volver a iniciar sesión."));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cancelar")), Qt::LeftButton);
        QTRY_VERIFY(!modalDeSesiones());
        // Leaves time for a wrongly sent DELETE to reach the backend before its count is compared
        // with zero.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("DELETE", "/usuarios/sesiones/12"), 0);
        QCOMPARE(controlador().sesiones.value().size(), 4);
    }

    void limpiarInactivasCuentaYRecargaUnaVez() {
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        // The number in the final banner must come from "cerradas" in this answer. The reload that
        // follows the cleaning needs its own answer ready before the click: it holds only the
        // online session, hence "1 online · 0 inactivas" at the end.
        backend_->responder("POST", "/usuarios/sesiones/cerrar-inactivas", 200, Json{{"cerradas", 3}});
        backend_->responder("GET", "/usuarios/sesiones", 200,
                            respuestaSesiones(Json::array({sesionesDePrueba().at(0)})));
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("limpiarInactivas")), Qt::LeftButton);
        confirmar(QStringLiteral("Cerrar sesiones inactivas"),
                  QStringLiteral("Se cerrarán las sesiones sin actividad reciente (incluye tokens viejos que nunca "
                                 "reportaron actividad). Las que están Online ahora se conservan."));
        QVERIFY(hastaQue([&] { return mensajeDelAviso() == u"Se cerraron 3 sesión(es) inactiva(s)"; }));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Sesiones"));
        QCOMPARE(backend_->cuantas("POST", "/usuarios/sesiones/cerrar-inactivas"), 1);
        // The first load plus exactly one reload after the cleaning.
        QCOMPARE(backend_->cuantas("GET", "/usuarios/sesiones"), 2);
        // El resumen se redibuja en la vuelta siguiente del ciclo de eventos.
        QVERIFY(hastaQue([&] { return texto(p, "resumenSesiones") == u"1 online · 0 inactivas"; }));
    }

    // Cada falla deja la lista como estaba y lo dice en un aviso "Sesiones".
    void lasFallasConservanLaLista() {
        auto* p = abrirDesdeInicio();
        QVERIFY(p);
        backend_->responder("GET", "/usuarios/sesiones", 500, Json::object());
        QTest::mouseClick(p->findChild<QToolButton*>(QStringLiteral("actualizarSesiones")), Qt::LeftButton);
        // Only the fixed start of the message is compared, since the rest depends on the error
        // text.
        QVERIFY(hastaQue([&] { return mensajeDelAviso().startsWith(u"No se pudieron cargar: "); }));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Sesiones"));
        // The banner can be seen before the load has wholly ended, so the flag is awaited too and
        // the list size is read in its final state.
        QVERIFY(hastaQue([&] { return !controlador().cargando.value(); }));
        QCOMPARE(controlador().sesiones.value().size(), 4);

        backend_->responder("DELETE", "/usuarios/sesiones/7", 500, Json::object());
        pulsarCerrar(p, 0);
        confirmar(QStringLiteral("Cerrar sesión"),
                  QStringLiteral("¿Cerrar la sesión de Ana López en Celular? El dispositivo tendrá que volver a "
                                 "iniciar sesión."));
        // Each of the three failures has a different opening text, so a banner left over from the
        // previous step cannot satisfy this wait.
        QVERIFY(hastaQue([&] { return mensajeDelAviso().startsWith(u"No se pudo cerrar: "); }));
        QCOMPARE(controlador().sesiones.value().size(), 4);

        backend_->responder("POST", "/usuarios/sesiones/cerrar-inactivas", 500, Json::object());
        QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("limpiarInactivas")), Qt::LeftButton);
        confirmar(QStringLiteral("Cerrar sesiones inactivas"),
                  QStringLiteral("Se cerrarán las sesiones sin actividad reciente (incluye tokens viejos que nunca "
                                 "reportaron actividad). Las que están Online ahora se conservan."));
        QVERIFY(hastaQue([&] { return mensajeDelAviso().startsWith(u"No se pudieron limpiar: "); }));
        QCOMPARE(controlador().sesiones.value().size(), 4);
    }

    // La respuesta que llega cuando la pantalla ya se fue (la lista, su falla, o las dos de
    // cargas encimadas) no escribe en el controlador que se fue con la ruta ni avisa nada. En la
    // compilación con sanitizadores escribirlo sería usar memoria ya liberada; varias vueltas
    // seguidas, cada una con su propio controlador.
    void laRespuestaQueLlegaTrasSalirNoTocaLoQueSeFue_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("recargar");
        QTest::newRow("lista") << 200 << false;
        QTest::newRow("falla") << 500 << false;
        QTest::newRow("dos cargas encimadas") << 200 << true;
    }
    void laRespuestaQueLlegaTrasSalirNoTocaLoQueSeFue() {
        QFETCH(int, estado);
        QFETCH(bool, recargar);
        // Long enough to leave the screen while the request is still in flight, which is the whole
        // point of the test.
        constexpr int kRetrasoMs = 300;
        backend_->responder("GET", "/usuarios/sesiones",
                            RespuestaFalsa::json(estado, respuestaSesiones(sesionesDePrueba())).conRetraso(kRetrasoMs));
        AppCapacidades::Datos d;
        d.permisos = {QStringLiteral("pag.dispositivos.sesiones")};
        buscar<CapacidadesService>().capacidades = AppCapacidades(d);
        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            // Counts add up over the rounds, so each round starts from its own base. With a
            // reload, the first round goes from 0 to 2 and the extra request after leaving makes
            // 3, so the second round waits for 5.
            const int antes = backend_->cuantas("GET", "/usuarios/sesiones");
            QVERIFY(nav_->irA(QStringLiteral("/sesiones-dispositivos")));
            auto* p = qobject_cast<SesionesDispositivosPantalla*>(nav_->tope()->pantalla.data());
            QVERIFY(p);
            int pedidas = antes + 1;
            if (recargar) {
                QTest::mouseClick(p->findChild<QToolButton*>(QStringLiteral("actualizarSesiones")), Qt::LeftButton);
                ++pedidas;
            }
            // Leaves only once the backend has received every request. Going back earlier could
            // mean that there is no late answer to test.
            QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/usuarios/sesiones") == pedidas; }));
            QPointer<SesionesDispositivosController> ido(&controlador());
            // Confirms that the answer is still pending at the moment of leaving; otherwise the
            // round would prove nothing.
            QVERIFY(controlador().cargando.value());
            QVERIFY(nav_->volver());
            QVERIFY(hastaQue([&] { return ido.isNull(); }));
            // Una petición más por la misma ruta y con el mismo retraso: cuando vuelve, las de la
            // pantalla ya llegaron.
            try {
                auto despues = buscar<ApiMonitoreoService>().listarSesionesActivas();
                (void)esperar(std::move(despues));
            } catch (const std::exception&) {
            }
            // Gives continuations already queued by the late answers a chance to run, so that a
            // wrong banner would be visible to the next check.
            QTest::qWait(50);
            QCOMPARE(tituloDelAviso(), QString());
            QCOMPARE(nav_->nombreActual(), QStringLiteral("/"));
        }
    }

    // El anillo solo mientras carga una lista vacía; con filas, recargar las deja a la vista.
    void elAnilloSoloConLaListaVacia() {
        backend_->responder("GET", "/usuarios/sesiones", 200, respuestaSesiones(Json::array()));
        // The delay makes the loading state last long enough to be observed: the check comes at
        // about 100 ms of 400.
        backend_->retrasar("GET", "/usuarios/sesiones", 400);
        AppCapacidades::Datos d;
        d.permisos = {QStringLiteral("pag.dispositivos.sesiones")};
        buscar<CapacidadesService>().capacidades = AppCapacidades(d);
        QVERIFY(nav_->irA(QStringLiteral("/sesiones-dispositivos")));
        auto* p = qobject_cast<SesionesDispositivosPantalla*>(nav_->tope()->pantalla.data());
        QVERIFY(p);
        auto* cuerpo = p->findChild<QStackedWidget*>(QStringLiteral("cuerpoSesiones"));
        QTest::qWait(100);
        QVERIFY(controlador().cargando.value());
        // Page 0 shows while an empty list is loading. Page 1 holds the content, which covers both
        // the list and the text for no sessions.
        QCOMPARE(cuerpo->currentIndex(), 0);
        QVERIFY(hastaQue([&] { return !controlador().cargando.value(); }));
        QTRY_COMPARE(cuerpo->currentIndex(), 1);
        QTRY_COMPARE(texto(p, "resumenSesiones"), QStringLiteral("No hay sesiones abiertas."));
        QVERIFY(p->findChild<QLabel*>(QStringLiteral("sinSesiones"))->isVisible());

        backend_->responder("GET", "/usuarios/sesiones", 200, respuestaSesiones(sesionesDePrueba()));
        // Awaited to the end, so the list already has rows when the delayed load starts.
        esperar(controlador().cargarSesiones());
        backend_->retrasar("GET", "/usuarios/sesiones", 400);
        // Started without waiting for it, because the checks have to run while it is still
        // loading.
        lanzar(controlador().cargarSesiones());
        QTest::qWait(100);
        QVERIFY(controlador().cargando.value());
        QCOMPARE(cuerpo->currentIndex(), 1);
        QVERIFY(p->findChild<QListView*>(QStringLiteral("listaSesiones"))->isVisible());
        // Lets the delayed load finish before the test ends, so it is not still in flight when
        // cleanup takes the screen and the backend down.
        QVERIFY(hastaQue([&] { return !controlador().cargando.value(); }));
    }
};

NUVRA_PRUEBA(PruebaSesionesDispositivos)
#include "prueba_sesiones_dispositivos.moc"
