/*
 * Drives the article detail screen and its controller against a fake backend, inside a real window
 * with a real navigator. QTest runs init and cleanup around each test and each data row, so
 * backend, registered services, window and navigator start fresh every time. Most screen tests go
 * through abrir, which starts from the list route and opens the detail through the list
 * controller, then read widgets by their object names. Rights and settings are put in place before
 * abrir, since the tests look at the screen as it was built. Two of the data-driven tests call
 * plain functions for price and colour and need no screen.
 */
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/app_banner.h"
#include "core/ui/chip_dato_copiable.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_token_provider.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/detalle_articulo/detalle_articulo_controller.h"
#include "modulos/articulos/detalle_articulo/detalle_articulo_pantalla.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Sample row as the article endpoint would return it. The numbers matter to the tests: stock 3 is
// below the minimum of 5, the price is 100, the three photos tell indexes 0 to 2 apart by file
// name, and tag 40 gives its chip the name chipEtiquetaArticulo40. It returns a new value on each
// call, so a test can overwrite idArticulo or add esServicio without touching other tests.
Json filaTaladro() {
    return Json{{"idArticulo", 1},
                {"nombre", "Taladro"},
                {"sku", "T-1"},
                {"skuProveedor", "PROV-9"},
                {"codigoBarras", "750100"},
                {"stock", 3},
                {"stockMinimo", 5},
                {"precioVenta", 100},
                {"precioCompra", 50},
                {"imagenUrl", "http://127.0.0.1:9/1.jpg"},
                {"imagenUrl2", "http://127.0.0.1:9/2.jpg"},
                {"imagenUrl3", "http://127.0.0.1:9/3.jpg"},
                {"etiquetas", Json::array({Json{{"idEtiqueta", 40}, {"nombreEtiqueta", "Inalámbrico"}}})}};
}

// A missing chip gives the marker "<sin chip>", while a chip without its text widget gives an
// empty string, so a failed comparison shows which of the two happened.
QString valorChip(QWidget* raiz, const char* nombre) {
    auto* chip = raiz->findChild<ChipDatoCopiable*>(QString::fromLatin1(nombre));
    if (!chip) return QStringLiteral("<sin chip>");
    auto* valor = chip->findChild<TextoLineas*>();
    return valor ? valor->texto() : QString();
}

} // namespace

class PruebaDetalleArticulo : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works over a QStackedWidget that ventana_ owns, so it has to go before the window. cleanup
    // does this explicitly, and declaring it after ventana_ gives the same order if the members
    // are destroyed by default.
    std::unique_ptr<Navegador> nav_;

    // Replaces the whole set of capabilities and does not add to it: what an earlier call granted
    // is gone. CapacidadesService must already be registered, and tests call this before abrir.
    void capacidades(const QString& rol, QStringList codigos = {}) {
        Json permisos = Json::array();
        for (const auto& c : codigos)
            permisos.push_back(c.toStdString());
        buscar<CapacidadesService>().capacidades =
            AppCapacidades::desdeJson(Json{{"rol", rol.toStdString()}, {"permisos", permisos}});
    }

    ListarArticulosController& lista() { return buscar<ListarArticulosController>(); }

    // El detalle abierto desde la lista, como al tocar un artículo.
    DetalleArticuloPantalla* abrir(const Json& fila = filaTaladro(), int ancho = 1280) {
        // Sized before the detail is built, so a width under test already applies when the screen
        // lays itself out.
        ventana_->resize(ancho, 800);
        // Goes back to the list first, so a second abrir in the same test, as in fichaPorDerechos,
        // starts from the list and not on top of the previous detail.
        nav_->reemplazarTodoCon(QStringLiteral("/listar-articulos"));
        // Launched without waiting for the coroutine to end; the two waits below look for its
        // visible effect instead.
        lanzar(lista().abrirDetalleArticulo(ApiArticuloService::mapearArticuloJson(fila)), QStringLiteral("prueba"));
        DetalleArticuloPantalla* p = nullptr;
        // The result of the wait is not checked here: if the detail does not show up in time, p
        // stays null and the caller's QVERIFY(p) reports it. The second wait gives the data card
        // time to appear, because the screen can exist before its chips do.
        hastaQue([&] { return (p = qobject_cast<DetalleArticuloPantalla*>(nav_->pantallaActual())) != nullptr; });
        if (p) hastaQue([&] { return p->findChild<FichaDatosDetalleArticulo*>() != nullptr; });
        return p;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AppSettingsService>();
        r.crear<CapacidadesService>();
        // Administrator is the default for the tests; the ones about rights override it. The call
        // has to follow the creation of CapacidadesService, which it looks up.
        capacidades(QStringLiteral("ADMINISTRADOR"));
        r.crear<ApiArticuloService>();
        r.crear<BusquedaArticulosService>();
        backend_->responder("GET", "/articulos", 200,
                            Json{{"items", Json::array({filaTaladro()})}, {"total", 1}, {"totalPaginas", 1}});
        // Default answer for whatever numeric id is asked: no related articles.
        // relacionadosTardiosSeDescartan registers its own answers for ids 1 and 9 on top of this
        // one.
        backend_->responder("GET", "^/articulos/\\d+/relacionados$", 200, Json{{"idsRelacionados", Json::array()}});
        ventana_ = std::make_unique<QMainWindow>();
        auto* pila = new QStackedWidget(ventana_.get());
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        ventana_->show();
    }
    // Order matters: the navigator is released while the stack it works on still exists, and the
    // backend is taken down last. EnlacesArticulos is cleared because compartirConPrecio installs
    // a function there, outside the members of this class, and it would otherwise still be set
    // when the next test starts.
    void cleanup() {
        AppBanner::cerrarActual();
        nav_.reset();
        ventana_.reset();
        EnlacesArticulos::limpiar();
        desmontarBackend();
    }

    // Expected values follow a 16 % tax rounded to cents: 1250.50 × 1.16 = 1450.58, and 0.05 ×
    // 1.16 = 0.058, which must end as 0.06. Without tax the price comes back unchanged.
    void precioFinal_data() {
        QTest::addColumn<bool>("iva");
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("esperado");
        QTest::newRow("con IVA") << true << 1250.50 << 1450.58;
        QTest::newRow("sin IVA") << false << 1250.50 << 1250.5;
        QTest::newRow("centavo hacia arriba") << true << 0.05 << 0.06;
    }
    void precioFinal() {
        QFETCH(bool, iva);
        QFETCH(double, precio);
        QFETCH(double, esperado);
        // QCOMPARE allows doubles only a tiny relative difference, so an unrounded 0.058 would not
        // pass for 0.06.
        QCOMPARE(precioFinalParaCompartir(iva, precio), esperado);
    }

    // The rows sit on the borders between states. Stock equal to the minimum (5 and 5) already
    // counts as low, and one unit more does not. A minimum of 0 means there is no low band, so 3
    // is green. Zero and negative stock have their own colours whatever the minimum: the row 0 and
    // 0 is red, not amber.
    void coloresDeExistencia_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<QString>("color");
        QTest::newRow("en el mínimo: ámbar") << 5.0 << 5.0 << "#ff8f00";
        QTest::newRow("sobre el mínimo: verde") << 6.0 << 5.0 << "#388e3c";
        QTest::newRow("sin mínimo: verde") << 3.0 << 0.0 << "#388e3c";
        QTest::newRow("agotado: rojo") << 0.0 << 0.0 << "#ff5252";
        QTest::newRow("negativo: naranja") << -2.0 << 0.0 << "#ff5722";
    }
    void coloresDeExistencia() {
        QFETCH(double, stock);
        QFETCH(double, minimo);
        QFETCH(QString, color);
        ArticuloListaItem a;
        a.stock = stock;
        a.stockMinimo = minimo;
        // estadoStock derives the state from both numbers and the colour function receives just
        // that state. QColor::name() returns lowercase "#rrggbb", hence the lowercase text in the
        // table.
        QCOMPARE(colorStockDetalleArticulo(a.estadoStock()).name(), color);
    }

    // La ficha: los chips por derechos y ajustes; un servicio dice "Sin inventario".
    void fichaPorDerechos_data() {
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<bool>("ajusteCosto");
        QTest::addColumn<bool>("costo");
        QTest::addColumn<bool>("proveedor");
        // An empty permission list means the administrator set by init is kept. The cost chip
        // needs two things at once, the right and the setting: the second row fails on the
        // setting, the third on the right. The supplier key depends on the right and ignores the
        // setting.
        QTest::newRow("administrador") << QStringList{} << true << true << true;
        QTest::newRow("administrador, costo apagado") << QStringList{} << false << false << true;
        QTest::newRow("vendedor sin derechos") << QStringList{"pag.articulos.listar"} << true << false << false;
    }
    void fichaPorDerechos() {
        QFETCH(QStringList, permisos);
        QFETCH(bool, ajusteCosto);
        QFETCH(bool, costo);
        QFETCH(bool, proveedor);
        if (!permisos.isEmpty()) capacidades(QStringLiteral("VENDEDOR"), permisos);
        buscar<AppSettingsService>().verPrecioCompraArticulos = ajusteCosto;
        auto* p = abrir();
        QVERIFY(p);
        QCOMPARE(valorChip(p, "chipSkuDetalle"), QStringLiteral("T-1"));
        QCOMPARE(valorChip(p, "chipStockDetalle"), QStringLiteral("3"));
        QCOMPARE(valorChip(p, "chipCodigoBarrasDetalle"), QStringLiteral("750100"));
        QCOMPARE(valorChip(p, "chipDepartamentoDetalle"), QStringLiteral("Sin departamento"));
        // The row says 100 and the chip shows 116: the same 16 % as in precioFinal_data, here
        // without decimals.
        QCOMPARE(valorChip(p, "chipPrecioVentaDetalle"), QStringLiteral("$116"));
        // findChild also finds hidden widgets, so a null here means the chip was not created,
        // which is stricter than being invisible.
        QCOMPARE(p->findChild<ChipDatoCopiable*>(QStringLiteral("chipCostoCompraDetalle")) != nullptr, costo);
        QCOMPARE(p->findChild<ChipDatoCopiable*>(QStringLiteral("chipClaveProveedorDetalle")) != nullptr, proveedor);

        // The copy keeps stock 3, so "Sin inventario" can come only from esServicio and not from
        // an empty stock.
        Json servicio = filaTaladro();
        servicio["esServicio"] = true;
        servicio["idArticulo"] = 2;
        p = abrir(servicio);
        QVERIFY(p);
        QCOMPARE(valorChip(p, "chipStockDetalle"), QStringLiteral("Sin inventario"));
    }

    // El menú de la barra según los derechos.
    void menuPorDerechos_data() {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<QStringList>("entradas");
        QTest::newRow("administrador") << "ADMINISTRADOR" << QStringList{}
                                       << QStringList{"etiqueta", "editar", "ocultar"};
        QTest::newRow("solo etiquetas") << "VENDEDOR" << QStringList{"pag.articulos.etiquetas"}
                                        << QStringList{"etiqueta"};
        // The permission belongs to another module, so the list is not empty and yet grants
        // nothing in this menu. The expected result is that the button itself does not exist, not
        // that it opens an empty menu.
        QTest::newRow("sin derechos") << "VENDEDOR" << QStringList{"pag.clientes.listar"} << QStringList{};
    }
    void menuPorDerechos() {
        QFETCH(QString, rol);
        QFETCH(QStringList, permisos);
        QFETCH(QStringList, entradas);
        capacidades(rol, permisos);
        auto* p = abrir();
        QVERIFY(p);
        auto* boton = p->findChild<QToolButton*>(QStringLiteral("menuDetalleArticulo"));
        QCOMPARE(boton != nullptr, !entradas.isEmpty());
        if (!boton) return;
        QStringList vistas;
        // Entries are recognised by the identifier in data(), not by their visible text. Comparing
        // the lists checks their order as well as their presence.
        for (QAction* a : boton->menu()->actions())
            vistas << a->data().toString();
        QCOMPARE(vistas, entradas);
    }

    // La cotización solo aparece en una ventana de más de 767 px.
    void filaDeAccionesPorAncho_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("cotizacion");
        QTest::newRow("767") << 767 << false;
        QTest::newRow("768") << 768 << true;
    }
    void filaDeAccionesPorAncho() {
        QFETCH(int, ancho);
        QFETCH(bool, cotizacion);
        auto* p = abrir(filaTaladro(), ancho);
        QVERIFY(p);
        // abrir waits for the data card but not for this row of buttons, so they need a wait of
        // their own.
        QVERIFY(hastaQue([&] { return p->findChild<QPushButton*>(QStringLiteral("btnAgregarAVentaDetalle")); }));
        // The button exists at both widths and is merely hidden at 767; if it were not created,
        // this pointer would be null. isVisibleTo asks whether it would show with p shown, without
        // depending on the state of the window.
        QCOMPARE(p->findChild<QPushButton*>(QStringLiteral("btnAgregarACotizacionDetalle"))->isVisibleTo(p),
                 cotizacion);
        QVERIFY(p->findChild<QPushButton*>(QStringLiteral("btnCompartirConPrecio"))->isVisibleTo(p));
    }

    // Un chip de etiqueta la pone en el filtro de la lista y vuelve a ella.
    void chipDeEtiquetaFiltraYCierra() {
        auto* p = abrir();
        QVERIFY(p);
        auto* chip = p->findChild<QAbstractButton*>(QStringLiteral("chipEtiquetaArticulo40"));
        QVERIFY2(chip, "sin chip de etiqueta");
        chip->click();
        QVERIFY(hastaQue([&] { return nav_->rutaActual() == QStringLiteral("/listar-articulos"); }));
        QVERIFY(lista().etiquetaFiltroEstaSeleccionada(40));
    }

    // El precio del diálogo y la foto a la vista llegan a compartir; un precio inválido deja
    // el diálogo abierto con su aviso.
    void compartirConPrecio() {
        struct Llamada {
            std::optional<QString> imagen;
            std::optional<double> precio;
        };
        // Shared ownership, because the lambda that holds it stays in EnlacesArticulos until
        // cleanup, after the locals of this test are gone.
        auto llamadas = std::make_shared<QList<Llamada>>();
        EnlacesArticulos::actuales().compartirArticulo = [llamadas](std::optional<QString> imagen,
                                                                    ArticuloListaItem, bool, bool,
                                                                    std::optional<double> precio) -> QCoro::Task<> {
            llamadas->push_back({imagen, precio});
            co_return;
        };
        auto* p = abrir();
        QVERIFY(p);
        auto& c = buscar<DetalleArticuloController>();
        // The index starts at zero, so 2 is the third photo, and 3.jpg is expected in the recorded
        // call.
        c.actualizarIndiceImagen(2);
        p->findChild<QPushButton*>(QStringLiteral("btnCompartirConPrecio"))->click();
        QLineEdit* campo = nullptr;
        QVERIFY(hastaQue([&] {
            campo = ventana_->findChild<QLineEdit*>(QStringLiteral("campoPrecioCompartir"));
            return campo && campo->isVisible();
        }));
        // The dialog starts from the article's own price, 100, written with two decimals.
        QCOMPARE(campo->text(), QStringLiteral("100.00"));
        // Zero counts as an invalid price: the warning appears, the field stays visible and
        // nothing is recorded. The same open dialog is then reused with a valid price.
        campo->setText(QStringLiteral("0"));
        ventana_->findChild<QPushButton*>(QStringLiteral("usarPrecioCompartir"))->click();
        QVERIFY(hastaQue([] { return AppBanner::actual() != nullptr; }));
        QVERIFY(campo->isVisible());
        QVERIFY(llamadas->isEmpty());
        campo->setText(QStringLiteral("1250.50"));
        ventana_->findChild<QCheckBox*>(QStringLiteral("casillaIvaCompartir"))->setChecked(true);
        QCOMPARE(ventana_->findChild<QLabel*>(QStringLiteral("textoPrecioFinalCompartir"))->text(),
                 QStringLiteral(u"Se compartirá: $1,450.58"));
        ventana_->findChild<QPushButton*>(QStringLiteral("usarPrecioCompartir"))->click();
        QVERIFY(hastaQue([&] { return llamadas->size() == 1; }));
        QCOMPARE(llamadas->first().precio, std::optional<double>(1450.58));
        QCOMPARE(llamadas->first().imagen, std::optional<QString>(QStringLiteral("http://127.0.0.1:9/3.jpg")));

        // Otro artículo abierto en el sitio vuelve a la primera foto.
        Json otro = filaTaladro();
        // The photo index is still 2 at this point. The new article has the same three photos, so
        // getting 1.jpg proves the index was reset.
        otro["idArticulo"] = 9;
        esperar(c.abrirArticuloCompatible(ApiArticuloService::mapearArticuloJson(otro)));
        QCOMPARE(c.urlImagenActual(), std::optional<QString>(QStringLiteral("http://127.0.0.1:9/1.jpg")));
    }

    // Los relacionados que llegan cuando ya se ve otro artículo no se quedan.
    void relacionadosTardiosSeDescartan() {
        // Article 1 answers 300 ms late and article 9 at once, so the answer for 1 arrives when 9
        // is already on view.
        backend_->responder("GET", "/articulos/1/relacionados",
                            RespuestaFalsa::json(200, Json{{"idsRelacionados", Json::array({7})}}).conRetraso(300));
        backend_->responder("GET", "/articulos/9/relacionados", 200, Json{{"idsRelacionados", Json::array({8})}});
        auto* p = abrir();
        QVERIFY(p);
        auto& c = buscar<DetalleArticuloController>();
        Json otro = filaTaladro();
        otro["idArticulo"] = 9;
        esperar(c.abrirArticuloCompatible(ApiArticuloService::mapearArticuloJson(otro)));
        QCOMPARE(c.idsRelacionados.value(), QList<qint64>{8});
        // Makes sure the request for article 1 really went out; without it the last comparison
        // would pass with nothing to discard. The 400 ms that follow outlast the 300 ms delay.
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/articulos/1/relacionados") >= 1; }));
        QTest::qWait(400);
        QCOMPARE(c.idsRelacionados.value(), QList<qint64>{8});
    }

    // Sin artículo en los argumentos: solo el aviso.
    void sinArticulo() {
        nav_->reemplazarTodoCon(QStringLiteral("/detalle-articulo"));
        QLabel* aviso = nullptr;
        QVERIFY(hastaQue([&] {
            return (aviso = ventana_->findChild<QLabel*>(QStringLiteral("textoArticuloNoDisponible"))) != nullptr;
        }));
        QCOMPARE(aviso->text(), QStringLiteral(u"Artículo no disponible"));
    }
};

// The class declares Q_OBJECT inside a .cpp, so the .moc below has to be included at the end for
// its meta-object code to be compiled here.
NUVRA_PRUEBA(PruebaDetalleArticulo)
#include "prueba_detalle_articulo.moc"
