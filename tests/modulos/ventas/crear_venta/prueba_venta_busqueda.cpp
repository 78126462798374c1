/*
 * Drives the search and add paths of the sale editor against a scripted backend and checks three
 * visible effects: the sale lines, the banner text and the requests the backend recorded. init()
 * leaves an editor loaded with four articles and two kits, and each test then types a text, hands
 * over a scanned code or applies a kit, a precarga or the cart. Replies have to be scripted before
 * the call that asks for them. Coroutines that finish by themselves go through esperar; those that
 * stop at a dialog go through sinEsperar, so the test can press a button while they are suspended.
 */
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/offline/offline_cache_repository.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_prueba.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/services/articulos_compatibles_service.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/ventas/crear_venta/buscador_venta_bloques.h"
#include "modulos/ventas/crear_venta/crear_venta_pantalla.h"
#include "modulos/ventas/crear_venta/selector_kit_precarga_sheet.h"
#include "montaje_editor.h"
#include "services/api_almacen_service.h"
#include "services/api_articulo_service.h"
#include "services/api_categoria_articulo_service.h"
#include "services/api_departamento_service.h"
#include "services/api_grupo_compatibilidad_service.h"
#include "services/api_grupo_etiqueta_service.h"
#include "services/api_kit_service.h"
#include "services/api_precarga_service.h"
#include "services/api_sub_grupo_service.h"
#include "services/api_subcategoria_articulo_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotimer.h>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds the article as the server sends it. The same JSON serves as an HTTP reply and, through
// articuloDe, as an article handed straight to the controller or the cart.
Json articuloVenta(qint64 id, const std::string& nombre, const std::string& sku, double precio,
                   const std::string& descripcion = {}) {
    return Json{{"idArticulo", id},
                {"nombre", nombre},
                {"sku", sku},
                {"precioVenta", precio},
                {"descripcion", descripcion}};
}

// The price is fixed at 900, which selectores() later reads as "$900". The reply carries no
// "items": tests that apply a kit add them to the JSON and script /kits/<id> with it. Passing "s"
// as eliminado, even in lower case, keeps the kit out of the search results.
Json kitVenta(qint64 id, const std::string& nombre, const std::string& sku, const std::string& descripcion,
              const std::string& eliminado = "N") {
    return Json{{"idKit", id},
                {"nombreKit", nombre},
                {"sku", sku},
                {"precioVenta", 900.0},
                {"descripcionCotizacion", descripcion},
                {"eliminado", eliminado}};
}

// Goes through the service's own mapping, so an article made here has the same fields as one that
// came in a reply.
ArticuloListaItem articuloDe(const Json& j) {
    return ApiArticuloService::mapearArticuloJson(j);
}

// Flattens the results into prefixed names, in order, so a single comparison covers kind, name and
// position. The kit is dereferenced just for kit results and the article for the rest, since a
// result is expected to carry the one that matches its type.
QStringList nombresResultados(const QList<ResultadoBusquedaVenta>& r) {
    QStringList s;
    for (const auto& x : r)
        s << (x.tipo == TipoResultadoBusquedaVenta::kit ? QStringLiteral("K:") + x.kit->nombreKit
                                                        : QStringLiteral("A:") + x.articulo->nombre);
    return s;
}

} // namespace

class PruebaVentaBusqueda : public QObject, protected MontajeEditor {
    Q_OBJECT

    CrearVentaController* c_ = nullptr;
    // Owned here and released in cleanup() before the backend is taken down. dialogo() looks for
    // dialogs among the descendants of this window.
    std::unique_ptr<QMainWindow> ventana_;

    // Ids and positions matter to the tests: "cable" matches articles 1 and 2, "foco" matches just
    // article 3, and at(3) is article 4. The word "exterior" appears in the description of article
    // 1 and in no name.
    static Json catalogo() {
        return Json::array({articuloVenta(1, "Cable UTP", "UTP-1", 10, "rojo para exterior"),
                            articuloVenta(2, "Cable HDMI", "HDMI-2", 80),
                            articuloVenta(3, "Foco LED", "F-1", 25),
                            articuloVenta(4, "Camara bala", "CAM-4", 700)});
    }

    // Scripts what the server says about a code: how it was matched and which articles match. It
    // has to run before the Enter or the scan that sends the request.
    void resolverCon(const std::string& via, const Json& articulos) {
        backend_->responder("GET", "/articulos/resolver-escaneo", 200,
                            Json{{"via", via}, {"articulos", articulos}});
    }

    // Looks up by object name and keeps polling, because the dialog appears while the launched
    // coroutine advances with the event loop. Callers check the pointer before using it, since it
    // stays null when no child has that name and type.
    template <class T> T* dialogo(const char* nombre) {
        T* d = nullptr;
        hastaQue([&] {
            d = ventana_->findChild<T*>(QString::fromLatin1(nombre));
            return d && d->isVisible();
        });
        return d;
    }

    // Lanza la tarea y devuelve la bandera que se pone al terminar.
    std::shared_ptr<bool> sinEsperar(QCoro::Task<> tarea) {
        auto fin = std::make_shared<bool>(false);
        // The lambda captures nothing and takes the task and the flag as parameters. Parameters
        // are moved into the coroutine frame and live until it ends, while captures would belong
        // to the temporary lambda, which is gone after this statement. The shared_ptr lets the
        // flag outlive whichever side finishes first.
        [](QCoro::Task<> t, std::shared_ptr<bool> f) -> QCoro::Task<> {
            co_await std::move(t);
            *f = true;
        }(std::move(tarea), fin);
        return fin;
    }

    // Returns the quantity of the first line with that article, and 0 when there is none, so
    // comparing with 0.0 is how the tests say "was not added".
    double cantidadDe(qint64 idArticulo) {
        for (const auto& l : c_->lineas().value())
            if (l.idArticulo == idArticulo) return l.cantidad;
        return 0;
    }

private Q_SLOTS:
    void init() {
        montarBase();
        registrarServiciosEditor();
        servicio<ApiArticuloService>();
        servicio<ApiKitService>();
        servicio<ApiPrecargaService>();
        servicio<BusquedaArticulosService>();
        // Both lists are scripted before crearEditor(), because the wait below expects the editor
        // to load them without any further call.
        backend_->responder("GET", "/articulos", 200, catalogo());
        backend_->responder("GET", "/kits", 200,
                            Json::array({kitVenta(5, "Kit cable", "K-5", "para instalar"),
                                         kitVenta(6, "Kit oculto cable", "K-6", "", "s")}));
        ventana_ = abrirVentanaPrueba();
        c_ = &crearEditor();
        // The size is checked along with the flag: cargando alone could read false before the load
        // has begun.
        QVERIFY(hastaQue([&] { return !c_->cargando.value() && c_->catalogo.value().size() == 4; }));
        // Two kits, counting the one marked "s": the controller keeps it in its list, and the
        // filter leaves it out when searching.
        QCOMPARE(c_->kits.value().size(), 2);
    }
    void cleanup() {
        // The links are global to the process and some tests install lambdas that capture their
        // own local variables by reference, so they must not survive into the next test. The
        // pointer is cleared and the window destroyed while the backend is still mounted.
        EnlacesArticulos::limpiar();
        AppBanner::cerrarActual();
        c_ = nullptr;
        ventana_.reset();
        desmontarBackend();
    }

    void resultados_data() {
        // The expected names carry the prefixes of nombresResultados and their order counts. An
        // empty list means the text gives no result at all.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("artículos antes que kits; el oculto no sale")
            << "cable" << QStringList{"A:Cable UTP", "A:Cable HDMI", "K:Kit cable"};
        QTest::newRow("kit por su descripción de cotización") << "instalar" << QStringList{"K:Kit cable"};
        QTest::newRow("artículo no por su descripción") << "exterior" << QStringList{};
        QTest::newRow("solo espacios") << "   " << QStringList{};
    }
    void resultados() {
        QFETCH(QString, texto);
        QFETCH(QStringList, esperado);
        c_->busquedaController().ponerTexto(texto);
        QCOMPARE(nombresResultados(c_->resultadosBusqueda()), esperado);
        // The same expectation is checked a second time on the free function with a new search
        // service, so the controller and the filter cannot drift apart unnoticed.
        BusquedaArticulosService busqueda;
        QCOMPARE(nombresResultados(
                     filtrarResultadosBusquedaVenta(c_->catalogo.value(), busqueda, texto, c_->kits.value())),
                 esperado);
    }

    void enterConUnResultadoLoAgrega() {
        QSignalSpy foco(c_, &CrearVentaController::focoBusquedaPedido);
        // "foco" leaves a single result, so Enter adds it without asking the server: one piece, an
        // empty search text and one request for focus.
        c_->busquedaController().ponerTexto(QStringLiteral("foco"));
        esperar(c_->agregarConEnter());
        QCOMPARE(cantidadDe(3), 1.0);
        QCOMPARE(c_->busquedaController().texto(), QString());
        QCOMPARE(foco.size(), 1);
        // Solo espacios: nada más que el foco.
        c_->busquedaController().ponerTexto(QStringLiteral("  "));
        esperar(c_->agregarConEnter());
        QCOMPARE(c_->lineas().value().size(), 1);
        QCOMPARE(foco.size(), 2);
        // Covers both presses of Enter: neither the single result nor the blank text may send a
        // code to be resolved.
        QVERIFY(backend_->peticiones("GET", "/articulos/resolver-escaneo").isEmpty());
    }

    // Varios renglones: decide el código; uno exacto por barras se agrega con su aviso.
    void enterConVariosResuelveElCodigo() {
        resolverCon("barras", Json::array({articuloVenta(2, "Cable HDMI", "HDMI-2", 80)}));
        // "cable" shows two articles and a kit, so the text alone does not decide. The server's
        // single answer, article 2, is what gets added, even though article 1 comes first in the
        // results.
        c_->busquedaController().ponerTexto(QStringLiteral("cable"));
        esperar(c_->agregarConEnter());
        QCOMPARE(backend_->peticiones("GET", "/articulos/resolver-escaneo").size(), 1);
        QCOMPARE(cantidadDe(2), 1.0);
        QCOMPARE(c_->busquedaController().texto(), QString());
        QCOMPARE(textoBannerEditor(), QStringLiteral("Cable HDMI agregado a la venta"));
    }

    // En la pantalla, como en una caja: ↑/↓ en el buscador marcan un resultado sin soltar el
    // campo y Enter agrega el marcado; sin flechas, Enter resuelve el código exacto (lo que
    // manda un lector) aunque el texto muestre varios.
    void buscadorDeLaPantallaConElTeclado() {
        resolverCon("barras", Json::array({articuloVenta(2, "Cable HDMI", "HDMI-2", 80)}));
        auto ventana = abrirVentanaPrueba(1000, 800);
        auto* p = new CrearVentaPantalla(true);
        // The window takes ownership of the screen, so both go away when the test ends. The screen
        // works on the same controller as c_, which is why the results and lines can be read from
        // c_ after typing in the field.
        ventana->setCentralWidget(p);
        p->show();
        auto* campo = p->findChild<QLineEdit*>(QStringLiteral("busquedaArticuloVenta"));
        auto* lista = p->findChild<QListView*>(QStringLiteral("listaResultadosVenta"));
        QVERIFY(campo && lista);
        campo->setFocus();
        QTest::keyClicks(campo, QStringLiteral("cable"));
        QTRY_VERIFY(lista->isVisible() && lista->model()->rowCount() >= 2);
        // Read before Enter, because adding clears the text and with it the results. Position 1 is
        // certain to be an article: two articles match "cable" and articles come before kits.
        const qint64 segundo = c_->resultadosBusqueda(6).at(1).articulo->idArticulo;
        QTest::keyClick(campo, Qt::Key_Down);
        // The first Down marks row 0 and the second row 1. The focus has to stay in the field,
        // since the Enter that follows is sent there.
        QTest::keyClick(campo, Qt::Key_Down);
        QVERIFY(campo->hasFocus());
        QCOMPARE(lista->currentIndex().row(), 1);
        QTest::keyClick(campo, Qt::Key_Return);
        QTRY_COMPARE(cantidadDe(segundo), 1.0);
        QVERIFY(backend_->peticiones("GET", "/articulos/resolver-escaneo").isEmpty());

        // Starts over without arrows. With no marked row, the same text and the same key must now
        // send the code to the server, taking the request count from 0 to 1.
        c_->busquedaController().ponerTexto({});
        campo->setFocus();
        QTest::keyClicks(campo, QStringLiteral("cable"));
        QTest::keyClick(campo, Qt::Key_Return);
        QTRY_COMPARE(backend_->peticiones("GET", "/articulos/resolver-escaneo").size(), 1);
        // The scan always answers article 2. With the catalogue of this test the second result is
        // also article 2, so it already has one piece and ends with 1 + 1 = 2; if the second
        // result were another article, it would have just the scanned one.
        QTRY_COMPARE(cantidadDe(2), segundo == 2 ? 2.0 : 1.0);
    }

    void variosCandidatosAbrenElSelector() {
        resolverCon("clave", Json::array({articuloVenta(1, "Cable UTP", "UTP-1", 10),
                                          articuloVenta(2, "Cable HDMI", "HDMI-2", 80)}));
        // Launched without waiting: the task stays suspended until someone chooses in the dialog,
        // and waiting for it here would leave nobody to press the button.
        auto fin = sinEsperar(c_->procesarEscaneo(QStringLiteral("CAB")));
        auto* d = dialogo<DialogoTarjeta>("dialogoElegirArticulo");
        QVERIFY(d);
        // The number in the button's name is the position, counted from 0, and not the article id:
        // button 1 adds article 2, and article 1 stays at 0.
        d->findChild<QPushButton*>(QStringLiteral("articuloEscaneo1"))->click();
        QVERIFY(hastaQue([&] { return *fin; }));
        QCOMPARE(cantidadDe(2), 1.0);
        QCOMPARE(cantidadDe(1), 0.0);
    }

    void sinArticuloOfreceDarDeAlta() {
        // An empty list opens a dialog that offers to create the article. Closing it is a valid
        // answer too: the task ends and no line is added.
        resolverCon("ninguno", Json::array());
        auto fin = sinEsperar(c_->procesarEscaneo(QStringLiteral("zz-9")));
        auto* d = dialogo<DialogoTarjeta>("dialogoArticuloNoEncontrado");
        QVERIFY(d);
        QVERIFY(d->findChild<QPushButton*>(QStringLiteral("darDeAlta")));
        d->findChild<QPushButton*>(QStringLiteral("cerrar"))->click();
        QVERIFY(hastaQue([&] { return *fin; }));
        QVERIFY(c_->lineas().value().isEmpty());
    }

    void un401DejaElCodigoEnElBuscador() {
        backend_->responder("GET", "/articulos/resolver-escaneo", 401, Json{{"mensaje", "token"}});
        // The code comes back to the search field without its outer spaces, "  AB-77 " as "AB-77",
        // so what was scanned is not lost when the session is rejected.
        esperar(c_->procesarEscaneo(QStringLiteral("  AB-77 ")));
        QCOMPARE(c_->busquedaController().texto(), QStringLiteral("AB-77"));
        QVERIFY(c_->lineas().value().isEmpty());
    }

    // Un componente fuera del catálogo y sin nombre se omite; aplicado dos veces, un solo
    // renglón de 2 con los componentes al doble.
    void kitAplicadoDosVeces() {
        Json kit = kitVenta(5, "Kit cable", "K-5", "Kit de cable");
        // Articles 1 and 3 are in the catalogue. Item 99 is not and brings no name, so it is
        // dropped and counted in the banner as "1 omitido(s)", while the kit itself still goes in.
        kit["items"] = Json::array({Json{{"idArticulo", 1}, {"cantidad", 2.0}},
                                    Json{{"idArticulo", 3}, {"cantidad", 1.0}},
                                    Json{{"idArticulo", 99}, {"cantidad", 1.0}}});
        backend_->responder("GET", "/kits/5", 200, kit);
        esperar(c_->aplicarKit(5));
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"Kit cable: 1 línea agregada (1 omitido(s))"));
        esperar(c_->aplicarKit(5));
        QCOMPARE(c_->lineas().value().size(), 1);
        // The second application raises the existing line instead of adding another. The
        // components hold totals and not amounts per kit: article 1 goes from 2 to 4 and article 3
        // from 1 to 2.
        const VentaLinea l = c_->lineas().value().first();
        QCOMPARE(l.cantidad, 2.0);
        QCOMPARE(l.componentesKit->size(), 2);
        QCOMPARE(l.componentesKit->at(0).cantidad, 4.0);
        QCOMPARE(l.componentesKit->at(1).cantidad, 2.0);

        // A SKU made of spaces counts as no SKU. The kit also changes its id to 8, so it cannot be
        // taken for the one already in the sale; the count stays at 1 because it is rejected.
        kit["sku"] = " ";
        kit["idKit"] = 8;
        backend_->responder("GET", "/kits/8", 200, kit);
        esperar(c_->aplicarKit(8));
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"El kit no tiene SKU; no se agregó al documento"));
        QCOMPARE(c_->lineas().value().size(), 1);
    }

    // Dos renglones del mismo artículo van al mismo renglón; ganan el precio y el nombre del
    // segundo; uno con cantidad 0 se omite.
    void precargaConElMismoArticulo() {
        backend_->responder(
            "GET", "/precargas/3", 200,
            Json{{"idPrecarga", 3},
                 {"nombrePrecarga", "Combo"},
                 {"items",
                  Json::array({Json{{"idArticulo", 3}, {"cantidad", 2.0}, {"precioUnitario", 0.0}},
                               Json{{"idArticulo", 3},
                                    {"cantidad", 1.0},
                                    {"precioUnitario", 30.0},
                                    {"nombreLinea", "Foco cálido"}},
                               Json{{"idArticulo", 1}, {"cantidad", 0.0}, {"precioUnitario", 5.0}}})}});
        // The pieces add up, 2 + 1 = 3, and the line ends with the price 30 and the name of the
        // second item, in upper case. The banner counts applied items and not resulting lines,
        // hence "2 línea(s)" for a single line, plus the one left out for quantity 0.
        esperar(c_->aplicarPrecarga(3));
        QCOMPARE(c_->lineas().value().size(), 1);
        const VentaLinea l = c_->lineas().value().first();
        QCOMPARE(l.cantidad, 3.0);
        QCOMPARE(l.precioUnitario, 30.0);
        QCOMPARE(l.nombreArticulo, QStringLiteral(u"FOCO CÁLIDO"));
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"Combo: 2 línea(s) (1 omitido(s))"));
    }

    // 2 de venta y 1 de cotización: un renglón de 3 y el carrito vacío. Un artículo sin copia
    // que ningún catálogo conoce se queda con sus piezas.
    void importarCarrito() {
        auto& carrito = Registro::instancia().crear<CarritoLocalService>();
        // The cart gets its storage key asynchronously, so the test waits for it before putting
        // pieces in.
        QVERIFY(hastaQue([&] { return carrito.clavePersistencia().has_value(); }));
        const ArticuloListaItem foco = articuloDe(articuloVenta(3, "Foco LED", "F-1", 25));
        carrito.agregarConCantidad(foco, 2, DestinoCarrito::venta);
        carrito.agregarConCantidad(foco, 1, DestinoCarrito::cotizacion);
        esperar(c_->importarCarritoDesdeModuloArticulos());
        QCOMPARE(cantidadDe(3), 3.0);
        QCOMPARE(carrito.totalCarrito(), 0);
        QCOMPARE(
            textoBannerEditor(),
            QStringLiteral(u"Artículos cargados en el documento. Aquí elige venta o cotización y continúa."));

        // Empties the sale so the second import is counted from zero; the cart was already left
        // empty by the first.
        c_->lineasService().vaciar();
        carrito.agregarConCantidad(foco, 1, DestinoCarrito::venta);
        carrito.agregarConCantidad(articuloDe(articuloVenta(50, "Perdido", "P-50", 1)), 2,
                                   DestinoCarrito::venta);
        carrito.agregarConCantidad(articuloDe(articuloVenta(50, "Perdido", "P-50", 1)), 1,
                                   DestinoCarrito::cotizacion);
        // Removes the saved copy of article 50 but not its quantities. With no copy and no entry
        // in the catalogue, there is nothing to build a line from.
        auto copias = carrito.articulos.value();
        copias.quitar(50);
        carrito.articulos = copias;
        esperar(c_->importarCarritoDesdeModuloArticulos());
        QCOMPARE(cantidadDe(3), 1.0);
        QCOMPARE(cantidadDe(50), 0.0);
        // The 3 pieces left are those of article 50, 2 for sale and 1 for quotation, each in its
        // own destination. Article 3 did enter the sale and left the cart: one article that cannot
        // be resolved does not hold back the rest.
        QCOMPARE(carrito.totalCarrito(), 3);
        QCOMPARE(carrito.venta.value().valor(50, 0), 2);
        QCOMPARE(carrito.cotizacion.value().valor(50, 0), 1);
        QVERIFY(!carrito.venta.value().contiene(3));
        QCOMPARE(textoBannerEditor(),
                 QStringLiteral(
                     u"Algunos artículos no están en el catálogo descargado; se quedan en el carrito."));
    }

    // Ocho coincidencias: el bloque muestra seis; sin texto no se ve; "Kit" solo con kits.
    void bloquesDeLaPantalla() {
        QList<ArticuloListaItem> muchos;
        for (int i = 0; i < 8; ++i)
            muchos << articuloDe(
                articuloVenta(100 + i, "Cable " + std::to_string(i), "C" + std::to_string(i), 1));
        c_->catalogo = muchos;
        // Both blocks live on the stack and work on the controller by reference. They are
        // destroyed at the end of the test, before cleanup() removes the editor.
        BuscadorVentaBloque barra(*c_);
        ResultadosBusquedaVentaBloque resultados(*c_);
        QCOMPARE(barra.findChild<QLineEdit*>(QStringLiteral("busquedaArticuloVenta"))->placeholderText(),
                 QStringLiteral(u"Código o nombre · Enter agrega · F2 cobra · Esc limpia"));
        // Asks isHidden() and not isVisible(): the block is never shown here, so isVisible() would
        // be false for any child, while isHidden() reflects whether the button itself was hidden.
        QVERIFY(!barra.findChild<QWidget*>(QStringLiteral("kitVenta"))->isHidden());
        // Teclear con la tira de compatibles a la vista la esconde.
        c_->articuloCompatiblesPostAdd = muchos.first();
        c_->busquedaController().ponerTexto(QStringLiteral("cable"));
        QVERIFY(!c_->articuloCompatiblesPostAdd.value());
        // Eight articles plus "Kit cable" make nine results. The cut to six belongs to the list of
        // the block and not to the controller.
        QCOMPARE(c_->resultadosBusqueda().size(), 9);
        QCOMPARE(resultados.lista()->model()->rowCount(), 6);
        // The row key joins the article id and the state of its image, here 100 and no image.
        QCOMPARE(resultados.lista()->model()->index(0, 0).data(Qt::UserRole).toString(),
                 QStringLiteral("resultado-venta-100-sin-imagen"));
        c_->limpiarBusquedaConTecla();
        QCOMPARE(resultados.lista()->model()->rowCount(), 0);
        // The button is checked after typing again, once the list of kits has been emptied.
        c_->kits = QList<KitVenta>{};
        c_->busquedaController().ponerTexto(QStringLiteral("x"));
        QVERIFY(barra.findChild<QWidget*>(QStringLiteral("kitVenta"))->isHidden());
    }

    // Un catálogo grande prepara su índice en otro hilo: al teclear antes de que llegue no hay
    // resultados (la ventana no lo arma), y llegan solos. Un artículo agregado en la venta
    // cambia el catálogo: mientras se prepara el índice nuevo se sigue buscando en el anterior.
    void catalogoGrandeConIndiceEnOtroHilo() {
        // One article in every hundred is a cable: positions 0, 100, up to 2900, which gives 30
        // among 3000.
        QList<ArticuloListaItem> muchos;
        for (int i = 0; i < 3000; ++i)
            muchos << articuloDe(articuloVenta(1000 + i, (i % 100 == 0 ? "Cable " : "Pija ") + std::to_string(i),
                                               "K" + std::to_string(i), 1));
        c_->catalogo = muchos;
        QSignalSpy avisos(c_, &CrearVentaController::actualizar);
        c_->busquedaController().ponerTexto(QStringLiteral("cable"));
        // Has to be checked right after typing, before the event loop runs again, because that is
        // when the finished index can come in.
        QVERIFY(c_->resultadosBusqueda().isEmpty());
        // Los treinta cables y el kit del montaje.
        QVERIFY(hastaQue([&] { return c_->resultadosBusqueda().size() == 31; }));
        QVERIFY(!avisos.isEmpty());

        QList<ArticuloListaItem> conOtro = c_->catalogo.value();
        conOtro << articuloDe(articuloVenta(9999, "Cable nuevo", "KN", 1));
        c_->catalogo = conOtro;
        // Read immediately after the change, it still gives the 31 of the previous index, without
        // the new cable. The 32 appear once the new index is ready.
        QCOMPARE(c_->resultadosBusqueda().size(), 31);
        QVERIFY(hastaQue([&] { return c_->resultadosBusqueda().size() == 32; }));
    }

    // Sin red solo contesta el catálogo guardado; vacío, la falla llega al aviso "Error" con
    // su frase y el catálogo queda como estaba. Los kits que no se leen se vacían sin aviso.
    void catalogoQueNoLlega_data() {
        QTest::addColumn<bool>("cortar");
        QTest::addColumn<bool>("conCache");
        QTest::addColumn<int>("articulos");
        QTest::addColumn<QString>("aviso");
        // The number is how many articles must remain after the load: 4 are those from init(), 1
        // is the one saved in the cache. An empty text means no banner.
        QTest::newRow("sin red, caché vacía") << true << false << 4 << u"No hay conexión con el servidor."_qs;
        QTest::newRow("sin red, con caché") << true << true << 1 << QString();
        QTest::newRow("500: la caché no cuenta") << false << true << 4 << u"falló"_qs;
    }
    void catalogoQueNoLlega() {
        QFETCH(bool, cortar);
        QFETCH(bool, conCache);
        QFETCH(int, articulos);
        QFETCH(QString, aviso);
        // The offline database is opened just for the rows that need it; in the first row nothing
        // is saved, so the failure has to reach the banner.
        if (conCache) {
            abrirBaseOffline();
            registrarRepositoriosOffline();
            esperar(buscar<OfflineCacheRepository>().upsertArticulosServidor(
                {articuloVenta(70, "Guardado", "G-70", 5)}));
        }
        // A cut request gets no answer at all, while a 500 is an answer from the server. Only the
        // first lets the saved catalogue take over.
        if (cortar)
            backend_->cortar("GET", "/articulos");
        else
            backend_->responder("GET", "/articulos", 500, Json{{"mensaje", "falló"}});
        AppBanner::cerrarActual();
        esperar(c_->cargarCatalogo());
        QVERIFY(!c_->cargando.value());
        QCOMPARE(c_->catalogo.value().size(), articulos);
        QCOMPARE(textoBannerEditor(), aviso);
        QCOMPARE(c_->kits.value().size(), 2);

        // Second load, with the roles swapped: the articles arrive and the kits fail. The previous
        // banner is closed first, so an empty text proves that this load raised none.
        backend_->responder("GET", "/articulos", 200, catalogo());
        backend_->responder("GET", "/kits", 500, Json{{"mensaje", "no"}});
        AppBanner::cerrarActual();
        esperar(c_->cargarCatalogo());
        QVERIFY(c_->kits.value().isEmpty());
        QCOMPARE(textoBannerEditor(), QString());
    }

    // Tras agregar, la tira espera a los relacionados y no ofrece lo que ya está en los
    // renglones; el alta desde una búsqueda sin resultados agrega el artículo nuevo.
    void compatiblesYAltaDesdeLaBusqueda() {
        backend_->responder("GET", "/articulos/1/relacionados", 200,
                            Json{{"idsRelacionados", Json::array({4})}});
        // A minimal calculation that depends just on the two lists the controller passes in: it
        // offers the related articles that are not excluded. That way the test sees which ids were
        // sent and not the rules of the real engine.
        EnlacesArticulos::actuales().calcularCompatiblesAgrupados =
            [](const ArticuloListaItem&, const QList<ArticuloListaItem>& cat, const QList<qint64>& excluir,
               const QList<qint64>& relacionados) {
                QList<GrupoCompatiblesArticulo> grupos;
                for (const auto& a : cat)
                    if (relacionados.contains(a.idArticulo) && !excluir.contains(a.idArticulo))
                        grupos.push_back({QStringLiteral("Relacionados"), {a}});
                return grupos;
            };
        c_->agregarArticulo(c_->catalogo.value().first());
        // The related ids arrive by request after the article has been added, so the strip is
        // checked once they are in.
        QVERIFY(hastaQue([&] { return !c_->idsCompatiblesPostAdd.value().isEmpty(); }));
        QVERIFY(c_->tieneCompatiblesPostAdd());
        // Article 4 is the only related one. Once it is in the lines it is excluded and the strip
        // has nothing to offer. It is added without suggestions, so what is tested is the
        // exclusion and not a new strip.
        c_->agregarArticuloConCantidad(c_->catalogo.value().at(3), 1, {.sugerirCompatibles = false});
        QVERIFY(!c_->tieneCompatiblesPostAdd());
        c_->ocultarCompatiblesPostAdd();
        QVERIFY(!c_->articuloCompatiblesPostAdd.value());

        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", "ADMINISTRADOR"}, {"permisos", Json::array()}});
        QString recibido;
        // Takes the place of the form: it records the text it receives and returns an article
        // already created. It captures recibido by reference, which holds because the call ends
        // inside this test and cleanup() clears the links.
        EnlacesArticulos::actuales().mostrarAgregarArticuloDesdeTexto =
            [&](QString texto) -> QCoro::Task<std::optional<ArticuloListaItem>> {
            recibido = texto;
            co_return articuloDe(articuloVenta(80, "Taladro", "TAL-80", 900));
        };
        c_->busquedaController().ponerTexto(QStringLiteral("  taladro  "));
        QVERIFY(c_->resultadosBusqueda().isEmpty());
        esperar(c_->crearArticuloDesdeBusqueda());
        // The form receives the text without its outer spaces. The new article goes into the sale
        // and also into the catalogue, which grows from 4 to 5.
        QCOMPARE(recibido, QStringLiteral("taladro"));
        QCOMPARE(cantidadDe(80), 1.0);
        QCOMPARE(c_->catalogo.value().size(), 5);
        QCOMPARE(c_->busquedaController().texto(), QString());
        QCOMPARE(textoBannerEditor(), QStringLiteral("Taladro agregado a la venta"));
    }

    // Una búsqueda sin resultados y su aviso "crear artículo" abren el formulario a pantalla
    // completa con lo tecleado en el nombre.
    void elAvisoDeAltaAbreElFormulario() {
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", "ADMINISTRADOR"}, {"permisos", Json::array()}});
        // The real form is going to open, so the services it uses are registered and its lists
        // answer empty, before the links that open it are installed.
        servicio<ApiDepartamentoService>();
        servicio<ApiGrupoEtiquetaService>();
        servicio<ApiCategoriaArticuloService>();
        servicio<ApiSubCategoriaArticuloService>();
        servicio<ApiSubGrupoService>();
        servicio<ApiGrupoCompatibilidadService>();
        servicio<ApiAlmacenService>();
        for (const char* ruta : {"/departamentos", "/categorias-articulo", "/subcategorias-articulo", "/subgrupos",
                                 "/grupos-etiquetas", "/grupos-compatibilidad"})
            backend_->responder("GET", QString::fromLatin1(ruta), 200, Json::array());
        backend_->responder("GET", "/almacen/stock-decimal", 200, Json{{"activo", false}});
        backend_->responder("GET", "/articulos/validar-sku", 200, Json{{"existe", false}});
        instalarEnlacesFormularioArticulo();
        // It has the window as parent but lives on the stack: it is destroyed when the test ends,
        // detaching itself from the window, which falls later in cleanup().
        ResultadosBusquedaVentaBloque resultados(*c_, ventana_.get());
        resultados.show();
        c_->busquedaController().ponerTexto(QStringLiteral("taladro"));
        QPushButton* crear = nullptr;
        QVERIFY(hastaQue([&] {
            crear = resultados.findChild<QPushButton*>(QStringLiteral("crearArticuloNuevo"));
            return crear && crear->isVisible();
        }));
        QVERIFY(EnlacesArticulos::actuales().mostrarAgregarArticuloDesdeTexto);
        // El bloque suelto no está en el acomodo de la ventana: el clic va directo al botón.
        crear->click();
        PaginaModal* modal = nullptr;
        // The modal is recognised by its content, searching all the widgets of the application. If
        // it never appears, the failure prints the banner text, which may carry the reason.
        QVERIFY2(hastaQue([&] {
            for (auto* w : QApplication::allWidgets())
                if (auto* m = qobject_cast<PaginaModal*>(w);
                    m && m->isVisible() && m->findChild<QWidget*>(QStringLiteral("agregarArticuloDialog")))
                    modal = m;
            return modal != nullptr;
        }), qPrintable(textoBannerEditor()));
        QCOMPARE(modal->findChild<QLineEdit*>(QStringLiteral("campoNombreArticulo"))->text(),
                 QStringLiteral("TALADRO"));
        // Closing may delete the modal. QPointer becomes null in that case, so the wait accepts
        // both outcomes, deleted or just hidden, without touching a dead pointer.
        QPointer<PaginaModal> vivo(modal);
        modal->intentarCerrar();
        QVERIFY(hastaQue([&] { return !vivo || !vivo->isVisible(); }));
        // Cerrado sin guardar, la venta queda como estaba.
        QCOMPARE(c_->lineas().value().size(), 0);
    }

    // Con el motor de verdad: agregar una cámara cuyo catálogo tiene otra de la misma marca
    // e interfaz en su departamento ofrece compatibles; ya en los renglones, no.
    void compatiblesConElMotor() {
        // Works on its own copy of the article and adds department and tags. The group comes from
        // the tag id, 1 gives 10 and 2 gives 20, so equal tags also share their group between
        // articles.
        const auto conEtiquetas = [](Json a, qint64 depto, std::initializer_list<std::pair<const char*, int>> tags) {
            a["idDepartamento"] = depto;
            Json lista = Json::array();
            for (const auto& [grupo, id] : tags)
                lista.push_back(Json{{"idEtiqueta", id}, {"idGrupoEtiqueta", id * 10}, {"nombreGrupo", grupo}});
            a["etiquetas"] = lista;
            return a;
        };
        // Articles 1 and 2 share department and both tags. Article 3 has the same tags but another
        // department, so it does not count as compatible. The related list is empty, which leaves
        // the engine as the sole source of suggestions.
        backend_->responder(
            "GET", "/articulos", 200,
            Json::array({conEtiquetas(articuloVenta(1, "Camara domo", "CAM-1", 600), 3, {{"Marca", 1}, {"Interfaz", 2}}),
                         conEtiquetas(articuloVenta(2, "Camara bala", "CAM-2", 700), 3, {{"Marca", 1}, {"Interfaz", 2}}),
                         conEtiquetas(articuloVenta(3, "Foco LED", "F-1", 25), 4, {{"Marca", 1}, {"Interfaz", 2}})}));
        backend_->responder("GET", "/articulos/1/relacionados", 200, Json{{"idsRelacionados", Json::array()}});
        esperar(c_->cargarCatalogo());
        QCOMPARE(c_->catalogo.value().size(), 3);
        QVERIFY(!c_->tieneCompatiblesPostAdd());
        instalarMotorCompatibles();
        c_->agregarArticulo(c_->catalogo.value().first());
        // Waits for the request for related articles before looking at the strip, which depends on
        // that step.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/articulos/1/relacionados") == 1; }));
        QVERIFY(c_->tieneCompatiblesPostAdd());
        c_->agregarArticuloConCantidad(c_->catalogo.value().at(1), 1, {.sugerirCompatibles = false});
        QVERIFY(!c_->tieneCompatiblesPostAdd());
    }

    // La hoja mide el 55 % del alto, entre 240 y 480; un kit elegido se aplica; sin kits o
    // sin precargas, su aviso.
    void selectores() {
        // 55 % of 300 is 165 and rises to 240; of 600 it is 330, within the limits; of 1200 it is
        // 660 and drops to 480.
        QCOMPARE(SelectorKitPrecargaSheet::alturaHoja(300), 240);
        QCOMPARE(SelectorKitPrecargaSheet::alturaHoja(600), 330);
        QCOMPARE(SelectorKitPrecargaSheet::alturaHoja(1200), 480);
        KitVenta k;
        k.sku = QStringLiteral("K-5");
        k.precioVenta = 1250.6;
        // The price is shown without decimals and rounded: 1250.6 becomes $1,251.
        QCOMPARE(SelectorKitPrecargaSheet::subtituloKit(k), QStringLiteral(u"SKU K-5 · $1,251"));
        PrecargaVenta p;
        p.totalItems = 3;
        QCOMPARE(SelectorKitPrecargaSheet::subtituloPrecarga(p), QStringLiteral(u"3 ítem(s)"));

        Json kit = kitVenta(5, "Kit cable", "K-5", "Kit de cable");
        kit["items"] = Json::array({Json{{"idArticulo", 3}, {"cantidad", 1.0}}});
        backend_->responder("GET", "/kits/5", 200, kit);
        auto fin = sinEsperar(c_->abrirSelectorKit());
        auto* hoja = dialogo<SelectorKitPrecargaSheet>("selectorKit");
        QVERIFY(hoja);
        auto* lista = hoja->findChild<QListView*>(QStringLiteral("listaSelector"));
        QCOMPARE(lista->model()->rowCount(), 2);
        QCOMPARE(lista->model()->index(0, 0).data().toString(), QStringLiteral(u"Kit cable\nSKU K-5 · $900"));
        // visualRect() gives coordinates of the viewport, so the click is sent to the viewport and
        // not to the list.
        const QRect fila = lista->visualRect(lista->model()->index(0, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, fila.center());
        QVERIFY(hastaQue([&] { return *fin; }));
        QCOMPARE(c_->lineas().value().size(), 1);
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"Kit cable: 1 línea agregada"));

        // Opening the selector asks for the kits again: an empty reply is enough to show the
        // notice, even though kits were loaded before. For the precargas, the message of the
        // server's error goes to the banner.
        backend_->responder("GET", "/kits", 200, Json::array());
        esperar(c_->abrirSelectorKit());
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"No hay kits. Créalos en Artículos → Kits."));
        backend_->responder("GET", "/precargas", 500, Json{{"mensaje", "caído"}});
        esperar(c_->abrirSelectorPrecarga());
        QCOMPARE(textoBannerEditor(), QStringLiteral(u"caído"));
    }

    // Las piezas que salen del carrito se guardan de una vez.
    void piezasDelCarritoEnUnGuardado() {
        auto& carrito = Registro::instancia().crear<CarritoLocalService>();
        QVERIFY(hastaQue([&] { return carrito.clavePersistencia().has_value(); }));
        carrito.agregarConCantidad(articuloDe(articuloVenta(3, "Foco LED", "F-1", 25)), 3,
                                   DestinoCarrito::venta);
        // Taken after adding, so the difference counts just the writes made by the removal.
        const int antes = prefs_->escrituras;
        // The same article appears twice on purpose: each entry takes out one piece, 3 - 2 = 1,
        // and both go in a single write.
        carrito.quitarPiezas({{DestinoCarrito::venta, 3}, {DestinoCarrito::venta, 3}});
        QCOMPARE(prefs_->escrituras, antes + 1);
        QCOMPARE(carrito.venta.value().valor(3, 0), 1);
    }

    void txtSinCodigosNoEscribe() {
        // The SKU is a space, which does not count as a code. As it is the only line, there is
        // nothing to write and the banner says so.
        c_->agregarArticulo(articuloDe(articuloVenta(9, "Servicio", " ", 100)));
        esperar(c_->generarTxtProveedor());
        QCOMPARE(textoBannerEditor(),
                 QStringLiteral(u"No hay SKU/SKU proveedor válidos para generar el archivo"));
    }
};

// The class declares Q_OBJECT inside a .cpp, so the code generated by moc has to be included here,
// after the full definition.
NUVRA_PRUEBA(PruebaVentaBusqueda)
#include "prueba_venta_busqueda.moc"
