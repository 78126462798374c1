/*
 * Exercises the supplier and supplier-order models, then the two HTTP clients built on them. The
 * model tests call parsing, grouping and file-text functions on values built in memory, so they
 * send no request. The client tests share one cycle: program an answer on backend_ with responder,
 * run the client's task to its end with esperar, then read ultima() to see what was sent. The
 * order matters, because ultima() describes the latest request and each new call replaces what it
 * returns.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/network/mensajes_error_http.h"
#include "marco/http/error_http.h"
#include "marco/registro.h"
#include "models/pedido_proveedor.h"
#include "models/proveedor.h"
#include "services/api_pedido_proveedor_service.h"
#include "services/api_proveedor_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Fills in just the fields that grouping, marking and quantity sums look at. Cost and SKU keep
// their defaults, so a test that needs them sets them on the result.
PedidoProveedorLinea linea(std::optional<qint64> idProveedor, const QString& nombre, double cantidad = 1,
                           bool marcado = false) {
    PedidoProveedorLinea l;
    l.idProveedor = idProveedor;
    l.nombreProveedor = nombre;
    l.cantidad = cantidad;
    l.marcado = marcado;
    return l;
}

// Turns a thrown ErrorHttp into a value, so a test can examine it after the call. An empty result
// means the task ended without error; an exception of another type, such as ErrorFormato when it
// does not derive from ErrorHttp, still escapes. The task is moved because QCoro tasks cannot be
// copied.
template <class T> std::optional<ErrorHttp> errorDe(QCoro::Task<T> tarea) {
    try {
        esperar(std::move(tarea));
    } catch (const ErrorHttp& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

// QTest runs the private slots as tests, except init, cleanup and those ending in _data, which
// supply the rows for the slot of the same name.
class PruebaProveedores : public QObject, protected MontajeCliente {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each test function, and again for each data row, with cleanup after
    // it.
    void init() { montarBackend(); }
    void cleanup() { desmontarBackend(); }

    void proveedorTolerante() {
        // Numbers that arrive as text are accepted: "12" becomes 12 and "150.5" becomes 150.5. The
        // keys left out show the defaults, "N" for eliminadoProveedor and no value at all for
        // rfcProveedor.
        const auto p = Proveedor::fromJson(Json{{"idProveedor", "12"}, {"deudaProveedor", "150.5"}});
        QCOMPARE(p.idProveedor, std::optional<qint64>(12));
        QCOMPARE(p.deudaProveedor, 150.5);
        QCOMPARE(p.eliminadoProveedor, QStringLiteral("N"));
        QVERIFY(!p.rfcProveedor);

        // An id that is not a number is read as no id instead of throwing. The empty tax id is
        // kept as an empty string, which differs from an absent one: the first is written back as
        // "", the second gets no key.
        const auto sinId = Proveedor::fromJson(Json{{"idProveedor", "abc"}, {"rfcProveedor", ""}});
        QVERIFY(!sinId.idProveedor);
        const Json escrito = sinId.toJson();
        QVERIFY(!escrito.contains("idProveedor"));
        QCOMPARE(escrito.at("rfcProveedor"), Json(""));
        QVERIFY(!Proveedor{}.toJson().contains("rfcProveedor"));
        // This checks key order as well as content: with idProveedor left out, iteration has to
        // start at nombreProveedor.
        QCOMPARE(escrito.begin().key(), std::string("nombreProveedor"));
    }

    void agrupacion() {
        // Five lines make four groups, since the two with id 5 merge. Names sort without regard to
        // case, so "alfa" precedes "Proveedor #9", the name made from id 9 because that line has
        // none. The group without a supplier comes last, although "Sin" would sort before "Zeta",
        // and carries id 0.
        const QList<PedidoProveedorLinea> lineas{linea(5, QStringLiteral("Zeta"), 1),
                                                 linea(3, QStringLiteral("alfa")), linea(std::nullopt, {}),
                                                 linea(5, QStringLiteral("Zeta"), 2), linea(9, {})};
        const auto grupos = agruparLineasPedido(lineas);
        QCOMPARE(grupos.size(), 4);
        QCOMPARE(grupos[0].nombre, QStringLiteral("alfa"));
        QCOMPARE(grupos[1].nombre, QStringLiteral("Proveedor #9"));
        QCOMPARE(grupos[2].nombre, QStringLiteral("Zeta"));
        QCOMPARE(grupos[2].lineas.size(), 2);
        // Lines keep their input order inside a group, so the one with quantity 2 is second, and
        // piezas() adds 1 + 2 = 3.
        QCOMPARE(grupos[2].lineas[1].cantidad, 2.0);
        QCOMPARE(grupos[2].piezas(), 3.0);
        QCOMPARE(grupos[3].nombre, QStringLiteral("Sin proveedor"));
        QCOMPARE(grupos[3].idProveedor, 0);

        // Un id 0 o negativo es "sin proveedor".
        const auto l =
            PedidoProveedorLinea::fromJson(Json{{"idProveedor", -4}, {"marcado", "S"}, {"stock", 2.7}});
        QVERIFY(!l.idProveedor);
        QVERIFY(l.marcado);
        // Stock is cut to a whole number, not rounded: 2.7 gives 2.
        QCOMPARE(l.stock, 2);
        QVERIFY(!PedidoProveedorLinea::fromJson(Json{{"marcado", "N"}}).marcado);
    }

    void derivadosDelPedido() {
        PedidoProveedorDetalle vacio;
        QCOMPARE(vacio.costoEstimado(), 0.0);
        // An order without lines does not count as fully marked, although a plain "all lines are
        // marked" test over an empty list would give true.
        QVERIFY(!vacio.todoMarcado());
        PedidoProveedorDetalle d;
        d.lineas = {linea(1, QStringLiteral("a"), 2, true), linea(1, QStringLiteral("a"), 1, true)};
        d.lineas[0].costoUnitario = 10;
        d.lineas[1].costoUnitario = 2.5;
        QVERIFY(d.todoMarcado());
        // The cost is quantity times unit cost, summed over the lines: 2 × 10 + 1 × 2.5 = 22.5.
        QCOMPARE(d.costoEstimado(), 22.5);
    }

    void nombreArchivo_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("archivo");
        // The name is put in lower case and each run of characters outside plain letters and
        // digits becomes one underscore. The "í" gives one, and the space plus "Ñ" together give
        // another, hence "papeler_a_u_2".
        QTest::newRow("acentos") << QStringLiteral("Papelería Ñu 2")
                                 << QStringLiteral("pedido_12_papeler_a_u_2.txt");
        // Nothing usable remains of this name, so "grupo" takes its place.
        QTest::newRow("vacio") << QStringLiteral("****") << QStringLiteral("pedido_12_grupo.txt");
        // The name part is cut at 40 characters, which here drops the final "s" of "herramientas"
        // and all that follows.
        QTest::newRow("largo") << QStringLiteral(
                                      "Distribuidora de Tornillos y Herramientas del Centro Norte SA")
                               << QStringLiteral("pedido_12_distribuidora_de_tornillos_y_herramienta.txt");
        // Dots and both kinds of slash are replaced too, and the leading underscore is dropped, so
        // the supplier name cannot add a folder to the path.
        QTest::newRow("ruta") << QStringLiteral("../../etc/Proveedor\\x")
                              << QStringLiteral("pedido_12_etc_proveedor_x.txt");
    }
    void nombreArchivo() {
        QFETCH(QString, nombre);
        QFETCH(QString, archivo);
        QCOMPARE(nombreArchivoTxtPedido(12, nombre), archivo);
    }

    void contenidoTxt() {
        // SKUs are compared after trimming and upper-casing, so "abc" with 2 and "ABC " with 3
        // become a single row of 5. For c, the supplier's SKU replaces the own one. The blank SKU
        // of d leaves its 4 pieces out. Whole quantities show no decimals, and no newline follows
        // the last row.
        PedidoProveedorLinea a = linea(1, {}, 2);
        a.sku = QStringLiteral("abc");
        PedidoProveedorLinea b = linea(1, {}, 3);
        b.sku = QStringLiteral("ABC ");
        PedidoProveedorLinea c = linea(1, {}, 1.5);
        c.sku = QStringLiteral("X9");
        c.skuProveedor = QStringLiteral("p-01");
        PedidoProveedorLinea d = linea(1, {}, 4);
        d.sku = QStringLiteral("  ");
        QCOMPARE(contenidoTxtPedido({a, b, c, d}), QStringLiteral("5 X ABC\n1.5 X P-01"));
    }

    void lineaNueva() {
        // The last flag decides what a missing supplier means in the JSON. When true, the key is
        // left out; when false, an explicit 0 is sent. A supplier that is given is sent in either
        // case, as the third line shows with 4.
        LineaNuevaPedido automatico{7, 2, std::nullopt, true};
        QCOMPARE(automatico.toJson(), (Json{{"idArticulo", 7}, {"cantidad", 2.0}}));
        LineaNuevaPedido sinProveedor{7, 2, std::nullopt, false};
        QCOMPARE(sinProveedor.toJson().at("idProveedor"), Json(0));
        LineaNuevaPedido conProveedor{7, 2, 4, true};
        QCOMPARE(conProveedor.toJson().at("idProveedor"), Json(4));
    }

    void clienteProveedores() {
        auto& api = Registro::instancia().crear<ApiProveedorService>();
        backend_->responder("GET", "/proveedores", 200,
                            Json::array({Json{{"idProveedor", 1}, {"nombreProveedor", "Uno"}}}));
        auto lista = esperar(api.obtenerProveedores());
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista[0].nombreProveedor, QStringLiteral("Uno"));
        QVERIFY(backend_->ultima().consulta.isEmpty());
        esperar(api.obtenerProveedores(true));
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("todos")), QStringLiteral("1"));

        backend_->responder("POST", "/proveedores", 200, Json{{"idProveedor", 8}});
        Proveedor nuevo;
        nuevo.nombreProveedor = QStringLiteral("Nuevo");
        // The caller picks the idempotency key and the client passes it on unchanged in the
        // header.
        QCOMPARE(esperar(api.crearProveedor(nuevo, QStringLiteral("prov-1"))).idProveedor,
                 std::optional<qint64>(8));
        QCOMPARE(backend_->ultima().cabecera(QStringLiteral("Idempotency-Key")), QStringLiteral("prov-1"));
        QCOMPARE(backend_->ultima().json().at("nombreProveedor"), Json("Nuevo"));

        backend_->responder("POST", "/proveedores/8/pago", 200, Json{{"deudaProveedor", 5}});
        // The debt returned is the 5 the server answered, not a figure worked out from the 20.5
        // paid.
        QCOMPARE(esperar(api.registrarPagoProveedor(8, 20.5, QStringLiteral("pago-1"))).deudaProveedor, 5.0);
        QCOMPARE(backend_->ultima().json(), (Json{{"montoPago", 20.5}}));
        QCOMPARE(backend_->ultima().cabecera(QStringLiteral("Idempotency-Key")), QStringLiteral("pago-1"));

        // A null JSON body is not an error here: the result is a supplier with default values,
        // hence the "N".
        backend_->responder("PATCH", "/proveedores/8/deuda", 200, Json());
        QCOMPARE(esperar(api.ajustarDeudaProveedor(8, 3)).eliminadoProveedor, QStringLiteral("N"));
        QCOMPARE(backend_->ultima().json(), (Json{{"deudaProveedor", 3.0}}));

        backend_->responder("PATCH", "/proveedores/8/ocultar", 200, Json{{"eliminadoProveedor", "S"}});
        QCOMPARE(esperar(api.ocultarProveedor(8)).eliminadoProveedor, QStringLiteral("S"));
        QVERIFY(backend_->ultima().cuerpo.isEmpty());
    }

    void listaConElementoRaroFalla() {
        auto& api = Registro::instancia().crear<ApiProveedorService>();
        // One element that is not an object makes the whole supplier list fail, instead of being
        // skipped.
        backend_->responder("GET", "/proveedores", 200, Json::array({Json::object(), 3}));
        bool fallo = false;
        try {
            esperar(api.obtenerProveedores());
        } catch (const ErrorFormato&) {
            fallo = true;
        }
        QVERIFY(fallo);
    }

    void eliminarSoloCon204() {
        auto& api = Registro::instancia().crear<ApiProveedorService>();
        // A 200 is a failure for this call; deletion is confirmed by 204.
        backend_->responder("DELETE", "/proveedores/3", RespuestaFalsa::vacia(200));
        const auto e = errorDe(api.eliminarProveedor(3));
        QVERIFY(e);
        QCOMPARE(e->mensaje(), QStringLiteral("Error al eliminar proveedor"));
        // The error carries no response although the server did answer, and the text for the user
        // is then the generic one, not the error's own message.
        QVERIFY(!e->tieneRespuesta());
        QCOMPARE(mensajeUsuarioDesdeDio(*e), QStringLiteral("No se pudo completar la operación."));
        backend_->responder("DELETE", "/proveedores/3", RespuestaFalsa::vacia(204));
        QVERIFY(!errorDe(api.eliminarProveedor(3)));
    }

    void clientePedidos() {
        auto& api = Registro::instancia().crear<ApiPedidoProveedorService>();
        backend_->responder("GET", "/pedidos-proveedor", 200,
                            Json::array({Json{{"idPedido", 4},
                                              {"titulo", "Surtido"},
                                              {"totalLineas", "3"},
                                              {"notas", "x"},
                                              {"creadoEn", "2026-12-01T10:00:00Z"}}}));
        const auto lista = esperar(api.listar(QStringLiteral("ABIERTO")));
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista[0].totalLineas, 3);
        // The answer has no estado, so this value is filled in while reading. The next check shows
        // that a time given in UTC, with its "Z", ends up as local time.
        QCOMPARE(lista[0].estado, QStringLiteral("ABIERTO"));
        QCOMPARE(lista[0].creadoEn->timeSpec(), Qt::LocalTime);
        QCOMPARE(backend_->ultima().parametro(QStringLiteral("estado")), QStringLiteral("ABIERTO"));

        // A create call answered without a body still succeeds and yields id 0, so a caller cannot
        // take the id as assigned just because no error was thrown.
        backend_->responder("POST", "/pedidos-proveedor", RespuestaFalsa::vacia(200));
        const QList<LineaNuevaPedido> lineas{{5, 2, std::nullopt, true}};
        const auto creado = esperar(api.crear(QStringLiteral("T"), lineas));
        QCOMPARE(creado.idPedido, 0);
        QCOMPARE(creado.estado, QStringLiteral("ABIERTO"));
        auto p = backend_->ultima();
        // The body is compared whole: notas goes out as "" when not given, and the line has no
        // idProveedor because its flag is true.
        QCOMPARE(p.json(), (Json{{"titulo", "T"},
                                 {"notas", ""},
                                 {"lineas", Json::array({Json{{"idArticulo", 5}, {"cantidad", 2.0}}})}}));
        // The test passes no key, so the client makes one. Only its prefix can be checked; for
        // added lines the prefix also includes the order id, 4.
        QVERIFY(p.cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("pedido-crear-")));

        backend_->responder(
            "POST", "/pedidos-proveedor/4/lineas", 200,
            Json{{"idPedido", 4}, {"lineas", Json::array({Json{{"idPedidoDet", 1}, {"cantidad", 2}}})}});
        const auto detalle = esperar(api.agregarLineas(4, lineas));
        QCOMPARE(detalle.lineas.size(), 1);
        p = backend_->ultima();
        QVERIFY(p.cabecera(QStringLiteral("Idempotency-Key")).startsWith(QStringLiteral("pedido-lineas-4-")));
        QCOMPARE(p.json().size(), 1u);

        backend_->responder("PATCH", "/pedidos-proveedor/4/marcar", 200, Json::object());
        // The supplier travels in the body beside the mark, while the order id goes in the path.
        esperar(api.marcarPedido(4, true, 9));
        QCOMPARE(backend_->ultima().json(), (Json{{"marcado", true}, {"idProveedor", 9}}));
        backend_->responder("PATCH", "/pedidos-proveedor/lineas/1", 200, Json::object());
        esperar(api.actualizarLinea(1, 2.5));
        QCOMPARE(backend_->ultima().json(), (Json{{"cantidad", 2.5}}));
        backend_->responder("POST", "/pedidos-proveedor/4/enviar-email", 200, Json::object());
        esperar(api.enviarEmail(4, QStringLiteral("a@b.mx")));
        QCOMPARE(backend_->ultima().json(), (Json{{"to", "a@b.mx"}}));
        backend_->responder("DELETE", "/pedidos-proveedor/lineas/1", RespuestaFalsa::vacia(204));
        esperar(api.eliminarLinea(1));

        backend_->responder(
            "GET", "/pedidos-proveedor/sugeridos", 200,
            Json::array({Json{
                {"idArticulo", 3}, {"idProveedor", 0}, {"cantidadSugerida", "6"}, {"imagenUrl", "x"}}}));
        const auto sug = esperar(api.sugeridos());
        QCOMPARE(sug.size(), 1);
        // A supplier id of 0 in a suggestion is read as no supplier, as in the order lines.
        QVERIFY(!sug[0].idProveedor);
        QCOMPARE(sug[0].cantidadSugerida, 6);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be missing from the build.
NUVRA_PRUEBA(PruebaProveedores)
#include "prueba_proveedores.moc"
