/*
 * Checks the cash register and invoicing calls of ApiVentasService against a fake backend,
 * together with the local outbox and the write journal. A test scripts a reply or a cut for a
 * route, runs the call to its end with esperar(), and then looks at the result, at the request the
 * backend recorded and, for failures, at what was left in the database. Scripting a route again
 * replaces its earlier reply, so the steps inside a test depend on their order. Offline cases
 * split into operations that are queued and operations that must leave the queue empty.
 */
#include "apoyo/prueba.h"
#include "apoyo_ventas.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/diario_escrituras.h"
#include "core/offline/operacion_guardada_offline.h"
#include "core/offline/zona_sin_cola_http.h"
#include "marco/http/error_http.h"
#include "services/api_ventas_service.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// Caja, resumen del día y facturación del cliente de ventas.
class PruebaCajaYFacturacion : public QObject, protected MontajeVentas {
    Q_OBJECT

    ApiVentasService* api_ = nullptr;

private Q_SLOTS:
    // Qt runs init() before each test function and each data row, so api_ has to be fetched again
    // after montarVentas(); a pointer kept from the previous case would belong to a setup that
    // cleanup() already took down.
    void init() {
        montarVentas();
        api_ = &servicio<ApiVentasService>();
    }
    // Qt calls it after a failed check too. Tests change the setup, for instance with online =
    // false, and do not undo it themselves.
    void cleanup() { desmontarVentas(); }

    // Column names and types must match the QFETCH lines of resumenDelDia(), because Qt pairs them
    // at run time and not when compiling.
    void resumenDelDia_data() {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<double>("contado");
        QTest::addColumn<double>("credito");
        // Neither total arrives, so both are worked out: cash is 100 + 50.5 = 150.5, with the
        // loose 7 skipped because it is not an object, and credit is 200 - 150.5 = 49.5.
        QTest::newRow("totales calculados")
            << QByteArray(R"({"totalImporte": 200, "porCobrador": [{"cobrado": 100}, 7, {"cobrado": 50.5}]})")
            << 150.5 << 49.5;
        // The subtraction would give 100 - 120 = -20, and the result stops at 0.
        QTest::newRow("crédito no baja de 0")
            << QByteArray(R"({"totalImporte": 100, "totalContado": 120})") << 120.0 << 0.0;
        // A credit sent by the server wins over the subtraction: 5 stays, although 100 - 20 is 80.
        QTest::newRow("crédito como llega")
            << QByteArray(R"({"totalImporte": 100, "totalContado": 20, "totalCredito": 5})") << 20.0 << 5.0;
    }
    void resumenDelDia() {
        QFETCH(QByteArray, respuesta);
        QFETCH(double, contado);
        QFETCH(double, credito);
        backend_->responder("GET", "/ventas/resumen/hoy", 200, *json::parsear(respuesta));
        const auto r = esperar(api_->obtenerResumenVentasHoy());
        QCOMPARE(r.totalContado, contado);
        QCOMPARE(r.totalCredito, credito);
    }

    // Cash figures must be JSON numbers. The text "12.5" is not converted: the whole call fails,
    // so a malformed amount cannot pass for 0.
    void cifrasComoTextoFallan() {
        backend_->responder("GET", "/ventas/entrega-caja/equipo/hoy", 200,
                            leerJson(R"({"porUsuario": [{"contado": "12.5"}]})"));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, esperar(api_->obtenerCajaEquipoHoy()));
    }

    void totalesDelEquipo() {
        // With no "totales" at all the team row still exists, with a default name and zeros, so
        // callers need no special case for it.
        auto e = CajaEquipoResumen::fromJson(Json::object());
        QCOMPARE(e.totales.nombre, QStringLiteral("Equipo"));
        QCOMPARE(e.totales.idUsuario, 0);
        QCOMPARE(e.totales.cobrado, 0.0);
        // The defaults apply field by field: a "totales" without a name keeps "Equipo" and still
        // takes the amount.
        e = CajaEquipoResumen::fromJson(leerJson(R"({"totales": {"cobrado": 10}})"));
        QCOMPARE(e.totales.nombre, QStringLiteral("Equipo"));
        QCOMPARE(e.totales.cobrado, 10.0);
        // A fractional id is truncated, not rounded: 2.7 gives 2.
        e = CajaEquipoResumen::fromJson(leerJson(R"({"totales": {"nombre": "Todos", "idUsuario": 2.7}})"));
        QCOMPARE(e.totales.nombre, QStringLiteral("Todos"));
        QCOMPARE(e.totales.idUsuario, 2);

        // The short label prefers usuario and falls back to nombre when usuario is blank. Both are
        // trimmed, so two spaces count as no user.
        CajaUsuarioResumen u;
        u.nombre = QStringLiteral(" Ana López ");
        u.usuario = QStringLiteral("  ");
        QCOMPARE(u.etiquetaCorta(), QStringLiteral("Ana López"));
        u.usuario = QStringLiteral(" ana ");
        QCOMPARE(u.etiquetaCorta(), QStringLiteral("ana"));
        // Here the name comes first even though usuario is filled in, the reverse of
        // etiquetaCorta().
        QCOMPARE(u.nombreParaIdentificar(), QStringLiteral("Ana López"));
        // With neither value there is a fixed label instead of an empty text.
        QCOMPARE(CajaUsuarioResumen{}.etiquetaCorta(), QStringLiteral("Usuario"));
        QCOMPARE(CorteCaja{}.etiquetaUsuarioCierre(), QStringLiteral("Usuario"));
    }

    void entregaDeCaja() {
        // Without "cobrado" the amount is the sum of its parts: 80 + 20 = 100.
        QCOMPARE(EntregaCajaResumen::fromJson(leerJson(R"({"ventas": 80, "abonos": 20})")).cobrado, 100.0);

        // The POST reply carries no summary, so the service asks for today's with a GET. The 40
        // checked below can only come from that second request.
        backend_->responder("POST", "/ventas/entrega-caja", 200, Json{{"ok", true}});
        backend_->responder("GET", "/ventas/entrega-caja/hoy", 200, Json{{"pendiente", 40}});
        const auto r = esperar(api_->registrarEntregaCaja(
            {.detalleReserva = QStringLiteral(" cambio "), .montoEntregado = 1500, .montoReserva = 200}));
        QCOMPARE(r.pendiente, 40.0);
        // Looked up by method and path because the last request recorded is the GET that followed.
        const auto post = backend_->peticiones("POST", "/ventas/entrega-caja").first();
        QVERIFY(!post.tieneCabecera("Idempotency-Key"));
        const Json cuerpo = post.json();
        // The list comparison also fixes the order of the keys. Online, the body identifies the
        // operation with "uuid" and no Idempotency-Key header is sent.
        QCOMPARE(clavesDe(cuerpo),
                 (QStringList{"montoEntregado", "montoReserva", "detalleReserva", "observaciones", "uuid"}));
        // The detail travels as typed, with its surrounding spaces.
        QCOMPARE(cuerpo.at("detalleReserva"), Json(" cambio "));

        // When the reply includes "resumen" it is used directly: the result is 3, not the 40 that
        // the GET still scripted above would return.
        backend_->responder("POST", "/ventas/entrega-caja", 200, Json{{"resumen", {{"pendiente", 3}}}});
        QCOMPARE(esperar(api_->registrarEntregaCaja({.montoEntregado = 1})).pendiente, 3.0);
    }

    void entregaYCorteSinRed() {
        buscar<ConnectivityService>().online = false;
        try {
            // OperacionGuardadaOffline is thrown even though the data was kept: the caller learns
            // from it that the operation is waiting and has no result yet. Returning normally is
            // therefore the failure case here.
            esperar(api_->registrarEntregaCaja({.montoEntregado = 1500}));
            QFAIL("Debió guardarse");
        } catch (const OperacionGuardadaOffline& e) {
            QCOMPARE(e.mensaje(),
                     QStringLiteral("Entrega de caja guardado sin conexión. Se subirá al volver internet."));
        }
        Json op = operacionEnCola();
        // The amount is written with two decimals, so 1500 reads as $1500.00.
        QCOMPARE(op.at("descripcion"), Json("Entrega $1500.00"));
        const Json body = op.at("payload").at("body");
        // The queued body has "fecha" where the online one has "uuid". The day is stored with the
        // operation, so uploading it later does not lose the date on which the cash was handed
        // over.
        QCOMPARE(clavesDe(body),
                 (QStringList{"montoEntregado", "montoReserva", "detalleReserva", "observaciones", "fecha"}));
        QCOMPARE(json::textoDe(body.at("fecha")),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    void corteDeCaja() {
        // A 200 without "corte" cannot be turned into a result, so the call fails instead of
        // returning an empty cut.
        backend_->responder("POST", "/ventas/cortes", 200, Json{{"ok", true}});
        try {
            esperar(api_->crearCorteCaja(QStringLiteral("corte-2026")));
            QFAIL("Sin corte no hay resultado");
        } catch (const ErrorFormato& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Respuesta de corte inválida"));
        }
        // The argument of crearCorteCaja() is the idempotency key and goes in the header; the body
        // has its own "uuid".
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("corte-2026"));
        QCOMPARE(clavesDe(backend_->ultima().json()), (QStringList{"observaciones", "uuid"}));
        // The server did answer, so this error must not queue the cut: a queued copy would be sent
        // as a second request.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);

        // A null closing date is accepted and leaves cerradoEn without a value.
        backend_->responder("POST", "/ventas/cortes", 200,
                            leerJson(R"({"corte": {"idCorte": 4, "folio": 12, "cerradoEn": null}})"));
        const CorteCaja c = esperar(api_->crearCorteCaja(QStringLiteral("k")));
        QCOMPARE(c.folio, 12);
        QVERIFY(!c.cerradoEn);

        // The preview comes without the "corte" wrapper that the creation needs. It has no id yet,
        // which reads as idCorte 0.
        backend_->responder("GET", "/ventas/cortes/previsualizar", 200, Json{{"folio", 12}});
        const CorteCaja previa = esperar(api_->previsualizarCorteCaja());
        QCOMPARE(previa.folio, 12);
        QCOMPARE(previa.idCorte, 0);

        // Without a "total" in the reply, the number of items received is used, 3 here. The blank
        // search text is left out of the query, so only page and limit remain.
        backend_->responder("GET", "/ventas/cortes", 200, leerJson(R"({"items": [{}, {}, {}]})"));
        QCOMPARE(esperar(api_->listarCortesCaja(QStringLiteral("  "), 1, 20)).total, 3);
        const auto consulta = backend_->ultima().consulta;
        QCOMPARE(consulta.size(), 2);
        QCOMPARE(consulta[0].first, QStringLiteral("pagina"));
        QCOMPARE(consulta[1].second, QStringLiteral("20"));
    }

    void corteSinRed() {
        // Connectivity is not marked as down here: the cut happens on the POST itself. The
        // operation has to end up in the queue all the same.
        backend_->cortar("POST", "/ventas/cortes");
        try {
            esperar(api_->crearCorteCaja(QStringLiteral("k")));
            QFAIL("Debió guardarse");
        } catch (const OperacionGuardadaOffline& e) {
            QCOMPARE(e.mensaje(),
                     QStringLiteral("Corte de caja guardado sin conexión. Se subirá al volver internet."));
        }
        const Json op = operacionEnCola();
        QCOMPARE(op.at("tipo"), Json("caja.corte"));
        QCOMPARE(op.at("descripcion"), Json("Corte del día"));
        // As with the cash handover, "fecha" takes the place of "uuid" in the stored body.
        QCOMPARE(clavesDe(op.at("payload").at("body")), (QStringList{"observaciones", "fecha"}));
    }

    // Lo del timbrado no se guarda para después: con la red caída, o sabiendo que no hay, la
    // cola queda vacía. El timbrado y el complemento salieron anotados con su clave: sin
    // respuesta no se sabe si se timbraron, quedan en duda en el diario (la siguiente
    // sincronización los pide otra vez con esa clave) y se dicen pendientes, no fallidos; las
    // claves SAT y la liquidación fallan con el texto de conexión.
    void timbradoNoSeEncola_data() {
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<bool>("sabeQueNoHayRed");
        // Four operations by two ways of losing the network give eight rows. The first way marks
        // connectivity as down beforehand, the second leaves the call to find out.
        for (const char* op : {"timbrar", "complemento", "claves sat", "liquidar tras factura"}) {
            QTest::addRow("%s, sin red", op) << QString::fromUtf8(op) << true;
            QTest::addRow("%s, conexión caída", op) << QString::fromUtf8(op) << false;
        }
    }
    void timbradoNoSeEncola() {
        QFETCH(QString, operacion);
        QFETCH(bool, sabeQueNoHayRed);
        if (sabeQueNoHayRed) buscar<ConnectivityService>().online = false;
        std::optional<ErrorHttp> error;
        std::optional<OperacionGuardadaOffline> pendiente;
        if (operacion == u"timbrar") {
            backend_->cortar("POST", "/ventas/5/facturar");
            pendiente = fallaCon<OperacionGuardadaOffline>(api_->timbrarVenta(
                {.formaPagoSat = QStringLiteral("01"), .idVenta = 5, .idempotencyKey = QStringLiteral("nuvra-venta-5")}));
        } else if (operacion == u"complemento") {
            backend_->cortar("POST", "/ventas/abonos/9/facturar-pago");
            pendiente = fallaCon<OperacionGuardadaOffline>(
                api_->facturarPagoAbono(QStringLiteral("01"), 9, QStringLiteral("venta-cfdi-p-9-1")));
        }
        // Only the two stamping operations fill pendiente, and their checks end here. The other
        // two go on below and must fail with ErrorHttp.
        if (pendiente) {
            QCOMPARE(pendiente->mensaje(),
                     OperacionGuardadaOffline::mensajePendiente(operacion == u"timbrar" ? QStringLiteral("Timbrado de venta")
                                                                                        : QStringLiteral("Complemento de pago")));
            // One entry in the journal and none in the outbox: the attempt is remembered but is
            // not an ordinary queued write.
            QCOMPARE(DiarioEscrituras::anotadas(), 1);
            QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
            return;
        }
        if (operacion == u"claves sat") {
            backend_->cortar("PATCH", "/ventas/5/detalle/3/sat");
            error = fallaCon<ErrorHttp>(api_->actualizarSatLineaVenta({.claveProdServ = QStringLiteral("01010101"),
                                                                       .claveUnidad = QStringLiteral("H87"),
                                                                       .idVenta = 5,
                                                                       .idVentaDetalle = 3,
                                                                       .objetoImp = QStringLiteral("02")}));
        } else {
            backend_->cortar("POST", "/ventas/5/liquidar");
            DatosLiquidarVenta d;
            d.idempotencyKey = QStringLiteral("venta-liq-fact-5-1");
            d.metodoPago = QStringLiteral("EFECTIVO");
            d.montoEfectivo = 50;
            // The payment takes its no-queue zone as part of its data. crearCorteCaja(), which is
            // given none, does get queued after the same kind of cut.
            d.zona = ZonaSinColaHttp::activa();
            error = fallaCon<ErrorHttp>(api_->liquidarVenta(5, d));
        }
        QVERIFY(error);
        // A saved operation hidden as the cause would tell the user that the payment is waiting to
        // be uploaded, when nothing was stored.
        QVERIFY(!error->causaComo<OperacionGuardadaOffline>());
        QVERIFY2(mensajeDesdeDio(*error).startsWith(
                     QStringLiteral("No se pudo conectar con el servidor. Revisa internet o la URL del API.")),
                 qPrintable(mensajeDesdeDio(*error)));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
    }

    void timbrado() {
        // The server's "uuidCfdi" ends up in uuid. An error code may come along with it and is
        // kept, not treated as a failed call.
        backend_->responder("POST", "/ventas/5/facturar", 200,
                            Json{{"uuidCfdi", "AAA"}, {"codigoErrorFactura", "E1"}});
        auto r = esperar(api_->timbrarVenta({.formaPagoSat = QStringLiteral("01"),
                                             .idVenta = 5,
                                             .metodoPagoSat = QStringLiteral(" "),
                                             .modoIva = QString(),
                                             .usoCfdi = QStringLiteral("  ")}));
        QCOMPARE(r.uuid, QStringLiteral("AAA"));
        QCOMPARE(r.codigoErrorFactura, std::optional<QString>(QStringLiteral("E1")));
        // Blank or null optional values are left out of the body, not sent as empty texts.
        // Comparing the full dump makes any extra key fail.
        QCOMPARE(backend_->ultima().json().dump(), Json({{"formaPagoSat", "01"}}).dump());

        // With everything filled in, each value is sent except the sale id, which is in the path,
        // and the key, which goes in the header.
        esperar(api_->timbrarVenta({.formaPagoSat = QStringLiteral("99"),
                                    .idClienteReceptor = 77,
                                    .idVenta = 5,
                                    .idempotencyKey = QStringLiteral("timbre-5"),
                                    .metodoPagoSat = QStringLiteral("PPD"),
                                    .modoIva = QStringLiteral("desglosado"),
                                    .usoCfdi = QStringLiteral(" G03 ")}));
        const Json cuerpo = backend_->ultima().json();
        QCOMPARE(clavesDe(cuerpo),
                 (QStringList{"formaPagoSat", "metodoPagoSat", "usoCfdi", "modoIva", "idClienteReceptor"}));
        // Trimming only decides whether usoCfdi is blank; the value itself is sent with its
        // spaces.
        QCOMPARE(cuerpo.at("usoCfdi"), Json(" G03 "));
        QCOMPARE(backend_->ultima().cabecera("Idempotency-Key"), QStringLiteral("timbre-5"));

        backend_->responder("GET", "/ventas/5/facturar/check-efos", 200, Json{{"bloquea", false}});
        esperar(api_->verificarEfosAntesFacturar(5));
        // Without a receiving client the check adds no query parameters.
        QVERIFY(backend_->ultima().consulta.isEmpty());

        backend_->responder("POST", "/ventas/5/factura/cancelar", 200, Json::object());
        esperar(api_->cancelarFacturaVenta(
            {.folioSustitucion = QStringLiteral("   "), .id = 5, .motivo = QStringLiteral("02")}));
        // A replacement folio made of spaces counts as absent, so only the reason is sent.
        QCOMPARE(backend_->ultima().json().dump(), Json({{"motivo", "02"}}).dump());
    }

    void lineaSatYConceptos() {
        backend_->responder("PATCH", "/ventas/5/detalle/9/sat", 200, Json{{"venta", {{"idVenta", 5}}}});
        // Unlike the values of timbrarVenta(), SAT keys are trimmed, and the unit is also put in
        // capitals: " h87 " becomes "H87".
        const auto doc = esperar(api_->actualizarSatLineaVenta({.claveProdServ = QStringLiteral(" 01010101 "),
                                                                .claveUnidad = QStringLiteral(" h87 "),
                                                                .idVenta = 5,
                                                                .idVentaDetalle = 9,
                                                                .objetoImp = QStringLiteral(" 02 ")}));
        QCOMPARE(doc.idVenta, 5);
        QCOMPARE(backend_->ultima().json().dump(),
                 Json({{"claveProdServ", "01010101"}, {"claveUnidad", "H87"}, {"objetoImp", "02"}}).dump());
        // Choosing a concept replaces the loose keys: claveUnidad is given but not sent, and the
        // body holds just idConcepto and recordar.
        esperar(api_->actualizarSatLineaVenta({.claveUnidad = QStringLiteral("H87"),
                                               .idConcepto = 9,
                                               .idVenta = 5,
                                               .idVentaDetalle = 9,
                                               .recordar = true}));
        QCOMPARE(backend_->ultima().json().dump(), Json({{"idConcepto", 9}, {"recordar", true}}).dump());

        // The loose 3 is skipped, so three entries give two concepts. A concept without objetoImp
        // gets "02".
        backend_->responder("GET", "/conceptos-facturables", 200,
                            leerJson(R"({"conceptos": [{"idConcepto": 1}, 3, {"idConcepto": 2}]})"));
        const auto conceptos =
            esperar(api_->listarConceptosFacturables(QStringLiteral("  "), QStringLiteral(" recarga ")));
        QCOMPARE(conceptos.size(), 2);
        QCOMPARE(conceptos[1].objetoImp, QStringLiteral("02"));
        const auto consulta = backend_->ultima().consulta;
        QCOMPARE(consulta.size(), 2);
        // The first argument is blank and adds no parameter; the second is sent trimmed as
        // "texto". The limit of 12 is the service's default.
        QCOMPARE(consulta[0], (QPair<QString, QString>("texto", "recarga")));
        QCOMPARE(consulta[1], (QPair<QString, QString>("limite", "12")));

        backend_->responder("POST", "/conceptos-facturables", 200, Json{{"ok", true}});
        // A reply without the concept does not fail: the result has id 0, unlike crearCorteCaja(),
        // which throws.
        QCOMPARE(esperar(api_->crearConceptoFacturable({.claveUnidad = QStringLiteral(" e48 ")})).idConcepto,
                 0);
        QCOMPARE(backend_->ultima().json().at("claveUnidad"), Json("E48"));
    }

    // The id is accepted as text or as a real number. Whatever cannot be read, including a reply
    // with no body, gives 0 and not an error.
    void clientePublicoGeneral_data() {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<qint64>("id");
        QTest::newRow("texto") << QByteArray(R"({"idCliente": "15"})") << qint64(15);
        QTest::newRow("real") << QByteArray(R"({"idCliente": 15.0})") << qint64(15);
        QTest::newRow("no numérico") << QByteArray(R"({"idCliente": "x"})") << qint64(0);
        QTest::newRow("sin datos") << QByteArray() << qint64(0);
    }
    void clientePublicoGeneral() {
        QFETCH(QByteArray, respuesta);
        QFETCH(qint64, id);
        // The empty row stands for a reply without a body, which cannot be built from parsed JSON.
        if (respuesta.isEmpty())
            backend_->responder("GET", "/ventas/cliente-factura/publico-general", RespuestaFalsa::vacia());
        else
            backend_->responder("GET", "/ventas/cliente-factura/publico-general", 200,
                                *json::parsear(respuesta));
        QCOMPARE(esperar(api_->obtenerIdClientePublicoGeneralFactura()), id);
    }

    void xmlDeLaFactura() {
        // An empty reply is returned as an empty text and does not throw.
        backend_->responder("GET", "/ventas/5/factura/xml", RespuestaFalsa::vacia());
        QVERIFY(esperar(api_->descargarXmlFacturaVenta(5)).isEmpty());
        backend_->responderTexto("GET", "/ventas/5/factura/xml", 200, QStringLiteral("<cfdi:Comprobante/>"),
                                 QByteArrayLiteral("application/xml"));
        QCOMPARE(esperar(api_->descargarXmlFacturaVenta(5)), QStringLiteral("<cfdi:Comprobante/>"));
        // Se decodifica como dice su declaración: en ISO-8859-1 la Ñ es un solo byte.
        RespuestaFalsa latin1;
        latin1.cuerpo = QStringLiteral(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><cfdi:Comprobante "
                                       u"Nombre=\"PEÑA\"/>")
                            .toLatin1();
        // The header names no charset, so the encoding can only be taken from the XML declaration.
        latin1.cabeceras << qMakePair(QByteArray("Content-Type"), QByteArray("application/xml"));
        backend_->responder("GET", "/ventas/5/factura/xml", latin1);
        QVERIFY(esperar(api_->descargarXmlFacturaVenta(5)).contains(QStringLiteral(u"Nombre=\"PEÑA\"")));
    }
};

// The class has Q_OBJECT and is declared in a .cpp, so its .moc has to be included after it in
// this same source; without that the test would not link.
NUVRA_PRUEBA(PruebaCajaYFacturacion)
#include "prueba_caja_y_facturacion.moc"
