/*
 * Drives the article list screen inside a real window against a fake backend, checking what it
 * shows at several widths and after clicks, scans, reloads and filter changes. Every test starts
 * from init, which registers the services, a canned listing, the controller and a navigator; most
 * then call abrirRuta, which enters the route and waits for loading to settle. Widgets are looked
 * up by object name under the window, while the controller comes from Registro, so a test can read
 * or change the state the screen works from. A test that needs another listing replaces the canned
 * reply before opening the screen.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_binding.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/listar_articulos_pantalla.h"
#include "modulos/articulos/listar_articulos/widgets/lista_articulos_contenido.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

Json paginaPantalla(const Json& items, qint64 agotados, qint64 sinCosto) {
    return Json{{"items", items},
                {"total", items.size()},
                {"totalPaginas", 1},
                {"conteos",
                 {{"todos", items.size()}, {"agotados", agotados}, {"negativos", 0}, {"bajos", 0}, {"sinCosto", sinCosto}}}};
}

// One article in stock and one at zero, which agrees with the agotados count of 1 that init
// passes. Taladro comes first, so row 0 is id 1.
Json dosArticulos() {
    return Json::array({Json{{"idArticulo", 1}, {"nombre", "Taladro"}, {"sku", "T-1"}, {"stock", 3}, {"precioVenta", 10}},
                        Json{{"idArticulo", 2}, {"nombre", "Broca"}, {"sku", "B-2"}, {"stock", 0}, {"precioVenta", 5}}});
}

} // namespace

class PruebaPantallaLista : public QObject, protected MontajeCliente {
    Q_OBJECT

    template <class T> T* hijo(const char* nombre) const {
        // The search is recursive and matches both type and object name. It gives null when
        // nothing fits, which the tests also use to assert that a widget was not created.
        return ventana_->findChild<T*>(QString::fromLatin1(nombre));
    }
    bool visible(const char* nombre) const {
        // A missing widget counts as not visible. Visibility is measured relative to the window,
        // so a widget hidden by an intermediate parent gives false even if it was never hidden
        // itself.
        auto* w = hijo<QWidget>(nombre);
        return w && w->isVisibleTo(ventana_.get());
    }
    ListarArticulosController& controlador() { return Registro::instancia().buscar<ListarArticulosController>(); }

    // La ruta dentro del navegador, con la ventana del ancho dado.
    ListarArticulosPantalla* abrirRuta(int ancho) {
        // The size is set before navigating, so the screen is built at the width under test
        // instead of being resized into it.
        ventana_->resize(ancho, 720);
        ventana_->show();
        nav_->reemplazarTodoCon(QStringLiteral("/listar-articulos"));
        ListarArticulosPantalla* p = nullptr;
        // If the screen never turns up, p stays null and the caller's QVERIFY reports it.
        hastaQue([&] { return (p = hijo<ListarArticulosPantalla>("listarArticulosPantalla")) != nullptr; });
        // Both flags may also be false before the first load has begun, so a test that depends on
        // loaded data should wait for that data itself, as chipsDeEstado does.
        hastaQue([&] { return !controlador().cargando.value() && !controlador().cargaEnCurso(); });
        QCoreApplication::processEvents();
        return p;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so no state of the
    // window, navigator or controller passes from one width to the next.
    void init() {
        montarBackend();
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        // The reply is in place before the controller exists, so a load finds an answer however
        // early it starts.
        backend_->responder("GET", "/articulos", 200, paginaPantalla(dosArticulos(), 1, 4));
        Registro::instancia().crear<ListarArticulosController>();
        // A plain label stands in for the detail page, so opening an article checks navigation
        // without building the real page. The replacement outlives the test object's window, so
        // the previous entry is kept for cleanup to put back.
        previoDetalle_ = AppPages::reemplazarAdjunto(
            QStringLiteral("/detalle-articulo"),
            AppPages::Adjunto{[] { return new QLabel(QStringLiteral("detalle de muestra")); }, {}});
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
    }
    void cleanup() {
        // The navigator works on the stack owned by the window, so it goes first; the backend is
        // taken down last, once no widget is left.
        nav_.reset();
        ventana_.reset();
        AppPages::reemplazarAdjunto(QStringLiteral("/detalle-articulo"), std::move(previoDetalle_));
        desmontarBackend();
    }

    void controlesPorAncho_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("compacta");
        QTest::addColumn<bool>("movil");
        QTest::addColumn<bool>("vistaPrevia");
        QTest::addColumn<bool>("abreDetalle");
        // Only 700 is compact and mobile. 800 drops both but has no room for the preview, so a
        // click still has to open the detail page; from 1000 up the preview is there and the click
        // stays on the list.
        QTest::newRow("700") << 700 << true << true << false << true;
        QTest::newRow("800") << 800 << false << false << false << true;
        QTest::newRow("1000") << 1000 << false << false << true << false;
        QTest::newRow("1280") << 1280 << false << false << true << false;
        QTest::newRow("1500") << 1500 << false << false << true << false;
    }
    void controlesPorAncho() {
        QFETCH(int, ancho);
        QFETCH(bool, compacta);
        QFETCH(bool, movil);
        QFETCH(bool, vistaPrevia);
        QFETCH(bool, abreDetalle);
        QVERIFY(abrirRuta(ancho));
        QCOMPARE(visible("botonVistaCompacta"), compacta);
        QCOMPARE(hijo<QWidget>("botonFiltrosEtiquetasMovil") != nullptr, movil);
        QCOMPARE(visible("panelVistaPreviaArticulo"), vistaPrevia);
        QVERIFY(visible("appBarListarArticulos"));
        // Sin capacidades no hay alta desde la barra.
        QVERIFY(!hijo<QWidget>("accionAgregarArticulo"));
        auto* cuerpo = hijo<AppResponsivePageBody>("cuerpoListarArticulos");
        QVERIFY(cuerpo);
        // La lista usa todo el ancho hasta que media ventana le alcanza.
        const auto acomodo = ancho < 980    ? AppResponsivePageBody::Acomodo::angosto
                             : ancho < 1440 ? AppResponsivePageBody::Acomodo::escritorio
                                            : AppResponsivePageBody::Acomodo::escritorioConPanel;
        // 700 and 800 give angosto, 1000 and 1280 escritorio, and 1500 escritorioConPanel. The
        // preview is expected from 1000, so it does not depend on escritorioConPanel.
        QCOMPARE(cuerpo->acomodo(), acomodo);

        auto* vista = hijo<VistaListaArticulos>("listaArticulos");
        QVERIFY(vista && vista->isVisibleTo(ventana_.get()));
        QCOMPARE(vista->model()->rowCount(), 2);
        const QRect renglon = vista->visualRect(vista->model()->index(0, 0));
        // visualRect is in viewport coordinates and item views take their mouse events there, so
        // the click goes to the viewport and not to the view.
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, QPoint(renglon.left() + 110, renglon.top() + 20));
        // The selection must change at every width; only what follows it differs.
        QVERIFY(hastaQue([&] { return controlador().idArticuloSeleccionado.value() == std::optional<qint64>(1); }));
        if (abreDetalle)
            QVERIFY(hastaQue([&] { return nav_->rutaActual() == QStringLiteral("/detalle-articulo"); }));
        else {
            // An event that must not happen cannot be waited for, so a wrong navigation gets 50 ms
            // to show itself before the route is checked.
            QTest::qWait(50);
            QCOMPARE(nav_->rutaActual(), QStringLiteral("/listar-articulos"));
        }
    }

    // El botón "Escanear código" del buscador lee con el lector del equipo (sin cámara, el
    // código tecleado) y lo resuelve: un código sin artículo abre su diálogo.
    void botonEscanearResuelveElCodigo() {
        backend_->responder("GET", "/articulos/resolver-escaneo", 200,
                            Json{{"via", "ninguno"}, {"articulos", Json::array()}});
        QVERIFY(abrirRuta(1000));
        auto* boton = hijo<QAbstractButton>("escanearCodigo");
        QVERIFY(boton && boton->isVisibleTo(ventana_.get()));
        boton->click();
        QWidget* lector = nullptr;
        QVERIFY(
            hastaQue([&] { return (lector = hijo<QWidget>("dialogoLectorCodigo")) && lector->isVisible(); }));
        auto* campo = lector->findChild<QLineEdit*>();
        QVERIFY(campo);
        // The surrounding spaces are deliberate: the request must carry 7501234 without them.
        QTest::keyClicks(campo, QStringLiteral(" 7501234 "));
        QTest::keyClick(campo, Qt::Key_Return);
        QWidget* noEncontrado = nullptr;
        QVERIFY(hastaQue([&] {
            return (noEncontrado = hijo<QWidget>("dialogoArticuloNoEncontrado")) && noEncontrado->isVisible();
        }));
        // value(0) yields a default request if none was sent, so the comparison fails instead of
        // reading out of range.
        QCOMPARE(
            backend_->peticiones("GET", "/articulos/resolver-escaneo").value(0).parametro("codigoEscaneado"),
            QStringLiteral("7501234"));
        QVERIFY(noEncontrado->findChild<QLabel*>(QStringLiteral("mensaje"))
                    ->text()
                    .endsWith(QStringLiteral(":\n7501234")));
        noEncontrado->findChild<QPushButton*>(QStringLiteral("cerrar"))->click();
        // Closing may destroy the dialog or just hide it. The lookup comes first so that
        // noEncontrado is not touched once the dialog is gone.
        QVERIFY(hastaQue(
            [&] { return !hijo<QWidget>("dialogoArticuloNoEncontrado") || !noEncontrado->isVisible(); }));
    }

    // Volver a la ruta la lee otra vez desde la primera página.
    void volverALaRutaRecarga() {
        QVERIFY(abrirRuta(1000));
        // init creates the controller directly, so the binding is run by hand here to register the
        // reload hook for the route.
        ListarArticulosBinding().dependencies();
        const auto recarga =
            GanchosSesion::actuales().recargasAlEntrarRuta.value(QStringLiteral("/listar-articulos"));
        QVERIFY(recarga);
        // Starting from page 3 makes the final check meaningful: a reload that kept the current
        // page would ask for 3, not 1.
        controlador().paginaActual = 3;
        // Opening the route may already have asked for the list, so the reload is recognised by
        // the count growing past this value.
        const int antes = backend_->cuantas("GET", "/articulos");
        recarga();
        QVERIFY(hastaQue(
            [&] { return backend_->cuantas("GET", "/articulos") > antes && !controlador().cargaEnCurso(); }));
        QCOMPARE(backend_->peticiones("GET", "/articulos").last().parametro("pagina"), QStringLiteral("1"));
    }

    void chipsDeEstado() {
        // Broca still has stock 0 while agotados is announced as 0, so the chip must follow the
        // backend's count and not the rows.
        backend_->responder("GET", "/articulos", 200, paginaPantalla(dosArticulos(), 0, 4));
        QVERIFY(abrirRuta(1000));
        // Los conteos llegan con la primera página, que puede no haber empezado aún.
        QVERIFY(hastaQue([&] {
            auto* b = hijo<QPushButton>("chipEstado_todos");
            return b && b->isVisible() && b->text() == QStringLiteral("Todos (2)");
        }));
        // En cero desaparece; sin el derecho de costos no hay "Sin costo" aunque cuente.
        QVERIFY(!hijo<QWidget>("chipEstado_agotados"));
        QVERIFY(!hijo<QWidget>("chipEstado_sin_costo"));
        QVERIFY(ListarArticulosPantalla::ocultarCostoLista());
        QCOMPARE(hijo<QPushButton>("chipOrden")->text(), QStringLiteral(u"Orden: Recién agregados"));
        QCOMPARE(hijo<QPushButton>("botonPrecio")->text(), QStringLiteral("Precio: Todos"));
        // Elegido, se queda aunque cuente cero.
        controlador().cambiarFiltrosEstado(QStringLiteral("agotados"));
        QVERIFY(hastaQue([&] { return hijo<QWidget>("chipEstado_agotados") != nullptr && !controlador().cargando.value(); }));
        QVERIFY(hastaQue([&] {
            auto* b = hijo<QPushButton>("chipEstado_agotados");
            return b && b->isChecked() && b->text() == QStringLiteral("Agotados (0)");
        }));
    }

    void listaVacia() {
        backend_->responder("GET", "/articulos", 200, paginaPantalla(Json::array(), 0, 0));
        QVERIFY(abrirRuta(800));
        QVERIFY(visible("listaArticulosVacia"));
        QCOMPARE(hijo<QLabel>("textoListaVacia")->text(), QStringLiteral(u"Aún no hay artículos en el catálogo."));
        QVERIFY(!visible("botonLimpiarFiltrosVacia"));
        QVERIFY(!visible("botonAgregarArticuloVacia"));
        // The backend keeps sending the same empty page; only the search differs, so the new text
        // and the clear button must come from the active criteria.
        controlador().aplicarBusquedaInmediata(QStringLiteral("nada"));
        QVERIFY(hastaQue([&] {
            return hijo<QLabel>("textoListaVacia")->text() == QStringLiteral("No hay resultados con los criterios actuales.");
        }));
        QVERIFY(hastaQue([&] { return visible("botonLimpiarFiltrosVacia"); }));
    }

    void embebidoSinBarraNiPanel() {
        ventana_->resize(1000, 720);
        auto* p = new ListarArticulosPantalla(true);
        // The screen takes the place of the navigator's stack as central widget, so it runs here
        // without any route.
        ventana_->setCentralWidget(p);
        ventana_->show();
        QVERIFY(hastaQue([&] { return !controlador().cargando.value() && !controlador().cargaEnCurso(); }));
        QCoreApplication::processEvents();
        QVERIFY(!hijo<AppTituloAppbar>("appBarListarArticulos"));
        QVERIFY(!hijo<AppResponsivePageBody>("cuerpoListarArticulos"));
        // Embedding removes the app bar and the page body, but the preview still shows at a width
        // of 1000.
        QVERIFY(visible("panelVistaPreviaArticulo"));
        const QMargins m = hijo<QWidget>("margenListaArticulos")->layout()->contentsMargins();
        QCOMPARE(m, QMargins(8, 8, 8, 0));
    }

private:
    // Declared before nav_, so even without cleanup the navigator would be destroyed first.
    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;
    AppPages::Adjunto previoDetalle_;
};

NUVRA_PRUEBA(PruebaPantallaLista)
#include "prueba_pantalla_lista.moc"
