/*
 * Runs the supplier order list, the sheet that adds an article to an order, the shortages sheet,
 * and the ways into them from reports and the catalogue, with real widgets against a simulated
 * backend. A test registers its HTTP answers first, then starts a controller or sheet, waits with
 * hastaQue until the interface reaches a state, and checks both the widgets and the requests that
 * backend_ recorded. Sheets and dialogs return a task that ends only when they close, so the tests
 * keep the task, operate the widgets, and collect the result with esperar.
 */
#include "apoyo/dialogo_guardado_falso.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/texto_lineas.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/widgets/panel_vista_previa_articulo.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_controller.h"
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_pantalla.h"
#include "modulos/proveedores/pedidos/hojas/agregar_articulo_a_pedido_sheet.h"
#include "modulos/proveedores/pedidos/hojas/hoja_faltantes_pedido.h"
#include "modulos/proveedores/pedidos/lista/pedidos_lista_controller.h"
#include "modulos/proveedores/pedidos/lista/pedidos_lista_pantalla.h"
#include "modulos/reportes/dinero/reportes_dinero_controller.h"
#include "routes/app_pages.h"
#include "services/api_articulo_service.h"
#include "services/api_pedido_proveedor_service.h"
#include "services/api_reportes_service.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Two suppliers and a cost of 1500 are fixed because chipsDeLaLista expects them in the detail
// text. The creation time, 18:00 UTC, is still 5 March in zones below UTC+6, so the expected
// 05/03/2026 holds there even after conversion to local time.
Json resumenJson(qint64 id, const char* titulo, qint64 lineas = 0, qint64 marcadas = 0) {
    return Json{{"idPedido", id},        {"titulo", titulo},
                {"estado", "ABIERTO"},   {"creadoEn", "2026-03-05T18:00:00Z"},
                {"totalLineas", lineas}, {"lineasMarcadas", marcadas},
                {"totalProveedores", 2}, {"costoEstimado", 1500}};
}

// Returns an empty string when there is no banner or no label with that name, so it can be polled
// inside hastaQue before the banner exists. The default name reads the message; "tituloBanner"
// reads the heading.
QString textoBannerLista(const char* nombre = "mensajeBanner") {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

// Searches the widgets of the whole application, not just the children of ventana_, so it finds a
// sheet or dialog whatever its parent is. It gives nullptr until the widget is really on screen,
// which is why callers poll it. With two visible widgets of the same type and name, which one
// comes back is not defined.
template <class T> T* visible(const char* nombre) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->objectName() == QLatin1String(nombre) && t->isVisible())
            return t;
    return nullptr;
}

// The supplier is optional so that "no value" and 0 can both be passed. The suggested quantity is
// fixed at 2 and shows up later as "pedir 2" in the subtitle checks.
ArticuloSugeridoPedido sugerido(qint64 id, std::optional<qint64> idProveedor, const char* proveedor) {
    ArticuloSugeridoPedido s;
    s.idArticulo = id;
    s.nombreArticulo = QStringLiteral("Art %1").arg(id);
    s.idProveedor = idProveedor;
    s.nombreProveedor = QString::fromUtf8(proveedor);
    s.cantidadSugerida = 2;
    return s;
}

} // namespace

// QObject has to stay first in the base list, because moc requires it under multiple inheritance.
// backend_ and the mounting calls come from MontajeCliente.
class PruebaPedidosListaHojas : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

private Q_SLOTS:
    // QtTest runs this before each test function and again before each data row, so no window or
    // backend is shared between cases.
    void init() {
        montarCon<ApiPedidoProveedorService>();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->setCentralWidget(new QWidget);
        ventana_->resize(1000, 700);
        // A child widget reports isVisible() only if its ancestors are shown; without this,
        // visible<T>() would miss anything living inside the window.
        ventana_->show();
    }
    // Also runs after a failed QVERIFY, which returns early from the test. The banner and the
    // window go before the backend, so the widgets are destroyed while it is still mounted.
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
        desmontarBackend();
    }

    // Abre en "Abiertos"; cada chip pide su estado y "Todos" ninguno.
    void chipsDeLaLista() {
        // Registered by method and path with no state, so the chips are told apart by the
        // parameter in the recorded request, not by what the list shows.
        backend_->responder("GET", "/pedidos-proveedor", 200, Json::array({resumenJson(3, "Semana", 4, 1)}));
        auto& c = Registro::instancia().poner(std::make_unique<PedidosListaController>());
        PedidosListaPantalla pantalla;
        pantalla.resize(1000, 700);
        pantalla.show();
        QVERIFY(hastaQue([&] { return !c.cargando.value() && c.pedidos.value().size() == 1; }));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("estado")), QStringLiteral("ABIERTO"));
        QVERIFY(pantalla.findChild<QPushButton*>(QStringLiteral("chipAbiertos"))->isChecked());
        for (const auto& [chip, estado] : QList<std::pair<const char*, QString>>{
                 {"chipCompletados", "COMPLETADO"}, {"chipCancelados", "CANCELADO"}, {"chipTodos", ""}}) {
            // Without forgetting the earlier requests, the wait for one request would be met at
            // once by the previous load and the check would read the wrong one.
            backend_->olvidarPeticiones();
            pantalla.findChild<QPushButton*>(QString::fromLatin1(chip))->click();
            QVERIFY(backend_->esperarPeticiones(1));
            if (estado.isEmpty())
                QVERIFY(!backend_->ultima().tieneParametro(QStringLiteral("estado")));
            else
                QCOMPARE(backend_->ultima().parametro(QStringLiteral("estado")), estado);
        }
        // The 4 comes from totalLineas; the single marked line does not appear. Passing true adds
        // the cost, 1500 shown as $1,500.
        QCOMPARE(PedidosListaController::detalle(c.pedidos.value().first(), false),
                 QStringLiteral(u"05/03/2026 · 2 proveedor(es) · 4 artículo(s)"));
        QCOMPARE(PedidosListaController::detalle(c.pedidos.value().first(), true),
                 QStringLiteral(u"05/03/2026 · 2 proveedor(es) · 4 artículo(s) · Est. $1,500"));
    }

    // Un pedido nuevo que el servidor rechaza (500) deja el diálogo con el título escrito; el
    // siguiente intento, aceptado, lo cierra y abre el pedido.
    void nuevoPedidoFallidoConservaElTitulo() {
        backend_->responder("GET", "/pedidos-proveedor", 200, Json::array());
        auto& c = Registro::instancia().poner(std::make_unique<PedidosListaController>());
        QVERIFY(hastaQue([&] { return !c.cargando.value(); }));
        QVariant abierto;
        // Replaces the opening of the order: it keeps the arguments and finishes at once, so
        // nuevoPedido can run to its end without a navigator. The captures live in the lambda
        // object, which the controller keeps for as long as the task needs it.
        c.abrirYEsperar = [&](QString, QVariant a) -> QCoro::Task<QVariant> {
            abierto = a;
            co_return QVariant();
        };
        backend_->responder("POST", "/pedidos-proveedor", 500, Json{{"mensaje", "Falla interna"}});
        // Not awaited yet: the task cannot end while the dialog is open, and the dialog is
        // operated by the lines that follow.
        auto tarea = c.nuevoPedido();
        DialogoTarjeta* d = nullptr;
        QVERIFY(hastaQue([&] {
            d = ventana_->findChild<DialogoTarjeta*>(QStringLiteral("dialogoNuevoPedido"));
            return d && d->isVisible();
        }));
        auto* f = d->findChild<AppTextfieldRedondeado*>(QStringLiteral("campoDialogoPedidoCampo"));
        f->setTexto(QStringLiteral("Surtido semanal"));
        auto* crear = d->findChild<QPushButton*>(QStringLiteral("aceptarDialogoPedido"));
        crear->click();
        // Both conditions are needed. The count shows that the request was sent, while guardando()
        // turns false only when the attempt is over; checking just one could look too early.
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/pedidos-proveedor") == 1 && !d->guardando(); }));
        QVERIFY(d->isVisible());
        QCOMPARE(f->texto(), QStringLiteral("Surtido semanal"));
        QCOMPARE(textoBannerLista(), QStringLiteral("Falla interna"));
        // The controller is no longer creating even though the dialog stays open, ready for the
        // second attempt.
        QVERIFY(!c.creando.value());

        // Takes the place of the 500 for the same method and path, so the same button and the same
        // text now succeed.
        backend_->responder("POST", "/pedidos-proveedor", 200, Json{{"idPedido", 22}, {"titulo", "Surtido semanal"}});
        crear->click();
        esperar(std::move(tarea));
        // The requests were not forgotten in between, so 2 is the rejected attempt plus the
        // accepted one.
        QCOMPARE(backend_->cuantas("POST", "/pedidos-proveedor"), 2);
        QVERIFY(!DialogoKit::tope());
        QCOMPARE(abierto.toMap().value(QStringLiteral("idPedido")).toLongLong(), 22);
    }

    // Un pedido nuevo con título vacío se crea y se abre; al volver se recarga. "No" al
    // ocultar lo deja; "Ocultar" lo quita sin recargar.
    void nuevoYOcultar() {
        backend_->responder("GET", "/pedidos-proveedor", 200, Json::array({resumenJson(3, "Semana")}));
        auto& c = Registro::instancia().poner(std::make_unique<PedidosListaController>());
        QVERIFY(hastaQue([&] { return !c.cargando.value() && c.pedidos.value().size() == 1; }));
        // Accepts a title of two spaces without showing a dialog. The request checked below
        // carries "", so the blanks are trimmed before sending.
        c.pedirTitulo = [](GuardarTextoPedido g) { return aceptarGuardando(std::move(g), QStringLiteral("  ")); };
        QVariant abierto;
        c.abrirYEsperar = [&](QString, QVariant a) -> QCoro::Task<QVariant> {
            abierto = a;
            co_return QVariant();
        };
        backend_->responder("POST", "/pedidos-proveedor", 200, Json{{"idPedido", 21}, {"titulo", ""}});
        // Drops the initial load, so the single GET expected below can only be the reload after
        // coming back from the order.
        backend_->olvidarPeticiones();
        esperar(c.nuevoPedido());
        QCOMPARE(backend_->peticiones("POST", "/pedidos-proveedor").first().json().at("titulo"), Json(""));
        QCOMPARE(abierto.toMap().value(QStringLiteral("idPedido")).toLongLong(), 21);
        QVERIFY(hastaQue([&] { return backend_->cuantas("GET", "/pedidos-proveedor") == 1; }));

        bool responde = false;
        // Captures responde by reference, so the same lambda says no the first time and yes once
        // the variable changes.
        c.confirmarOcultar = [&responde](QString) -> QCoro::Task<bool> { co_return responde; };
        backend_->responder("PATCH", "/pedidos-proveedor/3/ocultar", 200, Json::object());
        // The count above only proves that the reload was requested. If its answer arrived after
        // hiding, it could put order 3 back in the list.
        QVERIFY(hastaQue([&] { return !c.cargando.value(); }));
        backend_->olvidarPeticiones();
        esperar(c.ocultar(c.pedidos.value().first()));
        // With no arguments it counts every request, so answering no must send neither the PATCH
        // nor a reload.
        QCOMPARE(backend_->cuantas(), 0);
        responde = true;
        esperar(c.ocultar(c.pedidos.value().first()));
        QCOMPARE(backend_->cuantas("PATCH", "/pedidos-proveedor/3/ocultar"), 1);
        QCOMPARE(backend_->cuantas("GET", "/pedidos-proveedor"), 0);
        // The simulated GET would still return order 3, so an empty list shows that the row was
        // removed locally.
        QVERIFY(c.pedidos.value().isEmpty());
    }

    // The initial quantity is the minimum minus the stock when that is positive: 5 - 2 = 3 and 4 -
    // 1.5 = 2.5. With 5 in stock and a minimum of 2 nothing is missing, so it is 1. A service gets
    // 1 even with an apparent shortage of 9. The text is compared, so "3" must come without
    // decimals.
    void cantidadInicialDeLaHoja_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<bool>("servicio");
        QTest::addColumn<QString>("texto");
        QTest::newRow("faltan 3") << 2.0 << 5.0 << false << "3";
        QTest::newRow("sobra") << 5.0 << 2.0 << false << "1";
        QTest::newRow("decimal") << 1.5 << 4.0 << false << "2.5";
        QTest::newRow("servicio") << 0.0 << 9.0 << true << "1";
    }
    void cantidadInicialDeLaHoja() {
        QFETCH(double, stock);
        QFETCH(double, minimo);
        QFETCH(bool, servicio);
        ArticuloListaItem a;
        a.idArticulo = 5;
        a.stock = stock;
        a.stockMinimo = minimo;
        a.esServicio = servicio;
        backend_->responder("GET", "/pedidos-proveedor", 200, Json::array());
        auto tarea = AgregarArticuloAPedidoSheet::mostrar(a, ventana_.get());
        QLineEdit* campo = nullptr;
        // The lambda assigns the pointer as it polls, so campo is already set when the wait
        // succeeds.
        QVERIFY(hastaQue([&] { return (campo = visible<QLineEdit>("txtCantidadPedido")) != nullptr; }));
        QTEST(campo->text(), "texto");
        // The quantity is ready before the orders arrive, hence a second wait for the list. With
        // no open orders, the tile for creating one must still be offered.
        QVERIFY(hastaQue([&] {
            auto* l = visible<QLabel>("etiquetaPedidosAbiertos");
            return l && l->text() == u"No hay pedidos abiertos" && visible<QPushButton>("tileNuevoPedido");
        }));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("estado")), QStringLiteral("ABIERTO"));
        visible<QToolButton>("ibtnCerrarAgregarPedido")->click();
        // Closing with the button ends the task with an empty result, which tells the caller that
        // nothing was added.
        QVERIFY(!esperar(std::move(tarea)));
    }

    // Agregar a un pedido abierto cierra con su título; una cantidad inválida no manda nada;
    // un pedido nuevo sin título da "Pedido #" + id.
    void agregarYCrearDesdeLaHoja() {
        ArticuloListaItem a;
        a.idArticulo = 5;
        a.nombre = QStringLiteral("Tornillo");
        a.sku = QStringLiteral("T-1");
        // The title has spaces around it on purpose; the result further down must be "Semana",
        // already trimmed.
        backend_->responder("GET", "/pedidos-proveedor", 200, Json::array({resumenJson(3, " Semana ", 4)}));
        backend_->responder("POST", "/pedidos-proveedor/3/lineas", 200, Json{{"idPedido", 3}});
        auto tarea = AgregarArticuloAPedidoSheet::mostrar(a, ventana_.get());
        QPushButton* fila = nullptr;
        QVERIFY(hastaQue([&] { return (fila = visible<QPushButton>("tilePedido-3")) != nullptr; }));
        auto* campo = visible<QLineEdit>("txtCantidadPedido");
        campo->setText(QStringLiteral("0"));
        // Forgets the GET that filled the sheet, so the zero below refers only to the click with
        // an invalid quantity.
        backend_->olvidarPeticiones();
        fila->click();
        // Waiting for the banner first ensures that the validation has run before the requests are
        // counted.
        QVERIFY(hastaQue([&] { return textoBannerLista() == u"La cantidad debe ser mayor a 0"; }));
        QCOMPARE(backend_->cuantas(), 0);
        // A decimal comma is accepted: "2,5" must come back as 2.5 and travel as a JSON number.
        // The sheet is still open after the rejection, so the same row is clicked again.
        campo->setText(QStringLiteral("2,5"));
        fila->click();
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        QCOMPARE(r->tituloPedido, QStringLiteral("Semana"));
        QCOMPARE(r->cantidad, 2.5);
        // Compares the whole body, so an extra or missing field also fails.
        QCOMPARE(backend_->ultima().json(),
                 (Json{{"lineas", Json::array({Json{{"idArticulo", 5}, {"cantidad", 2.5}}})}}));

        backend_->responder("POST", "/pedidos-proveedor", 200, Json{{"idPedido", 44}, {"titulo", ""}});
        auto otra = AgregarArticuloAPedidoSheet::mostrar(a, ventana_.get());
        QVERIFY(hastaQue([&] { return visible<QPushButton>("tileNuevoPedido") != nullptr; }));
        visible<QPushButton>("tileNuevoPedido")->click();
        QLineEdit* titulo = nullptr;
        QVERIFY(hastaQue([&] { return (titulo = visible<QLineEdit>("campoDialogoPedido")) != nullptr; }));
        // Return accepts the dialog with the title left empty. As the server also answers with an
        // empty title, the name shown is built from its id, 44.
        QTest::keyClick(titulo, Qt::Key_Return);
        const auto creado = esperar(std::move(otra));
        QVERIFY(creado);
        QCOMPARE(creado->tituloPedido, QStringLiteral("Pedido #44"));
    }

    // Los grupos de faltantes van en el orden en que aparecen; "Ninguno" los quita todos.
    void hojaDeFaltantes() {
        // Covers the three ways to name a group: supplier 9 has a name, 0 counts as no supplier,
        // and 4 has an id but no name. Article 4 repeats supplier 9 without being next to article
        // 1, so it must join the first group and leave three groups, not four.
        const QList<ArticuloSugeridoPedido> s{sugerido(1, 9, "Zeta"), sugerido(2, 0, ""), sugerido(3, 4, ""),
                                              sugerido(4, 9, "Zeta")};
        const auto grupos = HojaFaltantesPedido::agrupar(s);
        QCOMPARE(grupos.size(), 3);
        QCOMPARE(grupos.at(0).first, QStringLiteral("Zeta"));
        QCOMPARE(grupos.at(0).second.size(), 2);
        QCOMPARE(grupos.at(1).first, QStringLiteral("Sin proveedor"));
        QCOMPARE(grupos.at(2).first, QStringLiteral("Proveedor #4"));
        ArticuloSugeridoPedido conCodigo = sugerido(5, std::nullopt, "");
        // The shortage is 5 - 2 = 3, yet the subtitle says "pedir 2": it shows the suggested
        // quantity and does not recalculate it.
        conCodigo.stock = 2;
        conCodigo.stockMinimo = 5;
        conCodigo.sku = QStringLiteral("A-1");
        QCOMPARE(HojaFaltantesPedido::subtitulo(conCodigo),
                 QStringLiteral(u"Stock 2 / mín. 5 · pedir 2 · A-1"));
        // Without a code, its separator must disappear too.
        conCodigo.sku.clear();
        QCOMPARE(HojaFaltantesPedido::subtitulo(conCodigo), QStringLiteral(u"Stock 2 / mín. 5 · pedir 2"));

        // Takes articles 1, 2 and 3. They start selected, hence "Agregar 3" and a toggle that
        // offers "Ninguno".
        auto tarea = HojaFaltantesPedido::mostrar(s.mid(0, 3), ventana_.get());
        QPushButton* agregar = nullptr;
        QVERIFY(hastaQue([&] { return (agregar = visible<QPushButton>("agregarFaltantes")) != nullptr; }));
        QCOMPARE(agregar->text(), QStringLiteral("Agregar 3"));
        auto* todos = visible<QPushButton>("todosFaltantes");
        QCOMPARE(todos->text(), QStringLiteral("Ninguno"));
        todos->click();
        QCOMPARE(todos->text(), QStringLiteral("Todos"));
        // With nothing selected there is nothing to return, so the button stays disabled until a
        // box is ticked again.
        QVERIFY(!agregar->isEnabled());
        visible<QCheckBox>("faltante-3")->click();
        QCOMPARE(agregar->text(), QStringLiteral("Agregar 1"));
        agregar->click();
        const auto elegidas = esperar(std::move(tarea));
        QVERIFY(elegidas);
        QCOMPARE(elegidas->size(), 1);
        QCOMPARE(elegidas->first().idArticulo, 3);
    }

    // "Crear pedido" en la proyección de reorden termina en el detalle del pedido 17.
    void crearPedidoDesdeReportes() {
        // The session, the capabilities and the reports service are registered before navigating,
        // so they already exist when the reports page is built.
        Registro::instancia().crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        Registro::instancia().crear<ApiReportesService>();
        auto* pila = new QStackedWidget;
        // The window takes ownership of the stack and deletes it in cleanup. nav only works on it
        // and, being local, is destroyed earlier.
        ventana_->setCentralWidget(pila);
        Navegador nav(*pila, AppPages::paginas());
        // Puts a plain label on the root route so the real start page is not built. The route
        // table outlives this test, so the previous entry is kept and put back at the end.
        auto previo = AppPages::reemplazarAdjunto(QStringLiteral("/"),
                                                  AppPages::Adjunto{[] { return new QLabel; }, {}});
        nav.reemplazarTodoCon(QStringLiteral("/"));
        nav.irA(QStringLiteral("/reportes-dinero"));
        auto& dinero = buscar<ReportesDineroController>();
        // The reorder line is placed straight into the controller, without loading a report from
        // the backend.
        dinero.lineasReorden = QList<Json>{Json{{"idArticulo", 7}, {"sugeridoPedir", 3}}};
        backend_->responder("POST", "/pedidos-proveedor", 200,
                            Json{{"idPedido", 17}, {"titulo", "Reorden proyección"}});
        // Creating the order and showing it are separate requests; the detail loads order 17 by
        // itself, so it needs its own answer.
        backend_->responder(
            "GET", "/pedidos-proveedor/17", 200,
            Json{{"idPedido", 17}, {"titulo", "Reorden proyección"}, {"lineas", Json::array()}});
        auto* crear = nav.pantallaActual()->findChild<QPushButton*>(QStringLiteral("crearPedido"));
        QVERIFY(crear);
        crear->click();
        QVERIFY(hastaQue([&] { return nav.nombreActual() == u"/pedido-proveedor-detalle"; }));
        QVERIFY(qobject_cast<PedidoDetallePantalla*>(nav.pantallaActual()));
        auto& detalle = buscar<PedidoDetalleController>();
        QCOMPARE(detalle.idPedido, 17);
        // The route and the id are known before the order has loaded, so its title can be read
        // only after this wait.
        QVERIFY(hastaQue([&] { return detalle.pedido.value().has_value(); }));
        QCOMPARE(detalle.pedido.value()->titulo, QStringLiteral(u"Reorden proyección"));
        // Leaves the detail while the replaced root is still in place, and only then restores the
        // entry.
        nav.volver();
        AppPages::reemplazarAdjunto(QStringLiteral("/"), std::move(previo));
    }

    // En la vista previa del catálogo, "A pedido" abre la hoja y lo agregado se avisa.
    void aPedidoDesdeElCatalogo() {
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        auto& c = Registro::instancia().poner(std::make_unique<ListarArticulosController>());
        // Checked before and after installing the link, to show that the catalogue can add to
        // orders only once that connection exists.
        QVERIFY(!c.puedeAgregarAPedidoProveedor());
        instalarEnlacePedidoArticulos();
        QVERIFY(c.puedeAgregarAPedidoProveedor());
        auto* panel = new PanelVistaPreviaArticulo(ventana_.get());
        ventana_->setCentralWidget(panel);
        ArticuloListaItem a;
        a.idArticulo = 9;
        a.nombre = QStringLiteral("Cable");
        a.sku = QStringLiteral("CB-1");
        a.stock = 1;
        a.stockMinimo = 3;
        // The selection is just an id, so the article with id 9 has to be in the list for the
        // preview to have something to show.
        c.articulos = QList<ArticuloListaItem>{a};
        c.idArticuloSeleccionado = 9;
        backend_->responder("GET", "/pedidos-proveedor", 200, Json::array({resumenJson(3, "Semana")}));
        backend_->responder("POST", "/pedidos-proveedor/3/lineas", 200, Json{{"idPedido", 3}});
        QToolButton* boton = nullptr;
        QVERIFY(hastaQue(
            [&] { return (boton = visible<QToolButton>("btnAgregarAPedidoVistaPrevia")) != nullptr; }));
        boton->click();
        QPushButton* fila = nullptr;
        QVERIFY(hastaQue([&] { return (fila = visible<QPushButton>("tilePedido-3")) != nullptr; }));
        // The article from the preview reaches the sheet with its stock: 3 - 1 = 2 missing units.
        QCOMPARE(visible<QLineEdit>("txtCantidadPedido")->text(), QStringLiteral("2"));
        fila->click();
        // The notice joins the quantity and the title returned by the sheet, so it also confirms
        // that the result got back to the catalogue.
        QVERIFY(hastaQue([&] { return textoBannerLista() == u"Se agregó 2 a \"Semana\""; }));
        QCOMPARE(textoBannerLista("tituloBanner"), QStringLiteral("Pedido"));
    }
};

NUVRA_PRUEBA(PruebaPedidosListaHojas)

#include "prueba_pedidos_lista_hojas.moc"
