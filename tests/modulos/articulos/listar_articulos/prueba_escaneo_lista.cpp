/*
 * Drives a ListarArticulosController against a fake backend and a Navegador in a shown window, and
 * checks where a scanned code leads: the detail page, a search, or the not-found dialog.
 * resolverCon sets what the scan endpoint answers, and the outcome is read from the current route,
 * the page requests received and the dialogs found by object name. Flows that pause on a page or a
 * dialog run as coroutines that raise a bool at the end, because the test itself has to go back or
 * click before they can finish. The create form, the picker between several articles and the
 * no-matches notice are checked too.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/ui/app_banner.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/crear_articulo_desde_busqueda.h"
#include "modulos/articulos/dialogos_resultado_escaneo.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Una pantalla de muestra en una ruta que todavía no tiene la suya; al terminar vuelve la
// que había.
class PantallaMuestraRuta {
public:
    // The parameter is moved into ruta_, so the body must use ruta_: ruta is already empty by
    // then.
    explicit PantallaMuestraRuta(QString ruta)
        : ruta_(std::move(ruta)) {
        // The swap returns the attachment that was there, and the destructor puts it back. Two
        // samples for the same route must therefore end in reverse order of creation, as locals
        // do.
        previo_ = AppPages::reemplazarAdjunto(
            ruta_, AppPages::Adjunto{[] { return new QLabel(QStringLiteral("muestra")); }, {}});
    }
    ~PantallaMuestraRuta() { AppPages::reemplazarAdjunto(ruta_, std::move(previo_)); }

private:
    QString ruta_;
    AppPages::Adjunto previo_;
};

// Barcode, stock and price are left out, so a test that needs them sets them on the parsed
// ArticuloListaItem.
Json articuloJson(qint64 id, const std::string& nombre, const std::string& sku) {
    return Json{{"idArticulo", id}, {"nombre", nombre}, {"sku", sku}};
}

// Gives an empty string both when there is no banner and when the banner has no title child, so a
// comparison with the expected title fails instead of dereferencing null.
QString tituloBanner() {
    auto* b = AppBanner::actual();
    auto* t = b ? b->findChild<TextoLineas*>(QStringLiteral("tituloBanner")) : nullptr;
    return t ? t->texto() : QString();
}

} // namespace

class PruebaEscaneoLista : public QObject, protected MontajeCliente {
    Q_OBJECT

    void capacidades(const QString& rol) {
        // The permission list is empty, so whatever right the controller finds comes from the role
        // alone.
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", rol.toStdString()}, {"permisos", Json::array()}});
    }

    // ancho is a parameter because the form test depends on it; init uses 1100, and that test
    // calls this again with 767 or 768.
    void montarVentana(int ancho) {
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        ventana_->resize(ancho, 600);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        ventana_->show();
        // Children count as visible only once the window is shown, and dialogo() relies on
        // isVisible.
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
        nav_->reemplazarTodoCon(QStringLiteral("/listar-articulos"));
        c_->fijarContextoVista(ventana_.get());
    }

    // via tells how the match was made and articulos what was found; the controller's choice
    // between detail, search and dialog is tested by varying the two.
    void resolverCon(const std::string& via, const Json& articulos) {
        backend_->responder("GET", "/articulos/resolver-escaneo", 200,
                            Json{{"via", via}, {"articulos", articulos}});
    }

    // Las páginas pedidas (sin la descarga del catálogo con que se busca en el equipo).
    QList<PeticionRecibida> paginas() const {
        QList<PeticionRecibida> r;
        for (const auto& p : backend_->peticiones("GET", "/articulos"))
            if (p.tieneParametro("pagina")) r << p;
        return r;
    }
    // Reads the q parameter of the latest page request; it is empty when no page has been
    // requested yet.
    QString ultimaBusqueda() const {
        const auto pedidas = paginas();
        return pedidas.isEmpty() ? QString() : pedidas.last().parametro("q");
    }

    // Dialogs are opened by a coroutine, so the lookup is repeated until one with that object name
    // is visible. Null comes back if no child of that type and name was there at the last look.
    template <class T> T* dialogo(const char* nombre) {
        T* d = nullptr;
        hastaQue([&] {
            d = ventana_->findChild<T*>(QString::fromLatin1(nombre));
            return d && d->isVisible();
        });
        return d;
    }

private Q_SLOTS:
    // The default answer for the list is an empty page, enough for any reload to finish: these
    // tests look at the requests sent, not at the rows. A test that scans replaces just the answer
    // of the scan endpoint.
    void init() {
        montarBackend();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        backend_->responder("GET", "/articulos", 200,
                            Json{{"items", Json::array()}, {"total", 0}, {"totalPaginas", 1}});
        c_ = std::make_unique<ListarArticulosController>();
        // Has to be in place before montarVentana, which navigates to this same route.
        lista_.emplace(QStringLiteral("/listar-articulos"));
        montarVentana(1100);
    }
    void cleanup() {
        // A load still running would reach for the controller and the backend that are about to
        // go, so its end is awaited first. After that nav_ goes before ventana_, since it was
        // built on the stack the window owns, and the backend goes last.
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso(); }));
        AppBanner::cerrarActual();
        nav_.reset();
        ventana_.reset();
        lista_.reset();
        c_.reset();
        desmontarBackend();
    }

    // Uno exacto por SKU: busca ese SKU, abre su detalle y, si vuelve cambiado, recarga.
    void unoExactoAbreSuDetalle() {
        PantallaMuestraRuta detalle(QStringLiteral("/detalle-articulo"));
        // The SKU comes with spaces and differs from the scanned "  tal1 ". Expecting "TAL-1"
        // below proves that the search uses the article's own SKU, trimmed, and not the text that
        // was read.
        resolverCon("clave", Json::array({articuloJson(7, "Taladro", " TAL-1 ")}));
        bool termino = false;
        // The lambda captures nothing and takes pointers as parameters: the closure is a temporary
        // that dies at the end of this statement, while parameters live in the coroutine frame
        // until it ends. Capturing c_ or termino here would leave the suspended coroutine with
        // dangling captures.
        [](ListarArticulosController* c, bool* fin) -> QCoro::Task<> {
            auto tarea = c->procesarEscaneo(QStringLiteral("  tal1 "));
            co_await std::move(tarea);
            *fin = true;
        }(c_.get(), &termino);
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/detalle-articulo"; }));
        QCOMPARE(nav_->argumentos().toMap().value("articulo").value<ArticuloListaItem>().idArticulo,
                 qint64(7));
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso(); }));
        QCOMPARE(ultimaBusqueda(), QStringLiteral("TAL-1"));
        QCOMPARE(c_->textoBuscador.value(), QStringLiteral("TAL-1"));
        // The detail is still open, so the scan must still be waiting for its result.
        QVERIFY(!termino);
        const int antes = paginas().size();
        // Returning true means the article changed. The count is taken just before, so exactly one
        // more page request has to come from the return and not from the search.
        nav_->volver(true);
        QVERIFY(hastaQue([&] { return termino; }));
        QCOMPARE(paginas().size(), antes + 1);
    }

    // Con la pantalla de detalle de verdad: el artículo escaneado se ve en ella y al volver
    // la espera termina.
    void elDetalleDeVerdadMuestraElEscaneado() {
        // The SKU is empty and the match is by barcode, so the detail has to open without any SKU
        // to lean on.
        resolverCon("barras", Json::array({articuloJson(7, "Taladro", "")}));
        bool termino = false;
        [](ListarArticulosController* c, bool* fin) -> QCoro::Task<> {
            auto tarea = c->procesarEscaneo(QStringLiteral("750100"));
            co_await std::move(tarea);
            *fin = true;
        }(c_.get(), &termino);
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/detalle-articulo"; }));
        QVERIFY(nav_->pantallaActual());
        QCOMPARE(nav_->pantallaActual()->objectName(), QStringLiteral("detalleArticuloPantalla"));
        QLabel* nombre = nullptr;
        // The label may appear after the route has changed, so it is looked up on each try and
        // kept in nombre for the comparison that follows.
        QVERIFY(hastaQue([&] {
            return (nombre = nav_->pantallaActual()->findChild<QLabel*>(QStringLiteral("nombreDetalleArticulo")));
        }));
        QCOMPARE(nombre->text(), QStringLiteral("Taladro"));
        // Goes back with no result at all, unlike the sample page above; the scan has to end in
        // this case as well.
        nav_->volver();
        QVERIFY(hastaQue([&] { return termino; }));
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/listar-articulos"));
    }

    // The codes have the form name|key. "Cable|UTP-1" with two matches searches "UTP-1", and
    // "Cable rojo|ZZ 9" matched by name searches "Cable rojo" even though there is a single
    // article. In "Cable|N/A" the key counts as absent, so the whole text is searched.
    void variosOPorNombreBuscan_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("via");
        QTest::addColumn<int>("cuantos");
        QTest::addColumn<QString>("buscado");
        QTest::newRow("varios por clave: la clave") << "Cable|UTP-1"
                                                    << "qr" << 2 << "UTP-1";
        QTest::newRow("uno por nombre no es exacto: el nombre") << "Cable rojo|ZZ 9"
                                                                << "nombre" << 1 << "Cable rojo";
        QTest::newRow("sin la parte: todo el texto") << "Cable|N/A"
                                                     << "clave" << 2 << "Cable|N/A";
    }
    void variosOPorNombreBuscan() {
        QFETCH(QString, codigo);
        QFETCH(QString, via);
        QFETCH(int, cuantos);
        QFETCH(QString, buscado);
        // The SKUs are C-0, C-1 and so on, none equal to an expected search, so the searched text
        // can come only from the scanned code.
        Json lista = Json::array();
        for (int i = 0; i < cuantos; ++i)
            lista.push_back(articuloJson(10 + i, "Cable", "C-" + std::to_string(i)));
        resolverCon(via.toStdString(), lista);
        esperar(c_->procesarEscaneo(codigo));
        // Exactly one page request is accepted; a search sent twice would fail here.
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso() && paginas().size() == 1; }));
        QCOMPARE(ultimaBusqueda(), buscado);
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/listar-articulos"));
    }

    // Un 401 pasa: el código queda en el buscador.
    void sinSesionElCodigoSeBusca() {
        backend_->responder("GET", "/articulos/resolver-escaneo", 401, Json{{"mensaje", "token"}});
        // Here esperar can wait for the whole task, because this path opens no page or dialog that
        // needs an answer.
        esperar(c_->procesarEscaneo(QStringLiteral("AB-77")));
        QVERIFY(hastaQue([&] { return !c_->cargaEnCurso() && paginas().size() == 1; }));
        QCOMPARE(ultimaBusqueda(), QStringLiteral("AB-77"));
    }

    // Sin artículo: sin derecho de alta el diálogo solo ofrece cerrar; con él, "Dar de alta"
    // abre el formulario como página (sin su diálogo aún) con el código prellenado.
    void sinArticuloOfreceElAlta_data() {
        QTest::addColumn<QString>("rol");
        QTest::newRow("vendedor") << "VENDEDOR";
        QTest::newRow("administrador") << "ADMINISTRADOR";
    }
    void sinArticuloOfreceElAlta() {
        QFETCH(QString, rol);
        capacidades(rol);
        PantallaMuestraRuta alta(QStringLiteral("/agregar-articulo"));
        resolverCon("ninguno", Json::array());
        bool termino = false;
        [](ListarArticulosController* c, bool* fin) -> QCoro::Task<> {
            auto tarea = c->procesarEscaneo(QStringLiteral("abc-123"));
            co_await std::move(tarea);
            *fin = true;
        }(c_.get(), &termino);
        auto* d = dialogo<DialogoTarjeta>("dialogoArticuloNoEncontrado");
        QVERIFY(d);
        // The message shows the code as it was scanned, in lower case; the form further down
        // receives it as "ABC-123".
        QVERIFY(
            d->findChild<QLabel*>(QStringLiteral("mensaje"))->text().endsWith(QStringLiteral(":\nabc-123")));
        auto* darDeAlta = d->findChild<QPushButton*>(QStringLiteral("darDeAlta"));
        if (rol == QStringLiteral("VENDEDOR")) {
            // Without the right the button must not exist at all, not merely be disabled.
            QVERIFY(!darDeAlta);
            d->findChild<QPushButton*>(QStringLiteral("cerrar"))->click();
            QVERIFY(hastaQue([&] { return termino; }));
            QCOMPARE(nav_->nombreActual(), QStringLiteral("/listar-articulos"));
            return;
        }
        QVERIFY(darDeAlta);
        darDeAlta->click();
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/agregar-articulo"; }));
        // The whole map is compared, so an extra sku or nombre key would fail as well.
        QCOMPARE(nav_->argumentos().toMap(), (QVariantMap{{"codigoBarras", "ABC-123"}}));
        nav_->volver(false);
        QVERIFY(hastaQue([&] { return termino; }));
    }

    // Hasta 767 de ancho el formulario es una página; desde 768, el diálogo del formulario.
    void formularioComoPaginaOComoDialogo_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("dialogo");
        QTest::newRow("767: página") << 767 << false;
        QTest::newRow("768: diálogo") << 768 << true;
    }
    void formularioComoPaginaOComoDialogo() {
        QFETCH(int, ancho);
        QFETCH(bool, dialogo);
        capacidades(QStringLiteral("ADMINISTRADOR"));
        montarVentana(ancho);
        PantallaMuestraRuta alta(QStringLiteral("/agregar-articulo"));
        // Stays empty unless the dialog link is called, which is how the page case proves that the
        // dialog was not used.
        std::optional<PrellenadoAltaEscaneo> recibido;
        // The link is set for both widths, so the width alone decides between page and dialog. It
        // answers at once with an article, as if the user had saved.
        EnlacesArticulos::actuales().mostrarAgregarArticuloDialog =
            [&](std::optional<PrellenadoAltaEscaneo> p) -> QCoro::Task<std::optional<ArticuloListaItem>> {
            recibido = p;
            co_return ArticuloListaItem{};
        };
        // The barcode is left unset on purpose: the page arguments below must then have no
        // codigoBarras key, rather than an empty one.
        const PrellenadoAltaEscaneo prellenado{
            .codigoBarras = std::nullopt, .sku = "TL-9", .nombre = "TALADRO"};
        bool termino = false;
        [](ListarArticulosController* c, PrellenadoAltaEscaneo p, bool* fin) -> QCoro::Task<> {
            co_await c->mostrarAgregarArticulo(p);
            *fin = true;
        }(c_.get(), prellenado, &termino);
        if (dialogo) {
            QVERIFY(hastaQue([&] { return termino; }));
            QCOMPARE(recibido, std::optional<PrellenadoAltaEscaneo>(prellenado));
            // Guardó un artículo: la página se vuelve a pedir.
            QVERIFY(hastaQue([&] { return paginas().size() == 1 && !c_->cargaEnCurso(); }));
            return;
        }
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/agregar-articulo"; }));
        QCOMPARE(nav_->argumentos().toMap(), (QVariantMap{{"sku", "TL-9"}, {"nombre", "TALADRO"}}));
        QVERIFY(!recibido);
        // Coming back with true has the same effect as saving in the dialog: one page request.
        nav_->volver(true);
        QVERIFY(hastaQue([&] { return termino; }));
        QCOMPARE(paginas().size(), 1);
    }

    // No role is set in this test, so the call has to stop with a banner before it navigates;
    // esperar would otherwise be left waiting for a page nobody closes.
    void sinDerechoNoAbreElFormulario() {
        PantallaMuestraRuta alta(QStringLiteral("/agregar-articulo"));
        esperar(c_->mostrarAgregarArticulo());
        QCOMPARE(tituloBanner(), QStringLiteral("Sin permiso"));
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/listar-articulos"));
    }

    void elegirEntreVarios() {
        // An empty list resolves to no choice without anyone having to click.
        QVERIFY(!esperar(DialogosResultadoEscaneo::elegir({}, ventana_.get())));
        ArticuloListaItem a = ArticuloListaItem::fromJson(articuloJson(1, "Cable UTP", "UTP-1"));
        a.codigoBarras = QStringLiteral("750");
        a.stock = 3;
        // A blank SKU is dropped from the detail line, and a service shows "Sin inventario" in
        // place of a quantity.
        ArticuloListaItem servicio = ArticuloListaItem::fromJson(articuloJson(2, "Instalación", " "));
        servicio.esServicio = true;
        QCOMPARE(DialogosResultadoEscaneo::detalleRenglon(a),
                 QStringLiteral(u"SKU UTP-1 · CB 750 · Stock 3"));
        QCOMPARE(DialogosResultadoEscaneo::detalleRenglon(servicio), QStringLiteral("Stock Sin inventario"));
        // The outer optional says that the coroutine has finished and the inner one whether an
        // article was chosen, so a cancelled dialog can be told from one still open.
        std::optional<std::optional<ArticuloListaItem>> elegido;
        [](QList<ArticuloListaItem> lista, QWidget* v,
           std::optional<std::optional<ArticuloListaItem>>* r) -> QCoro::Task<> {
            *r = co_await DialogosResultadoEscaneo::elegir(lista, v);
        }({a, servicio}, ventana_.get(), &elegido);
        auto* d = dialogo<DialogoTarjeta>("dialogoElegirArticulo");
        QVERIFY(d);
        // El nombre se ve entero, con la parte de abajo de sus letras, en la letra del estilo.
        auto* fila = d->findChild<QPushButton*>(QStringLiteral("articuloEscaneo0"));
        QVERIFY(fila);
        auto* nombre = fila->findChild<TextoLineas*>(QStringLiteral("nombre"));
        QVERIFY(nombre);
        // Before layout the width is 0 and the height and clipping checks would mean nothing.
        QVERIFY(hastaQue([&] { return nombre->width() > 0; }));
        QVERIFY(!nombre->recortado());
        QVERIFY(nombre->height() >= QFontMetrics(nombre->font()).height());
        QVERIFY(fila->findChild<QLabel*>(QStringLiteral("detalle"))->geometry().bottom() < fila->height());
        // The number in the object name is the position in the list: articuloEscaneo1 is the
        // second row, the service with id 2.
        d->findChild<QPushButton*>(QStringLiteral("articuloEscaneo1"))->click();
        QVERIFY(hastaQue([&] { return elegido.has_value(); }));
        QCOMPARE(elegido->value().idArticulo, qint64(2));
    }

    void avisoDeCrearDesdeLaBusqueda() {
        int pulsado = 0;
        CrearArticuloDesdeBusquedaBanner normal(QStringLiteral("  taladro "), [&] { ++pulsado; });
        // A blank text counts as no text, and the callback is empty: clicking this one must do
        // nothing, so pulsado stays at 1 after both clicks.
        CrearArticuloDesdeBusquedaBanner compacto(QStringLiteral(" "), {}, QMargins(4, 4, 4, 4), true);
        QCOMPARE(normal.findChild<QLabel*>(QStringLiteral("textoSinCoincidencias"))->text(),
                 QStringLiteral(u"Sin coincidencias para «taladro»"));
        QCOMPARE(compacto.findChild<QLabel*>(QStringLiteral("textoSinCoincidencias"))->text(),
                 QStringLiteral("Sin coincidencias"));
        normal.findChild<QPushButton*>(QStringLiteral("crearArticuloNuevo"))->click();
        compacto.findChild<QPushButton*>(QStringLiteral("crearArticuloNuevo"))->click();
        QCOMPARE(pulsado, 1);
    }

private:
    std::unique_ptr<ListarArticulosController> c_;
    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;
    // Optional because the test object is shared by all its tests: init creates the sample route
    // and cleanup removes it each time.
    std::optional<PantallaMuestraRuta> lista_;
};

NUVRA_PRUEBA(PruebaEscaneoLista)
#include "prueba_escaneo_lista.moc"
