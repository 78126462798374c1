/*
 * Drives the labels screen end to end in a real window, with a simulated backend answering the
 * catalogue request. Before a test, init registers the services, sets a default catalogue and
 * builds the navigator; a test then changes settings or responses, opens the screen, and acts
 * through clicks and keys or on the controller directly. Results are read both from the
 * controller, which holds the copies per article, and from the widgets that show them. Settings
 * and responses must be in place before the screen opens, because opening it starts the load. Work
 * that finishes on the event loop is awaited with hastaQue or the QTRY macros.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "apoyo/puerta_prueba.h"
#include "core/impresion/canal_impresion.h"
#include "core/offline/offline_cache_repository.h"
#include "core/theme/app_theme.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/zebra_tabla.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/carrito_local_bottom_sheet.h"
#include "modulos/etiquetas/etiquetas_controller.h"
#include "modulos/etiquetas/etiquetas_pantalla.h"
#include "modulos/etiquetas/etiquetas_tabla.h"
#include "modulos/home/home_pantalla.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Ids run from 1 to n, in row order, so row 0 is article 1 with code A-1. Stock is i - 1, which
// leaves article 1 with 0 and article 3 with 2. The tests rely on this fixed link between row, id
// and code.
Json catalogoPantallaJson(int n = 3) {
    Json lista = Json::array();
    for (int i = 1; i <= n; ++i)
        lista.push_back(Json{{"idArticulo", i},
                             {"nombreArticulo", QStringLiteral("Artículo %1").arg(i).toStdString()},
                             {"sku", QStringLiteral("A-%1").arg(i).toStdString()},
                             {"stock", i - 1}});
    return lista;
}

// Se abre al final de cada prueba. Vive hasta la salida.
PuertaPrueba& finDePrueba() {
    // A function-local static gives the channel and cleanup the same gate. It is held by pointer
    // and not deleted, so a suspended job cannot outlive it during static destruction.
    static auto* fin = new PuertaPrueba;
    return *fin;
}

// Un canal que no termina de abrir mientras dura la prueba: el trabajo se queda
// imprimiéndose.
class CanalDetenido : public CanalImpresion {
public:
    // The coroutine suspends here until cleanup opens the gate. enviar and cerrar finish at once,
    // so this is the single point where the channel holds a job back; after it is released nothing
    // else in the channel makes it wait.
    QCoro::Task<> abrir() override {
        auto paso = finDePrueba().paso();
        co_await paso;
    }
    QCoro::Task<> enviar(QByteArray) override { co_return; }
    QCoro::Task<> cerrar() override { co_return; }
};

} // namespace

class PruebaEtiquetasPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Refers to the stacked widget that ventana_ owns, so it has to go first. Being declared after
    // the window, it is also destroyed before it if cleanup has not already reset both.
    std::unique_ptr<Navegador> nav_;

    // Returns null when navigation fails, when the current screen is of another type, or when the
    // catalogue is still empty once the wait ends. It therefore suits only tests that expect
    // articles; servidorCaido navigates by itself because one of its cases ends with an empty
    // catalogue.
    EtiquetasPantalla* abrir(const QVariant& argumentos = {}) {
        if (!nav_->irA(QStringLiteral("/etiquetas"), argumentos)) return nullptr;
        auto* p = qobject_cast<EtiquetasPantalla*>(nav_->pantallaActual());
        if (!p || !hastaQue([] { return !buscar<EtiquetasController>().catalogo.value().isEmpty(); }))
            return nullptr;
        QCoreApplication::processEvents();
        return p;
    }
    // findChild gives null when no descendant has both this type and this object name. The names
    // used by the tests are thus a contract with the screen: renaming a widget there means
    // renaming it here.
    template <class T> T* w(QWidget* p, const char* nombre) {
        return p->findChild<T*>(QString::fromLatin1(nombre));
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AppSettingsService>();
        r.crear<ApiArticuloService>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        // Default answer with three articles. A test that needs another catalogue, or a failure,
        // calls responder again for the same route before it opens the screen.
        backend_->responder("GET", "/articulos", 200, catalogoPantallaJson());
        // The call is static and comes before the screen exists, since the remembered catalogue
        // does not belong to one controller. Without it, a test could begin with the articles
        // loaded by an earlier one, and the row counts would depend on the order of the tests.
        EtiquetasController::olvidarCatalogoEnMemoria();
        ventana_ = abrirVentanaPrueba(1280, 800);
        auto* pila = new QStackedWidget;
        // The window takes ownership of the stack, which is why the raw pointer is not deleted
        // anywhere. The navigator just borrows it.
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
    }
    void cleanup() {
        // The order matters: the gate opens first so that a job held in CanalDetenido can resume,
        // then the navigator goes before the window whose stack it uses. The backend is dismantled
        // once no screen is left.
        finDePrueba().abrir();
        nav_.reset();
        ventana_.reset();
        desmontarBackend();
        // El trabajo detenido termina ahora, con su cola ya cerrada.
        QTest::qWait(0);
    }

    // La tarjeta "Etiquetas" del inicio abre la pantalla sin copias puestas.
    void laTarjetaDelInicioAbreLaPantalla() {
        // Stays empty if no card has that title, so a missing card fails the comparison below
        // instead of passing unnoticed.
        QString destino;
        for (const auto& t :
             HomePantalla::tarjetasPara(AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR")), 0, 0))
            if (t.titulo == QLatin1String("Etiquetas")) destino = t.destino;
        QCOMPARE(destino, QStringLiteral("/etiquetas"));
        auto* p = abrir();
        QVERIFY(p);
        QCOMPARE(buscar<EtiquetasController>().marcadas(), 0);
        QCOMPARE(p->tabla()->filtro()->rowCount(), 3);
        // Sin nada marcado los botones no responden, pero Ctrl+P sí.
        QVERIFY(!w<QPushButton>(p, "imprimirTabla")->isEnabled());
        // The number in the button is the sum of copies, not the count of marked articles: 3 and 4
        // copies in desdeElCarrito give 7.
        QCOMPARE(w<QPushButton>(p, "imprimirTabla")->text(), QStringLiteral("Imprimir tabla (0)"));
        QVERIFY(!w<QToolButton>(p, "vistaPrevia")->isEnabled());
        QVERIFY(!w<QToolButton>(p, "limpiarCantidades")->isEnabled());
        auto* busqueda = w<QLineEdit>(p, "busquedaEtiquetas");
        // Focus reaches a widget only in the active window, so activation comes before setFocus.
        // The shortcut is then sent to the search field, which proves that it also works while the
        // user is typing there.
        ventana_->activateWindow();
        busqueda->setFocus();
        QTest::keyClick(busqueda, Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(mensajeDelAviso(),
                     QStringLiteral("Indica cuántas etiquetas en la columna Etiquetas (mayor a 0)"));
    }

    // Desde la búsqueda, como en una caja: ↑/↓ marcan una fila y Enter le suma una etiqueta,
    // como un escaneo; sin flechas, un código exacto con Enter suma el suyo.
    void busquedaConElTeclado() {
        auto* p = abrir();
        QVERIFY(p);
        auto& c = buscar<EtiquetasController>();
        QTRY_COMPARE(p->tabla()->filtro()->rowCount(), 3);
        auto* busqueda = w<QLineEdit>(p, "busquedaEtiquetas");
        ventana_->activateWindow();
        busqueda->setFocus();
        QTRY_VERIFY(busqueda->hasFocus());
        // The first Down marks row 0 and the second row 1, which is article 2. Focus has to remain
        // in the field all along, because the code typed afterwards goes to the same widget.
        QTest::keyClick(busqueda, Qt::Key_Down);
        QTest::keyClick(busqueda, Qt::Key_Down);
        QVERIFY(busqueda->hasFocus());
        QTest::keyClick(busqueda, Qt::Key_Return);
        QCOMPARE(c.copiasDe(2), 1);
        QCOMPARE(c.copiasDe(1), 0);
        // After the arrows, typing a code must win over the row marked earlier: Enter adds one to
        // article 3, and article 2 stays at 1 instead of rising to 2.
        QTest::keyClicks(busqueda, QStringLiteral("A-3"));
        QTest::keyClick(busqueda, Qt::Key_Return);
        QCOMPARE(c.copiasDe(3), 1);
        QCOMPARE(c.copiasDe(2), 1);
    }

    // La acción de etiquetas del carrito: las dos filas con sus cantidades.
    void desdeElCarrito() {
        QList<CarritoArticuloResumen> filas;
        // The cart gets articles 1 and 2 with quantities 3 and 4 (i + 2). The third article of the
        // catalogue is left out on purpose: the table must then show 2 rows, not 3, and the button
        // must total 7.
        for (int i = 1; i <= 2; ++i) {
            CarritoArticuloResumen f;
            f.articulo = ArticuloListaItem::fromJson(catalogoPantallaJson()[i - 1]);
            f.cantidadVenta = i + 2;
            filas << f;
        }
        auto* p =
            abrir(QVariantMap{{QStringLiteral("etiquetas"),
                               QVariant::fromValue(CarritoLocalBottomSheet::etiquetasDesdeFilas(filas))}});
        QVERIFY(p);
        auto& c = buscar<EtiquetasController>();
        QCOMPARE(c.copiasDe(1), 3);
        QCOMPARE(c.copiasDe(2), 4);
        QVERIFY(c.extras.value().isEmpty());
        QTRY_COMPARE(p->tabla()->filtro()->rowCount(), 2);
        QCOMPARE(w<QPushButton>(p, "imprimirTabla")->text(), QStringLiteral("Imprimir tabla (7)"));
    }

    void sinImpresoraLlevaALosAjustes() {
        // The type is set to RED with no network destination filled in, and this happens before
        // the screen opens so that its first reading of the settings already sees it.
        buscar<AppSettingsService>().configEtiquetas =
            ConfigImpresoraEtiquetas{}.copyWith([](auto& x) { x.tipo = QStringLiteral("RED"); });
        auto* p = abrir();
        QVERIFY(p);
        QTRY_COMPARE(w<QPushButton>(p, "chipDestino")->text(),
                     QStringLiteral("Falta configurar la impresora de etiquetas"));
        // Copies are needed first because the button is disabled at zero; without them the click
        // would do nothing and no notice would appear.
        buscar<EtiquetasController>().fijarCopias(1, 2);
        QTRY_VERIFY(w<QPushButton>(p, "imprimirTabla")->isEnabled());
        w<QPushButton>(p, "imprimirTabla")->click();
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("Configura la impresora de etiquetas para imprimir"));
    }

    // Sin servidor: la caché del equipo se muestra con su aviso; sin nada que mostrar, el
    // error y "Reintentar".
    void servidorCaido_data() {
        QTest::addColumn<bool>("conCache");
        QTest::newRow("con caché") << true;
        QTest::newRow("sin caché") << false;
    }
    void servidorCaido() {
        QFETCH(bool, conCache);
        // The offline database and its repositories must exist before the controller does, and the
        // save below is awaited, so the cached articles are already there when the load fails.
        abrirBaseOffline();
        registrarRepositoriosOffline();
        if (conCache) {
            QList<Json> guardados;
            // Two articles are cached while the server offers three, so the row count alone tells
            // where the rows on screen came from.
            for (const auto& j : catalogoPantallaJson(2))
                guardados << j;
            esperar(buscar<OfflineCacheRepository>().upsertArticulosServidor(guardados));
        }
        backend_->responder("GET", "/articulos", 500, Json{{"mensaje", "caído"}});
        QVERIFY(nav_->irA(QStringLiteral("/etiquetas")));
        auto* p = qobject_cast<EtiquetasPantalla*>(nav_->pantallaActual());
        QVERIFY(p);
        auto& c = buscar<EtiquetasController>();
        // Both flags have to be down before looking at the widgets: the load may have shown cached
        // rows while the request to the server was still under way.
        QVERIFY(hastaQue([&] { return !c.cargando.value() && !c.actualizando.value(); }));
        QCoreApplication::processEvents();
        auto* aviso = w<QLabel>(p, "avisoSinConexion");
        auto* reintentar = w<QPushButton>(p, "reintentarCatalogo");
        QVERIFY(aviso && reintentar);
        QCOMPARE(aviso->isVisible(), conCache);
        QCOMPARE(reintentar->isVisible(), !conCache);
        QCOMPARE(p->tabla()->isVisible(), conCache);
        if (conCache) {
            QCOMPARE(aviso->text(), QStringLiteral("Sin conexión: se muestra el catálogo guardado"));
            QCOMPARE(p->tabla()->filtro()->rowCount(), 2);
        } else {
            QCOMPARE(w<QLabel>(p, "textoErrorCarga")->text(), QStringLiteral("No se pudo cargar el catálogo"));
            // The server recovers after the error was shown. The click on retry must fetch the
            // catalogue again and bring the hidden table back, now with the three articles.
            backend_->responder("GET", "/articulos", 200, catalogoPantallaJson());
            reintentar->click();
            QTRY_COMPARE(p->tabla()->filtro()->rowCount(), 3);
            QTRY_VERIFY(p->tabla()->isVisible());
        }
    }

    // La vista previa de 25 marcadas muestra solo las primeras 20, una página cada una.
    void vistaPreviaDeVeinte() {
        backend_->responder("GET", "/articulos", 200, catalogoPantallaJson(25));
        auto* p = abrir();
        QVERIFY(p);
        auto& c = buscar<EtiquetasController>();
        // 25 articles with 2 copies each make 50 labels, yet the preview must hold 20 pages: it
        // takes one page per article, whatever its copies, and stops at the twentieth.
        for (qint64 id = 1; id <= 25; ++id)
            c.fijarCopias(id, 2);
        QTRY_VERIFY(w<QToolButton>(p, "vistaPrevia")->isEnabled());
        w<QToolButton>(p, "vistaPrevia")->click();
        QVERIFY(hastaQue([] { return DialogoKit::tope() != nullptr; }));
        auto* d = DialogoKit::tope();
        QCOMPARE(d->objectName(), QStringLiteral("vistaPreviaEtiquetas"));
        // The pages appear some time after the dialog does, so their labels are counted until
        // there are exactly 20, with a longer limit than the default because each page has to be
        // drawn.
        QVERIFY(hastaQue([d] { return d->findChildren<QLabel*>(QStringLiteral("paginaVistaPrevia")).size() == 20; },
                         20000));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("tituloVistaPrevia"))->text(), QStringLiteral("Vista previa"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("subtituloVistaPrevia"))->text(), QStringLiteral("50 x 25 mm"));
        // Nada se imprime ni se encola.
        QVERIFY(!c.trabajo.value());
        d->cerrarCon({});
    }

    // La vista previa avisa de un código de barras que no cabe legible en la etiqueta (y se
    // imprime solo su texto), y de uno con letras fuera de ASCII, que se pinta pero algunos
    // lectores leen como otro; cada aviso solo con su caso.
    void previaAvisaDelCodigo_data() {
        // "aviso" and "sinAviso" hold object names of labels: the one that must appear with
        // "texto", and the one that must be absent in that same case.
        QTest::addColumn<QString>("tamano");
        QTest::addColumn<QString>("barras");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("sinAviso");
        QTest::newRow("no cabe") << "30x20"
                                 << "7501031311309"
                                 << "avisoCodigoBarrasVistaPrevia"
                                 << QStringLiteral(u"El código de barras no cabe legible en 30 x 20 mm y se imprime "
                                                   u"solo su texto: 7501031311309")
                                 << "avisoLetrasCodigoVistaPrevia";
        // The larger size is deliberate: the code has to fit here, so that its letters are the
        // sole cause for a notice and the other label can be required not to exist.
        QTest::newRow("con acentos") << "50x25" << QStringLiteral(u"VÁLVULA-ÑÜ") << "avisoLetrasCodigoVistaPrevia"
                                     << QStringLiteral(u"El código VÁLVULA-ÑÜ lleva letras que algunos lectores no leen")
                                     << "avisoCodigoBarrasVistaPrevia";
    }
    void previaAvisaDelCodigo() {
        QFETCH(QString, tamano);
        QFETCH(QString, barras);
        QFETCH(QString, aviso);
        QFETCH(QString, texto);
        QFETCH(QString, sinAviso);
        // The barcode option must be on, since with it off no code is reported as not fitting. As
        // an example of the limit, 13 digits take 123 modules in Code 128: 50x25 gives them one
        // whole printer dot per module, while 40x25 already gives 0, and 30x20 is smaller still.
        buscar<AppSettingsService>().configEtiquetas = ConfigImpresoraEtiquetas{}.conTamano(tamano).copyWith(
            [](auto& x) { x.incluirCodigoBarras = true; });
        Json lista = catalogoPantallaJson(2);
        lista[0]["codigoBarras"] = barras.toStdString();
        // A short ASCII code that fits even in 30x20, so the second article triggers neither
        // notice. The expected text can then name the first code alone, while both articles still
        // get their page.
        lista[1]["codigoBarras"] = "99";
        backend_->responder("GET", "/articulos", 200, lista);
        auto* p = abrir();
        QVERIFY(p);
        auto& c = buscar<EtiquetasController>();
        c.fijarCopias(1, 1);
        c.fijarCopias(2, 1);
        QTRY_VERIFY(w<QToolButton>(p, "vistaPrevia")->isEnabled());
        w<QToolButton>(p, "vistaPrevia")->click();
        QVERIFY(hastaQue([] { return DialogoKit::tope() != nullptr; }));
        auto* d = DialogoKit::tope();
        auto* etiqueta = d->findChild<QLabel*>(aviso);
        QVERIFY(etiqueta);
        QCOMPARE(etiqueta->text(), texto);
        // The other notice must not have been created at all; a hidden label would still be found
        // and fail the test.
        QVERIFY(!d->findChild<QLabel*>(sinAviso));
        QVERIFY(hastaQue([d] { return d->findChildren<QLabel*>(QStringLiteral("paginaVistaPrevia")).size() == 2; },
                         20000));
        d->cerrarCon({});
    }

    // 767 es teléfono y 768 escritorio, cada uno con su alto de fila.
    void anchoDelTelefono_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("movil");
        QTest::newRow("767") << 767 << true;
        QTest::newRow("768") << 768 << false;
    }
    void anchoDelTelefono() {
        QFETCH(int, ancho);
        QFETCH(bool, movil);
        // Opening the screen serves here to load the catalogue and create the controller. The
        // table under test is a separate top-level widget over that controller, so its width can
        // be exactly 767 or 768 without the window's layout taking part.
        QVERIFY(abrir());
        EtiquetasTabla tabla(buscar<EtiquetasController>());
        tabla.resize(ancho, 500);
        tabla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabla));
        QCOMPARE(tabla.esMovil(), movil);
        QCOMPARE(tabla.lista()->isVisible(), movil);
        QCOMPARE(tabla.vista()->isVisible(), !movil);
        const QModelIndex i = tabla.filtro()->index(0, 0);
        QCOMPARE(movil ? tabla.lista()->visualRect(i).height() : tabla.vista()->rowHeight(0),
                 movil ? EtiquetasTabla::altoFilaMovil : EtiquetasTabla::altoFilaEscritorio);
    }

    // Al angostarse la ventana hasta el teléfono, cada fila mide lo que la lista (el stock y
    // las copias quedan a la vista) y los dos botones de imprimir muestran su texto entero.
    void enElTelefonoTodoCabe() {
        auto* p = abrir();
        QVERIFY(p);
        // 500 is the maximum per article, so two of them give a total of 1000 and a four-digit
        // button text, a demanding case for the narrow width.
        buscar<EtiquetasController>().fijarCopias(1, 500);
        buscar<EtiquetasController>().fijarCopias(2, 500);
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        ventana_->resize(420, 800);
        auto* lista = p->tabla()->lista();
        QTRY_VERIFY(lista->isVisible());
        QTRY_COMPARE(lista->visualRect(p->tabla()->filtro()->index(0, 0)).width(), lista->viewport()->width());
        QTRY_COMPARE(w<QPushButton>(p, "imprimirTabla")->text(), QStringLiteral("Imprimir tabla (1000)"));
        for (const char* nombre : {"imprimirActual", "imprimirTabla"}) {
            auto* b = w<QPushButton>(p, nombre);
            // A button narrower than its size hint would cut its text. The wait allows the layout
            // to settle after the resize.
            QTRY_VERIFY2(b->width() >= b->sizeHint().width(), nombre);
        }
        ventana_->resize(1280, 800);
        // An equal y means that both buttons share one row again, so the narrow arrangement is
        // undone when the window widens.
        QTRY_COMPARE(w<QPushButton>(p, "imprimirActual")->y(), w<QPushButton>(p, "imprimirTabla")->y());
    }

    // La celda de copias del escritorio: lo tecleado se guarda entre 0 y 500, Enter pasa a la
    // fila siguiente (en la última se queda) y una lectura no pisa lo que se escribe.
    void celdaDeCopias() {
        auto* p = abrir();
        QVERIFY(p);
        auto& c = buscar<EtiquetasController>();
        auto* vista = p->tabla()->vista();
        QVERIFY(vista->isVisible());
        ventana_->activateWindow();
        // Asks for the focused widget at each call instead of keeping a pointer, because Enter
        // moves the focus to the editor of another row. It gives null while something other than a
        // line edit has the focus, hence the checks before use.
        auto editor = [&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };
        p->tabla()->editarCopias(0);
        QTRY_VERIFY(editor() && editor()->objectName() == QLatin1String("editorCopias"));
        QCOMPARE(c.seleccionado.value(), std::optional<qint64>(1));
        QTest::keyClicks(editor(), QStringLiteral("999"));
        // The limit is not applied while typing: the editor keeps 999 and the value becomes 500
        // when Enter stores it.
        QCOMPARE(editor()->text(), QStringLiteral("999"));
        QTest::keyClick(editor(), Qt::Key_Return);
        QCOMPARE(c.copiasDe(1), 500);
        QCOMPARE(vista->model()->index(0, EtiquetasModelo::etiquetas).data().toString(), QStringLiteral("500"));
        // Ya en la segunda fila.
        QTRY_COMPARE(vista->currentIndex().row(), 1);
        QTRY_VERIFY(editor() && editor()->objectName() == QLatin1String("editorCopias"));
        QCOMPARE(c.seleccionado.value(), std::optional<qint64>(2));
        QTest::keyClicks(editor(), QStringLiteral("7"));
        // Una lectura del mismo artículo mientras se escribe.
        c.sumar(2, 1);
        QCoreApplication::processEvents();
        QCOMPARE(editor()->text(), QStringLiteral("7"));
        QTest::keyClick(editor(), Qt::Key_Return);
        // The typed number replaces the count and is not added to it: the reading had left 1, and
        // Enter stores 7, not 8.
        QCOMPARE(c.copiasDe(2), 7);
        QTRY_COMPARE(vista->currentIndex().row(), 2);
        // En la última fila Enter guarda y el foco se queda.
        QTRY_VERIFY(editor() && editor()->objectName() == QLatin1String("editorCopias"));
        // Kept to check that Enter on the last row leaves this same editor focused, rather than a
        // new one opened over the same cell.
        QLineEdit* ultimo = editor();
        QTest::keyClicks(ultimo, QStringLiteral("3"));
        QTest::keyClick(ultimo, Qt::Key_Return);
        QCOMPARE(c.copiasDe(3), 3);
        QCoreApplication::processEvents();
        QCOMPARE(editor(), ultimo);
        QCOMPARE(vista->currentIndex().row(), 2);
        // "0" o dejarla vacía quitan la cuenta y la celda queda vacía.
        ultimo->setText(QStringLiteral("0"));
        QTest::keyClick(ultimo, Qt::Key_Return);
        QCOMPARE(c.copiasDe(3), 0);
        QCOMPARE(ultimo->text(), QString());
        p->tabla()->editarCopias(0);
        // Waiting for an editor other than the last row's makes sure that the clear below acts on
        // article 1, which still had 500.
        QTRY_VERIFY(editor() && editor() != ultimo);
        editor()->clear();
        // Salir de la celda también guarda.
        p->tabla()->editarCopias(1);
        QCOMPARE(c.copiasDe(1), 0);
        QCOMPARE(vista->model()->index(0, EtiquetasModelo::etiquetas).data().toString(), QString());
    }

    // En el teléfono: menos apagado en 0, más en 500, y la cuenta abre el diálogo "Etiquetas".
    void filaDelTelefono() {
        QVERIFY(abrir());
        auto& c = buscar<EtiquetasController>();
        EtiquetasTabla tabla(c);
        tabla.resize(420, 500);
        tabla.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabla));
        auto* lista = tabla.lista();
        const QRect fila(0, 0, lista->viewport()->width(), EtiquetasTabla::altoFilaMovil);
        // Repeats by hand where the row draws its copies control: 108 x 32, 28 below the top and 8
        // from the right edge. The + 1 is there because QRect::right() is inclusive. With a
        // viewport 420 wide, fila.right() is 419, the control spans 304 to 411, and the taps land
        // at x 320 and 395. A change in that drawing has to be carried over here.
        const QRect control(fila.right() - 8 - 108 + 1, fila.top() + 28, 108, 32);
        const QPoint menos(control.left() + 16, control.center().y());
        const QPoint mas(control.right() - 16, control.center().y());
        // Entre dos toques la lista rehace su disposición, como entre dos toques de verdad.
        auto tocar = [lista](QPoint punto) {
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, punto);
            QTest::qWait(20);
        };
        // At 0 the minus does nothing; the count must not go negative. The same limit is tried at
        // the other end with 500 and the plus.
        tocar(menos);
        QCOMPARE(c.copiasDe(1), 0);
        tocar(mas);
        QCOMPARE(c.copiasDe(1), 1);
        tocar(menos);
        QCOMPARE(c.copiasDe(1), 0);
        c.fijarCopias(1, 500);
        tocar(mas);
        QCOMPARE(c.copiasDe(1), 500);
        tocar(menos);
        QCOMPARE(c.copiasDe(1), 499);
        // La fila tocada fuera del control se selecciona.
        tocar(QPoint(20, EtiquetasTabla::altoFilaMovil + 10));
        QCOMPARE(c.seleccionado.value(), std::optional<qint64>(2));
        // La cuenta: el diálogo empieza con lo que hay; Enter guarda lo tecleado.
        tocar(control.center());
        QVERIFY(hastaQue([] { return DialogoKit::tope() != nullptr; }));
        auto* campo = DialogoKit::tope()->findChild<QLineEdit*>(QStringLiteral("campoCopiasEtiquetas"));
        QVERIFY(campo);
        QCOMPARE(campo->text(), QStringLiteral("499"));
        // Article 2 was selected just before, so this shows that tapping the count selects its row
        // as well as opening the dialog.
        QCOMPARE(c.seleccionado.value(), std::optional<qint64>(1));
        campo->setText(QStringLiteral("12"));
        QTest::keyClick(campo, Qt::Key_Return);
        QTRY_COMPARE(c.copiasDe(1), 12);
        QVERIFY(hastaQue([] { return DialogoKit::tope() == nullptr; }));
    }

    // La fila seleccionada con el contenedor primario; las demás alternan desde el contenedor
    // bajo en la fila 0.
    void coloresDeFila() {
        QVERIFY(abrir());
        auto& c = buscar<EtiquetasController>();
        EtiquetasTabla tabla(c);
        const auto& colores = AppTheme::actual().colores;
        // Article 2 is row 1. Its neighbours keep the colour of their own position, so selecting a
        // row does not shift the alternation; once article 1 is selected, row 1 goes back to its
        // plain colour.
        c.seleccionar(2);
        QCOMPARE(tabla.colorFila(0), colores.surfaceContainerLow);
        QCOMPARE(tabla.colorFila(1), colores.primaryContainer);
        QCOMPARE(tabla.colorFila(2), colores.surfaceContainerLow);
        c.seleccionar(1);
        QCOMPARE(tabla.colorFila(0), colores.primaryContainer);
        QCOMPARE(tabla.colorFila(1), colores.surface);
        QCOMPARE(colorZebraTabla(colores, 1), colores.surface);
    }

    void elAvanceSigueAlTrabajo() {
        auto* p = abrir();
        QVERIFY(p);
        auto& cola = ColaImpresionService::compartida();
        // Three payloads stand for three articles. The channel never finishes opening during the
        // test, so none is sent and the progress stays at 1 of 3 long enough to be read.
        auto t = cola.encolar({"a", "b", "c"}, std::make_unique<CanalDetenido>(),
                              QStringLiteral("Etiquetas red"), QStringLiteral("etiquetas"), QByteArray());
        buscar<EtiquetasController>().seguirTrabajo(t, 3);
        QTRY_COMPARE(w<QLabel>(p, "textoProgreso")->text(), QStringLiteral("Imprimiendo artículo 1 de 3"));
        QVERIFY(w<QPushButton>(p, "cancelarImpresion")->isVisible());
        // The job is suspended inside the channel's opening and cannot end yet, which keeps the
        // intermediate state visible: the text says it is cancelling and the button no longer
        // accepts a second click. The job gets to finish in cleanup.
        w<QPushButton>(p, "cancelarImpresion")->click();
        QTRY_COMPARE(w<QLabel>(p, "textoProgreso")->text(), QStringLiteral("Cancelando…"));
        QVERIFY(!w<QPushButton>(p, "cancelarImpresion")->isEnabled());
    }
};

NUVRA_PRUEBA(PruebaEtiquetasPantalla)
#include "prueba_etiquetas_pantalla.moc"
