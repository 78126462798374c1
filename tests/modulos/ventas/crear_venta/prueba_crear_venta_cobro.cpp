/*
 * Tests how the sales editor charges, from the confirmation of the sale to the empty form
 * afterwards, with cash, credit, card terminal, discounts, invoicing and no network. The steps
 * that would ask the user or use a device are replaced by functions that note their call and
 * return the answer held in a field of the fixture. A test sets those fields and the server's
 * answers, runs generarVenta or cobrarYFacturar, and then compares the notes, the requests sent
 * and the banner. The notes show how far a charge got before it stopped, so an empty list means
 * that its step was not reached.
 */
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/auth/ganchos_sesion.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/tareas_pendientes/shell_nav_segura.h"
#include "core/ui/ventana_prueba.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "modulos/ventas/services/venta_timbrado_service.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "montaje_editor.h"
#include "services/api_cliente_service.h"
#include "services/api_mercadopago_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The steps below are plain lambdas that return one of these tasks. The value is a by-value
// parameter, so it lives in the coroutine's own frame and does not depend on the lambda.
QCoro::Task<bool> respuestaCobro(bool valor) {
    co_return valor;
}

// An empty optional stands for a payment form that the user cancelled.
QCoro::Task<std::optional<FormaPagoCobroVenta>> formaCobro(std::optional<FormaPagoCobroVenta> f) {
    co_return f;
}

QCoro::Task<std::optional<CobroTerminal>> cobroDeTerminal(std::optional<CobroTerminal> c) {
    co_return c;
}

// The total is fixed at 100 whatever the cart holds, so a test with another price can tell the
// cart's total from the server's.
Json documentoCobro(qint64 id, const char* folio, const char* tipo, const char* forma = "CONTADO") {
    return Json{{"idVenta", id},
                {"folio", folio},
                {"tipoDocumento", tipo},
                {"estadoDocumento", "ABIERTA"},
                {"formaPago", forma},
                {"total", 100}};
}

// One article with quantity 1, no discount and no tax, so subtotal and total both equal the price.
// Without idCliente the customer id is sent as null.
Json ticketCobro(qint64 id, const char* folio, const char* tipo, double precio, std::optional<qint64> idCliente = {}) {
    return Json{{"idVenta", id},
                {"folio", folio},
                {"tipoDocumento", tipo},
                {"estadoDocumento", "ABIERTA"},
                {"formaPago", "CONTADO"},
                {"descripcion", ""},
                {"cliente",
                 {{"idCliente", idCliente ? Json(*idCliente) : Json(nullptr)}, {"nombreCliente", "PUBLICO GENERAL"}}},
                {"totales",
                 {{"subtotal", precio}, {"descuentoMonto", 0}, {"ivaMonto", 0}, {"ivaPorcentaje", 0}, {"total", precio}}},
                {"items",
                 Json::array({Json{{"idArticulo", 10},
                                   {"nombreArticulo", "FOCO"},
                                   {"sku", "FOCO"},
                                   {"precioUnitario", precio},
                                   {"cantidad", 1}}})},
                {"notas", ""}};
}

FormaPagoCobroVenta formaEfectivo() {
    FormaPagoCobroVenta f;
    f.formaPagoSat = QStringLiteral("01");
    return f;
}

// The SAT code is left unset: with a terminal it comes from the card that was charged.
FormaPagoCobroVenta formaTerminal() {
    FormaPagoCobroVenta f;
    f.usarTerminal = true;
    return f;
}

CobroTerminal cobroAprobado(double monto) {
    CobroTerminal c;
    // The same id appears in the route that terminalLista answers, /mercadopago/cobros/77/aplicar,
    // so both have to change together.
    c.idPagoTerminal = 77;
    c.monto = monto;
    c.estado = QStringLiteral("APROBADO");
    c.last4 = QStringLiteral("4242");
    c.tipoTarjeta = QStringLiteral("debit_card");
    return c;
}

// El PIN de mentira: sabe si el usuario es administrador y anota lo que se le pide.
class PinCobroFalso : public ServicioAutorizacionPin {
public:
    bool admin = false;
    bool respuesta = false;
    QStringList pedidos;
    QCoro::Task<bool> esAdministrador() override { return respuestaCobro(admin); }
    QCoro::Task<bool> solicitar(QWidget*, QStringList parametros, QString, QString titulo) override {
        // The title is noted before the parameters, so one request leaves a flat list of title,
        // first parameter, second parameter.
        pedidos << titulo << parametros;
        return respuestaCobro(respuesta);
    }
};

} // namespace

class PruebaCrearVentaCobro : public QObject, protected MontajeEditor {
    Q_OBJECT

    CrearVentaController* c_ = nullptr;
    std::unique_ptr<QMainWindow> ventana_;
    QList<bool> confirmaciones_;
    // The answer given to the confirmation of the sale; false makes the user back out there.
    bool confirmar_ = true;
    QList<bool> formasPedidas_;
    // Empty means that the user cancels the payment form.
    std::optional<FormaPagoCobroVenta> forma_;
    QList<double> montosTerminal_;
    // Empty means that the terminal returns no charge.
    std::optional<CobroTerminal> cobro_;
    QStringList usosAprobado_;
    bool usarAprobado_ = true;
    int cajones_ = 0;
    // The shell link hands out the address of this property, so the link must be removed before
    // the fixture goes away.
    QProperty<int> tab_{0};

    // The lambdas capture this and read the fields when they are called, so a test can change the
    // answers between two charges without installing the steps again.
    void pasosDePrueba() {
        c_->pasosCobro.confirmarTipoPago = [this](bool credito) {
            confirmaciones_ << credito;
            return respuestaCobro(confirmar_);
        };
        c_->pasosCobro.pedirFormaPago = [this](bool terminal) {
            formasPedidas_ << terminal;
            return formaCobro(forma_);
        };
        c_->pasosCobro.cobrarEnTerminal = [this](double monto) {
            montosTerminal_ << monto;
            return cobroDeTerminal(cobro_);
        };
        c_->pasosCobro.usarCobroAprobado = [this](QString mensaje) {
            usosAprobado_ << mensaje;
            return respuestaCobro(usarAprobado_);
        };
        c_->pasosCobro.abrirCajon = [this] { ++cajones_; };
    }

    // Sets the cart to a single line with quantity 1. With IVA turned off in init, the price is
    // the total to charge.
    void ponerLinea(double precio) {
        c_->lineasService().asignarLineas({lineaEditor(10, QStringLiteral("FOCO"), precio, 1)});
    }

    // La venta que contesta el servidor falso: alta, confirmación y ticket.
    void servidorVende(qint64 id = 31, const char* folio = "V-31") {
        // The sale is written in two requests: the first creates a quote and the second confirms
        // it as a sale under the same id. The ticket is read afterwards.
        backend_->responder("POST", "/ventas/cotizar", 200, documentoCobro(id, folio, "COTIZACION"));
        backend_->responder("POST", QStringLiteral("/ventas/%1/confirmar").arg(id), 200,
                            documentoCobro(id, folio, "VENTA"));
        backend_->responder("GET", QStringLiteral("/ventas/%1/ticket").arg(id), 200,
                            ticketCobro(id, folio, "VENTA", 100));
    }

    // With this service registered and this configuration, the payment form is asked for with
    // true, that is, with the terminal on offer. The tests that don't call this function get
    // false.
    void terminalLista() {
        servicio<ApiMercadoPagoService>();
        backend_->responder(
            "GET", "/mercadopago/config", 200,
            Json{{"config",
                  {{"cifradoDisponible", true},
                   {"configurado", true},
                   {"activo", true},
                   {"terminales", Json::array({Json{{"terminalId", "T1"}, {"activo", true}}})}}}});
        backend_->responder("POST", "/mercadopago/cobros/77/aplicar", 200,
                            Json{{"cobro", {{"idPagoTerminal", 77}, {"estado", "APROBADO"}, {"monto", 500}}}});
    }

private Q_SLOTS:
    // The controller is created after its services, and the steps are installed on it last, once
    // the answers have their starting values.
    void init() {
        montarBase();
        servicio<ApiClienteService>();
        ventana_ = abrirVentanaPrueba();
        registrarServiciosEditor();
        c_ = &crearEditor();
        c_->alternarAplicaIva(false);
        // Qt Test uses one object for the whole class, so notes and answers from the previous test
        // or data row would still be here without this reset.
        confirmaciones_.clear();
        confirmar_ = true;
        formasPedidas_.clear();
        forma_ = formaEfectivo();
        montosTerminal_.clear();
        cobro_.reset();
        usosAprobado_.clear();
        usarAprobado_ = true;
        cajones_ = 0;
        tab_ = 0;
        pasosDePrueba();
        // Un shell de mentira: la lista de ventas es su pestaña.
        GanchosSesion::actuales().shellVentasRegistrado = [] { return true; };
        // The link replaces the real navigation: choosing a tab just stores its number in tab_,
        // where the tests can compare it.
        ShellNavSegura::ponerEnlaceShell(EnlaceShellVentas{.tabActual = [this] { return &tab_; },
                                                           .seleccionarTab = [this](VentasShellTab t) { tab_ = int(t); },
                                                           .crearBarraInferior = {},
                                                           .irACrearVentaConArgumentos = {}});
    }
    void cleanup() {
        // The link and the hook are shared by the whole program and the link refers to this
        // fixture, so they are taken away before the rest.
        ShellNavSegura::ponerEnlaceShell(std::nullopt);
        GanchosSesion::actuales().shellVentasRegistrado = {};
        c_ = nullptr;
        ventana_.reset();
        desmontarBackend();
        // These queries are also shared; clearing them keeps the company and user set by the
        // offline test out of the following tests.
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
    }

    void ventaDeContadoEnLinea() {
        // The mail carries the ticket as a PDF, so this service has to be registered for the test.
        servicio<PdfTicketService>();
        servidorVende();
        backend_->responder("POST", "/ventas/31/comprobante/enviar-email", 200, Json{{"ok", true}});
        Cliente cliente;
        cliente.idCliente = 5;
        cliente.nombreCliente = QStringLiteral("ANA");
        cliente.emailCliente = QStringLiteral("ana@correo.mx");
        // This flag, together with the address, is what makes the sale send the receipt.
        cliente.enviarVentaEmail = true;
        c_->clienteSeleccionado = cliente;
        ponerLinea(100);
        esperar(c_->generarVenta());

        // False means a cash sale, and on the next line a payment form without the terminal.
        QCOMPARE(confirmaciones_, QList<bool>{false});
        QCOMPARE(formasPedidas_, QList<bool>{false});
        const auto altas = backend_->peticiones("POST", "/ventas/cotizar");
        QCOMPARE(altas.size(), 1);
        // Just the beginning of the key is compared, because the rest may differ from run to run.
        // Creating and confirming use different prefixes, so a key from one step cannot be taken
        // for the other.
        QVERIFY(altas.first().cabecera("Idempotency-Key").startsWith(QStringLiteral("venta-cotizar-10-")));
        const auto confirmadas = backend_->peticiones("POST", "/ventas/31/confirmar");
        QCOMPARE(confirmadas.size(), 1);
        QVERIFY(confirmadas.first().cabecera("Idempotency-Key").startsWith(QStringLiteral("venta-confirmar-31-")));
        const auto correos = backend_->peticiones("POST", "/ventas/31/comprobante/enviar-email");
        QCOMPARE(correos.size(), 1);
        // The attachment travels as base64 text; after decoding, a PDF begins with the characters
        // %PDF.
        QVERIFY(QByteArray::fromBase64(json::leerTexto(correos.first().json(), "pdfBase64").toLatin1()).startsWith("%PDF"));
        QCOMPARE(cajones_, 1);
        // Formulario nuevo y la lista de ventas a la vista.
        QVERIFY(c_->lineas().value().isEmpty());
        QVERIFY(!c_->documentoActual.value());
        QCOMPARE(tab_.value(), int(VentasShellTab::venta));
        QVERIFY(!c_->cargando.value());
    }

    void ventaSinRedQuedaOfflineSinCorreo() {
        // The company and the user are given before the offline database is opened and the
        // repositories are registered.
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        ContextoOffline::ponerConsultaUsuario([] { return 7; });
        abrirBaseOffline();
        registrarConectividadFalsa().online = false;
        registrarRepositoriosOffline();
        Cliente cliente;
        cliente.idCliente = 5;
        cliente.emailCliente = QStringLiteral("ana@correo.mx");
        cliente.enviarVentaEmail = true;
        c_->clienteSeleccionado = cliente;
        ponerLinea(100);
        esperar(c_->generarVenta());
        const QString banner = textoBannerEditor();
        // The offline folio has a variable part after OFF-, so the beginning and the end of the
        // message are compared separately.
        QVERIFY2(banner.startsWith(QStringLiteral("Venta guardada offline: OFF-")), qPrintable(banner));
        QVERIFY(banner.endsWith(QStringLiteral(u". Se subirá al tener internet (el stock se descontará al sincronizar).")));
        QCOMPARE(cajones_, 1);
        // No request at all may go out, and that includes the receipt by mail, even though the
        // customer has it turned on.
        QVERIFY(backend_->peticiones().isEmpty());
        QVERIFY(c_->lineas().value().isEmpty());
    }

    void creditoRechazado_data() {
        QTest::addColumn<QString>("idCliente");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin cliente") << "" << "PUBLICO GENERAL"
                                     << QStringLiteral(u"Público en general no tiene crédito: elige un cliente con crédito");
        // An id of 0 counts as having no customer, even with a name other than the general public.
        QTest::newRow("cliente 0") << "0" << "JUAN"
                                   << QStringLiteral(u"Público en general no tiene crédito: elige un cliente con crédito");
        QTest::newRow("sin crédito suficiente") << "42" << "JUAN"
                                                << QStringLiteral("La venta supera el credito disponible");
    }
    void creditoRechazado() {
        QFETCH(QString, idCliente);
        QFETCH(QString, nombre);
        QFETCH(QString, mensaje);
        // The available credit is 50 - 0 = 50, less than the sale of 100. The first two rows are
        // refused for lack of a customer, so this answer matters to the third.
        backend_->responder("GET", "/clientes/42", 200,
                            Json{{"idCliente", 42}, {"nombreCliente", "JUAN"}, {"creditoCliente", 50}, {"deudaCliente", 0}});
        ponerLinea(100);
        c_->idClienteController().ponerTexto(idCliente);
        c_->nombreClienteController().ponerTexto(nombre);
        // The property is set directly, without going through cambiarFormaPago, so the refusal
        // seen here is the one made while charging.
        c_->formaPago = FormaPagoVenta::credito;
        esperar(c_->generarVenta());
        // The refusal comes after the confirmation of the credit sale and before the payment form.
        // Nothing is sent to create the sale, and the cart stays so the user can correct it.
        QCOMPARE(confirmaciones_, QList<bool>{true});
        QCOMPARE(textoBannerEditor(), mensaje);
        QVERIFY(formasPedidas_.isEmpty());
        QVERIFY(backend_->peticiones("POST", "/ventas/cotizar").isEmpty());
        QCOMPARE(c_->lineas().value().size(), 1);
        QVERIFY(!c_->cargando.value());
    }

    void cotizacionConSoloOtroClienteSeConvierteSinActualizarla() {
        backend_->responder("GET", "/ventas/50/ticket", 200, ticketCobro(50, "C-50", "COTIZACION", 100));
        esperar(c_->cargarDesdeTicket(50));
        // Keeps the total at the 100 of the loaded ticket, whatever the loading did to the tax
        // setting.
        c_->alternarAplicaIva(false);
        QVERIFY(c_->edicionCotizacionActiva());
        c_->nombreClienteController().ponerTexto(QStringLiteral("MOSTRADOR"));
        backend_->responder("POST", "/ventas/50/confirmar", 200, documentoCobro(50, "V-50", "VENTA"));
        // Forgets the request that loaded the ticket, so the checks below see what the charge
        // itself sends.
        backend_->olvidarPeticiones();
        esperar(c_->generarVenta());
        QCOMPARE(backend_->peticiones("POST", "/ventas/50/confirmar").size(), 1);
        // A different customer name alone is not a reason to rewrite the quote, and the existing
        // quote 50 is confirmed instead of creating another one.
        QVERIFY(backend_->peticiones("PUT", "/ventas/50/cotizacion").isEmpty());
        QVERIFY(backend_->peticiones("POST", "/ventas/cotizar").isEmpty());
        QCOMPARE(cajones_, 1);
    }

    void conflictoAlConfirmarMuestraElTextoTecnico() {
        backend_->responder("POST", "/ventas/cotizar", 200, documentoCobro(31, "C-31", "COTIZACION"));
        // Creating the quote works and confirming it fails, so this covers a sale that stops
        // halfway: the drawer stays closed, the cart is kept and the loading state is cleared.
        backend_->responder("POST", "/ventas/31/confirmar", 409, Json{{"mensaje", "La cotización ya fue confirmada"}});
        ponerLinea(100);
        esperar(c_->generarVenta());
        QVERIFY2(textoBannerEditor().contains(QStringLiteral("HTTP 409")), qPrintable(textoBannerEditor()));
        QCOMPARE(c_->lineas().value().size(), 1);
        QCOMPARE(cajones_, 0);
        QVERIFY(!c_->cargando.value());
    }

    // La venta quedó escrita aunque su ticket no se pudo leer: se avisa, se deja el
    // formulario listo y un segundo cobro no la repite.
    void ticketFallidoTrasGuardarNoDejaElCarrito() {
        servidorVende();
        // Replaces the good ticket answer left by servidorVende, so it has to come after that
        // call.
        backend_->responder("GET", "/ventas/31/ticket", 500, Json{{"mensaje", "caído"}});
        ponerLinea(100);
        esperar(c_->generarVenta());
        // The folio is known from the earlier answers, so the message does not need the ticket.
        QCOMPARE(textoBannerEditor(), QStringLiteral("Venta generada: V-31"));
        QVERIFY(c_->lineas().value().isEmpty());
        QCOMPARE(cajones_, 1);
        QCOMPARE(tab_.value(), int(VentasShellTab::venta));
        // The cart is already empty, so the second charge stops with a message before sending
        // anything and the count of created sales stays at 1.
        esperar(c_->generarVenta());
        QCOMPARE(textoBannerEditor(), QStringLiteral("Agrega al menos un articulo"));
        QCOMPARE(backend_->peticiones("POST", "/ventas/cotizar").size(), 1);
    }

    void ventaConTarjetaEnTerminal() {
        terminalLista();
        servidorVende();
        forma_ = formaTerminal();
        cobro_ = cobroAprobado(500);
        ponerLinea(500);
        esperar(c_->generarVenta());
        QCOMPARE(formasPedidas_, QList<bool>{true});
        // The terminal is asked for the cart's total: the documents from the server say 100, and
        // the amount charged is 500.
        QCOMPARE(montosTerminal_, QList<double>{500.0});
        // La forma de pago sale de la tarjeta cobrada.
        const Json confirmacion = backend_->peticiones("POST", "/ventas/31/confirmar").first().json();
        // The expected code is worked out by the charge itself, so this compares what was sent
        // with the card's data and does not fix a particular code.
        QCOMPARE(json::leerTexto(confirmacion, "formaPagoSat"), cobroAprobado(500).formaPagoSat());
        QCOMPARE(json::leerTexto(confirmacion, "terminacionTarjeta"), QStringLiteral("4242"));
        QCOMPARE(json::leerTexto(confirmacion, "tipoCobro"), cobroAprobado(500).tipoCobro());
        // After the sale is confirmed the charge is linked to it by its id, and then no terminal
        // charge is left pending.
        const auto ligas = backend_->peticiones("POST", "/mercadopago/cobros/77/aplicar");
        QCOMPARE(ligas.size(), 1);
        QCOMPARE(json::leerEntero(ligas.first().json(), "idVenta"), 31);
        QVERIFY(!c_->cobroTerminalPendiente());
    }

    void cobroAprobadoPendiente_data() {
        QTest::addColumn<double>("precio");
        QTest::addColumn<bool>("ofrecido");
        // The difference is 500.004 - 500 = 0.004, under one centavo, so it counts as the same
        // total. A total of 510 does not.
        QTest::newRow("mismo total a menos de un centavo") << 500.004 << true;
        QTest::newRow("otro total") << 510.0 << false;
    }
    void cobroAprobadoPendiente() {
        QFETCH(double, precio);
        QFETCH(bool, ofrecido);
        terminalLista();
        // El primer intento cobra en la terminal y la venta no se guarda.
        backend_->responder("POST", "/ventas/cotizar", 500, Json{{"mensaje", "caído"}});
        forma_ = formaTerminal();
        cobro_ = cobroAprobado(500);
        ponerLinea(500);
        esperar(c_->generarVenta());
        QVERIFY(c_->cobroTerminalPendiente());
        QCOMPARE(c_->lineas().value().size(), 1);

        // From here the server accepts the sale, so what the second attempt does depends on the
        // pending charge.
        servidorVende();
        // Quien no usa el cobro aprobado cancela la forma de pago: el aviso queda a la vista.
        forma_.reset();
        cobro_.reset();
        formasPedidas_.clear();
        montosTerminal_.clear();
        // Changes the total while the charge of 500 is still pending, which is what decides
        // between offering it and warning about it.
        ponerLinea(precio);
        esperar(c_->generarVenta());
        const QString aviso = textoBannerEditor();
        if (ofrecido) {
            // The fixture answers yes to this question, since init sets usarAprobado_ to true.
            QCOMPARE(usosAprobado_,
                     QStringList{QStringLiteral(u"La terminal ya cobró $500 (folio #77) y la venta no se registró. "
                                                u"¿Registrar la venta con ese cobro?")});
            // The sale is already paid with the pending charge, so the payment form is skipped.
            // The charge is then linked to the sale and stops being pending.
            QVERIFY(formasPedidas_.isEmpty());
            QCOMPARE(backend_->peticiones("POST", "/mercadopago/cobros/77/aplicar").size(), 1);
            QVERIFY(!c_->cobroTerminalPendiente());
        } else {
            QVERIFY(usosAprobado_.isEmpty());
            QCOMPARE(aviso, QStringLiteral(u"Hay un cobro de terminal aprobado ($500, folio #77) que no coincide con "
                                           u"este total. Revísalo en Conciliación."));
            // With another total the charge goes the normal way and asks for a payment form; the
            // empty forma_ cancels it, so the pending charge is not linked to this sale.
            QCOMPARE(formasPedidas_, QList<bool>{true});
            QVERIFY(backend_->peticiones("POST", "/mercadopago/cobros/77/aplicar").isEmpty());
        }
        // In neither case may the card be charged a second time.
        QVERIFY(montosTerminal_.isEmpty());
    }

    void descuentoPideElPinSoloAQuienNoEsAdministrador_data() {
        QTest::addColumn<bool>("admin");
        QTest::newRow("vendedor al que se le niega") << false;
        QTest::newRow("administrador") << true;
    }
    void descuentoPideElPinSoloAQuienNoEsAdministrador() {
        QFETCH(bool, admin);
        // The returned reference is of the service type, and the cast is valid because the object
        // registered here is the fake one.
        auto& pin = static_cast<PinCobroFalso&>(
            Registro::instancia().poner<ServicioAutorizacionPin>(std::make_unique<PinCobroFalso>()));
        pin.admin = admin;
        pin.respuesta = false;
        // Stops the administrator's charge at the confirmation, so that row also ends without
        // creating a sale. The other row stops earlier, at the refused PIN.
        confirmar_ = false;
        ponerLinea(100);
        c_->descuentoController().ponerTexto(QStringLiteral("10"));
        esperar(c_->generarVenta());
        if (admin) {
            // An administrator goes straight to the confirmation; for another user the refused PIN
            // means that the confirmation is not reached.
            QVERIFY(pin.pedidos.isEmpty());
            QCOMPARE(confirmaciones_, QList<bool>{false});
        } else {
            QCOMPARE(pin.pedidos, (QStringList{QStringLiteral(u"Descuento · PIN"), QStringLiteral("Aplicar descuento $10"),
                                               QStringLiteral(u"Doc nuevo · PUBLICO GENERAL")}));
            QVERIFY(confirmaciones_.isEmpty());
        }
        QVERIFY(backend_->peticiones("POST", "/ventas/cotizar").isEmpty());
    }

    // Cobrar y facturar timbra con el servicio de timbrado, sin crear un historial para ello.
    void cobrarYFacturarTimbraSinHistorial_data() {
        QTest::addColumn<bool>("timbrada");
        QTest::newRow("timbrada") << true;
        QTest::newRow("sin timbrar") << false;
    }
    void cobrarYFacturarTimbraSinHistorial() {
        QFETCH(bool, timbrada);
        servidorVende();
        QList<qint64> timbradas;
        // Starts as true so that the check further down fails if the invoicing step is not called.
        bool historialDurante = true;
        // Captures local variables by reference, which works because esperar finishes the charge
        // before they go out of scope.
        c_->pasosCobro.facturar = [&](VentaTimbradoService&, qint64 id) {
            timbradas << id;
            // The registry is looked at during the step as well as afterwards, since a history
            // created just for the stamping and then removed would not show up at the end.
            historialDurante = registrado<HistorialVentasController>(QStringLiteral("crear-venta-factura"));
            return respuestaCobro(timbrada);
        };
        ponerLinea(100);
        esperar(c_->cobrarYFacturar());
        QCOMPARE(timbradas, QList<qint64>{31});
        QVERIFY(!historialDurante);
        QVERIFY(!registrado<HistorialVentasController>(QStringLiteral("crear-venta-factura")));
        // A failed stamping does not undo the sale: the banner says where to invoice it later, and
        // the form is emptied in both cases.
        if (!timbrada)
            QCOMPARE(textoBannerEditor(), QStringLiteral(u"La venta V-31 quedó cobrada; factúrala desde Historial"));
        QVERIFY(c_->lineas().value().isEmpty());
    }
};

NUVRA_PRUEBA(PruebaCrearVentaCobro)

#include "prueba_crear_venta_cobro.moc"
