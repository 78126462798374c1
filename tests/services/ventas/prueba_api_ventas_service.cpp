/*
 * Checks the sales service when the server answers, when it refuses and when it cannot be reached.
 * The mount joins a fake backend with the real offline layer on a local database, so a test can
 * look at the request sent and also at the rows left in outbox and saldo_delta_local. An operation
 * that is stored for later ends with OperacionGuardadaOffline, which the helper guardada turns
 * into an optional. The lack of network has to be set up before the call, either through sinRed or
 * by cutting a route.
 */
#include "apoyo/prueba.h"
#include "apoyo_ventas.h"
#include "marco/operacion_guardada_offline.h"
#include "services/api_ventas_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaApiVentasService : public QObject, protected MontajeVentas {
    Q_OBJECT

    ApiVentasService* api_ = nullptr;

    // Runs the task and returns a copy of the exception that reports a stored operation. An empty
    // result covers both success and any other failure, so callers must check the queue or the
    // requests as well. The task is moved because QCoro::Task cannot be copied.
    template <class T> std::optional<OperacionGuardadaOffline> guardada(QCoro::Task<T> tarea) {
        try {
            esperar(std::move(tarea));
        } catch (const OperacionGuardadaOffline& e) {
            return e;
        } catch (const std::exception&) {
            // La cola genérica falla con su ErrorHttp: no es una operación tipada.
        }
        return std::nullopt;
    }
    // Changes only what the connectivity service reports. The fake backend stays up, so a count of
    // zero requests shows that the app held the call back by itself.
    void sinRed() { buscar<ConnectivityService>().online = false; }

private Q_SLOTS:
    // The service is requested after mounting because the interceptor factory set by the offline
    // layer applies to clients created later. Requested earlier, its client could lack the generic
    // queue.
    void init() {
        montarVentas();
        api_ = &servicio<ApiVentasService>();
    }
    // Also clears the interceptor factory and the company and user lookups, which would otherwise
    // stay set for tests that run later.
    void cleanup() { desmontarVentas(); }

    // Follows a quote from its creation to its confirmation, checking which optional values are
    // sent, which go as null and which disappear.
    void cotizacionYConfirmacion() {
        backend_->responder("POST", "/ventas/cotizar", 200, Json{{"idVenta", 31}, {"folio", "C-31"}});
        VentaLinea l;
        l.idArticulo = 5;
        l.cantidad = 2;
        l.precioUnitario = 10.5;
        l.nombreArticuloCatalogo = QStringLiteral("  ");
        // Designated initialisers must follow the order in which the struct declares its fields,
        // here and in the other calls. An origin of 0 and a blank catalogue name are passed on
        // purpose, to see them left out below.
        const VentaDocumento doc = esperar(api_->crearCotizacion({.descripcion = QStringLiteral(" Mesa "),
                                                                  .formaPago = QStringLiteral("CONTADO"),
                                                                  .idempotencyKey = QStringLiteral("cot-1"),
                                                                  .items = {l},
                                                                  .idCotizacionOrigen = 0}));
        QCOMPARE(doc.idVenta, 31);
        const auto p = backend_->ultima();
        QCOMPARE(p.cabecera("Idempotency-Key"), QStringLiteral("cot-1"));
        const Json cuerpo = p.json();
        // The origin of 0 and the unset uuid leave no key, while the unset name and notes are
        // still sent. The idempotency key travels in the header alone.
        QCOMPARE(clavesDe(cuerpo), (QStringList{"idCliente", "nombreCliente", "descripcion", "ivaPorcentaje",
                                                "descuentoMonto", "formaPago", "notas", "items"}));
        // A missing customer is sent as an explicit null, not omitted.
        QVERIFY(cuerpo.at("idCliente").is_null());
        // The description keeps its outer spaces; this call does not trim it.
        QCOMPARE(cuerpo.at("descripcion"), Json(" Mesa "));
        const Json linea = cuerpo.at("items").at(0);
        // A whole quantity has to be written as 2 and not as 2.0.
        QVERIFY(linea.at("cantidad").is_number_integer());
        QVERIFY(!linea.contains("idKit") && !linea.contains("nombreArticuloCatalogo"));

        // With both values given, uuid opens the body and the origin follows idCliente.
        esperar(api_->crearCotizacion({.uuid = QStringLiteral("u-1"), .idCotizacionOrigen = 4}));
        QCOMPARE(clavesDe(backend_->ultima().json()).mid(0, 3),
                 (QStringList{"uuid", "idCliente", "idCotizacionOrigen"}));

        backend_->responder("POST", "/ventas/31/confirmar", 200, Json{{"idVenta", 31}});
        // Confirming sends just the fields with content: the blank SAT payment form, customer 0
        // and the blank name vanish. The payment form is tested for blankness but sent untrimmed,
        // as " CONTADO".
        esperar(api_->confirmarVenta(31, {.formaPago = QStringLiteral(" CONTADO"),
                                          .formaPagoSat = QStringLiteral(" "),
                                          .idCliente = 0,
                                          .nombreCliente = QStringLiteral("  ")}));
        QCOMPARE(backend_->ultima().json().dump(), Json({{"formaPago", " CONTADO"}}).dump());
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));
    }

    // A sale is read more strictly than a customer: the id as the text "3" is an error here, while
    // Cliente accepts "42". Items that are not a list are refused too.
    void lecturaEstrictaDelDocumento() {
        backend_->responder("GET", "/ventas/3", 200, Json{{"idVenta", "3"}});
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->obtenerVentaPorId(3)));
        backend_->responder("GET", "/ventas/3", 200, Json{{"idVenta", 3}, {"items", "no"}});
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->obtenerVentaPorId(3)));
        // An empty body does not throw. It gives a document with id 0 and default values, so
        // getting a result does not prove that the sale was found.
        backend_->responder("GET", "/ventas/3", RespuestaFalsa::vacia());
        const VentaDocumento d = esperar(api_->obtenerVentaPorId(3));
        QCOMPARE(d.idVenta, 0);
        QCOMPARE(d.formaPago, QStringLiteral("CONTADO"));
        QCOMPARE(d.estadoCobro, QStringLiteral("PENDIENTE"));
        QVERIFY(d.items.isEmpty());

        backend_->responder("GET", "/ventas/3/ticket", 200, Json{{"idVenta", 3}, {"cliente", "Ana"}});
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->obtenerTicket(3)));
    }

    // caso selects the filters that the test sets, and consulta is the query expected from them,
    // in order. An empty text means that no parameter may be sent.
    void historial_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("consulta");
        QTest::newRow("sin filtros") << 0 << "";
        QTest::newRow("búsqueda en blanco") << 1 << "";
        // Active flags are sent as 1 and inactive ones are omitted, so despuesCorte appears here
        // but not in the rows that leave it off.
        QTest::newRow("ventas cerradas")
            << 2 << "tipo=VENTA&estado=CERRADA&fechaInicio=2026-03-01&fechaFin=2026-03-07&despuesCorte=1";
        QTest::newRow("facturadas por folio") << 3 << "facturado=1&orden=folio";
        QTest::newRow("cliente y búsqueda") << 4 << "q=ana&idCliente=40&soloConSaldo=1";
    }
    void historial() {
        QFETCH(int, caso);
        QFETCH(QString, consulta);
        backend_->responder("GET", "/ventas", 200, Json::array({Json{{"idVenta", 1}}}));
        FiltrosHistorialVentas f;
        if (caso == 1) f.buscar = QStringLiteral("   ");
        if (caso == 2) {
            f.tipoDocumento = QStringLiteral("VENTA");
            f.estadoDocumento = QStringLiteral("CERRADA");
            f.fechaInicio = QStringLiteral("2026-03-01");
            f.fechaFin = QStringLiteral("2026-03-07");
            f.despuesCorte = true;
        }
        if (caso == 3) f.soloFacturadas = f.ordenarPorFolio = true;
        if (caso == 4) {
            // The search is trimmed before it is sent: " ana " becomes q=ana. In case 1 nothing is
            // left after trimming, so the parameter disappears.
            f.buscar = QStringLiteral(" ana ");
            f.idCliente = 40;
            f.soloConSaldo = true;
        }
        QCOMPARE(esperar(api_->obtenerHistorial(f)).size(), 1);
        // The pairs are joined in the order in which they were sent, so a change of order fails as
        // well as a wrong value.
        QStringList pares;
        for (const auto& [k, v] : backend_->ultima().consulta)
            pares << k + QLatin1Char('=') + v;
        QCOMPARE(pares.join(QLatin1Char('&')), consulta);
    }

    void listasExigenObjetos() {
        backend_->responder("GET", "/ventas/mas-vendidos", 200,
                            Json::array({Json{{"nombreArticulo", "Foco"}, {"imagenUrl", "  "}}}));
        // Called without a limit, the request asks for 20. A blank image address becomes no value,
        // so callers need not test for blank text.
        const auto mas = esperar(api_->obtenerMasVendidos());
        QCOMPARE(backend_->ultima().parametro("limite"), QStringLiteral("20"));
        QVERIFY(!mas[0].imagenUrl);
        // One element that is not an object rejects the whole list, although the first one could
        // be read.
        backend_->responder("GET", "/ventas/mas-vendidos", 200, Json::array({Json::object(), 3}));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->obtenerMasVendidos()));
        backend_->responder("GET", "/ventas/7/abonos", RespuestaFalsa::vacia());
        QVERIFY(esperar(api_->obtenerAbonosVenta(7)).isEmpty());
    }

    // In the jobId column "-" stands for no value, because the column holds a plain QString.
    void resultadoDelCorreo_data() {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<bool>("enviado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("jobId");
        QTest::newRow("solo ok") << QByteArray(R"({"ok": true})") << true << "Correo encolado"
                                 << "-";
        // The inner "S" does not mark the mail as sent: without a top-level ok the result is
        // false. The default message appears all the same, and the numeric job id is turned into
        // text.
        QTest::newRow("enviado S") << QByteArray(R"({"emailVenta": {"enviado": "S", "jobId": 81}})") << false
                                   << "Correo encolado"
                                   << "81";
        QTest::newRow("enviado S con ok")
            << QByteArray(R"({"ok": true, "emailVenta": {"enviado": "S"}, "mensaje": "Listo"})") << true
            << "Listo"
            << "-";
    }
    void resultadoDelCorreo() {
        QFETCH(QByteArray, respuesta);
        QFETCH(bool, enviado);
        QFETCH(QString, mensaje);
        QFETCH(QString, jobId);
        backend_->responder("POST", "/ventas/5/comprobante/enviar-email", 200, *json::parsear(respuesta));
        const auto r = esperar(api_->enviarEmailComprobanteVenta(5, QString()));
        // With no address given, the body is an empty object and carries no blank email field.
        QCOMPARE(backend_->ultima().cuerpo, QByteArray("{}"));
        QCOMPARE(r.enviado, enviado);
        QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(r.jobId.value_or(QStringLiteral("-")), jobId);
        QVERIFY(r.adjuntos.isEmpty());
    }

    // The SAT code is trimmed. The unset folioPago is sent as empty text, unlike the blank
    // optional fields that confirmarVenta omits, and the sale id goes in the path.
    void formaPagoSatMandaElFolioVacio() {
        backend_->responder("PATCH", "/ventas/8/forma-pago-sat", 200, Json{{"idVenta", 8}});
        esperar(api_->actualizarFormaPagoSat({.formaPagoSat = QStringLiteral(" 04 "), .idVenta = 8}));
        QCOMPARE(backend_->ultima().json().dump(), Json({{"formaPagoSat", "04"}, {"folioPago", ""}}).dump());
    }

    // The suggested refund does not come back with the document. The service keeps it under the
    // sale id until tomarReembolsoTerminalSugerido collects it.
    void cancelacionGuardaElReembolsoSugerido() {
        // A terminal payment id of 0 does not identify a payment, so no suggestion is kept.
        backend_->responder("PATCH", "/ventas/12/cancelar", 200,
                            Json{{"idVenta", 12}, {"reembolsoTerminalSugerido", {{"idPagoTerminal", 0}}}});
        esperar(api_->cancelarDocumento(12));
        QVERIFY(!api_->tomarReembolsoTerminalSugerido(12));

        // The numbers arrive as text and are still read: "15" gives 15 and "80.5" gives 80.5. The
        // card digits are trimmed, and the blank folio becomes no value.
        backend_->responder("PATCH", "/ventas/12/cancelar", 200,
                            Json{{"idVenta", 12},
                                 {"reembolsoTerminalSugerido",
                                  {{"idPagoTerminal", "15"},
                                   {"montoSugerido", "80.5"},
                                   {"last4", " 4242 "},
                                   {"folioPago", " "}}}});
        QCOMPARE(esperar(api_->cancelarDocumento(12)).idVenta, 12);
        QVERIFY(backend_->ultima().cuerpo.isEmpty());
        QVERIFY(!backend_->ultima().tieneCabecera("Idempotency-Key"));
        const auto r = api_->tomarReembolsoTerminalSugerido(12);
        QVERIFY(r);
        QCOMPARE(r->idPagoTerminal, 15);
        QCOMPARE(r->montoSugerido, 80.5);
        QCOMPARE(r->last4, std::optional<QString>(QStringLiteral("4242")));
        QVERIFY(!r->folioPago);
        // Taking the suggestion also removes it, so the same refund is not offered twice.
        QVERIFY(!api_->tomarReembolsoTerminalSugerido(12));
    }

    void cancelacionSinRedSeGuarda() {
        sinRed();
        // The balance change passed here is 0.0. It must leave no row, because it would not alter
        // any balance.
        const auto g = guardada(api_->cancelarDocumento(12, {{QStringLiteral("cliente"), 40, 0.0}}));
        QVERIFY(g);
        QCOMPARE(g->mensaje(),
                 QStringLiteral("Cancelar venta guardado sin conexión. Se subirá al volver internet."));
        QCOMPARE(backend_->cuantas(), 0);
        const Json op = operacionEnCola();
        QCOMPARE(op.at("tipo"), Json("venta.cancelar"));
        QCOMPARE(op.at("descripcion"), Json("Venta 12"));
        // The payload keeps the sale id beside the body. The body is an empty object even though
        // the online request carries none.
        QCOMPARE(op.at("payload").dump(), Json({{"idVenta", 12}, {"body", Json::object()}}).dump());
        QVERIFY(deltasSaldoGuardados().isEmpty());
        // The suggestion comes from the server's reply, so a cancellation that was only stored has
        // none.
        QVERIFY(!api_->tomarReembolsoTerminalSugerido(12));
    }

    // A payment lowers the balance of the sale and of the customer by the same amount: 100 gives
    // -100 twice. An amount of 0 gives no changes, and without a customer, be it 0 or no value,
    // only the sale changes.
    void deltasDeUnPago() {
        QVERIFY(deltasSaldoPago(812, 40, 0).isEmpty());
        const auto d = deltasSaldoPago(812, 40, 100);
        QCOMPARE(d.size(), 2);
        QCOMPARE(d[0].entidad, QStringLiteral("venta"));
        QCOMPARE(d[0].idEntidad, 812);
        QCOMPARE(d[0].delta, -100.0);
        QCOMPARE(d[1].entidad, QStringLiteral("cliente"));
        QCOMPARE(d[1].delta, -100.0);
        QCOMPARE(deltasSaldoPago(812, 0, 100).size(), 1);
        QCOMPARE(deltasSaldoPago(812, std::nullopt, 100).size(), 1);
    }

    // Goes through the calls that reach the server, to fix when a uuid is part of the body. The
    // first payment has none, since it gives no uuid and does not ask for offline storage.
    void abonoEnLineaYUuid() {
        backend_->responder("POST", "/ventas/9/abonos", 200, Json{{"idVenta", 9}});
        esperar(api_->registrarAbonoVenta(9, {.idempotencyKey = QStringLiteral("abono-1"),
                                              .metodoPago = QStringLiteral("EFECTIVO"),
                                              .montoAbono = 50,
                                              .nota = QStringLiteral(" x ")}));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("abono-1"));
        QCOMPARE(clavesDe(backend_->ultima().json()), (QStringList{"montoAbono", "metodoPago", "nota"}));
        QCOMPARE(backend_->ultima().json().at("nota"), Json(" x "));

        // A uuid chosen by the caller is passed on unchanged.
        esperar(api_->registrarAbonoVenta(9, {.montoAbono = 50, .uuid = QStringLiteral("terminal-1")}));
        QCOMPARE(backend_->ultima().json().at("uuid"), Json("terminal-1"));

        backend_->responder("POST", "/ventas/9/liquidar", 200, Json{{"idVenta", 9}});
        esperar(api_->liquidarVenta(9, {.montoEfectivo = 300}));
        QVERIFY(!backend_->ultima().json().contains("uuid"));
        // Allowing offline storage is enough to add a uuid, even though this request goes through.
        // The same settlement without that option has none.
        esperar(api_->liquidarVenta(9, {.montoEfectivo = 300, .permitirOffline = true}));
        QCOMPARE(clavesDe(backend_->ultima().json()),
                 (QStringList{"montoEfectivo", "montoDescuento", "metodoPago", "nota", "uuid"}));

        backend_->responder("POST", "/ventas/9/ajustar-saldo", 200, Json{{"idVenta", 9}});
        // The adjustment carries a uuid without being asked, and it also sends sentido although
        // the caller did not set it.
        esperar(api_->ajustarSaldoVenta({.folio = QStringLiteral("V-9"), .idVenta = 9, .montoAjuste = 5}));
        QCOMPARE(clavesDe(backend_->ultima().json()),
                 (QStringList{"montoAjuste", "motivoAjuste", "sentido", "uuid"}));
        // Requests that were answered must leave nothing in the queue, or they would be uploaded a
        // second time.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
    }

    void abonoSinRed_data() {
        QTest::addColumn<bool>("permitirOffline");
        QTest::newRow("con respaldo") << true;
        QTest::newRow("sin respaldo") << false;
    }
    // The reply is registered although there is no network, so the count of zero requests cannot
    // be blamed on a missing route.
    void abonoSinRed() {
        QFETCH(bool, permitirOffline);
        sinRed();
        backend_->responder("POST", "/ventas/9/abonos", 200, Json{{"idVenta", 9}});
        const auto g = guardada(api_->registrarAbonoVenta(9, {.idempotencyKey = QStringLiteral("k"),
                                                              .metodoPago = QStringLiteral("EFECTIVO"),
                                                              .montoAbono = 1234.5,
                                                              .idClienteSaldo = 40,
                                                              .permitirOffline = permitirOffline}));
        QCOMPARE(backend_->cuantas(), 0);
        if (permitirOffline) {
            const Json op = operacionEnCola();
            QVERIFY(g);
            QCOMPARE(g->mensaje(),
                     QStringLiteral("Abono guardado sin conexión. Se subirá al volver internet."));
            QCOMPARE(op.at("tipo"), Json("venta.abono"));
            // The amount is shown with two decimals, so 1234.5 reads $1234.50. No folio was given,
            // so the sale is named by its id.
            QCOMPARE(op.at("descripcion"), Json("Abono $1234.50 · venta 9"));
            QCOMPARE(op.at("payload").dump(),
                     Json({{"idVenta", 9},
                           {"body", {{"montoAbono", 1234.5}, {"metodoPago", "EFECTIVO"}, {"nota", ""}}}})
                         .dump());
            // The payment of 1234.5 lowers both balances. The sale comes first because the helper
            // sorts by entity in descending order.
            QCOMPARE(deltasSaldoGuardados(), (QStringList{"venta:9:-1234.5", "cliente:40:-1234.5"}));
        } else {
            // Sin respaldo tipado la petición va a la cola genérica, sin cambios de saldo.
            QVERIFY(!g);
            // The entity type tells the two kinds of entry apart: http marks a request kept by the
            // generic queue.
            QCOMPARE(consultar(QStringLiteral("SELECT entityType FROM outbox")).toString(),
                     QStringLiteral("http"));
            QVERIFY(deltasSaldoGuardados().isEmpty());
        }
    }

    void liquidacionYAjusteSinRed_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QStringList>("deltas");
        // The discount settles debt just as the cash does: 300 + 20 gives a change of -320 for the
        // sale and the customer.
        QTest::newRow("liquidación") << 0 << "Liquidación"
                                     << "Liquidación · V-7" << QStringList{"venta:7:-320", "cliente:3:-320"};
        QTest::newRow("incremento") << 1 << "Ajuste de saldo"
                                    << "Ajuste de saldo · V-7" << QStringList{"venta:7:50", "cliente:3:50"};
        QTest::newRow("decremento") << 2 << "Ajuste de saldo"
                                    << "Ajuste de saldo · V-7" << QStringList{"venta:7:-50", "cliente:3:-50"};
    }
    void liquidacionYAjusteSinRed() {
        QFETCH(int, caso);
        QFETCH(QString, mensaje);
        QFETCH(QString, descripcion);
        QFETCH(QStringList, deltas);
        // The routes are cut instead of calling sinRed, so here storage has to follow from a
        // request that fails on its way. Both are cut up front, though each row uses one of them.
        backend_->cortar("POST", "/ventas/7/liquidar");
        backend_->cortar("POST", "/ventas/7/ajustar-saldo");
        std::optional<OperacionGuardadaOffline> g;
        if (caso == 0) {
            g = guardada(api_->liquidarVenta(7, {.montoDescuento = 20,
                                                 .montoEfectivo = 300,
                                                 .folio = QStringLiteral("V-7"),
                                                 .idClienteSaldo = 3,
                                                 .permitirOffline = true}));
        } else {
            // The direction is compared without regard to case: "DECREMENTO" turns 50 into -50,
            // and "incremento" leaves it positive.
            g = guardada(api_->ajustarSaldoVenta(
                {.folio = QStringLiteral("V-7"),
                 .idClienteSaldo = 3,
                 .idVenta = 7,
                 .montoAjuste = 50,
                 .sentido = caso == 1 ? QStringLiteral("incremento") : QStringLiteral("DECREMENTO")}));
        }
        QVERIFY(g);
        QCOMPARE(g->mensaje(),
                 mensaje + QStringLiteral(" guardado sin conexión. Se subirá al volver internet."));
        const Json op = operacionEnCola();
        QCOMPARE(json::textoDe(op.at("descripcion")), descripcion);
        // The online request for an adjustment carries a uuid in its body, but the stored body
        // must not include one.
        QVERIFY(!op.at("payload").at("body").contains("uuid"));
        QCOMPARE(deltasSaldoGuardados(), deltas);
    }

    // A 409 is an answer, not a loss of network. Even with offline storage allowed it must reach
    // the caller as ErrorHttp; queuing it would later repeat a payment that the server already
    // refused.
    void otrasFallasNoSeGuardan() {
        backend_->responder("POST", "/ventas/7/abonos", 409, Json{{"mensaje", "Saldo insuficiente"}});
        try {
            esperar(api_->registrarAbonoVenta(7, {.montoAbono = 10, .permitirOffline = true}));
            QFAIL("Debió fallar");
        } catch (const ErrorHttp& e) {
            QCOMPARE(e.estadoHttp(), 409);
        }
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
    }

    // A customer id of 0 is read as no customer, while the collector's 4 is kept. The movement
    // type is missing from the reply and takes ABONO as its default.
    void abonosDelPeriodo() {
        backend_->responder(
            "GET", "/ventas/abonos", 200,
            Json::array(
                {Json{{"folio", "V-1"}, {"idCliente", 0}, {"idUsuarioCobrador", 4}, {"montoAbono", 5}}}));
        const auto lista = esperar(api_->listarAbonosPeriodo(
            {.fechaInicio = QStringLiteral("2026-03-01"), .fechaFin = QStringLiteral("2026-03-07")}));
        // Only the two dates are sent; the filters left unset add no parameters.
        QCOMPARE(backend_->ultima().consulta.size(), 2);
        QVERIFY(!lista[0].idCliente);
        QCOMPARE(lista[0].idUsuarioCobrador, std::optional<qint64>(4));
        QCOMPARE(lista[0].abono.tipoMovimiento, QStringLiteral("ABONO"));
        // The filters also work without dates, and the active flags go as 1, as in the sales
        // history.
        esperar(api_->listarAbonosPeriodo({.idCliente = 3, .soloActivos = true, .despuesCorte = true}));
        QCOMPARE(backend_->ultima().parametro("soloActivos"), QStringLiteral("1"));
        QCOMPARE(backend_->ultima().parametro("despuesCorte"), QStringLiteral("1"));
        QCOMPARE(backend_->ultima().parametro("idCliente"), QStringLiteral("3"));
    }
};

NUVRA_PRUEBA(PruebaApiVentasService)
#include "prueba_api_ventas_service.moc"
