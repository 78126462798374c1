/*
 * Exercises the cable label screen against a simulated backend, from opening its route to
 * printing, editing, searching, hiding and reading the log. Tests act through widgets or straight
 * on the controller, then compare the requests received, the banner shown and the controller's
 * observable values. The controller is reached through the registry once the route is open, so
 * navigation comes first. Printing passes through a replaceable link: a fake one records what it
 * was asked, while the default one refuses on the desktop. The last tests skip the screen and
 * check how records are read from JSON and turned into text.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/impresion/niimbot/niimbot_preferencias.h"
#include "core/impresion/niimbot/niimbot_service.h"
#include "core/impresion/niimbot/render_etiqueta_cable.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "models/etiqueta_cable.h"
#include "modulos/etiquetas_cable/etiquetas_cable_controller.h"
#include "modulos/etiquetas_cable/etiquetas_cable_pantalla.h"
#include "modulos/etiquetas_cable/historial_etiquetas_cable_vista.h"
#include "modulos/home/home_controller.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_etiquetas_cable_service.h"
#include "services/capacidades_service.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;
using namespace Qt::StringLiterals;

namespace {

// Un enlace que imprime siempre y recuerda lo que le pidieron.
class EnlaceQueImprime : public EnlaceImpresoraEtiquetaCable {
public:
    // Counts the calls, so a test can prove that nothing reached the printer; the roll and copies
    // below keep just the latest call.
    int veces = 0;
    RolloNiimbot rollo;
    int copias = 0;
    // Answers at once with success and ignores the design. The roll is copied because the
    // reference belongs to the caller.
    QCoro::Task<bool> imprimir(const DisenoEtiquetaCable&, const RolloNiimbot& r, int n) override {
        ++veces;
        rollo = r;
        copias = n;
        co_return true;
    }
};

// Builds a label as the server would send it. Passing an empty nombreRollo gives a label whose
// roll has measures but no name, the case that ends up as "Rollo guardado".
Json etiquetaJson(qint64 id, const char* l1, const char* nombreRollo = "12 x 40 mm") {
    return Json{{"idEtiquetaCable", id}, {"linea1", l1},        {"linea2", ""},      {"dobleCara", false},
                {"nombreRollo", nombreRollo}, {"anchoMm", 12}, {"banderaMm", 40}, {"colaMm", 0}};
}

// Keeps the ids in the given order, which matters because the last one becomes the cursor for the
// next page. mas decides whether the screen offers "Cargar más".
Json paginaJson(std::initializer_list<qint64> ids, bool mas = false) {
    Json items = Json::array();
    for (qint64 id : ids)
        items.push_back(etiquetaJson(id, "CABLE"));
    return Json{{"items", items}, {"hayMas", mas}};
}

} // namespace

// MontajeCliente supplies backend_, which init mounts and cleanup dismounts, so canned answers and
// request counts start afresh for a test or data row.
class PruebaEtiquetasCable : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works on the stack owned by ventana_, so it has to be destroyed before the window.
    std::unique_ptr<Navegador> nav_;
    std::shared_ptr<EnlaceQueImprime> enlace_;

    // Looks the controller up on each call instead of keeping a reference, since it belongs to the
    // open route.
    EtiquetasCableController& c() { return buscar<EtiquetasCableController>(); }
    // Searches the current screen alone, so dialogs are found through dialogo instead. It needs a
    // screen already open and gives null when nothing matches.
    template <class T> T* w(const char* nombre) {
        return nav_->pantallaActual()->findChild<T*>(QString::fromLatin1(nombre));
    }
    // Replaces the whole set of permissions instead of adding to it: passing just the module code
    // takes away the right to change labels, even with the screen already open.
    void permisos(QStringList codigos) {
        AppCapacidades::Datos d;
        d.rol = QStringLiteral("VENDEDOR");
        for (const auto& k : codigos)
            d.permisos.insert(k);
        buscar<CapacidadesService>().capacidades = AppCapacidades(d);
    }
    // Opens the screen and waits for its first history load. It returns null if navigation fails,
    // the screen is of another type or the load does not finish, so callers wrap it in QVERIFY.
    EtiquetasCablePantalla* abrir() {
        if (!nav_->irA(QStringLiteral("/etiquetas-cable"))) return nullptr;
        auto* p = qobject_cast<EtiquetasCablePantalla*>(nav_->pantallaActual());
        // The request count is checked as well as the loading flag, because the flag is also false
        // before the load has begun.
        if (!p || !hastaQue([this] { return backend_->cuantas("GET", "/etiquetas-cable") >= 1 &&
                                            !c().cargandoHistorial.value(); }))
            return nullptr;
        // Lets the event loop handle what the finished load left queued before the test goes on.
        QTest::qWait(20);
        return p;
    }
    DialogoTarjeta* dialogo(const char* nombre) {
        for (auto* d : ventana_->findChildren<DialogoTarjeta*>(QString::fromLatin1(nombre)))
            if (d->isVisible()) return d;
        return nullptr;
    }
    // Fires a waiting timer at once. The checks inside return from this helper alone, so a failure
    // here is recorded but the calling test keeps running.
    void disparar(QTimer& t) {
        QVERIFY(t.isActive());
        // Adelanta la espera: el disparo es el mismo, sin los 400 ms de reloj.
        const int intervalo = t.interval();
        // Starting with 0 also overwrites the stored interval, which is why it is saved before and
        // put back after; otherwise later waits would last 0 ms.
        t.start(0);
        QTRY_VERIFY(!t.isActive());
        t.setInterval(intervalo);
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<ApiEtiquetasCableService>();
        // The token is set in memory, so the requests have a session without going through a
        // login.
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>();
        permisos({QStringLiteral("mod.etiquetas_cable"), QStringLiteral("acc.etiquetas_cable.mutar")});
        // The answer has to be in place before a test navigates, since opening the screen requests
        // the history. Ids 9 and 8 with more to come are the starting point that later tests count
        // from.
        backend_->responder("GET", "/etiquetas-cable", 200, paginaJson({9, 8}, true));
        enlace_ = std::make_shared<EnlaceQueImprime>();
        ventana_ = abrirVentanaPrueba(1280, 800);
        auto* pila = new QStackedWidget;
        // The window takes ownership of the stack; the navigator just holds a reference to it.
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        AppBanner::cerrarActual();
    }
    void cleanup() {
        // The link is shared by the whole process, so the fake has to be taken out or it would
        // still be there in the next test.
        EnlaceImpresoraEtiquetaCable::reemplazar(nullptr);
        // The navigator goes before the window that owns its stack, and the backend and registry
        // outlive both.
        nav_.reset();
        ventana_.reset();
        AppBanner::cerrarActual();
        desmontarBackend();
    }

    // Desde el usuario: la tarjeta del inicio abre la pantalla, sin impresora, con el servicio
    // de la impresora puesto; imprimir en el escritorio avisa y no registra nada.
    void laTarjetaDelInicioAbreLaPantalla() {
        QString destino;
        // The card is found by its title, so destino stays empty and the next check fails if the
        // permissions hide it.
        for (const auto& t : HomePantalla::tarjetasPara(buscar<CapacidadesService>().capacidades.value(), 0, 0))
            if (t.titulo == QStringLiteral("Etiquetas de cable")) destino = t.destino;
        QCOMPARE(destino, QStringLiteral("/etiquetas-cable"));
        HomeController::abrirRuta(destino);
        QTRY_VERIFY(qobject_cast<EtiquetasCablePantalla*>(nav_->pantallaActual()));
        QVERIFY(Registro::instancia().registrado<NiimbotService>());
        QCOMPARE(w<QLabel>("textoChipImpresora")->text(), QStringLiteral("Sin impresora"));
        auto* pestanas = w<QTabWidget>("pestanasEtiquetasCable");
        QCOMPARE(pestanas->count(), 3);
        QCOMPARE(pestanas->tabText(2), QStringLiteral("Historial"));
        pestanas->setCurrentIndex(1);
        QTest::keyClicks(w<QLineEdit>("linea1"), QStringLiteral("RACK A"));
        QCOMPARE(c().linea1.value(), QStringLiteral("RACK A"));
        // The button is polled because it follows the typed text through a binding that may update
        // later.
        QTRY_VERIFY(w<QPushButton>("imprimir")->isEnabled());
        w<QPushButton>("imprimir")->click();
        QTRY_COMPARE(tituloDelAviso(), QStringLiteral("Niimbot"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("La impresora Niimbot solo está disponible en la app de Android."));
        // Gives a mistaken request time to arrive before the count of 0 is checked. The text must
        // also survive, since nothing was printed.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("POST", "/etiquetas-cable"), 0);
        QCOMPARE(c().linea1.value(), QStringLiteral("RACK A"));
        // Al quitarse la ruta el servicio de la impresora se queda.
        Registro::instancia().quitarAmbito(QStringLiteral("/etiquetas-cable"));
        QVERIFY(Registro::instancia().registrado<NiimbotService>());
    }

    // Teclear dibuja una sola vista previa, 200 ms después de la última tecla.
    void unaVistaPreviaPorRafaga() {
        QVERIFY(abrir());
        // The preview drawn on opening must be finished first, or it would be counted as one of
        // the drawings caused by typing.
        QTRY_VERIFY(!c().temporizadorVista().isActive());
        QTRY_VERIFY(!c().vistaPrevia.value().isNull());
        const QImage antes = c().vistaPrevia.value();
        int dibujos = 0;
        // The notifier has to stay in a variable: destroying it would end the subscription and
        // dibujos would stay at 0.
        auto vigia = c().vistaPrevia.addNotifier([&] { ++dibujos; });
        QTest::keyClicks(w<QLineEdit>("linea1"), QStringLiteral("SW"));
        QCOMPARE(c().temporizadorVista().interval(), 200);
        QVERIFY(c().temporizadorVista().isActive());
        // Two keys have been typed and the timer is running, yet nothing has been drawn: typing
        // restarts the wait and does not draw by itself.
        QCOMPARE(dibujos, 0);
        QTRY_COMPARE(dibujos, 1);
        // Waiting 250 ms, longer than the 200 ms interval, would reveal a second drawing left
        // pending by the first key.
        QTest::qWait(250);
        QCOMPARE(dibujos, 1);
        QVERIFY(c().vistaPrevia.value() != antes);
        QCOMPARE(c().vistaPrevia.value().size(), QSize(872, 96));
    }

    // La búsqueda carga una vez la primera página; "Cargar más" manda el último id y agrega.
    void busquedaYCargarMas() {
        QVERIFY(abrir());
        QCOMPARE(c().historial.value().size(), 2);
        QVERIFY(c().hayMas.value());
        w<QTabWidget>("pestanasEtiquetasCable")->setCurrentIndex(2);
        QTRY_VERIFY(w<QPushButton>("cargarMas")->isVisible());
        // The new answer is set before the click, so the following page brings id 7 and says there
        // are no more.
        backend_->responder("GET", "/etiquetas-cable", 200, paginaJson({7}, false));
        w<QPushButton>("cargarMas")->click();
        QTRY_COMPARE(c().historial.value().size(), 3);
        // The list was 9, 8, so the cursor sent is 8. The answer is added at the end, which makes
        // three labels.
        QCOMPARE(backend_->peticiones("GET", "/etiquetas-cable").last().parametro(QStringLiteral("antesDe")),
                 QStringLiteral("8"));
        QTRY_VERIFY(!w<QPushButton>("cargarMas")->isVisible());

        // Counted from here on, so that exactly one request can be attributed to the search.
        const int antes = backend_->cuantas("GET", "/etiquetas-cable");
        // The spaces around the text are typed on purpose: the request must carry "sw" without
        // them.
        QTest::keyClicks(w<QLineEdit>("busquedaEtiquetasCable"), QStringLiteral(" sw "));
        QCOMPARE(c().temporizadorBusqueda().interval(), 400);
        disparar(c().temporizadorBusqueda());
        QTRY_COMPARE(backend_->cuantas("GET", "/etiquetas-cable"), antes + 1);
        const auto pedida = backend_->peticiones("GET", "/etiquetas-cable").last();
        QCOMPARE(pedida.parametro(QStringLiteral("q")), QStringLiteral("sw"));
        // A search starts from the first page, so it sends no cursor, and its answer replaces the
        // list: the three labels become the single one the backend still returns.
        QVERIFY(!pedida.tieneParametro(QStringLiteral("antesDe")));
        QTRY_COMPARE(c().historial.value().size(), 1);
    }

    // Una búsqueda escrita mientras corre la carga del arranque no se pierde: se carga al acabar.
    void busquedaDuranteLaCargaDelArranque() {
        // Holding the answer for 300 ms keeps the first load running while both searches below
        // fire.
        backend_->retrasar("GET", "/etiquetas-cable", 300);
        QVERIFY(nav_->irA(QStringLiteral("/etiquetas-cable")));
        QTRY_VERIFY(c().cargandoHistorial.value());
        // Two searches fire during the same load. They must not add a request apiece: one load
        // follows, with the latest text, so the total is 2 and the last q is "RACK B".
        c().ponerBusqueda(QStringLiteral("RACK"));
        disparar(c().temporizadorBusqueda());
        c().ponerBusqueda(QStringLiteral("RACK B"));
        disparar(c().temporizadorBusqueda());
        QTRY_COMPARE(backend_->cuantas("GET", "/etiquetas-cable"), 2);
        QTRY_VERIFY(!c().cargandoHistorial.value());
        // Leaves time for a third request to show up before the total is checked again.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("GET", "/etiquetas-cable"), 2);
        QCOMPARE(backend_->peticiones("GET", "/etiquetas-cable").last().parametro(QStringLiteral("q")),
                 QStringLiteral("RACK B"));
    }

    // Imprimir con un enlace que sí imprime: lo que se registra y lo que se avisa.
    void imprimir_data() {
        // A state of 0 is not an HTTP code: it tells the test to cut the connection. vaciado says
        // whether the form is cleared afterwards, which happens when the record was saved or
        // queued but not when the server refused it.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("vaciado");
        QTest::newRow("guardada") << 200 << "Etiqueta impresa y guardada en el historial" << true;
        QTest::newRow("sin red") << 0 << "Impresa. Sin conexión: se guardará en el historial al volver la red." << true;
        QTest::newRow("rechazada") << 422 << "Se imprimió, pero no se guardó en el historial: no cabe" << false;
    }
    void imprimir() {
        QFETCH(int, estado);
        QFETCH(QString, aviso);
        QFETCH(bool, vaciado);
        EnlaceImpresoraEtiquetaCable::reemplazar(enlace_);
        QVERIFY(abrir());
        if (estado == 0) backend_->cortar("POST", "/etiquetas-cable");
        else backend_->responder("POST", "/etiquetas-cable", estado,
                                 estado == 200 ? etiquetaJson(10, "RACK A") : Json{{"mensaje", "no cabe"}});
        // Surrounding spaces are trimmed before sending, and a second line made of spaces is sent
        // as an empty text.
        c().ponerLinea1(QStringLiteral(" RACK A "));
        c().ponerLinea2(QStringLiteral("   "));
        QCOMPARE(c().cambiarCopias(3), 3);
        // Taken after the opening load, so that the reload caused by printing shows up as one
        // more.
        const int cargas = backend_->cuantas("GET", "/etiquetas-cable");
        esperar(c().imprimirDiseno());
        QCOMPARE(enlace_->copias, 3);
        QCOMPARE(enlace_->rollo, rolloNiimbotPorOmision());
        QCOMPARE(mensajeDelAviso(), aviso);
        if (estado != 0) {
            const Json cuerpo = backend_->peticiones("POST", "/etiquetas-cable").last().json();
            QCOMPARE(json::textoDe(cuerpo["linea1"]), QStringLiteral("RACK A"));
            QCOMPARE(json::textoDe(cuerpo["linea2"]), QString());
            QCOMPARE(cuerpo["copias"].get<int>(), 3);
            // The test sets no density, so this is the default one, the same 2 a label gets when
            // its own value cannot be read.
            QCOMPARE(cuerpo["densidad"].get<int>(), 2);
            QCOMPARE(json::textoDe(cuerpo["nombreRollo"]), rolloNiimbotPorOmision().nombre);
        } else {
            // Without a network no answer arrives, so the record must be waiting in the service's
            // queue.
            QCOMPARE(buscar<ApiEtiquetasCableService>().pendientes().size(), 1);
        }
        QCOMPARE(c().linea1.value().isEmpty(), vaciado);
        // Clearing the form also returns the copies to 1, while a refused record keeps the 3
        // chosen so the user does not lose the work.
        QCOMPARE(c().copias.value(), vaciado ? 1 : 3);
        if (vaciado) QTRY_COMPARE(backend_->cuantas("GET", "/etiquetas-cable"), cargas + 1);
    }

    // Lo que no llega a la impresora: renglón 1 en blanco, sin permiso, y el enlace del escritorio.
    void imprimirRechazado_data() {
        QTest::addColumn<QString>("linea1");
        QTest::addColumn<bool>("permiso");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("en blanco") << "   " << true << "Escribe el texto de la etiqueta.";
        QTest::newRow("sin permiso") << "RACK" << false << "No tienes permiso para imprimir.";
    }
    void imprimirRechazado() {
        QFETCH(QString, linea1);
        QFETCH(bool, permiso);
        QFETCH(QString, aviso);
        EnlaceImpresoraEtiquetaCable::reemplazar(enlace_);
        QVERIFY(abrir());
        // The permission is removed after the screen opened, so this passes only if the controller
        // checks it at the moment of printing.
        if (!permiso) permisos({QStringLiteral("mod.etiquetas_cable")});
        c().ponerLinea1(linea1);
        esperar(c().imprimirDiseno());
        QCOMPARE(mensajeDelAviso(), aviso);
        QCOMPARE(tituloDelAviso(), QStringLiteral("Etiquetas de cable"));
        // Both counts matter: a refused print must reach neither the printer link nor the history.
        QCOMPARE(enlace_->veces, 0);
        QCOMPARE(backend_->cuantas("POST", "/etiquetas-cable"), 0);
    }

    // Solo con el código de cambiar; sin el servicio de derechos tampoco se permite.
    void puedeMutar() {
        QVERIFY(abrir());
        QVERIFY(c().puedeMutar());
        permisos({QStringLiteral("mod.etiquetas_cable")});
        QVERIFY(!c().puedeMutar());
        // The button follows the permission without reopening the screen; it is polled because the
        // update may come later than the change.
        QTRY_VERIFY(!w<QPushButton>("imprimir")->isEnabled());
        permisos({QStringLiteral("mod.etiquetas_cable"), QStringLiteral("acc.etiquetas_cable.mutar")});
        QVERIFY(c().puedeMutar());
        // With the service gone there is nothing to ask, and the answer must be no instead of a
        // crash or a yes.
        Registro::instancia().quitar<CapacidadesService>({}, true);
        QVERIFY(!c().puedeMutar());
    }

    // Copias: menos se apaga en 1 y más en 99 se queda en 99.
    void copias() {
        QVERIFY(abrir());
        QTRY_VERIFY(!w<QToolButton>("menosCopias")->isEnabled());
        w<QToolButton>("masCopias")->click();
        QCOMPARE(c().copias.value(), 2);
        QTRY_VERIFY(w<QToolButton>("menosCopias")->isEnabled());
        // cambiarCopias takes the wanted number, not a step, and returns the one it kept: 150
        // becomes 99 and 0 becomes 1.
        QCOMPARE(c().cambiarCopias(150), 99);
        w<QToolButton>("masCopias")->click();
        QCOMPARE(c().copias.value(), 99);
        QCOMPARE(c().cambiarCopias(0), 1);
    }

    // Editar llena el diseño y muestra "Diseñar"; "Cancelar" lo vacía. Guardar la edición sin
    // rollo leído ni elegido manda "Rollo guardado" y pasa al historial.
    void editarYGuardar() {
        QVERIFY(abrir());
        // The empty roll name prepares the save further down, which has to send "Rollo guardado"
        // in its place.
        EtiquetaCable e = EtiquetaCable::fromJson(etiquetaJson(5, "RACK C", ""));
        e.linea2 = QStringLiteral("SW 1");
        // Set to 4 beforehand so that the return to 1 made by editar can be seen.
        c().cambiarCopias(4);
        c().editar(e);
        QCOMPARE(c().pestana.value(), 1);
        QTRY_COMPARE(w<QTabWidget>("pestanasEtiquetasCable")->currentIndex(), 1);
        QTRY_COMPARE(w<QLineEdit>("linea2")->text(), QStringLiteral("SW 1"));
        QCOMPARE(w<QLabel>("textoEdicion")->text(), QStringLiteral("Editando: RACK C / SW 1"));
        // The label says single sided and the empty form is double sided, so this value shows that
        // editar copied it and, after cancelling, that the form went back to its default.
        QVERIFY(!c().dobleCara.value());
        QCOMPARE(c().copias.value(), 1);
        QCOMPARE(w<QPushButton>("imprimir")->text(), QStringLiteral("Guardar e imprimir"));
        w<QPushButton>("cancelarEdicion")->click();
        QVERIFY(!c().editando.value());
        QVERIFY(c().dobleCara.value());
        QTRY_COMPARE(w<QLineEdit>("linea1")->text(), QString());

        c().editar(e);
        // Both verbs are answered, so the test accepts either one for the save.
        backend_->responder("PUT", "/etiquetas-cable/5", 200, etiquetaJson(5, "RACK C"));
        backend_->responder("PATCH", "/etiquetas-cable/5", 200, etiquetaJson(5, "RACK C"));
        esperar(c().guardarEdicion());
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Cambios guardados"));
        const auto todas = backend_->peticiones();
        Json cuerpo;
        // Searches the full request list by route, whatever the verb, and keeps the body of the
        // last match.
        for (const auto& p : todas)
            if (p.ruta == QStringLiteral("/etiquetas-cable/5")) cuerpo = p.json();
        QCOMPARE(json::textoDe(cuerpo["nombreRollo"]), QStringLiteral("Rollo guardado"));
        QCOMPARE(c().pestana.value(), 2);
        QVERIFY(!c().editando.value());
        QVERIFY(!c().guardando.value());
    }

    // Reimprimir pide las copias y usa el rollo de la etiqueta ("Rollo guardado" sin nombre).
    void reimprimir() {
        EnlaceImpresoraEtiquetaCable::reemplazar(enlace_);
        QVERIFY(abrir());
        backend_->responder("POST", "/etiquetas-cable/5/reimprimir", 200, etiquetaJson(5, "RACK C"));
        const EtiquetaCable e = EtiquetaCable::fromJson(etiquetaJson(5, "RACK C", ""));
        // Prepared before reprinting starts, because esperar does not return until the dialog is
        // answered. One click on the plus button takes the copies from 1 to 2.
        alAparecer<DialogoTarjeta>([](DialogoTarjeta* d) {
            d->findChild<QToolButton*>(QStringLiteral("masCopias"))->click();
            d->findChild<QPushButton*>(QStringLiteral("imprimir"))->click();
        });
        esperar(c().reimprimir(e));
        QCOMPARE(enlace_->copias, 2);
        // The name is filled in but the measures still come from the label, hence the 40 mm
        // checked next.
        QCOMPARE(enlace_->rollo.nombre, QStringLiteral("Rollo guardado"));
        QCOMPARE(enlace_->rollo.banderaMm, 40.0);
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Reimpresión registrada"));
        QCOMPARE(backend_->peticiones("POST", "/etiquetas-cable/5/reimprimir").last().json()["copias"].get<int>(), 2);
    }

    // Los rollos: el manual sin lectura, el catálogo sin ninguno, y un código desconocido que
    // pregunta; tras "Cancelar" no se guarda nada y la siguiente lectura vuelve a preguntar.
    void rollos() {
        RolloNiimbot manual;
        manual.nombre = QStringLiteral("12 x 30 mm");
        manual.anchoMm = 12;
        manual.banderaMm = 30;
        // Written before the screen opens, so that the controller finds it among the stored
        // preferences while starting.
        AlmacenPreferencias::actual().ponerTexto(QStringLiteral("niimbot_rollo_manual"), json::aTexto(manual.toJson()));
        QVERIFY(abrir());
        QTRY_COMPARE(c().rolloManual.value(), std::optional<RolloNiimbot>(manual));
        QCOMPARE(c().rolloActual(), manual);
        // With neither a detected roll nor a manual one, the default roll is used.
        c().rolloManual = std::nullopt;
        QCOMPARE(c().rolloActual(), rolloNiimbotPorOmision());

        auto& niimbot = buscar<NiimbotService>();
        // Simulates the printer reading a roll code that is in no list, here with spaces around
        // it.
        niimbot.rfid = NiimbotRfid{QStringLiteral(" X-99 ")};
        QTRY_VERIFY(dialogo("dialogoElegirRollo"));
        dialogo("dialogoElegirRollo")->findChild<QPushButton*>(QStringLiteral("cancelar"))->click();
        QTRY_VERIFY(!dialogo("dialogoElegirRollo"));
        // Cancelling must leave no trace, neither as the detected roll nor in the saved
        // associations; otherwise the next reading would not ask again.
        QVERIFY(!c().rolloDetectado.value());
        auto asociados = esperar(NiimbotPreferencias::rollosAsociados());
        QVERIFY(asociados.isEmpty());
        niimbot.rfid = NiimbotRfid{QStringLiteral("X-99")};
        QTRY_VERIFY(dialogo("dialogoElegirRollo"));
        QVERIFY(dialogo("dialogoElegirRollo")->findChild<QLabel*>(QStringLiteral("titulo"))->text() ==
                QStringLiteral("Rollo nuevo (X-99)"));
        // Accepts the roll that was preselected, which ties it to the code: from then on X-99
        // appears among the saved associations.
        dialogo("dialogoElegirRollo")->findChild<QPushButton*>(QStringLiteral("usar"))->click();
        QTRY_VERIFY(c().rolloDetectado.value());
        asociados = esperar(NiimbotPreferencias::rollosAsociados());
        QVERIFY(asociados.contains(QStringLiteral("X-99")));
    }

    // Al arrancar se mandan los registros que esperaban; con 2 se avisa y se recarga.
    void pendientesAlArrancar() {
        // Builds the queue as it would be left by two reprints without a network, using the route
        // also as the last field so that the two entries differ.
        Json cola = Json::array();
        for (const char* ruta : {"/etiquetas-cable/1/reimprimir", "/etiquetas-cable/2/reimprimir"})
            cola.push_back(RegistroEtiquetaCablePendiente{QStringLiteral("POST"), QString::fromLatin1(ruta),
                                                          Json{{"copias", 1}}, QString::fromLatin1(ruta)}
                               .toJson());
        // The queue has to be stored before navigating, since it is sent when the screen starts.
        AlmacenPreferencias::actual().ponerTexto(ApiEtiquetasCableService::clavePendientes, json::aTexto(cola));
        // The route is given as a pattern, so one answer serves both reprints.
        backend_->responder("POST", "^/etiquetas-cable/\\d+/reimprimir$", 200, etiquetaJson(1, "A"));
        QVERIFY(nav_->irA(QStringLiteral("/etiquetas-cable")));
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("2 impresión(es) pendientes se guardaron en el historial"));
        // One load comes from opening the screen and the other from the reload after the queue was
        // sent.
        QTRY_COMPARE(backend_->cuantas("GET", "/etiquetas-cable"), 2);
    }

    // Ocultar pide confirmación y quita la etiqueta de la lista.
    void ocultar() {
        QVERIFY(abrir());
        // Several verbs and routes are answered so that the test does not depend on which one the
        // service uses to hide a label.
        backend_->responder("DELETE", "/etiquetas-cable/9", 200);
        backend_->responder("POST", "/etiquetas-cable/9/ocultar", 200);
        backend_->responder("PATCH", "/etiquetas-cable/9/ocultar", 200);
        alAparecer<PaginaModal>([](PaginaModal* p) {
            p->findChild<QPushButton*>(QStringLiteral("confirmar"))->click();
        });
        esperar(c().ocultar(c().historial.value().first()));
        // The backend would still return 9 and 8, so a list with 8 alone shows that the label was
        // removed locally and not by loading again.
        QCOMPARE(c().historial.value().size(), 1);
        QCOMPARE(c().historial.value().first().idEtiquetaCable, 8);
    }

    // Tocar una tarjeta abre su bitácora; sin permiso tampoco el borde derecho abre un menú.
    void bitacoraDesdeLaTarjeta_data() {
        QTest::addColumn<bool>("permiso");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("con permiso") << true << 200 << "Creada por — el 05/03/2025 9:07 p. m.";
        QTest::newRow("sin permiso") << false << 200 << "Creada por — el 05/03/2025 9:07 p. m.";
        QTest::newRow("falla") << true << 500 << "No se pudo cargar la bitácora.";
    }
    void bitacoraDesdeLaTarjeta() {
        QFETCH(bool, permiso);
        QFETCH(int, estado);
        QFETCH(QString, texto);
        QVERIFY(abrir());
        // The permission is removed with the screen already open, and the card must still lead to
        // the log.
        if (!permiso) permisos({QStringLiteral("mod.etiquetas_cable")});
        // The answer has one print event and no creator name, which is why the expected text shows
        // a dash in its place.
        backend_->responder("GET", "/etiquetas-cable/9/eventos", estado,
                            estado == 200 ? Json{{"etiqueta", {{"linea1", "RACK"}, {"creadoEn", "2025-03-05T21:07:00"}}},
                                                 {"eventos", {{{"tipo", "IMPRESION"}, {"copias", 1}}}}}
                                          : Json{{"mensaje", "caído"}});
        w<QTabWidget>("pestanasEtiquetasCable")->setCurrentIndex(2);
        auto* lista = w<QListView>("listaEtiquetasCable");
        // The list must be laid out before visualRect can give the real position of the first
        // card.
        QTRY_VERIFY(lista->isVisible());
        const QRect r = lista->visualRect(lista->model()->index(0, 0));
        // Without permission the click lands 20 pixels from the right edge, the area where a menu
        // would open; with it, in the middle of the card.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, permiso ? r.center() : QPoint(r.right() - 20, r.center().y()));
        QTRY_VERIFY(dialogo("bitacoraEtiquetaCable"));
        auto* d = dialogo("bitacoraEtiquetaCable");
        const char* nombre = estado == 200 ? "bitacoraCreada" : "bitacoraError";
        // The label may not exist until the answer arrives, so its presence is checked before its
        // visibility on each attempt.
        QTRY_VERIFY(d->findChild<QLabel*>(QString::fromLatin1(nombre)) &&
                    d->findChild<QLabel*>(QString::fromLatin1(nombre))->isVisible());
        QCOMPARE(d->findChild<QLabel*>(QString::fromLatin1(nombre))->text(), texto);
        // Opening the log must ask the server once, also when the answer is a failure.
        QCOMPARE(backend_->cuantas("GET", "/etiquetas-cable/9/eventos"), 1);
        if (estado == 200) {
            auto* ev = d->findChild<QWidget*>(QStringLiteral("eventoBitacora0"));
            QVERIFY(ev);
            QCOMPARE(ev->findChild<QLabel*>(QStringLiteral("titulo"))->text(), QStringLiteral("Impresión"));
        }
    }

    // Lo que pinta la tarjeta del historial.
    void textosDeLaTarjeta_data() {
        QTest::addColumn<Json>("datos");
        QTest::addColumn<QString>("primera");
        QTest::addColumn<QString>("segunda");
        // Without creator, date or roll the first line is empty. In the second, "vez" becomes
        // "veces" from 2 on and for 0, while "copias" does not change.
        QTest::newRow("una vez") << Json{{"vecesImpresa", 1}, {"copiasTotal", 3}} << "" << u"Impresa 1 vez · 3 copias"_s;
        QTest::newRow("dos veces") << Json{{"vecesImpresa", 2}, {"copiasTotal", 1}} << ""
                                   << u"Impresa 2 veces · 1 copias"_s;
        QTest::newRow("editada") << Json{{"vecesImpresa", 1}, {"copiasTotal", 1}, {"actualizadoEn", "2025-03-05T21:07:00"}}
                                 << "" << u"Impresa 1 vez · 1 copias · editada"_s;
        QTest::newRow("creada") << Json{{"nombreCreador", "Ana"}, {"creadoEn", "2025-03-05T21:07:00"}, {"nombreRollo", "R"}}
                                << u"Ana  ·  05/03/2025 9:07 p. m.  ·  R"_s << u"Impresa 0 veces · 0 copias"_s;
        // The last print date takes the place of the creation date, and the missing creator and
        // roll leave no stray separators.
        QTest::newRow("última impresión") << Json{{"creadoEn", "2025-03-05T21:07:00"}, {"ultimaImpresion", "2025-04-01T09:30:00"}}
                                          << u"01/04/2025 9:30 a. m."_s << u"Impresa 0 veces · 0 copias"_s;
    }
    void textosDeLaTarjeta() {
        QFETCH(Json, datos);
        QFETCH(QString, primera);
        QFETCH(QString, segunda);
        const EtiquetaCable e = EtiquetaCable::fromJson(datos);
        QCOMPARE(HistorialEtiquetasCableVista::primeraLineaTarjeta(e), primera);
        QCOMPARE(HistorialEtiquetasCableVista::segundaLineaTarjeta(e), segunda);
    }

    // Los renglones de un evento de la bitácora.
    void textosDelEvento_data() {
        QTest::addColumn<Json>("datos");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("lineas");
        // The type is recognised in lower or upper case. Without copies or printer, the date is
        // the sole line.
        QTest::newRow("sin copias") << Json{{"tipo", "impresion"}, {"fecha", "2025-03-05T21:07:00"}} << "Impresión"
                                    << QStringList{u"05/03/2025 9:07 p. m."_s};
        // With a user but no date the separator stays after the name, and 1 gives "copia" in the
        // singular.
        QTest::newRow("una copia") << Json{{"tipo", "REIMPRESION"}, {"copias", 1}, {"nombreUsuario", "Ana"}, {"impresora", "D110 (AA)"}}
                                   << "Reimpresión" << QStringList{u"Ana  ·  "_s, u"1 copia"_s, u"D110 (AA)"_s};
        // With neither user nor date the first line is kept but empty. Known fields get a readable
        // label and both values in quotes, even numbers; an unknown field whose value is not a
        // before and after pair is shown as it came.
        QTest::newRow("cambios") << Json{{"tipo", "edicion"},
                                         {"cambios", {{"linea1", {{"antes", "A"}, {"despues", "B"}}},
                                                      {"colaMm", {{"antes", 35}, {"despues", 0}}},
                                                      {"raro", 3}}}}
                                 << "Edición"
                                 << QStringList{QString(), u"Línea 1: \"A\" → \"B\""_s, u"Cola: \"35\" → \"0\""_s,
                                                u"raro: 3"_s};
        // An unknown type falls back to a general title instead of failing.
        QTest::newRow("otro") << Json{{"tipo", "BORRADO"}, {"copias", 2}} << "Evento"
                              << QStringList{QString(), u"2 copias"_s};
    }
    void textosDelEvento() {
        QFETCH(Json, datos);
        QFETCH(QString, titulo);
        QFETCH(QStringList, lineas);
        const EtiquetaCableEvento e = EtiquetaCableEvento::fromJson(datos);
        QCOMPARE(HistorialEtiquetasCableVista::tituloEvento(e), titulo);
        QCOMPARE(HistorialEtiquetasCableVista::lineasEvento(e), lineas);
    }

    // Los registros: los campos que se llevan sin mostrarse y los valores de otra clase que
    // hacen fallar la lectura entera.
    void registros() {
        // Numbers written as text are accepted, "3" as 3 and "40" as 40.0, and a decimal in a
        // whole field is cut, not rounded: 3.9 gives 3.
        const EtiquetaCable e = EtiquetaCable::fromJson(Json{
            {"codigoRollo", "X1"}, {"densidad", "3"}, {"nombreActualizador", "Luis"}, {"banderaMm", "40"}, {"copiasTotal", 3.9}});
        QCOMPARE(e.codigoRollo, QStringLiteral("X1"));
        QCOMPARE(e.densidad, 3);
        QCOMPARE(e.nombreActualizador, QStringLiteral("Luis"));
        QCOMPARE(e.banderaMm, 40.0);
        QCOMPARE(e.copiasTotal, 3);
        // A text that is not a number falls back to the default instead of failing.
        QCOMPARE(EtiquetaCable::fromJson(Json{{"densidad", "alta"}}).densidad, 2);
        QCOMPARE(EtiquetaCableEvento::fromJson(Json{{"idEvento", 12}}).idEvento, 12);
        // A list where an object is expected becomes an empty object, so a reader can walk the
        // changes without checking their type.
        QCOMPARE(EtiquetaCableEvento::fromJson(Json{{"cambios", Json::array()}}).cambios, Json::object());
        // A wrong container is treated more strictly than a wrong single value: text for the list
        // of labels, an object for the list of events or a list for the label stops the reading.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, PaginaEtiquetasCable::fromJson(Json{{"items", "x"}}));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, BitacoraEtiquetaCable::fromJson(Json{{"eventos", Json::object()}}));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, BitacoraEtiquetaCable::fromJson(Json{{"etiqueta", Json::array()}}));
        // The entry 1 is not an object, so it is skipped and one event remains. The label is
        // missing, so it takes its default values, such as a width of 12.5.
        const BitacoraEtiquetaCable b = BitacoraEtiquetaCable::fromJson(Json{{"eventos", {1, Json{{"tipo", "EDICION"}}}}});
        QCOMPARE(b.eventos.size(), 1);
        QCOMPARE(b.etiqueta.anchoMm, 12.5);
    }
};

NUVRA_PRUEBA(PruebaEtiquetasCable)
#include "prueba_etiquetas_cable.moc"
