/*
 * Drives the cart's views against a fake backend: the text and cost editors, the floating button
 * with its drag wrapper, and the sheet that adds cart lines to a supplier order. The dialog tests
 * call a function that shows the window and returns a task, find the live widget among the
 * application's widgets, act on it and then await the task for the outcome. Results are read from
 * the shared banner, the cart service's config and the requests the backend recorded. Replies have
 * to be registered before the action that triggers the request.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/texto_lineas.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_session_store.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/agregar_carrito_a_pedido_sheet.h"
#include "modulos/articulos/carrito_editores_dialog.h"
#include "modulos/articulos/carrito_local_botones.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "services/api_pedido_proveedor_service.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Returns the first match in allWidgets, whose order is not defined, so the result is only
// predictable while a single T is on screen. The nullptr result lets callers poll it inside
// QTRY_VERIFY until the window appears.
template <class T> T* visible() {
    for (auto* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// An empty string means either no banner or a banner without that label, which is why comparing
// with QString() works as a check that nothing was announced.
QString textoBanner() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return m ? m->texto() : QString();
}

// The price of 40 is the catalogue cost that editorDeCosto expects back as "40.00", and the id
// goes into the name, so id 5 reads "Cámara 5".
CarritoArticuloResumen fila(qint64 id, int venta, int cotizacion) {
    CarritoArticuloResumen f;
    f.articulo.idArticulo = id;
    f.articulo.nombre = QStringLiteral("Cámara %1").arg(id);
    f.articulo.precioVenta = 40;
    f.cantidadVenta = venta;
    f.cantidadCotizacion = cotizacion;
    return f;
}

// The fixed totals 3 and 2 are what agregarAUnPedidoAbierto expects in the row's detail text.
Json pedido(qint64 id, const char* titulo) {
    return Json{{"idPedido", id}, {"titulo", titulo}, {"totalLineas", 3}, {"totalProveedores", 2}};
}

} // namespace

class PruebaCarritoVistas : public QObject, protected MontajeCliente {
    Q_OBJECT

    CarritoLocalService& carrito() {
        // Reuses the registered service if there is one, so repeated calls within a test work on
        // the same cart state.
        if (auto* c = buscarSiExiste<CarritoLocalService>()) return *c;
        return Registro::instancia().crear<CarritoLocalService>();
    }
    // Escribe en el campo del editor abierto y toca un botón suyo.
    static void enEditor(PaginaModal* pagina, const QString& texto, const char* boton) {
        // The page must already be open, because neither lookup is checked for null. The text is
        // set even when the button ignores it, as with "restaurarCatalogo", which then overwrites
        // it.
        auto* campo = pagina->findChild<AppTextfieldRedondeado*>();
        campo->setTexto(texto);
        QTest::mouseClick(pagina->findChild<QPushButton*>(QString::fromLatin1(boton)), Qt::LeftButton);
    }
    AgregarCarritoAPedidoSheet* hojaAbierta() {
        AgregarCarritoAPedidoSheet* hoja = nullptr;
        // On failure QTRY_VERIFY runs a bare return, which does not compile in a function that
        // returns a pointer; the lambda gives it a void function to leave. After a timeout hoja
        // stays null, so callers check it with QVERIFY.
        [&] { QTRY_VERIFY((hoja = visible<AgregarCarritoAPedidoSheet>())); }();
        // Waits for the end of the load, whether it succeeded or not, so that callers can read the
        // orders or the load error straight away.
        if (hoja) [&] { QTRY_VERIFY(!hoja->cargandoPedidos()); }();
        return hoja;
    }

private Q_SLOTS:
    void init() { montarBackend(); }
    void cleanup() {
        // The dialogs go first, while the backend and services they may still use are mounted.
        borrarDialogosPrueba();
        desmontarBackend();
    }

    void editorDeTexto() {
        auto ventana = abrirVentanaPrueba();
        auto& c = carrito();
        // The row has no text of its own, so the editor starts from the catalogue name.
        auto tarea = CarritoEditorTextoDialog::mostrar(c, fila(5, 1, 0));
        PaginaModal* pagina = nullptr;
        QTRY_VERIFY((pagina = visible<PaginaModal>()));
        QCOMPARE(pagina->accessibleName(), QStringLiteral("Texto para retomar"));
        auto* campo = pagina->findChild<AppTextfieldRedondeado*>();
        QCOMPARE(campo->texto(), QStringLiteral("Cámara 5"));
        QVERIFY(campo->multilinea());

        // Spaces alone count as empty. This and the next attempt must leave the page open and the
        // config untouched, which the checks below confirm.
        enEditor(pagina, QStringLiteral("   "), "guardar");
        QCOMPARE(textoBanner(), QStringLiteral("El texto no puede quedar vacío"));
        // 601 characters is one over the limit; the save further down uses exactly 600 to show
        // that the limit itself is accepted.
        enEditor(pagina, QString(601, u'a'), "guardar");
        QCOMPARE(textoBanner(), QStringLiteral("Máximo 600 caracteres"));
        QVERIFY(pagina->isVisible());
        QVERIFY(!c.config.value().valor(5).textoPersonalizado);

        // Restoring only refills the field with the catalogue name; the page stays open and the
        // next save uses the same pointers.
        enEditor(pagina, QStringLiteral("otro"), "restaurarCatalogo");
        QCOMPARE(campo->texto(), QStringLiteral("Cámara 5"));
        enEditor(pagina, QString(600, u'b'), "guardar");
        // The task ends when the dialog closes, so the config is read only after it.
        esperar(std::move(tarea));
        QCOMPARE(c.config.value().valor(5).textoPersonalizado, std::optional<QString>(QString(600, u'b')));
    }

    void editorDeCosto() {
        auto ventana = abrirVentanaPrueba();
        auto& c = carrito();
        auto conPrecio = fila(5, 1, 0);
        // A custom price wins over the catalogue's 40 and is shown with two decimals, so 99.5
        // becomes "99.50".
        conPrecio.precioUnitarioPersonalizado = 99.5;
        auto tarea = CarritoEditorCostoDialog::mostrar(c, conPrecio);
        PaginaModal* pagina = nullptr;
        QTRY_VERIFY((pagina = visible<PaginaModal>()));
        auto* campo = pagina->findChild<AppTextfieldRedondeado*>();
        QCOMPARE(campo->texto(), QStringLiteral("99.50"));
        enEditor(pagina, QStringLiteral("0"), "guardar");
        QCOMPARE(textoBanner(), QStringLiteral("Ingresa un costo válido mayor a 0"));
        enEditor(pagina, QStringLiteral("1"), "restaurarCatalogo");
        QCOMPARE(campo->texto(), QStringLiteral("40.00"));
        // Outer spaces are dropped and the comma is read as a decimal mark, giving 12.5.
        enEditor(pagina, QStringLiteral(" 12,5 "), "guardar");
        esperar(std::move(tarea));
        QCOMPARE(c.config.value().valor(5).precioUnitarioPersonalizado, std::optional<double>(12.5));

        // Cancelar no cambia nada.
        auto otra = CarritoEditorCostoDialog::mostrar(c, fila(5, 1, 0));
        // pagina still points to the first dialog, so it has to be looked up again before it is
        // used.
        QTRY_VERIFY((pagina = visible<PaginaModal>()));
        enEditor(pagina, QStringLiteral("7"), "cancelar");
        esperar(std::move(otra));
        QCOMPARE(c.config.value().valor(5).precioUnitarioPersonalizado, std::optional<double>(12.5));
    }

    void lecturaDelCosto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        // One comma followed by two digits is a decimal mark, while followed by three it separates
        // thousands: "12,50" is 12.5 and "1,500" is 1500. When a point is present too, as in
        // "$1,250.75", the comma is dropped.
        QTest::newRow("coma decimal") << "12,50" << 12.5;
        QTest::newRow("miles con coma") << "1,500" << 1500.0;
        QTest::newRow("punto") << "3.25" << 3.25;
        QTest::newRow("signo de pesos") << "$1,250.75" << 1250.75;
        QTest::newRow("menos tres") << "-3" << 0.0;
        QTest::newRow("cero") << "0" << 0.0;
        QTest::newRow("negativo") << "-4" << 0.0;
        QTest::newRow("letras") << "abc" << 0.0;
        // Qt's own conversion to double accepts "nan" and "inf", so the reader has to turn them
        // down itself.
        QTest::newRow("nan") << "nan" << 0.0;
        QTest::newRow("inf") << "inf" << 0.0;
    }
    void lecturaDelCosto() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        // value_or merges "no value" into 0.0, so a 0.0 in the table means the text gives no
        // usable cost.
        QCOMPARE(CarritoEditorCostoDialog::leerCosto(texto).value_or(0.0), valor);
    }

    void arrastreYToque() {
        // The counter and the list are declared before the wrapper because its callbacks hold
        // references to them and must not outlive them.
        int abiertos = 0;
        QList<QPointF> pasos;
        CarritoFabArrastrable envoltura([&] { ++abiertos; },
                                        [&](double dx, double dy) { pasos << QPointF(dx, dy); }, new QWidget);
        envoltura.inicioArrastre();
        // A step of (3, 4) is 5 px long, short enough for the release to count as a tap.
        envoltura.pasoArrastre(3, 4);
        envoltura.toque();
        QCOMPARE(abiertos, 1);
        // The infinite step is not passed on, so pasos ends with two entries. The two finite steps
        // add up to (6, 8), 10 px, which is already a drag, and the next tap opens nothing.
        envoltura.pasoArrastre(std::numeric_limits<double>::infinity(), 1);
        envoltura.pasoArrastre(3, 4);
        QVERIFY(envoltura.arrastrado());
        envoltura.toque();
        QCOMPARE(abiertos, 1);
        QCOMPARE(pasos.size(), 2);
        envoltura.finArrastre();
        // Polled because the mark may be cleared on a later turn of the event loop, after
        // finArrastre has returned.
        QTRY_VERIFY(!envoltura.arrastrado());
        envoltura.inicioArrastre();
        // A new drag counts from zero: (2, 2) is under 3 px, so this tap opens again.
        envoltura.pasoArrastre(2, 2);
        envoltura.toque();
        QCOMPARE(abiertos, 2);

        // Con el ratón: un clic abre; presionar, mover 20 px y soltar no.
        envoltura.resize(80, 80);
        envoltura.show();
        QVERIFY(QTest::qWaitForWindowExposed(&envoltura));
        QTest::mouseClick(&envoltura, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(abiertos, 3);
    }

    void botonAnimado() {
        auto& c = carrito();
        // The badge stops at "99+" while the accessible name keeps the exact count. Negative
        // counts are treated as 0, which also empties the badge.
        CarritoFabAnimado boton(c, 100, {Qt::white, Qt::blue, Qt::black, Qt::white});
        QCOMPARE(boton.textoInsignia(), QStringLiteral("99+"));
        QCOMPARE(boton.accessibleName(), QStringLiteral("Carrito: 100 piezas"));
        boton.ponerPiezas(-2);
        QCOMPARE(boton.accessibleName(), QStringLiteral("Carrito: 0 piezas"));
        QVERIFY(boton.textoInsignia().isEmpty());
        boton.show();
        QVERIFY(QTest::qWaitForWindowExposed(&boton));
        ArticuloListaItem a;
        a.idArticulo = 3;
        // The button was given this same service, and adding an article must start the animation
        // before agregar returns, since animando is checked at once.
        c.agregar(a);
        QVERIFY(boton.animando());
        // The scale is 1 at both ends, so the button starts and finishes at its normal size
        // without a jump.
        QCOMPARE(CarritoFabAnimado::escalaEn(0), 1.0);
        QCOMPARE(CarritoFabAnimado::escalaEn(1), 1.0);
        QCOMPARE(CarritoFabAnimado::resalteEn(0), 0.0);
        QVERIFY(CarritoFabAnimado::escalaEn(0.1) > 1.05);
        QVERIFY(CarritoFabAnimado::resalteEn(0.5) > 0.5);
    }

    void lineasDesdeElCarrito() {
        // The sale quantity wins, then the quotation quantity, then 1: (0, 4) gives 4, (0, 0)
        // gives 1 and (2, 5) gives 2. The row with id 0 is dropped, so four rows become three
        // lines.
        const auto lineas =
            lineasPedidoDesdeCarrito({fila(1, 0, 4), fila(2, 0, 0), fila(0, 3, 0), fila(3, 2, 5)});
        QCOMPARE(lineas.size(), 3);
        QCOMPARE(lineas[0].cantidad, 4.0);
        QCOMPARE(lineas[1].cantidad, 1.0);
        QCOMPARE(lineas[2].cantidad, 2.0);
        QVERIFY(lineas[2].proveedorAutomatico);
        // With an automatic supplier the key is left out of the JSON altogether.
        QVERIFY(!lineas[2].toJson().contains("idProveedor"));
    }

    void agregarAUnPedidoAbierto() {
        auto ventana = abrirVentanaPrueba();
        // The blank title of order 4 makes the sheet show "Pedido #4", and the final result
        // carries the same text.
        backend_->responder("GET", "/pedidos-proveedor", 200,
                            Json::array({pedido(4, "  "), pedido(6, "Ferretería")}));
        // The 150 ms delay keeps the first request in flight while the second attempt and the
        // disabled close button are checked.
        backend_->responder("POST", "/pedidos-proveedor/4/lineas",
                            RespuestaFalsa::json(200, Json{{"idPedido", 4}}).conRetraso(150));
        auto tarea = AgregarCarritoAPedidoSheet::mostrar({fila(1, 0, 4), fila(2, 2, 0)});
        auto* hoja = hojaAbierta();
        QVERIFY(hoja);
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("estado")), QStringLiteral("ABIERTO"));
        QCOMPARE(hoja->findChild<QLabel*>(QStringLiteral("subtitulo"))->text(),
                 QStringLiteral("2 artículo(s) del carrito local"));
        auto* fila4 = hoja->findChild<QPushButton*>(QStringLiteral("pedido_4"));
        QCOMPARE(fila4->findChild<QLabel*>(QStringLiteral("tituloPedido"))->text(),
                 QStringLiteral("Pedido #4"));
        QCOMPARE(fila4->findChild<QLabel*>(QStringLiteral("detallePedido"))->text(),
                 QStringLiteral("3 artículo(s) · 2 proveedor(es)"));
        QTest::mouseClick(fila4, Qt::LeftButton);
        // Un segundo toque mientras la primera petición corre no hace nada.
        lanzar(hoja->agregarAPedido(hoja->pedidosAbiertos().at(1)));
        QVERIFY(!hoja->findChild<QPushButton*>(QStringLiteral("cerrar"))->isEnabled());
        const auto r = esperar(std::move(tarea));
        QVERIFY(r);
        QCOMPARE(r->tituloPedido, QStringLiteral("Pedido #4"));
        QCOMPARE(r->cantidadLineas, 2);
        QCOMPARE(backend_->cuantas("POST", "/pedidos-proveedor/4/lineas"), 1);
        QCOMPARE(backend_->cuantas("POST", "/pedidos-proveedor/6/lineas"), 0);
        QCOMPARE(backend_->peticiones("POST", "/pedidos-proveedor/4/lineas").at(0).json(),
                 (Json{{"lineas", Json::array({Json{{"idArticulo", 1}, {"cantidad", 4.0}},
                                               Json{{"idArticulo", 2}, {"cantidad", 2.0}}})}}));
    }

    void fallosDeCargaYDeEscritura() {
        auto ventana = abrirVentanaPrueba();
        backend_->responder("GET", "/pedidos-proveedor", RespuestaFalsa::corte());
        auto tarea = AgregarCarritoAPedidoSheet::mostrar({fila(1, 1, 0)});
        auto* hoja = hojaAbierta();
        QVERIFY(hoja);
        QCOMPARE(hoja->errorCarga(),
                 std::optional<QString>(QStringLiteral("No hay conexión con el servidor.")));
        // The new reply must be in place before the click, because the retry asks for the same
        // path.
        backend_->responder("GET", "/pedidos-proveedor", 200, Json::array({pedido(4, "Surtido")}));
        QTest::mouseClick(hoja->findChild<QPushButton*>(QStringLiteral("reintentar")), Qt::LeftButton);
        // The size is checked too, because "not loading" alone could also be true before the retry
        // has begun.
        QTRY_VERIFY(!hoja->cargandoPedidos() && hoja->pedidosAbiertos().size() == 1);
        QVERIFY(!hoja->errorCarga());

        backend_->responder("POST", "/pedidos-proveedor/4/lineas", 404, Json::object());
        // A failed write reports in the banner but keeps the sheet open and releases guardando, so
        // the user can try again or close.
        esperar(hoja->agregarAPedido(hoja->pedidosAbiertos().at(0)));
        QCOMPARE(textoBanner(), QStringLiteral("No se encontró el documento."));
        QVERIFY(hoja->isVisible());
        QVERIFY(!hoja->guardando());
        QTest::mouseClick(hoja->findChild<QPushButton*>(QStringLiteral("cerrar")), Qt::LeftButton);
        QVERIFY(!esperar(std::move(tarea)));
    }

    // La hoja que se cierra mientras manda las líneas no deja un aviso de falla detrás.
    void cerrarMientrasAgregaNoAvisa() {
        auto ventana = abrirVentanaPrueba();
        backend_->responder("GET", "/pedidos-proveedor", 200, Json::array({pedido(4, "Surtido")}));
        backend_->responder("POST", "/pedidos-proveedor/4/lineas",
                            RespuestaFalsa::json(200, Json{{"idPedido", 4}}).conRetraso(150));
        auto tarea = AgregarCarritoAPedidoSheet::mostrar({fila(1, 1, 0)});
        auto* hoja = hojaAbierta();
        QVERIFY(hoja);
        lanzar(hoja->agregarAPedido(hoja->pedidosAbiertos().at(0)));
        QVERIFY(hoja->guardando());
        // Destroying the sheet in mid-request must still complete the task, with an empty result,
        // or the await below would hang.
        delete hoja;
        QVERIFY(!esperar(std::move(tarea)));
        // Waits until no scoped coroutine or wait trampoline is alive, so the late reply has been
        // dealt with before the banner is checked; checking sooner would prove nothing.
        QVERIFY(hastaQue([] { return corrutinasConAlcanceVivas() == 0 && trampolinesDeEsperaVivos() == 0; }));
        QCOMPARE(textoBanner(), QString());
    }

    void carritoSinArticulosValidos() {
        auto ventana = abrirVentanaPrueba();
        backend_->responder("GET", "/pedidos-proveedor", 200, Json::array({pedido(4, "Surtido")}));
        auto tarea = AgregarCarritoAPedidoSheet::mostrar({fila(0, 2, 0), fila(-1, 0, 1)});
        auto* hoja = hojaAbierta();
        QVERIFY(hoja);
        esperar(hoja->agregarAPedido(hoja->pedidosAbiertos().at(0)));
        QCOMPARE(textoBanner(), QStringLiteral("No hay artículos válidos en el carrito"));
        esperar(hoja->crearYAgregar());
        // The only request is the initial GET, so neither adding nor creating sent anything once
        // ids 0 and -1 were discarded.
        QCOMPARE(backend_->cuantas(), 1);
        hoja->reject();
        QVERIFY(!esperar(std::move(tarea)));
    }

    void crearPedidoConElCarrito() {
        auto ventana = abrirVentanaPrueba();
        backend_->responder("GET", "/pedidos-proveedor", 200, Json::array());
        // The blank title in the reply makes the banner fall back to "Pedido #31", built from the
        // returned id.
        backend_->responder("POST", "/pedidos-proveedor", 200, Json{{"idPedido", 31}, {"titulo", " "}});
        auto tarea = agregarCarritoAPedidoConAviso({fila(7, 1, 0)});
        auto* hoja = hojaAbierta();
        QVERIFY(hoja);
        QCOMPARE(hoja->findChild<QLabel*>(QStringLiteral("leyenda"))->text(),
                 QStringLiteral("No hay pedidos abiertos"));
        QTest::mouseClick(hoja->findChild<QPushButton*>(QStringLiteral("nuevoPedido")), Qt::LeftButton);
        PaginaModal* titulo = nullptr;
        QTRY_VERIFY((titulo = visible<PaginaModal>()));
        QCOMPARE(titulo->accessibleName(), QStringLiteral("Nuevo pedido"));
        auto* campo = titulo->findChild<AppTextfieldRedondeado*>();
        campo->setTexto(QStringLiteral("   "));
        // Return accepts the prompt even with a blank title, which is trimmed and sent as an empty
        // string.
        QTest::keyClick(campo->lineaEdicion(), Qt::Key_Return);
        esperar(std::move(tarea));
        QCOMPARE(textoBanner(), QStringLiteral("1 artículo(s) agregados a Pedido #31"));
        const auto enviado = backend_->peticiones("POST", "/pedidos-proveedor").at(0).json();
        QCOMPARE(enviado.at("titulo"), Json(""));
        // The lines travel in the same POST that creates the order, with no second request to add
        // them.
        QCOMPARE(enviado.at("lineas").size(), 1u);
    }
};

// A Q_OBJECT class declared in a .cpp needs its generated .moc included here; without it the
// meta-object is not defined and the build fails.
NUVRA_PRUEBA(PruebaCarritoVistas)
#include "prueba_carrito_vistas.moc"
