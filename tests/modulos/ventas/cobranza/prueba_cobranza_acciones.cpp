/*
 * Tries the controller's longer actions from start to finish: reprinting a receipt, opening cinta
 * invoices, editing a credit note, making a note's PDF, and opening a subgroup's detail or its
 * cinta. Nearly every test gets a loaded controller from abrir(), programs the answers it needs,
 * and judges the result by what came out: requests counted, files opened, the banner shown or the
 * route reached. Actions that end by themselves are awaited with esperar(); those that stop for
 * the user are started with lanzar() and followed with hastaQue(). The file platform, the shell
 * link and the session hook are global, so cleanup() puts them back after each test.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "apoyo/xml_cfdi_prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "modulos/ventas/cobranza/cobranza_abonar_pantalla.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/cobranza/cobranza_fila_delegado.h"
#include "modulos/ventas/cobranza/cobranza_hoja_facturas_cinta.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "services/api_cliente_service.h"
#include "services/api_ventas_service.h"

#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVariantMap>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Client 15 owes 900, the same amount as the single note that abrir() serves by default, so the
// summary and the list agree.
Json deudorAccionesJson() {
    return Json{{"idCliente", 15},     {"nombreCliente", "TALLER"},  {"aliasCliente", ""},
                {"deudaCliente", 900}, {"saldoPendienteTotal", 900}, {"notasActivasCliente", 1}};
}

// An open credit note with nothing paid (total and balance are equal) and no invoice fields. That
// combination is the one editarDetalleCredito accepts, and its other rows spoil one condition at a
// time.
Json notaAccionesJson(qint64 id, const QString& folio, double saldo) {
    return Json{{"idVenta", id},           {"folio", folio},          {"tipoDocumento", "VENTA"},
                {"estadoDocumento", "ABIERTA"}, {"formaPago", "CREDITO"},   {"estadoCobro", "PENDIENTE"},
                {"idCliente", 15},         {"nombreCliente", "TALLER"}, {"total", saldo},
                {"saldoPendiente", saldo}};
}

// The ticket carries an empty list of payments, so the payments in a note's PDF have to come from
// their own request, which pdfDeLaNota counts.
Json ticketAccionesJson(qint64 id, const QString& folio) {
    return Json{{"idVenta", id},  {"folio", folio},  {"tipoDocumento", "VENTA"}, {"formaPago", "CREDITO"},
                {"total", 900},   {"idCliente", 15}, {"nombreCliente", "TALLER"}, {"abonos", Json::array()}};
}

// Un documento de la cinta: timbrado con serie y folio fiscal, cancelado sin él, o sin UUID.
Json facturaCintaJson(qint64 id, const QString& folio, const QString& estado, std::optional<qint64> folioCfdi = {}) {
    // An empty state also empties the UUID, which makes the document one that was not stamped. A
    // cancelled one keeps its UUID and so still belongs in the list of invoices.
    Json j{{"idVenta", id},
           {"folio", folio},
           {"tipoDocumento", "CINTA"},
           {"idCliente", 15},
           {"nombreCliente", "TALLER"},
           {"total", 1160},
           {"fechaDocumento", "2025-03-07T12:00:00"},
           {"estadoFactura", estado},
           {"uuidCfdi", estado.isEmpty() ? "" : "U-1"}};
    // Series and number go in together or not at all. Without them the row can only be named after
    // the document, as happens with C-4.
    if (folioCfdi) {
        j["serieFactura"] = "A";
        j["folioCfdi"] = *folioCfdi;
    }
    return j;
}

VentaAbonoHistorial filaHistorialCinta(std::optional<qint64> idCliente = 15) {
    VentaAbonoHistorial h;
    // The spaces are deliberate: the expected file name is abono_C-9_5.pdf, so the folio has to be
    // trimmed before it is used.
    h.folio = QStringLiteral("  C-9 ");
    h.idCliente = idCliente;
    h.nombreCliente = QStringLiteral("TALLER");
    h.abono.idVentaAbono = 5;
    // A sale id of 0 marks a movement of the cinta, with no sale behind it. reimprimirComprobante
    // overwrites it with 101 to get the other case from the same row.
    h.abono.idVenta = 0;
    h.abono.montoAbono = 250;
    h.abono.tipoMovimiento = QStringLiteral("ABONO");
    h.abono.fechaAbono = QDateTime(QDate(2025, 3, 7), QTime(12, 0));
    return h;
}

QString textoBannerAcciones(const char* nombre) {
    auto* b = AppBanner::actual();
    // A missing banner or label gives an empty text, so a test that expected a notice fails in its
    // comparison instead of following a null pointer.
    if (!b) return {};
    auto* t = b->findChild<TextoLineas*>(QString::fromLatin1(nombre));
    return t ? t->texto() : QString();
}

HojaChipCinta* hojaFacturasVisible(QWidget* ventana) {
    // A closed sheet may still be a child of the window for a while, so finding one by name is not
    // enough; the visible one is the one in use.
    for (auto* h : ventana->findChildren<HojaChipCinta*>(QStringLiteral("hojaFacturasCinta")))
        if (h->isVisible()) return h;
    return nullptr;
}

QPoint centroFilaAcciones(QListView* lista, int fila) {
    return lista->visualRect(lista->model()->index(fila, 0)).center();
}

// Asks the delegate for the same rectangles it uses for a row with two buttons, so the click
// follows any change in their size. Position 0 is the PDF and 1 the email; at() stops on any other
// position.
QPoint centroBotonAcciones(QListView* lista, int fila, int boton) {
    return DelegadoFilaCobranza::rectsBotones(lista->visualRect(lista->model()->index(fila, 0)), 2)
        .at(boton)
        .center();
}

} // namespace

// The window, the routes and the navigator are members and not locals, so cleanup() can destroy
// them in a fixed order even when a check ends the test early.
class PruebaCobranzaAcciones : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    std::unique_ptr<QMainWindow> ventana_;
    std::vector<PaginaRuta> rutas_;
    // Stays null except in cintaDelSubgrupo, the one test that moves between routes; resetting it
    // in cleanup() does no harm when it is empty.
    std::unique_ptr<Navegador> nav_;

    // El deudor 15 con la nota 101 elegido; el controlador no se queda cargando.
    CobranzaController& abrir(Json notas = Json::array({notaAccionesJson(101, "V-101", 900)})) {
        // These answers have to be ready before the controller exists, because here it is created
        // without turning off its initial load and starts asking by itself.
        backend_->responder("GET", "/clientes/cxc/resumen", 200, Json::array({deudorAccionesJson()}));
        backend_->responder("GET", "/ventas", 200, std::move(notas));
        backend_->responder("GET", "/clientes/15/cuentas-cxc", 200,
                            Json{{"idCliente", 15}, {"grupos", Json::array()}});
        auto& c = Registro::instancia().poner(
            std::make_unique<CobranzaController>(OpcionesCobranza{.argumentos = QVariant(QVariantMap{})}));
        // Every confirmation is accepted, so an action that asks first goes on without anyone to
        // answer.
        c.confirmar = [](QString, QString, QString, QString) -> QCoro::Task<bool> { co_return true; };
        // Waiting for cargando alone is not enough, as it is also false before the load begins.
        // The chosen client proves that the load really took place.
        hastaQue([&] { return !c.cargando.value() && c.clienteSeleccionado.value().has_value(); }, 3000);
        // Choosing the client can set off further requests. The short pause lets them start, and
        // the second wait lets them end, so that they do not get mixed into the counts a test
        // takes afterwards.
        QTest::qWait(20);
        hastaQue([&] { return !c.cargando.value(); });
        return c;
    }

private Q_SLOTS:
    void init() {
        montarCon<ApiClienteService>();
        servicio<ApiVentasService>();
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        // The test keeps its own shared pointer to the same object, and reads from it the list of
        // files the code under test opened.
        PlataformaArchivos::reemplazar(archivos_);
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(900, 700);
        ventana_->show();
        // isVisible() on a sheet is only true inside a window that is itself shown, so the tests
        // do not start until this one is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(ventana_.get()));
    }
    void cleanup() {
        // The banner and the navigator go before the window, since the navigator works on a
        // stacked widget that the window owns. The controller follows, and after it the backend it
        // uses.
        AppBanner::cerrarActual();
        nav_.reset();
        ventana_.reset();
        Registro::instancia().quitar<CobranzaController>();
        desmontarBackend();
        PlataformaArchivos::reemplazar(nullptr);
        // The link set by editarDetalleCredito holds a reference to a local variable of that test,
        // so it must not outlive it.
        ShellNavSegura::ponerEnlaceShell(std::nullopt);
        GanchosSesion::actuales().shellVentasRegistrado = {};
    }

    // Un movimiento de la cinta se imprime de su ticket armado (sin pedir nada); uno de una
    // venta, del ticket de la venta.
    void reimprimirComprobante_data() {
        // Qt Test demands that the type of each value match its column exactly, which is why the
        // rows write qint64(0): a plain 0 is an int and would be refused.
        QTest::addColumn<qint64>("idVenta");
        QTest::addColumn<bool>("conFila");
        QTest::addColumn<int>("estadoTicket");
        QTest::addColumn<QString>("archivo");
        // The name is made of the folio and the payment id, 5. With the history row the folio is
        // C-9; without it there is nowhere to take it from and CINTA stands in; for a sale it
        // comes from the ticket, V-101.
        QTest::newRow("cinta con su fila") << qint64(0) << true << 200 << QStringLiteral("abono_C-9_5.pdf");
        QTest::newRow("cinta sin fila") << qint64(0) << false << 200 << QStringLiteral("abono_CINTA_5.pdf");
        QTest::newRow("de una venta") << qint64(101) << false << 200 << QStringLiteral("abono_V-101_5.pdf");
        // An empty file name tells the test to expect a failure: an error banner and nothing
        // opened.
        QTest::newRow("el ticket falla") << qint64(101) << false << 500 << QString();
    }
    void reimprimirComprobante() {
        QFETCH(qint64, idVenta);
        QFETCH(bool, conFila);
        QFETCH(int, estadoTicket);
        QFETCH(QString, archivo);
        auto& c = abrir();
        backend_->responder("GET", "/ventas/101/ticket", estadoTicket,
                            estadoTicket == 200 ? ticketAccionesJson(101, "V-101") : Json{{"message", "Sin ticket"}});
        VentaAbonoHistorial h = filaHistorialCinta();
        h.abono.idVenta = idVenta;
        // The payment is always passed, while the history row is optional. The long limit leaves
        // time to build the PDF, which is slower than the requests.
        esperar(c.reimprimirComprobanteAbono(h.abono, conFila ? std::optional(h) : std::nullopt), 20000);
        // Checked before the cases split, so the busy flag also has to be released when the ticket
        // request fails.
        QVERIFY(!c.cargando.value());
        QCOMPARE(backend_->cuantas("GET", "/ventas/101/ticket"), idVenta > 0 ? 1 : 0);
        if (archivo.isEmpty()) {
            QVERIFY(archivos_->abiertos.isEmpty());
            QCOMPARE(textoBannerAcciones("tituloBanner"), QStringLiteral("Error"));
            return;
        }
        QCOMPARE(archivos_->abiertos.size(), 1);
        // The slash forces the whole file name to match; without it, a longer name with the same
        // ending would pass too.
        QVERIFY2(archivos_->abiertos.first().endsWith(u'/' + archivo), qPrintable(archivos_->abiertos.first()));
    }

    // Las facturas de la cinta desde el historial: la hoja de la pantalla lista las timbradas
    // y canceladas, y tocar una fila abre el PDF de esa factura.
    void hojaDeFacturasAbreElPdf() {
        auto& c = abrir();
        // setCentralWidget() takes ownership of the screen, so it goes away together with ventana_
        // and is not deleted here.
        auto* pantalla = new CobranzaAbonarPantalla;
        ventana_->setCentralWidget(pantalla);
        // Replaces the notes answer that abrir() has already used. Only a request with tipo=CINTA
        // gets documents, so a query without that filter would end with no sheet to show.
        backend_->responderCon("GET", "/ventas", [](const PeticionRecibida& p) {
            if (p.parametro("tipo") != u"CINTA") return RespuestaFalsa::json(200, Json::array());
            return RespuestaFalsa::json(200, Json::array({facturaCintaJson(501, "C-3", "TIMBRADA", 15),
                                                          facturaCintaJson(502, "C-4", "CANCELADA"),
                                                          facturaCintaJson(503, "C-5", "")}));
        });
        backend_->responderTexto("GET", "/ventas/501/factura/xml", 200, QString::fromUtf8(xmlCompletoCfdi),
                                 "application/xml");
        // Launched and not awaited: the action stays suspended until something is chosen in the
        // sheet, and waiting for it here would leave no one to make the click.
        lanzar(c.facturasCintaDeAbono(filaHistorialCinta()), QStringLiteral("prueba"));
        HojaChipCinta* hoja = nullptr;
        QVERIFY(hastaQue([&] { return (hoja = hojaFacturasVisible(ventana_.get())) != nullptr; }));
        // The busy flag must be off while the sheet waits for the user, not only once the action
        // has ended.
        QVERIFY(!c.cargando.value());
        const auto consulta = backend_->peticiones("GET", "/ventas").last();
        QCOMPARE(consulta.parametro("idCliente"), QStringLiteral("15"));
        QCOMPARE(hoja->findChild<QLabel*>(QStringLiteral("encabezadoFacturasCinta"))->text(),
                 QStringLiteral(u"Facturas de cinta · TALLER"));
        auto* lista = hoja->findChild<QListView*>(QStringLiteral("listaFacturasCinta"));
        // Three documents arrive and two are listed: 503 has neither state nor UUID, so there is
        // no invoice to open.
        QCOMPARE(lista->model()->rowCount(), 2);
        // "A-15" joins the series A and the number 15 of the invoice, while C-3 is the folio of
        // the cinta document. The same pair names the PDF file further down.
        QCOMPARE(lista->model()->index(0, 0).data().toString(), QStringLiteral(u"F A-15 · documento C-3"));
        QCOMPARE(lista->model()->index(0, 0).data(RolSubtituloFilaCobranza).toString(),
                 QStringLiteral(u"07/03/2025 · $1,160"));
        QCOMPARE(lista->model()->index(1, 0).data().toString(), QStringLiteral("Documento C-4"));
        QCOMPARE(lista->model()->index(1, 0).data(RolSubtituloFilaCobranza).toString(),
                 QStringLiteral(u"07/03/2025 · $1,160 · CANCELADA"));

        // The click falls near the left end of the row, on its text, to try the tap on the row
        // itself. eleccionEnLaHoja covers the two buttons.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, QPoint(40, centroFilaAcciones(lista, 0).y()));
        QVERIFY(hastaQue([&] { return !archivos_->abiertos.isEmpty(); }, 30000));
        // Choosing a row also closes the sheet, so it must be gone by the time the PDF opens.
        QVERIFY(!hojaFacturasVisible(ventana_.get()));
        QCOMPARE(backend_->cuantas("GET", "/ventas/501/factura/xml"), 1);
        QVERIFY2(archivos_->abiertos.first().endsWith(QStringLiteral("/factura_A-15.pdf")),
                 qPrintable(archivos_->abiertos.first()));
    }

    void eleccionEnLaHoja_data() {
        QTest::addColumn<QString>("donde");
        QTest::addColumn<QString>("accion");
        QTest::newRow("la fila") << "fila" << "pdf";
        QTest::newRow("el PDF") << "pdf" << "pdf";
        QTest::newRow("el correo") << "correo" << "correo";
        // An empty action means that the sheet was closed without choosing anything.
        QTest::newRow("fuera de la hoja") << "fuera" << "";
    }
    void eleccionEnLaHoja() {
        QFETCH(QString, donde);
        QFETCH(QString, accion);
        QList<VentaDocumentoResumen> docs;
        for (int i = 0; i < 20; ++i)
            docs << VentaDocumentoResumen::fromJson(facturaCintaJson(600 + i, QStringLiteral("C-%1").arg(i), "TIMBRADA"));
        // Two levels with different meanings: the outer one is empty while the sheet is still
        // open, and the inner one is empty when it was closed without a choice. A single optional
        // could not tell "not yet" from "nothing".
        std::optional<std::optional<EleccionFacturaCinta>> eleccion;
        auto hoja = mostrarHojaFacturasCinta(QStringLiteral("TALLER"), docs, ventana_.get());
        // The lambda is kept in a variable because its coroutine reaches the captured references
        // through it. Called as a temporary, it would be gone while the coroutine is still
        // suspended.
        auto tarea = [&]() -> QCoro::Task<> { eleccion = co_await std::move(hoja); };
        lanzar(tarea(), QStringLiteral("prueba"));
        HojaChipCinta* h = nullptr;
        QVERIFY(hastaQue([&] { return (h = hojaFacturasVisible(ventana_.get())) != nullptr; }));
        // Veinte filas no caben: el panel se queda en el 70 % de la ventana.
        auto* panel = h->findChild<QWidget*>(QStringLiteral("panelHojaChipCinta"));
        // Waits until the panel has a real height. Before that, the upper limit checked next would
        // be met by a panel that has hardly been laid out.
        QVERIFY(hastaQue([&] { return panel->height() > 100; }));
        // With the window at 700 pixels high the limit is 490. The real height is used, so the
        // check still holds if the system gives the window another size.
        QVERIFY2(panel->height() <= qRound(ventana_->height() * 0.7), qPrintable(QString::number(panel->height())));
        auto* lista = h->findChild<QListView*>(QStringLiteral("listaFacturasCinta"));
        // A list that can scroll proves that the rows really exceed the panel; otherwise the
        // height limit would have been met without being put to the test.
        QVERIFY(lista->verticalScrollBar()->maximum() > 0);
        if (donde == u"fuera")
            QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(10, 10));
        else
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                              donde == u"fila" ? QPoint(40, centroFilaAcciones(lista, 1).y())
                                               : centroBotonAcciones(lista, 1, donde == u"correo" ? 1 : 0));
        QVERIFY(hastaQue([&] { return eleccion.has_value(); }));
        QCOMPARE(eleccion->has_value(), !accion.isEmpty());
        if (accion.isEmpty()) return;
        // The clicks fall on row 1 and the ids start at 600, so 601 is expected. Using the second
        // row would expose code that always returned the first document.
        QCOMPARE((*eleccion)->first.idVenta, qint64(601));
        QCOMPARE((*eleccion)->second, accion);
    }

    void avisosDeFacturasCinta_data() {
        QTest::addColumn<bool>("conCliente");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin cliente") << false << 200 << QStringLiteral("El movimiento no tiene cliente");
        QTest::newRow("sin timbradas") << true << 200
                                       << QStringLiteral("La cinta de TALLER no tiene facturas timbradas");
        // The empty text means that only the title of the banner is checked for this row; the
        // wording of a failed request is left open.
        QTest::newRow("la consulta falla") << true << 500 << QString();
    }
    void avisosDeFacturasCinta() {
        QFETCH(bool, conCliente);
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        auto& c = abrir();
        bool hojaAbierta = false;
        // Takes the place of the real sheet and notes whether it was asked for. None of the three
        // rows has an invoice to show, so it must stay unopened in all of them.
        c.hojaFacturasCinta = [&](QString, QList<VentaDocumentoResumen>)
            -> QCoro::Task<std::optional<EleccionFacturaCinta>> {
            hojaAbierta = true;
            co_return std::nullopt;
        };
        // abrir() has already requested the notes, so the test counts from here and compares the
        // difference: one request with a client, none without.
        const int antes = backend_->cuantas("GET", "/ventas");
        backend_->responder("GET", "/ventas", estado, Json::array({facturaCintaJson(503, "C-5", "")}));
        esperar(c.facturasCintaDeAbono(filaHistorialCinta(conCliente ? std::optional<qint64>(15) : std::nullopt)));
        QVERIFY(!hojaAbierta);
        QVERIFY(!c.cargando.value());
        QCOMPARE(backend_->cuantas("GET", "/ventas") - antes, conCliente ? 1 : 0);
        QCOMPARE(textoBannerAcciones("tituloBanner"), QStringLiteral("Factura"));
        if (!mensaje.isEmpty()) QCOMPARE(textoBannerAcciones("mensajeBanner"), mensaje);
    }

    // Solo una nota a crédito pendiente sin CFDI va al editor; al volver se recargan las notas.
    void editarDetalleCredito_data() {
        QTest::addColumn<QString>("estadoFactura");
        QTest::addColumn<QString>("formaPago");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("crédito pendiente") << "" << "CREDITO" << "";
        QTest::newRow("timbrada") << "TIMBRADA" << "CREDITO" << "La nota ya tiene CFDI; no se puede editar";
        QTest::newRow("de contado") << "" << "CONTADO" << QStringLiteral(u"Solo notas a crédito con saldo y sin facturar");
    }
    void editarDetalleCredito() {
        QFETCH(QString, estadoFactura);
        QFETCH(QString, formaPago);
        QFETCH(QString, aviso);
        // Empty means that the editor was not opened, which is different from opening it with an
        // empty map.
        std::optional<QVariantMap> recibidos;
        GanchosSesion::actuales().shellVentasRegistrado = [] { return true; };
        ShellNavSegura::ponerEnlaceShell(EnlaceShellVentas{
            .tabActual = {},
            .seleccionarTab = {},
            .crearBarraInferior = {},
            .irACrearVentaConArgumentos = [&](QVariantMap m) -> QCoro::Task<> {
                // Returning straight after storing the arguments acts as an editor that closes at
                // once, so the reload that follows the return happens within the same wait.
                recibidos = m;
                co_return;
            }});
        auto& c = abrir();
        // A copy: the changes below affect the note handed to the action and not the one in the
        // controller's list.
        VentaDocumentoResumen nota = c.notas.value().first();
        nota.formaPago = formaPago;
        nota.estadoFactura = estadoFactura;
        nota.uuidCfdi = estadoFactura.isEmpty() ? QString() : QStringLiteral("U-9");
        const int antes = backend_->cuantas("GET", "/ventas");
        esperar(c.editarDetalleCreditoNota(nota));
        QCOMPARE(recibidos.has_value(), aviso.isEmpty());
        // The accepted note causes exactly one reload on return; a rejected one must not send any
        // request.
        QCOMPARE(backend_->cuantas("GET", "/ventas") - antes, aviso.isEmpty() ? 1 : 0);
        if (aviso.isEmpty()) {
            // The editor receives the id and nothing else, and the whole map is compared, so an
            // added argument would also make this fail.
            QCOMPARE(*recibidos, (QVariantMap{{QStringLiteral("idVentaEditarCredito"), qint64(101)}}));
            QCOMPARE(backend_->peticiones("GET", "/ventas").last().parametro("idCliente"), QStringLiteral("15"));
        } else {
            QCOMPARE(textoBannerAcciones("tituloBanner"), QStringLiteral("Cobranza"));
            QCOMPARE(textoBannerAcciones("mensajeBanner"), aviso);
        }
    }

    // El PDF de la nota lleva sus abonos; si el ticket falla, solo el aviso.
    void pdfDeLaNota_data() {
        QTest::addColumn<int>("estadoTicket");
        QTest::newRow("se abre") << 200;
        QTest::newRow("el ticket falla") << 500;
    }
    void pdfDeLaNota() {
        QFETCH(int, estadoTicket);
        auto& c = abrir();
        backend_->responder("GET", "/ventas/101/ticket", estadoTicket,
                            estadoTicket == 200 ? ticketAccionesJson(101, "V-101") : Json{{"message", "Sin ticket"}});
        backend_->responder("GET", "/ventas/101/abonos", 200,
                            Json::array({Json{{"idVentaAbono", 7}, {"idVenta", 101}, {"montoAbono", 100},
                                              {"tipoMovimiento", "ABONO"}, {"eliminado", "N"}}}));
        // The note comes from the loaded list, and the long limit again leaves time to build the
        // PDF.
        esperar(c.abrirPdfVentaNota(c.notas.value().first()), 20000);
        QVERIFY(!c.cargando.value());
        QCOMPARE(archivos_->abiertos.size(), estadoTicket == 200 ? 1 : 0);
        if (estadoTicket == 200)
            QCOMPARE(backend_->cuantas("GET", "/ventas/101/abonos"), 1);
        else
            QCOMPARE(textoBannerAcciones("tituloBanner"), QStringLiteral("Error"));
    }

    // Of the three answers only "abonar" selects the subgroup. The empty one is what the sheet
    // gives when it is dismissed from outside, and it must count the same as "cerrar".
    void detalleDelSubgrupo_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<bool>("elegido");
        QTest::newRow("abonar") << "abonar" << true;
        QTest::newRow("cerrar") << "cerrar" << false;
        QTest::newRow("por fuera") << "" << false;
    }
    void detalleDelSubgrupo() {
        QFETCH(QString, respuesta);
        QFETCH(bool, elegido);
        auto& c = abrir();
        CintaCxcGrupo grupo;
        grupo.idCuenta = 3;
        grupo.nombreGrupo = QStringLiteral("Renta");
        grupo.total = 500;
        QString visto;
        // Replaces the real sheet with a fixed answer and keeps the name it received, which proves
        // that the detail was opened for the right subgroup.
        c.hojaDetalleGrupoCxc = [&](CintaCxcGrupo g, QWidget*) -> QCoro::Task<QString> {
            visto = g.nombreGrupo;
            co_return respuesta;
        };
        esperar(c.abrirDetalleGrupoCxc(grupo));
        QCOMPARE(visto, QStringLiteral("Renta"));
        const auto sel = c.grupoCxcSeleccionado.value();
        QCOMPARE(sel.has_value(), elegido);
        // A note and a subgroup are not selected together: choosing the subgroup has to clear the
        // note that was selected on opening.
        if (elegido) QVERIFY(!c.notaSeleccionada.value());
    }

    // La cinta se abre en el subgrupo y, al cerrarse, se recargan los subgrupos del cliente.
    void cintaDelSubgrupo() {
        auto& c = abrir();
        auto* pila = new QStackedWidget;
        ventana_->setCentralWidget(pila);
        // The same test object serves all the tests, so the list is emptied before the routes are
        // added.
        rutas_.clear();
        for (const char* nombre : {"/", "/cobranza/cinta"})
            rutas_.push_back(PaginaRuta{QString::fromLatin1(nombre), {}, [] { return new QLabel; }, {}});
        nav_ = std::make_unique<Navegador>(*pila, rutas_);
        nav_->reemplazarTodoCon(QStringLiteral("/"));
        CintaCxcGrupo grupo;
        grupo.nombreGrupo = QStringLiteral("Renta");
        const int antes = backend_->cuantas("GET", "/clientes/15/cuentas-cxc");
        bool termino = false;
        auto abrirCinta = [&]() -> QCoro::Task<> {
            auto t = c.abrirCintaSubgrupo(grupo);
            co_await std::move(t);
            // Reached only once the action has fully ended, so this flag tells "the cinta is open"
            // apart from "the cinta was closed and the reload is done".
            termino = true;
        };
        lanzar(abrirCinta(), QStringLiteral("prueba"));
        QVERIFY(hastaQue([&] { return nav_->nombreActual() == u"/cobranza/cinta"; }));
        QCOMPARE(nav_->argumentos().toMap(),
                 (QVariantMap{{QStringLiteral("idCliente"), qint64(15)},
                              {QStringLiteral("nombreCliente"), QStringLiteral("TALLER")},
                              {QStringLiteral("grupoActivo"), QStringLiteral("Renta")}}));
        // A short pause so that an action which did not wait for the route to close would have
        // time to show itself in the two checks that follow.
        QTest::qWait(20);
        QVERIFY(!termino);
        QCOMPARE(backend_->cuantas("GET", "/clientes/15/cuentas-cxc"), antes);
        QVERIFY(nav_->volver());
        QVERIFY(hastaQue([&] { return termino; }));
        // Exactly one reload, and only after going back: the same count was still unchanged while
        // the cinta was open.
        QCOMPARE(backend_->cuantas("GET", "/clientes/15/cuentas-cxc"), antes + 1);

        // Sin cliente elegido no se abre nada.
        c.clienteSeleccionado = std::nullopt;
        // Can be awaited directly this time: without a client the action ends with its notice and
        // does not wait for any route.
        esperar(c.abrirCintaSubgrupo(grupo));
        QCOMPARE(nav_->nombreActual(), QStringLiteral("/"));
        QCOMPARE(textoBannerAcciones("mensajeBanner"), QStringLiteral("Selecciona un cliente"));
    }
};

NUVRA_PRUEBA(PruebaCobranzaAcciones)
#include "prueba_cobranza_acciones.moc"
