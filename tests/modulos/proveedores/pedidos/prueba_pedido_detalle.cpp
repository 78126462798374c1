/*
 * Exercises the detail of supplier order 17, from the controller's requests to the widgets that
 * show it. abrir() prepares the server's answer, registers a PedidoDetalleController and loads the
 * order; the tests then call its actions and compare the JSON sent, the order held in memory and
 * the banner text. Marks that cannot be delivered pass through PedidoColaMarcar and are sent
 * later. Dialogs are answered through the controller's preguntas hooks, or by driving the real
 * dialog found in the window. The screen takes its controller from the registry, so the controller
 * has to be registered before the screen is built.
 */
#include "apoyo/dialogo_guardado_falso.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/platform/plataforma_archivos.h"
#include "core/ui/app_banner.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/dialogo_kit.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/texto_lineas.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "modulos/proveedores/pedidos/detalle/lineas_pedido_modelo.h"
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_controller.h"
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_pantalla.h"
#include "modulos/proveedores/pedidos/pedido_cola_marcar.h"
#include "services/api_pedido_proveedor_service.h"
#include "services/capacidades_service.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVariantList>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The cost is always 10.5, which the test of the receipt relies on. An empty supplier leaves the
// idProveedor key out altogether instead of writing 0 or null, and such a line ends up in the "Sin
// proveedor" group.
Json lineaJson(qint64 idDet, qint64 idArticulo, std::optional<qint64> idProveedor, double cantidad,
               bool marcado = false, const char* skuProveedor = "", const char* sku = "",
               const char* nombreProveedor = "", const char* telefono = "") {
    Json j{{"idPedidoDet", idDet},
           {"idArticulo", idArticulo},
           {"nombreArticulo", "Art"},
           {"sku", sku},
           {"skuProveedor", skuProveedor},
           {"cantidad", cantidad},
           {"costoUnitario", 10.5},
           {"marcado", marcado},
           {"nombreProveedor", nombreProveedor},
           {"telefonoProveedor", telefono}};
    if (idProveedor) j["idProveedor"] = *idProveedor;
    return j;
}

// Builds the answer for a whole order. The same shape serves for reading it and for the actions
// that reply with the updated order.
Json pedidoJson(qint64 id, Json lineas, const char* estado = "ABIERTO") {
    return Json{
        {"idPedido", id}, {"titulo", "Surtido"}, {"notas", ""}, {"estado", estado}, {"lineas", lineas}};
}

// Returns an empty string both when there is no banner and when the banner lacks a label with that
// name, so an empty result does not tell the two cases apart.
QString textoBannerPedido(const char* nombre = "mensajeBanner") {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

// Opens nothing on the machine: it records the URLs and file paths it is asked to open or share,
// so that a test can check what would have gone out and also that nothing did.
class AbridorFalsoPedidoDetalle : public PlataformaArchivos {
public:
    QStringList urls;
    QStringList archivos;
    QCoro::Task<> compartir(QList<ArchivoCompartir> a, QString, QString) override {
        for (const auto& x : a)
            archivos << x.ruta;
        co_return;
    }
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString ruta, QString) override {
        archivos << ruta;
        co_return ResultadoAbrirArchivo{};
    }
    bool abrirUrl(const QUrl& url) override {
        // Stored percent-encoded, as it would travel, so that comparisons see the real separators
        // of the query.
        urls << QString::fromUtf8(url.toEncoded());
        return true;
    }
    // Neither the file picker nor the save dialog returns a choice here.
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override { co_return QStringList{}; }
    QCoro::Task<std::optional<QString>> guardarArchivo(QString, QString, QStringList, QByteArray) override {
        co_return std::nullopt;
    }
};

} // namespace

// backend_ comes from MontajeCliente. The remaining state is rebuilt for each test in init().
class PruebaPedidoDetalle : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Shared with PlataformaArchivos, so the test can still read the lists after the platform has
    // taken it.
    std::shared_ptr<AbridorFalsoPedidoDetalle> abridor_;
    // Points to a service owned elsewhere. It is assigned again in init() and must not be deleted
    // here.
    ConnectivityService* red_ = nullptr;

    // The answer is registered before the controller exists, and automatic loading is turned off
    // so that the load happens only here and is awaited. On return the order is complete, unless
    // cargar is false, in which case no request was made. A second call within a test replaces the
    // answer for order 17.
    PedidoDetalleController& abrir(const Json& pedido, bool cargar = true) {
        backend_->responder("GET", "/pedidos-proveedor/17", 200, pedido);
        PedidoDetalleController::Opciones op;
        op.argumentos = QVariant(QVariantMap{{QStringLiteral("idPedido"), 17}});
        op.cargarAlIniciar = false;
        auto& c = Registro::instancia().poner(std::make_unique<PedidoDetalleController>(op));
        if (cargar) esperar(c.cargar());
        return c;
    }

private Q_SLOTS:
    void init() {
        // Mounts the backend together with the order service, which has to be there before a
        // controller asks for it.
        montarCon<ApiPedidoProveedorService>();
        red_ = &registrarConectividadFalsa();
        abridor_ = std::make_shared<AbridorFalsoPedidoDetalle>();
        PlataformaArchivos::reemplazar(abridor_);
        ventana_ = std::make_unique<QMainWindow>();
        // QMainWindow takes ownership of the central widget, so it is not deleted separately.
        ventana_->setCentralWidget(new QWidget);
        ventana_->resize(1000, 700);
        ventana_->show();
    }
    // The banner is closed while its window still exists, and the backend is taken down last.
    void cleanup() {
        AppBanner::cerrarActual();
        PlataformaArchivos::reemplazar(nullptr);
        ventana_.reset();
        desmontarBackend();
    }

    // Sin "idPedido" no se pide nada y la pantalla lo dice.
    void sinIdNoPideNada() {
        PedidoDetalleController::Opciones op;
        // The map is present but has no idPedido, so the controller ends with id 0.
        op.argumentos = QVariant(QVariantMap{});
        auto& c = Registro::instancia().poner(std::make_unique<PedidoDetalleController>(op));
        PedidoDetallePantalla pantalla;
        pantalla.resize(900, 700);
        pantalla.show();
        // The load is called by hand to show that id 0 stops it before any request for order 0.
        esperar(c.cargar());
        QCOMPARE(c.idPedido, 0);
        QCOMPARE(backend_->cuantas("GET", "/pedidos-proveedor/0"), 0);
        QVERIFY(
            hastaQue([&] { return pantalla.findChild<QLabel*>(QStringLiteral("sinPedido"))->isVisible(); }));
    }

    // Sin red la palomita se guarda y se cuenta; al volver la red sale el PATCH y se avisa.
    void palomitaSinRedYAlVolver() {
        auto& c = abrir(pedidoJson(17, Json::array({lineaJson(1532, 5, 3, 2)})));
        // From here the controller must not try the network: the mark goes to the queue and the
        // PATCH count stays at zero.
        red_->online = false;
        esperar(c.marcarLinea(c.pedido.value()->lineas.first(), true));
        QVERIFY(c.pedido.value()->lineas.first().marcado);
        QCOMPARE(c.pendientes.value(), 1);
        QCOMPARE(PedidoColaMarcar::leerMapa().value(1532), true);
        QCOMPARE(backend_->cuantas("PATCH", "/pedidos-proveedor/lineas/1532/marcar"), 0);
        // Un pedido leído de nuevo muestra la palomita de la cola encima.
        esperar(c.cargar());
        // The server still answers with the line unmarked. The true comes from the queue, which is
        // laid over what was read.
        QVERIFY(c.pedido.value()->lineas.first().marcado);
        QCOMPARE(c.pendientes.value(), 1);

        // The answer is prepared before the network returns, because the change to online is what
        // triggers the sending.
        backend_->responder("PATCH", "/pedidos-proveedor/lineas/1532/marcar", 200, Json::object());
        red_->online = true;
        QVERIFY(hastaQue([&] { return c.pendientes.value() == 0; }));
        QCOMPARE(backend_->peticiones("PATCH", "/pedidos-proveedor/lineas/1532/marcar").first().json(),
                 (Json{{"marcado", true}}));
        // The number in brackets is how many marks the server accepted.
        QCOMPARE(textoBannerPedido(), QStringLiteral("Palomitas sincronizadas (1)"));
    }

    // A 404 is final, so the mark is undone and the server's message is shown. With 503 and 429
    // the mark stays on screen and waits in the queue.
    void palomitaConRed_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("enCola");
        QTest::newRow("404 se deshace") << 404 << false;
        QTest::newRow("503 a la cola") << 503 << true;
        QTest::newRow("429 a la cola") << 429 << true;
    }
    void palomitaConRed() {
        QFETCH(int, estado);
        QFETCH(bool, enCola);
        auto& c = abrir(pedidoJson(17, Json::array({lineaJson(9, 5, 3, 2)})));
        backend_->responder("PATCH", "/pedidos-proveedor/lineas/9/marcar", estado,
                            Json{{"mensaje", "No existe"}});
        esperar(c.marcarLinea(c.pedido.value()->lineas.first(), true));
        // The line remains marked only when the mark is waiting in the queue, so one column serves
        // for the line, the queue and the pending counter.
        QCOMPARE(c.pedido.value()->lineas.first().marcado, enCola);
        QCOMPARE(PedidoColaMarcar::cuantas(), enCola ? 1 : 0);
        QCOMPARE(c.pendientes.value(), enCola ? 1 : 0);
        if (!enCola) QCOMPARE(textoBannerPedido(), QStringLiteral("No existe"));
    }

    // Una vuelta con un 409 y un 200: el aviso cuenta solo la aceptada, se explica el
    // rechazo y se vuelve a leer el pedido.
    void vueltaConRechazoRecarga() {
        auto& c = abrir(pedidoJson(17, Json::array({lineaJson(1, 5, 3, 2), lineaJson(2, 6, 3, 1)})));
        // Queued directly, without marcarLinea(), so that both marks go out in a single round.
        PedidoColaMarcar::encolar(1, true);
        PedidoColaMarcar::encolar(2, true);
        backend_->responder("PATCH", "/pedidos-proveedor/lineas/1/marcar", 409,
                            Json{{"mensaje", "Pedido cerrado"}});
        backend_->responder("PATCH", "/pedidos-proveedor/lineas/2/marcar", 200, Json::object());
        // Forgets the GET made by abrir(), so the count below includes only the reload caused by
        // the rejection.
        backend_->olvidarPeticiones();
        esperar(c.enviarPendientes());
        QCOMPARE(backend_->cuantas("GET", "/pedidos-proveedor/17"), 1);
        QCOMPARE(textoBannerPedido(), QStringLiteral("Palomitas sincronizadas (1)\nPedido cerrado"));
        QCOMPARE(PedidoColaMarcar::cuantas(), 0);
        QVERIFY(!c.pedido.value()->lineas.first().marcado);
    }

    // Un grupo manda su proveedor; "Sin proveedor" manda 0; un pedido sin líneas, nada.
    void marcarGrupos() {
        auto& c = abrir(pedidoJson(17, Json::array({lineaJson(1, 5, 3, 2, false, "", "", "ACME"),
                                                    lineaJson(2, 6, std::nullopt, 1)})));
        backend_->responder(
            "PATCH", "/pedidos-proveedor/17/marcar", 200,
            pedidoJson(17, Json::array({lineaJson(1, 5, 3, 2, true), lineaJson(2, 6, std::nullopt, 1)})));
        // The groups are taken before marking, because the first reply replaces the order they
        // came from.
        const auto grupos = c.pedido.value()->grupos();
        QCOMPARE(grupos.last().nombre, QStringLiteral("Sin proveedor"));
        esperar(c.marcarVarias(true, grupos.first()));
        QCOMPARE(backend_->ultima().json(), (Json{{"marcado", true}, {"idProveedor", 3}}));
        esperar(c.marcarVarias(true, grupos.last()));
        // The 0 has to travel. Without idProveedor the request would mean the whole order, as
        // pantallaDelPedido() shows.
        QCOMPARE(backend_->ultima().json(), (Json{{"marcado", true}, {"idProveedor", 0}}));

        auto& vacio = abrir(pedidoJson(17, Json::array()));
        backend_->olvidarPeticiones();
        // No group was given and the order is empty, so there is nothing to mark and no request
        // leaves.
        esperar(vacio.marcarVarias(true));
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Agregar con coma: 2.5, el buscador vacío y "1" de nuevo; lo inválido no manda nada.
    void agregarArticulo_data() {
        // An expected 0 means that nothing must be sent.
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<double>("mandada");
        QTest::newRow("coma") << "2,5" << 2.5;
        QTest::newRow("cero") << "0" << 0.0;
        QTest::newRow("negativa") << "-1" << 0.0;
        QTest::newRow("texto") << "abc" << 0.0;
    }
    void agregarArticulo() {
        QFETCH(QString, cantidad);
        QFETCH(double, mandada);
        auto& c = abrir(pedidoJson(17, Json::array()));
        backend_->responder("POST", "/pedidos-proveedor/17/lineas", 200,
                            pedidoJson(17, Json::array({lineaJson(1, 5, 3, 2.5)})));
        c.campoBuscador.ponerTexto(QStringLiteral("tor"));
        c.campoCantidad.ponerTexto(cantidad);
        ArticuloListaItem a;
        a.idArticulo = 5;
        backend_->olvidarPeticiones();
        esperar(c.agregarArticulo(a));
        // After a successful addition the search box is cleared and the quantity returns to "1",
        // ready for the next article. An invalid quantity stops before the request and shows a
        // notice.
        if (mandada > 0) {
            QCOMPARE(backend_->ultima().json(),
                     (Json{{"lineas", Json::array({Json{{"idArticulo", 5}, {"cantidad", 2.5}}})}}));
            QCOMPARE(c.campoBuscador.texto(), QString());
            QCOMPARE(c.campoCantidad.texto(), QStringLiteral("1"));
        } else {
            QCOMPARE(backend_->cuantas(), 0);
            QCOMPARE(textoBannerPedido(), QStringLiteral("La cantidad debe ser mayor a 0"));
        }
    }

    // La búsqueda: espacios no buscan, "ab" encuentra el SKU de proveedor XAB-1, y a lo más 15.
    void busqueda() {
        // Opened without loading, since the catalogue is set by hand and the order itself plays no
        // part in the search.
        auto& c = abrir(pedidoJson(17, Json::array()), false);
        QList<ArticuloListaItem> catalogo;
        for (int i = 0; i < 20; ++i) {
            ArticuloListaItem a;
            a.idArticulo = i + 1;
            a.nombre = QStringLiteral("Tornillo %1").arg(i);
            catalogo << a;
        }
        // Position 3 has id 4, because ids start at 1.
        catalogo[3].skuProveedor = QStringLiteral("XAB-1");
        c.articulos = catalogo;
        c.campoBuscador.ponerTexto(QStringLiteral("   "));
        QVERIFY(c.articulosFiltrados().isEmpty());
        c.campoBuscador.ponerTexto(QStringLiteral("ab"));
        // The match ignores case and may fall in the middle of the code: "ab" is found inside
        // XAB-1.
        QCOMPARE(c.articulosFiltrados().size(), 1);
        QCOMPARE(c.articulosFiltrados().first().idArticulo, 4);
        c.campoBuscador.ponerTexto(QStringLiteral("torn"));
        // All 20 names contain "torn", and the list stops at 15.
        QCOMPARE(c.articulosFiltrados().size(), 15);
    }

    // "Faltantes" manda "ninguno" explícito para un sugerido sin proveedor; sin sugeridos
    // avisa y no abre la hoja.
    void faltantes() {
        auto& c = abrir(pedidoJson(17, Json::array()));
        int abiertas = 0;
        // Replaces the sheet of suggestions: it counts how often it is opened and accepts all that
        // it is shown.
        c.preguntas.faltantes = [&abiertas](QList<ArticuloSugeridoPedido> s)
            -> QCoro::Task<std::optional<QList<ArticuloSugeridoPedido>>> {
            ++abiertas;
            co_return s;
        };
        backend_->responder("GET", "/pedidos-proveedor/sugeridos", 200, Json::array());
        esperar(c.agregarFaltantes());
        // With no suggestions the sheet is not opened and a notice explains why.
        QCOMPARE(abiertas, 0);
        QCOMPARE(textoBannerPedido(), QStringLiteral(u"No hay artículos por debajo de su stock mínimo"));
        backend_->responder(
            "GET", "/pedidos-proveedor/sugeridos", 200,
            Json::array({Json{{"idArticulo", 5}, {"cantidadSugerida", 3}, {"idProveedor", 0}},
                         Json{{"idArticulo", 6}, {"cantidadSugerida", 2.7}, {"idProveedor", 4}}}));
        backend_->responder("POST", "/pedidos-proveedor/17/lineas", 200, pedidoJson(17, Json::array()));
        esperar(c.agregarFaltantes());
        QCOMPARE(abiertas, 1);
        // The suggested 2.7 is sent as 2.0: it is cut down to whole units, not rounded to 3.
        // Article 5 has no supplier, and its 0 is sent explicitly.
        QCOMPARE(backend_->ultima().json(),
                 (Json{{"lineas",
                        Json::array({Json{{"idArticulo", 5}, {"cantidad", 3.0}, {"idProveedor", 0}},
                                     Json{{"idArticulo", 6}, {"cantidad", 2.0}, {"idProveedor", 4}}})}}));
    }

    // Cantidades: el menos en 1 quita sin preguntar; un fallo regresa la anterior; editar a
    // 0 quita y a un texto no hace nada.
    void cantidades() {
        auto& c = abrir(pedidoJson(17, Json::array({lineaJson(1, 5, 3, 1), lineaJson(2, 6, 3, 4)})));
        backend_->responder("DELETE", "/pedidos-proveedor/lineas/1", RespuestaFalsa::vacia(204));
        // A quantity of 0 becomes a DELETE, and the line disappears once the empty 204 answer
        // arrives.
        esperar(c.cambiarCantidad(c.pedido.value()->lineas.first(), 0));
        QCOMPARE(c.pedido.value()->lineas.size(), 1);
        QCOMPARE(backend_->cuantas("DELETE", "/pedidos-proveedor/lineas/1"), 1);

        backend_->responder("PATCH", "/pedidos-proveedor/lineas/2", 500, Json{{"mensaje", "Sin servicio"}});
        esperar(c.cambiarCantidad(c.pedido.value()->lineas.first(), 5));
        // The request carried 5, but the 500 brings the line back to the 4 it had before.
        QCOMPARE(c.pedido.value()->lineas.first().cantidad, 4.0);
        QCOMPARE(backend_->ultima().json(), (Json{{"cantidad", 5.0}}));

        // No value is what the question returns when there is no usable quantity, and then the
        // line is neither changed nor removed.
        c.preguntas.cantidad = [](PedidoProveedorLinea) -> QCoro::Task<std::optional<double>> {
            co_return std::nullopt;
        };
        backend_->olvidarPeticiones();
        esperar(c.editarCantidad(c.pedido.value()->lineas.first()));
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Mover al mismo proveedor no manda nada; "Sin proveedor" manda 0. Un título vacío no
    // se guarda.
    void proveedorYEncabezado() {
        auto& c = abrir(pedidoJson(17, Json::array({lineaJson(1, 5, 3, 1)})));
        Proveedor p;
        p.idProveedor = 3;
        p.nombreProveedor = QStringLiteral("ACME");
        c.proveedores = QList<Proveedor>{p};
        // Captured by reference in the question below, so changing it alters the answer given to
        // the next call.
        qint64 respuesta = 3;
        c.preguntas.proveedor = [&respuesta](QList<Proveedor>, qint64) -> QCoro::Task<std::optional<qint64>> {
            co_return respuesta;
        };
        backend_->olvidarPeticiones();
        esperar(c.cambiarProveedorLinea(c.pedido.value()->lineas.first()));
        // The line already belongs to supplier 3, so choosing 3 again sends nothing.
        QCOMPARE(backend_->cuantas(), 0);
        respuesta = 0;
        backend_->responder("PATCH", "/pedidos-proveedor/lineas/1", 200,
                            pedidoJson(17, Json::array({lineaJson(1, 5, std::nullopt, 1)})));
        esperar(c.cambiarProveedorLinea(c.pedido.value()->lineas.first()));
        // Choosing "Sin proveedor" gives 0, which is sent as such so that the server removes the
        // supplier.
        QCOMPARE(backend_->ultima().json(), (Json{{"idProveedor", 0}}));

        // Hands the title and the notes to the save callback as the real dialog would on
        // accepting. The title has only spaces, so the callback must stop before the request.
        c.preguntas.encabezado = [](QString, QString, GuardarEncabezadoPedido g) {
            return aceptarGuardando(std::move(g), std::pair<QString, QString>(QStringLiteral("   "), QStringLiteral("notas")));
        };
        backend_->olvidarPeticiones();
        esperar(c.editarEncabezado());
        QCOMPARE(backend_->cuantas(), 0);
        QVERIFY(!AppBanner::actual() || textoBannerPedido() != u"");
    }

    // El texto y el nombre del archivo; sin códigos se rechaza cualquier salida de texto.
    void salidasDeTexto() {
        auto& c =
            abrir(pedidoJson(17, Json::array({lineaJson(1, 5, 3, 2, false, "ab-1", "", "Ferretería López"),
                                              lineaJson(2, 6, 3, 1.5, false, "AB-1", "", "Ferretería López"),
                                              lineaJson(3, 7, 3, 1, false, "  ", "x9", "Ferretería López"),
                                              lineaJson(4, 8, std::nullopt, 1)})));
        const auto grupos = c.pedido.value()->grupos();
        // ab-1 and AB-1 are the same code once in upper case, so their quantities add up: 2 + 1.5
        // = 3.5. The third line has a blank supplier SKU and falls back to its own, x9, also shown
        // in upper case.
        QCOMPARE(c.contenidoTxt(grupos.first()), QStringLiteral("3.5 X AB-1\n1 X X9"));
        // The name is put in lower case and each character outside plain letters becomes an
        // underscore: the í, the space and the ó here.
        QCOMPARE(c.nombreArchivoTxt(grupos.first()), QStringLiteral("pedido_17_ferreter_a_l_pez.txt"));
        QCOMPARE(c.nombreArchivoTxt(grupos.last()), QStringLiteral("pedido_17_sin_proveedor.txt"));
        // No group means the whole order.
        QCOMPARE(c.nombreArchivoTxt(std::nullopt), QStringLiteral("pedido_17_completo.txt"));

        // The last group has one line without any code, so its text would be empty. The file, the
        // sharing and WhatsApp are tried in turn, and none of them reaches the platform.
        esperar(c.generarTxt(grupos.last()));
        QCOMPARE(textoBannerPedido(),
                 QStringLiteral("No hay SKU/SKU proveedor válidos para generar el archivo"));
        esperar(c.compartirTxtArchivo(grupos.last()));
        esperar(c.compartirWhatsApp(grupos.last()));
        QVERIFY(abridor_->archivos.isEmpty() && abridor_->urls.isEmpty());

        // The first group does have codes. The same call now shares one file, and its path ends in
        // the name computed above.
        esperar(c.compartirTxtArchivo(grupos.first()));
        QCOMPARE(abridor_->archivos.size(), 1);
        QVERIFY(abridor_->archivos.first().endsWith(u"pedido_17_ferreter_a_l_pez.txt"));
    }

    // WhatsApp: con teléfono al chat del proveedor; sin él, a elegir con qué WhatsApp.
    void whatsapp() {
        auto& c =
            abrir(pedidoJson(17, Json::array({lineaJson(1, 5, 3, 2, false, "A1", "", "ACME", "5512345678"),
                                              lineaJson(2, 6, 4, 1, false, "B2", "", "BETA")})));
        const auto grupos = c.pedido.value()->grupos();
        esperar(c.compartirWhatsApp(grupos.first()));
        QCOMPARE(abridor_->urls.size(), 1);
        // The ten-digit number receives the prefix 521 before it goes into the URL.
        QVERIFY2(abridor_->urls.first().startsWith(u"whatsapp://send?phone=5215512345678&text=Pedido"),
                 qPrintable(abridor_->urls.first()));
        // This group has no phone, so the call stops at a dialog. It is kept as a task and not
        // awaited yet, because awaiting it here would wait for an answer nobody has given.
        auto tarea = c.compartirWhatsApp(grupos.last());
        DialogoTarjeta* d = nullptr;
        QVERIFY(hastaQue([&] {
            d = ventana_->findChild<DialogoTarjeta*>(QStringLiteral("dialogoAbrirCon"));
            return d && d->isVisible();
        }));
        // Closed without choosing. The task can then finish, and the URL count stays at the one
        // from the first group.
        d->cerrarCon({});
        esperar(std::move(tarea));
        QCOMPARE(abridor_->urls.size(), 1);
    }

    void correo_data() {
        QTest::addColumn<QString>("escrito");
        QTest::addColumn<bool>("grupo");
        QTest::addColumn<QString>("aviso");
        // An address without an at sign gets a notice and no request. With only spaces there is no
        // request either, and the empty aviso means that the notice is not compared.
        QTest::newRow("sin arroba") << "ventas" << true << u"Escribe un correo válido"_qs;
        QTest::newRow("solo espacios") << "   " << true << "";
        // The spaces around the address are removed before sending.
        QTest::newRow("grupo sin proveedor") << " a@b.mx " << true << "Pedido enviado a a@b.mx";
        QTest::newRow("pedido completo") << "a@b.mx" << false << "Pedido enviado a a@b.mx";
    }
    void correo() {
        QFETCH(QString, escrito);
        QFETCH(bool, grupo);
        QFETCH(QString, aviso);
        auto& c = abrir(pedidoJson(17, Json::array({lineaJson(4, 8, std::nullopt, 1)})));
        QString titulo;
        // Keeps the title for checking and passes the typed text to the save callback, as if the
        // user had accepted the dialog.
        c.preguntas.correo = [&](QString t, GuardarTextoPedido g) {
            titulo = t;
            return aceptarGuardando(std::move(g), escrito);
        };
        backend_->responder("POST", "/pedidos-proveedor/17/enviar-email", 200, Json::object());
        backend_->olvidarPeticiones();
        const auto g = c.pedido.value()->grupos().first();
        esperar(grupo ? c.enviarCorreo(g) : c.enviarCorreo());
        QCOMPARE(titulo,
                 grupo ? QStringLiteral("Enviar Sin proveedor") : QStringLiteral("Enviar pedido completo"));
        if (aviso.startsWith(u"Pedido enviado")) {
            // A group without supplier sends idProveedor 0, while the whole order leaves the key
            // out. The server can tell them apart only by that.
            const Json esperado = grupo ? Json{{"to", "a@b.mx"}, {"idProveedor", 0}} : Json{{"to", "a@b.mx"}};
            QCOMPARE(backend_->ultima().json(), esperado);
        } else {
            QCOMPARE(backend_->cuantas(), 0);
        }
        if (!aviso.isEmpty()) QCOMPARE(textoBannerPedido(), aviso);
    }

    // Los datos del pedido y el correo que el servidor rechaza (500) dejan su diálogo abierto
    // con lo escrito; el siguiente intento, aceptado, lo cierra.
    void dialogoFallidoConservaLoEscrito_data() {
        // Both dialogs follow the same steps, so each row gives just the route, the object names
        // of the dialog and its field, and the text to type.
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("dialogo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("escrito");
        QTest::newRow("datos del pedido") << "/pedidos-proveedor/17" << "dialogoEncabezadoPedido" << "notasPedido"
                                          << "entregar el lunes";
        QTest::newRow("correo") << "/pedidos-proveedor/17/enviar-email" << "dialogoCorreoPedido"
                                << "campoDialogoPedido" << "compras@aceros.mx";
    }
    void dialogoFallidoConservaLoEscrito() {
        QFETCH(QString, ruta);
        QFETCH(QString, dialogo);
        QFETCH(QString, campo);
        QFETCH(QString, escrito);
        auto& c = abrir(pedidoJson(17, Json::array({lineaJson(4, 8, std::nullopt, 1)})));
        const bool correo = dialogo == u"dialogoCorreoPedido";
        // The e-mail is sent with POST and the order's data are saved with PUT.
        const QString metodo = correo ? QStringLiteral("POST") : QStringLiteral("PUT");
        backend_->responder(metodo, ruta, 500, Json{{"mensaje", "Falla interna"}});
        backend_->olvidarPeticiones();
        // The task stays open for as long as the dialog does. It is awaited only at the end, after
        // the second attempt has been accepted.
        auto tarea = correo ? c.enviarCorreo() : c.editarEncabezado();
        DialogoTarjeta* d = nullptr;
        QVERIFY(hastaQue([&] {
            d = ventana_->findChild<DialogoTarjeta*>(dialogo);
            return d && d->isVisible();
        }));
        // The inner text field is named after the dialog's field plus "Campo".
        auto* f = d->findChild<AppTextfieldRedondeado*>(campo + QStringLiteral("Campo"));
        QVERIFY(f);
        f->setTexto(escrito);
        auto* aceptar = d->findChild<QPushButton*>(QStringLiteral("aceptarDialogoPedido"));
        aceptar->click();
        // Waits for the request and also for the dialog to stop saving. With the request alone,
        // the checks below could run before the failure had been handled.
        QVERIFY(hastaQue([&] { return backend_->cuantas(metodo, ruta) == 1 && !d->guardando(); }));
        QVERIFY(d->isVisible());
        QCOMPARE(f->texto(), escrito);
        QVERIFY(!textoBannerPedido().isEmpty());

        // Saving the order's data has to answer with an order, while the e-mail needs only an
        // empty object.
        backend_->responder(metodo, ruta, 200, correo ? Json::object() : pedidoJson(17, Json::array()));
        aceptar->click();
        esperar(std::move(tarea));
        // One failed request and one accepted: the retry used the same dialog and the text it had
        // kept.
        QCOMPARE(backend_->cuantas(metodo, ruta), 2);
        QVERIFY(!DialogoKit::tope());
        if (correo) QCOMPARE(textoBannerPedido(), QStringLiteral("Pedido enviado a compras@aceros.mx"));
    }

    // "Ingresar mercancía" abre la captura con el mapa del grupo y no toca el pedido.
    void ingresoDeUnGrupo() {
        auto& c = abrir(pedidoJson(
            17, Json::array({lineaJson(1, 5, std::nullopt, 2, true), lineaJson(2, 6, std::nullopt, 1.5)})));
        QString ruta;
        QVariant argumentos;
        // Takes the place of the navigation: it notes the route and its arguments and returns an
        // empty result, as if the capture had been closed without saving.
        c.abrirYEsperar = [&](QString r, QVariant a) -> QCoro::Task<QVariant> {
            ruta = r;
            argumentos = a;
            co_return QVariant();
        };
        backend_->olvidarPeticiones();
        esperar(c.ingresarGrupo(c.pedido.value()->grupos().first()));
        QCOMPARE(ruta, QStringLiteral("/ingreso-mercancia"));
        const QVariantMap pedido = argumentos.toMap().value(QStringLiteral("pedidoProveedor")).toMap();
        QCOMPARE(pedido.value(QStringLiteral("idPedido")).toLongLong(), 17);
        // Both checks are needed. Asking for a missing key also gives a null QVariant, so only
        // contains() proves that the key was sent.
        QVERIFY(pedido.contains(QStringLiteral("idProveedor")));
        QVERIFY(pedido.value(QStringLiteral("idProveedor")).isNull());
        const QVariantList lineas = pedido.value(QStringLiteral("lineas")).toList();
        QCOMPARE(lineas.size(), 2);
        const QVariantMap segunda = lineas.at(1).toMap();
        QCOMPARE(segunda.value(QStringLiteral("idArticulo")).toLongLong(), 6);
        // The stored type matters as well as the value: a quantity kept as text would still
        // convert to 1.5 on the next line.
        QCOMPARE(segunda.value(QStringLiteral("cantidad")).metaType(), QMetaType::fromType<double>());
        QCOMPARE(segunda.value(QStringLiteral("cantidad")).toDouble(), 1.5);
        QCOMPARE(segunda.value(QStringLiteral("costoUnitario")).toDouble(), 10.5);
        // Opening the capture changes nothing on the server.
        QCOMPARE(backend_->cuantas(), 0);
    }

    // Sin servicio de capacidades no se ven costos; los textos de grupo y línea.
    void derechosYTextos() {
        auto& c = abrir(pedidoJson(17, Json::array()), false);
        // CapacidadesService is not registered in this test, and without it the rights are denied.
        QVERIFY(!c.verCosto());
        QVERIFY(!c.puedeListarProveedores());
        PedidoProveedorGrupo g;
        for (int i = 0; i < 5; ++i) {
            PedidoProveedorLinea l;
            l.marcado = i < 2;
            l.cantidad = 1.5;
            l.costoUnitario = 16;
            g.lineas << l;
        }
        // Two of five lines are marked, 5 x 1.5 = 7.5 pieces, and 7.5 x 16 = 120. The second call
        // leaves the amount out because costs are not visible.
        QCOMPARE(DelegadoLineasPedido::resumenGrupo(g, true),
                 QStringLiteral(u"2/5 palomeados · 7.5 pzas · $120"));
        QCOMPARE(DelegadoLineasPedido::resumenGrupo(g, false), QStringLiteral(u"2/5 palomeados · 7.5 pzas"));
        PedidoProveedorLinea l;
        l.stock = 3;
        // With no minimum stock only the current stock is shown, and an empty SKU is replaced by a
        // text.
        QCOMPARE(DelegadoLineasPedido::detalleLinea(l, false), QStringLiteral(u"Sin SKU · Stock 3"));
        l.stockMinimo = 5;
        l.sku = QStringLiteral("A1");
        l.costoUnitario = 12.5;
        // The minimum follows the stock after a slash, 3/5, and the cost appears with two decimals
        // because it was asked for.
        QCOMPARE(DelegadoLineasPedido::detalleLinea(l, true), QStringLiteral(u"A1 · Stock 3/5 · $12.50"));
    }

    // La pantalla: un pedido nuevo sin líneas; 3 de 4 palomeadas dejan la casilla mixta y al
    // cambiarla se palomea todo; un completado no tiene buscador.
    void pantallaDelPedido() {
        // Registered before the controller and the screen, so that both find the seller's rights
        // when they are created.
        Registro::instancia().crear<CapacidadesService>().capacidades =
            AppCapacidades::desdeRol(QStringLiteral("VENDEDOR"));
        auto& c = abrir(pedidoJson(17, Json::array()));
        PedidoDetallePantalla pantalla;
        pantalla.resize(1000, 800);
        pantalla.show();
        auto* toda = pantalla.findChild<QCheckBox*>(QStringLiteral("todaLaLista"));
        QVERIFY(hastaQue([&] { return toda->isVisible(); }));
        // With no lines there is nothing to mark, so the box is disabled, and so is the text file
        // of the whole order.
        QVERIFY(!toda->isEnabled());
        QCOMPARE(pantalla.findChild<QLabel*>(QStringLiteral("cuentaPedido"))->text(), QStringLiteral("0/0"));
        QVERIFY(pantalla.findChild<QLabel*>(QStringLiteral("pedidoSinLineas"))->isVisible());
        QVERIFY(!pantalla.findChild<QPushButton*>(QStringLiteral("txtCompletoPedido"))->isEnabled());
        QCOMPARE(pantalla.findChild<QLabel*>(QStringLiteral("costoPedido"))->text(),
                 QStringLiteral(u"0 artículo(s)"));

        // Applied directly, without a request, to see the screen follow a change in the
        // controller's order.
        c.aplicarPedido(PedidoProveedorDetalle::fromJson(
            pedidoJson(17, Json::array({lineaJson(1, 5, 3, 1, true), lineaJson(2, 6, 3, 1, true),
                                        lineaJson(3, 7, 3, 1, true), lineaJson(4, 8, 3, 1)}))));
        QVERIFY(hastaQue([&] { return toda->checkState() == Qt::PartiallyChecked; }));
        QCOMPARE(pantalla.findChild<QLabel*>(QStringLiteral("cuentaPedido"))->text(), QStringLiteral("3/4"));
        backend_->responder("PATCH", "/pedidos-proveedor/17/marcar", 200,
                            pedidoJson(17, Json::array({lineaJson(4, 8, 3, 1, true)})));
        // A click on the mixed box marks everything; it does not clear the three lines already
        // marked.
        toda->click();
        QVERIFY(hastaQue([&] { return backend_->cuantas("PATCH", "/pedidos-proveedor/17/marcar") == 1; }));
        // The body has no idProveedor, which is what makes it apply to the whole order.
        QCOMPARE(backend_->ultima().json(), (Json{{"marcado", true}}));
        // La respuesta del servidor (una sola línea) tiene que aplicarse antes de poner el
        // pedido completado; si llega después, lo regresaría a abierto.
        QVERIFY(hastaQue([&] { return pantalla.findChild<QLabel*>(QStringLiteral("cuentaPedido"))->text() == u"1/1"; }));

        c.aplicarPedido(PedidoProveedorDetalle::fromJson(
            pedidoJson(17, Json::array({lineaJson(4, 8, 3, 4)}), "COMPLETADO")));
        QVERIFY(hastaQue(
            [&] { return !pantalla.findChild<QWidget*>(QStringLiteral("buscadorPedido"))->isVisible(); }));
        QStringList acciones;
        // The menu is brought up to date when it is about to open. Emitting the signal does that
        // without showing a popup, which would hold the test.
        Q_EMIT pantalla.menuPedido()->aboutToShow();
        for (QAction* a : pantalla.menuPedido()->actions())
            if (!a->isSeparator()) acciones << a->text();
        // A completed order cannot be completed again, but it can be reopened or cancelled.
        QVERIFY(!acciones.contains(u"Marcar pedido como completado"_qs));
        QVERIFY(acciones.contains(u"Reabrir pedido"_qs) && acciones.contains(u"Cancelar pedido"_qs));
        // En un completado, tocar el renglón todavía palomea.
        auto* lista = pantalla.lista();
        backend_->responder("PATCH", "/pedidos-proveedor/lineas/4/marcar", 200, Json::object());
        // The order has a single line, yet it sits at row 1, because row 0 belongs to its group.
        const QRect r = lista->visualRect(lista->model()->index(1, 0));
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          QPoint(r.center().x() - 100, r.center().y()));
        QVERIFY(
            hastaQue([&] { return backend_->cuantas("PATCH", "/pedidos-proveedor/lineas/4/marcar") == 1; }));
    }
};

NUVRA_PRUEBA(PruebaPedidoDetalle)

#include "prueba_pedido_detalle.moc"
