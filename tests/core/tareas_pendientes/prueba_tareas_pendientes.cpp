#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/tareas_pendientes/abanico_tareas_pendientes.h"
#include "core/tareas_pendientes/barra_navegacion_global.h"
#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/tareas_pendientes/tareas_pendientes_rutas.h"
#include "core/tareas_pendientes/tareas_pendientes_service.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "routes/app_pages.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Una pantalla de muestra que enseña el filtro con que se abrió.
class PantallaConFiltro {
public:
    // Swaps the builder registered for the route and keeps the earlier one. The new builder reads
    // the navigator's arguments when the screen is built, so the label text shows which arguments
    // that particular opening received. Without a navigator or a "filtro" entry the label is
    // empty.
    explicit PantallaConFiltro(QString ruta)
        : ruta_(std::move(ruta)) {
        previo_ = AppPages::reemplazarAdjunto(
            ruta_, AppPages::Adjunto{[] {
                                         auto* l = new QLabel;
                                         l->setObjectName(QStringLiteral("muestra"));
                                         auto* nav = Navegador::actual();
                                         const QVariantMap a =
                                             nav ? nav->argumentos().toMap() : QVariantMap{};
                                         l->setText(a.value(QStringLiteral("filtro")).toString());
                                         return l;
                                     },
                                     {}});
    }
    // Puts the earlier builder back, so the replacement lasts only as long as this object. Two
    // objects for the same route would have to be destroyed in reverse order, as locals are.
    ~PantallaConFiltro() { AppPages::reemplazarAdjunto(ruta_, std::move(previo_)); }

private:
    QString ruta_;
    AppPages::Adjunto previo_;
};

// Builds a typed task without id or args. The title is derived from the route, while the key is
// chosen by the test so that it controls which tasks count as the same one.
TareaPendiente generica(const QString& ruta, const QString& clave) {
    return TareaPendiente{.tipo = QStringLiteral("ruta_apilada"),
                          .titulo = TareasPendientesRutas::tituloParaRuta(ruta),
                          .subtitulo = QStringLiteral("En segundo plano"),
                          .ruta = ruta,
                          .claveRecurso = clave};
}

} // namespace

// Qt Test runs init and cleanup around each test function and around each row of a _data table, so
// no row sees tasks left by another. Q_OBJECT in a .cpp file is also why the .moc is included at
// the end.
class PruebaTareasPendientes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        prefs_ = reiniciarEntorno();
        reloj_ = instalarRelojFalso();
        // Kept on the heap because the link's lambdas hold its raw address. It has to stay alive
        // until cleanup withdraws the link.
        tab_ = std::make_unique<QProperty<int>>(0);
        auto& tokens = Registro::instancia().crear<AuthTokenProvider>();
        tokens.establecerTokenEnMemoria(QStringLiteral("tok"));
        servicio_ = &TareasPendientesService::asegurarRegistrado();
        QProperty<int>* tab = tab_.get();
        // Set again on every init, so the false that the last test installs doesn't carry over
        // into another one.
        GanchosSesion::actuales().shellVentasRegistrado = [] { return true; };
        ShellNavSegura::ponerEnlaceShell(EnlaceShellVentas{
            .tabActual = [tab] { return tab; },
            .seleccionarTab = [tab](VentasShellTab t) { *tab = static_cast<int>(t); },
            .crearBarraInferior = [](int, std::function<void(int)> alTocar) -> QWidget* {
                // Created without a parent, so whoever asks for the bar has to place it in a
                // widget tree.
                auto* barra = new QWidget;
                auto* fila = new QHBoxLayout(barra);
                for (int i = 0; i < 4; ++i) {
                    auto* b = new QPushButton(QString::number(i), barra);
                    b->setObjectName(QStringLiteral("tabShell%1").arg(i));
                    // The index is captured by value because the loop variable is gone by the time
                    // of the click. With barra as context, the connection ends when the bar is
                    // destroyed.
                    QObject::connect(b, &QPushButton::clicked, barra, [alTocar, i] { alTocar(i); });
                    fila->addWidget(b);
                }
                return barra;
            },
            .irACrearVentaConArgumentos = {}});
    }
    void cleanup() {
        // The navigator goes first because it was built on a reference to the stack that the
        // window owns. Tests that never created them reset null pointers, which does nothing.
        nav_.reset();
        ventana_.reset();
        // The link's lambdas point into tab_, which the next init replaces, so the link is
        // withdrawn before that happens. After the registry is emptied, servicio_ must not be used
        // until init assigns it again.
        ShellNavSegura::ponerEnlaceShell(std::nullopt);
        Registro::instancia().limpiar();
    }

    void elUndecimoSacaAlMasViejo() {
        for (int i = 0; i < 11; ++i) {
            // Gives every task a different time, so the order doesn't depend on ties.
            reloj_->avanzarMs(1000);
            QVERIFY(esperar(servicio_->suspender(generica(QStringLiteral("/perfil"), QString::number(i)))));
        }
        // Keys 0 to 10 make eleven tasks, but the list holds ten with the newest first. Key 0
        // drops out, leaving 10 at the front and 1 at the end.
        QCOMPARE(servicio_->cantidad(), 10);
        QCOMPARE(servicio_->tareas.value().first().claveRecurso, QStringLiteral("10"));
        QCOMPARE(servicio_->tareas.value().last().claveRecurso, QStringLiteral("1"));
    }

    void laMismaPantallaSeRefrescaArriba() {
        esperar(servicio_->suspender(generica(QStringLiteral("/perfil"), QStringLiteral("a"))));
        reloj_->avanzarMs(1000);
        esperar(servicio_->suspender(generica(QStringLiteral("/gps-log"), QStringLiteral("b"))));
        // With "b" suspended later, "a" is now the last entry; its id is noted to recognise it
        // after the refresh.
        const QString id = servicio_->tareas.value().last().id;
        reloj_->avanzarMs(1000);
        // Repeats key "a" with a query in the route and a blank title. The entry must move to the
        // top with its old id, the title "Perfil" and the route without the query, and the count
        // must stay at two.
        TareaPendiente otra = generica(QStringLiteral("/perfil?x=1"), QStringLiteral("a"));
        otra.titulo.clear();
        esperar(servicio_->suspender(otra));
        QCOMPARE(servicio_->cantidad(), 2);
        const TareaPendiente arriba = servicio_->tareas.value().first();
        QCOMPARE(arriba.id, id);
        QCOMPARE(arriba.titulo, QStringLiteral("Perfil"));
        QCOMPARE(arriba.ruta, QStringLiteral("/perfil"));
    }

    void lasPestanasDelShellNoSeSuspenden() {
        QVERIFY(
            !esperar(servicio_->suspender(generica(QStringLiteral("/crear-venta"), QStringLiteral("x")))));
        // Con tipo se guarda en cualquier ruta que no sea pestaña; sin tipo, solo las suspendibles.
        QVERIFY(
            esperar(servicio_->suspender(generica(QStringLiteral("/consola-sistema"), QStringLiteral("x")))));
        TareaPendiente sinTipo = generica(QStringLiteral("/consola-sistema"), QStringLiteral("x"));
        sinTipo.tipo.clear();
        // A different key from the typed task above, so the refusal concerns a new entry and not
        // an update of "x".
        sinTipo.claveRecurso = QStringLiteral("y");
        QVERIFY(!esperar(servicio_->suspender(sinTipo)));
    }

    void alCargarSeDescartanLasDelShellYLasDeOtraEmpresaNoSeVen() {
        esperar(servicio_->suspender(generica(QStringLiteral("/perfil"), QStringLiteral("a"))));
        const QString clave = TareasPendientesService::prefijoClave + QStringLiteral("0.0");
        // Both dereferences rely on the awaited suspend having already written valid JSON under
        // this key.
        Json guardado = *json::parsear(*prefs_->texto(clave));
        Json shell = guardado[0];
        // Its own id keeps it from being the same record twice, and the query in its route must
        // not stop it from being recognised as a shell tab.
        shell["id"] = "s";
        shell["ruta"] = "/menu-principal-ventas?tab=venta";
        guardado.push_back(shell);
        prefs_->ponerTexto(clave, json::aTexto(guardado));
        esperar(servicio_->cargarDesdeDisco());
        QCOMPARE(servicio_->cantidad(), 1);

        // Text that can't be parsed counts as an empty list: the load doesn't fail, and the task
        // still in memory from the previous load is gone too.
        prefs_->ponerTexto(clave, QStringLiteral("{roto"));
        esperar(servicio_->cargarDesdeDisco());
        QCOMPARE(servicio_->cantidad(), 0);
    }

    void reglasDeRutas_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QVariantMap>("args");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("titulo");
        // The resource key is the route, then "::" and the id, so idCliente 15 gives
        // "/listar-clientes::15".
        QTest::newRow("id de cliente")
            << "/listar-clientes" << QVariantMap{{"idCliente", 15}} << "/listar-clientes::15"
            << "Listar clientes";
        QTest::newRow("id null en texto")
            << "/listar-clientes" << QVariantMap{{"idCliente", "null"}} << "/listar-clientes"
            << "Listar clientes";
        // A blank id is skipped and the search goes on to the next known argument, so idVenta 4
        // ends up in the key.
        QTest::newRow("id en blanco")
            << "/listar-clientes" << QVariantMap{{"idCliente", " "}, {"idVenta", 4}} << "/listar-clientes::4"
            << "Listar clientes";
        // For a route without a title of its own, the query is cut off and the last segment
        // becomes the title with its hyphen turned into a space.
        QTest::newRow("fuera de la tabla")
            << "/algo/detalle-extra?x=1" << QVariantMap{} << "/algo/detalle-extra"
            << "detalle extra";
        QTest::newRow("vacia") << "" << QVariantMap{} << "activo"
                               << "Pantalla";
    }
    void reglasDeRutas() {
        QFETCH(QString, ruta);
        QFETCH(QVariantMap, args);
        QFETCH(QString, clave);
        QFETCH(QString, titulo);
        QCOMPARE(TareasPendientesRutas::claveRecursoPara(ruta, args), clave);
        QCOMPARE(TareasPendientesRutas::tituloParaRuta(ruta), titulo);
    }

    void haceCuanto_data() {
        QTest::addColumn<qint64>("transcurridoMs");
        QTest::addColumn<QString>("texto");
        // A negative elapsed time puts the task five seconds ahead of now, as after a clock
        // change; it reads "Ahora" and not a negative figure.
        QTest::newRow("futuro") << qint64(-5000) << "Ahora";
        // Units are cut down, not rounded: 90 s is 1.5 min and reads 1, and 25 h reads 1 d.
        QTest::newRow("90 s") << qint64(90'000) << "Hace 1 min";
        QTest::newRow("59 min") << qint64(59 * 60'000) << "Hace 59 min";
        QTest::newRow("23 h") << qint64(23 * 3'600'000LL) << "Hace 23 h";
        QTest::newRow("25 h") << qint64(25 * 3'600'000LL) << "Hace 1 d";
    }
    void haceCuanto() {
        QFETCH(qint64, transcurridoMs);
        QFETCH(QString, texto);
        const qint64 ahora = 1'800'000'000'000LL;
        QCOMPARE(haceCuantoTareaPendiente(ahora - transcurridoMs, ahora), texto);
        // A time of zero means there is no date, so the text is empty instead of a huge number of
        // days.
        QCOMPARE(haceCuantoTareaPendiente(0, ahora), QString());
    }

    // Un toque en la barra global deja la pantalla en segundo plano, vuelve al shell y la
    // hoja la lista; tocar su tarjeta la reabre con lo que tenía.
    void unaPantallaSuspendidaSeRetomaConSuEstado() {
        // Both builders are in place before montarNavegador hands the pages to the navigator.
        PantallaConFiltro shell(QStringLiteral("/"));
        PantallaConFiltro perfil(QStringLiteral("/perfil"));
        montarNavegador();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        // Each argument checks something different: idCliente ends up in the key, filtro in the
        // subtitle, and the window pointer must be left out because it can't be stored.
        QVERIFY(nav_->irA(QStringLiteral("/perfil"),
                          QVariantMap{{"idCliente", 15},
                                      {"filtro", "ana"},
                                      {"ventana", QVariant::fromValue(ventana_.get())}}));
        QCOMPARE(etiquetaArriba(), QStringLiteral("ana"));

        // Searched inside the top page because the navigator's wrapper puts a bar into each page.
        auto* tab = nav_->tope()->pagina->findChild<QPushButton*>(QStringLiteral("tabShell0"));
        QVERIFY(tab);
        QVERIFY(tab->isVisible());
        tab->click();
        // Suspending and going back finish after the click returns, so the route is polled.
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/"; }));
        QCOMPARE(servicio_->cantidad(), 1);
        const TareaPendiente t = servicio_->tareas.value().first();
        QCOMPARE(t.tipo, QStringLiteral("ruta_apilada"));
        QCOMPARE(t.claveRecurso, QStringLiteral("/perfil::15"));
        QCOMPARE(t.titulo, QStringLiteral("Perfil"));
        QCOMPARE(t.subtitulo, QStringLiteral("filtro: ana"));
        QVERIFY(!t.args.contains(QStringLiteral("ventana")));
        // Sobrevive a un reinicio: otro servicio lo lee igual del almacén.
        Registro::instancia().quitar<TareasPendientesService>();
        // The removed service must not be reached through the old pointer. The new one loads in
        // its own time, hence the wait for the count.
        servicio_ = &TareasPendientesService::asegurarRegistrado();
        QVERIFY(hastaQue([&] { return servicio_->cantidad() == 1; }));

        reloj_->avanzarMs(90'000);
        auto* hoja = new HojaTareasPendientes(ventana_.get());
        hoja->show();
        // Lets the sheet lay itself out, so the card rectangle used for the click further down is
        // a real one.
        QCoreApplication::processEvents();
        auto* lista = hoja->findChild<QListView*>(QStringLiteral("listaTareasPendientes"));
        QVERIFY(lista);
        QCOMPARE(lista->model()->rowCount(), 1);
        const QModelIndex tarjeta = lista->model()->index(0, 0);
        QCOMPARE(tarjeta.data(Qt::DisplayRole).toString(), QStringLiteral("Perfil"));
        QCOMPARE(tarjeta.data(HojaTareasPendientes::RolSubtitulo).toString(),
                 QStringLiteral("filtro: ana · Hace 1 min"));
        QVERIFY(hoja->findChild<QPushButton*>(QStringLiteral("cerrarTodoPendientes"))->isVisible());

        // Item views take mouse input on their viewport, so the card is hit by coordinates. Its
        // centre avoids the discard zone that laCruzDescartaSinAbrirLaTarjeta clicks.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(tarjeta).center());
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/perfil"; }));
        const QVariantMap args = nav_->argumentos().toMap();
        // The reopened screen gets its saved arguments back plus these two, which tell it that it
        // is being restored and from which task.
        QCOMPARE(args.value(QStringLiteral("restaurarPendiente")).toBool(), true);
        QCOMPARE(args.value(QStringLiteral("idTareaPendiente")).toString(), t.id);
        QCOMPARE(etiquetaArriba(), QStringLiteral("ana"));
        // Retomar no borra el registro: lo quita quien la guarda.
        QCOMPARE(servicio_->cantidad(), 1);
    }

    // La pregunta es una tarjeta pequeña sobre la hoja; al confirmar, la hoja se cierra con sus
    // pantallas. Al cancelar, todo queda como estaba.
    void cerrarTodoPreguntaYCierraLaHoja_data() {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("cierra");
        QTest::newRow("confirmar") << QStringLiteral("confirmar") << true;
        QTest::newRow("cancelar") << QStringLiteral("cancelar") << false;
    }
    void cerrarTodoPreguntaYCierraLaHoja() {
        QFETCH(QString, boton);
        QFETCH(bool, cierra);
        for (int i = 0; i < 3; ++i)
            esperar(servicio_->suspender(generica(QStringLiteral("/perfil"), QString::number(i))));
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(1280, 720);
        ventana_->show();
        // Confirming closes the sheet and may delete it; the QPointer then turns null instead of
        // dangling.
        QPointer<HojaTareasPendientes> hoja = new HojaTareasPendientes(ventana_.get());
        // Opens the sheet and keeps the pending result, which is awaited at the end of the test.
        auto espera = DialogoKit::abrirYEsperar(hoja);
        QTest::mouseClick(hoja->findChild<QPushButton*>(QStringLiteral("cerrarTodoPendientes")),
                          Qt::LeftButton);
        DialogoKit* pregunta = nullptr;
        // The assignment runs again on every retry, until the question appears and the pointer
        // stops being null.
        QTRY_VERIFY((pregunta = preguntaVisible()));
        QVERIFY(!modalVisible());
        QVERIFY(pregunta->findChild<QFrame*>(QStringLiteral("tarjetaDialogo"))->width() <= 420);
        QCOMPARE(pregunta->findChild<TextoLineas*>(QStringLiteral("mensaje"))->texto(),
                 QStringLiteral("¿Cerrar las 3 pantallas en segundo plano? Se perderá el avance guardado."));
        QTest::mouseClick(pregunta->findChild<QPushButton*>(boton), Qt::LeftButton);
        QTRY_VERIFY(!preguntaVisible());
        if (cierra) {
            QTRY_VERIFY(!hoja || !hoja->isVisible());
            QCOMPARE(servicio_->cantidad(), 0);
            // Closing everything writes an empty array, so a later load finds no tasks instead of
            // the old three.
            QCOMPARE(prefs_->texto(TareasPendientesService::prefijoClave + QStringLiteral("0.0")),
                     std::optional<QString>(QStringLiteral("[]")));
        } else {
            // Cancelling leaves no change to wait for, so a short pause gives a mistaken close
            // time to show up.
            QTest::qWait(50);
            QVERIFY(hoja && hoja->isVisible());
            QCOMPARE(servicio_->cantidad(), 3);
            // Closed by hand because the wait below only ends once the sheet has closed.
            hoja->cerrarCon({});
        }
        esperar(std::move(espera));
    }

    // La cruz de una tarjeta pregunta y descarta solo esa, sin retomarla ni cerrar la hoja.
    void laCruzDescartaSinAbrirLaTarjeta() {
        esperar(servicio_->suspender(generica(QStringLiteral("/perfil"), QStringLiteral("a"))));
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(420, 720);
        ventana_->show();
        auto* hoja = new HojaTareasPendientes(ventana_.get());
        // This sheet is shown directly and not through abrirYEsperar, so its size is set here to
        // fill the window.
        hoja->setGeometry(ventana_->rect());
        hoja->show();
        QCoreApplication::processEvents();
        auto* lista = hoja->findChild<QListView*>(QStringLiteral("listaTareasPendientes"));
        const QRect fila = lista->visualRect(lista->model()->index(0, 0));
        // The cross is not a widget: its area is worked out from the row rectangle, and the click
        // goes to the list's viewport.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          HojaTareasPendientes::zonaDescartar(fila).center());
        DialogoKit* pregunta = nullptr;
        QTRY_VERIFY((pregunta = preguntaVisible()));
        QCOMPARE(pregunta->findChild<TextoLineas*>(QStringLiteral("mensaje"))->texto(),
                 QStringLiteral("¿Descartar «Perfil»? Se perderá el avance guardado en segundo plano."));
        QVERIFY(hoja->isVisible());
        QTest::mouseClick(pregunta->findChild<QPushButton*>(QStringLiteral("confirmar")), Qt::LeftButton);
        // With its only task gone, the sheet stays open and switches to the empty notice.
        QTRY_VERIFY(hoja->findChild<QLabel*>(QStringLiteral("sinTareasPendientes")));
        QCOMPARE(servicio_->cantidad(), 0);
        QVERIFY(hoja->isVisible());
        hoja->deleteLater();
    }

    void indicesDePestanaFueraDeRango() {
        // An index below the range falls back to inicio, and one above it gives the same tab as 3,
        // the last of the four.
        QCOMPARE(ShellNavSegura::tabDesdeIndiceSeguro(-2), VentasShellTab::inicio);
        QCOMPARE(ShellNavSegura::tabDesdeIndiceSeguro(7), ShellNavSegura::tabDesdeIndiceSeguro(3));
    }

    void sinRegistrosLaHojaLoDice() {
        ventana_ = std::make_unique<QMainWindow>();
        auto* hoja = new HojaTareasPendientes(ventana_.get());
        hoja->show();
        QCoreApplication::processEvents();
        QVERIFY(hoja->findChild<QLabel*>(QStringLiteral("sinTareasPendientes")));
        // The button still exists with an empty list and is only hidden, so code that looks it up
        // by name still finds it.
        QVERIFY(!hoja->findChild<QPushButton*>(QStringLiteral("cerrarTodoPendientes"))->isVisible());
        hoja->deleteLater();
    }

    void sinSesionOEnLaConsolaNoHayBarra() {
        PantallaConFiltro consola(QStringLiteral("/consola-sistema"));
        PantallaConFiltro shell(QStringLiteral("/"));
        montarNavegador();
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        QVERIFY(debeMostrarBarraNavegacionGlobal());
        nav_->irA(QStringLiteral("/consola-sistema"));
        QVERIFY(!debeMostrarBarraNavegacionGlobal());
        // Back on a route where the bar was shown, so the unregistered shell is the only reason
        // left for it to be hidden.
        nav_->volver();
        GanchosSesion::actuales().shellVentasRegistrado = [] { return false; };
        QVERIFY(!debeMostrarBarraNavegacionGlobal());
    }

private:
    // La pregunta corta de la hoja: una tarjeta, no una página que tape la ventana.
    static DialogoKit* preguntaVisible() {
        // Other visible dialogs may be DialogoKit too, so the object name is what identifies the
        // question. Null means none is showing, which the callers poll for.
        for (QWidget* w : QApplication::allWidgets()) {
            auto* d = qobject_cast<DialogoKit*>(w);
            if (d && d->isVisible() && d->objectName() == u"confirmacionTarjeta") return d;
        }
        return nullptr;
    }
    static PaginaModal* modalVisible() {
        for (QWidget* w : QApplication::allWidgets()) {
            if (auto* m = qobject_cast<PaginaModal*>(w); m && m->isVisible()) return m;
        }
        return nullptr;
    }
    // Builds a window with a page stack and a navigator over it. Any replaced screens should be
    // registered before this call.
    void montarNavegador() {
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        ventana_->resize(800, 600);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        nav_->ponerEnvoltura([](QWidget* p) { return envolverConBarraNavegacionGlobal(p); });
        // Each page carries its own bar, so a route change makes every bar in the stack decide
        // again, including those in covered pages. The raw pila pointer holds because nav_ is
        // dropped before the window.
        nav_->ponerAlCambiarRuta([pila](const QString&, const QString&) {
            for (auto* b : pila->findChildren<BarraNavegacionGlobal*>())
                b->reevaluar();
        });
        ventana_->show();
    }
    // Reads the text of the top screen, or an empty string when that screen is gone or isn't a
    // label. The stack must have at least one entry.
    QString etiquetaArriba() const {
        auto* l = nav_->tope()->pantalla ? qobject_cast<QLabel*>(nav_->tope()->pantalla.data()) : nullptr;
        return l ? l->text() : QString();
    }

    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;
    std::shared_ptr<RelojFalso> reloj_;
    std::unique_ptr<QProperty<int>> tab_;
    // Declared before nav_, so even without cleanup the navigator is destroyed first, while its
    // stack still exists.
    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;
    // Not owned: the registry holds the service, and this pointer has to be refreshed whenever the
    // service is registered again.
    TareasPendientesService* servicio_ = nullptr;
};

NUVRA_PRUEBA(PruebaTareasPendientes)
#include "prueba_tareas_pendientes.moc"
