/*
 * Covers sales and quotes saved without a connection, from the totals worked out locally to the
 * moment the server's folio and id arrive. Saving produces a document with a temporary numeric id
 * and a provisional folio, a venta_local row and an outbox envelope; a confirmed sale also takes
 * its articles out of stock and, on credit, adds to the customer's debt. The tests compare the
 * returned document with what direct SQL finds in those tables. Later ones read the sale back as a
 * summary and as a ticket, apply the server's answer, and confirm offline a quote that came from
 * the server.
 */
#include "apoyo/prueba.h"
#include "apoyo_offline.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Builds a sale line. Without an article the key is still there, with an explicit JSON null, which
// is how a free line that moves no stock is expressed.
Json renglon(std::optional<qint64> idArticulo, double precio, double cantidad) {
    Json r = Json::object();
    r["idArticulo"] = idArticulo ? Json(*idArticulo) : Json(nullptr);
    r["nombreArticulo"] = "ARTÍCULO";
    r["precioUnitario"] = precio;
    r["cantidad"] = cantidad;
    return r;
}

} // namespace

// Each test starts from a freshly prepared database, which is why many queries here have no WHERE:
// the table holds just the row that the test has created.
class PruebaOfflineVenta : public QObject {
    Q_OBJECT

    OfflineVentaRepository& ventas() { return buscar<OfflineVentaRepository>(); }

    // Base sale with customer 7 and 16 percent IVA. uuid is left unset, so the repository has to
    // choose one unless the test assigns it before saving.
    DatosVentaOffline venta(bool confirmada, const QString& formaPago, QList<Json> items,
                            double descuento = 0) {
        DatosVentaOffline d;
        d.descripcion = QStringLiteral("Mostrador");
        d.esVentaConfirmada = confirmada;
        d.formaPago = formaPago;
        d.idCliente = 7;
        d.descuentoMonto = descuento;
        d.ivaPorcentaje = 16;
        d.items = std::move(items);
        d.nombreCliente = QStringLiteral("Ana");
        return d;
    }

private Q_SLOTS:
    // Company 2 is used here, and it has to come out in the idEmpresa column of venta_local.
    void init() {
        reiniciarEntorno();
        reiniciarContextoOffline();
        instalarRelojFalso();
        ContextoOffline::ponerConsultaEmpresa([] { return 2; });
        abrirBaseOffline();
        registrarRepositoriosOffline();
    }

    // The folio takes eight characters of the uuid in capitals, and which eight depends on the
    // version. A v7 begins with the time, so uuids made close together share their first
    // characters and the last ones are used; a v4 is random from the start and its first ones
    // serve.
    void folio_data() {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("folio");
        QTest::newRow("v7: final") << "0190f5a2-3c4d-7e8f-9a0b-1c2da1b2c3d4"
                                   << "OFF-A1B2C3D4";
        QTest::newRow("v4: principio") << "a1b2c3d4-3c4d-4e8f-9a0b-1c2d00000000"
                                       << "OFF-A1B2C3D4";
    }
    void folio() {
        QFETCH(QString, uuid);
        QFETCH(QString, folio);
        QCOMPARE(OfflineVentaRepository::folioOfflineDesdeUuid(uuid), folio);
    }

    void totales_data() {
        QTest::addColumn<double>("descuento");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("iva");
        QTest::addColumn<double>("total");
        // A discount of 300 on 250 does not give negative amounts: the base stops at zero, while
        // the subtotal is still reported without the discount.
        QTest::newRow("descuento mayor que el subtotal") << 300.0 << 250.0 << 0.0 << 0.0;
        QTest::newRow("con IVA") << 20.0 << 250.0 << 36.8 << 266.8;
    }
    void totales() {
        QFETCH(double, descuento);
        QFETCH(double, subtotal);
        QFETCH(double, iva);
        QFETCH(double, total);
        // A quote is enough here, since the totals are read from the returned document.
        const Json doc = esperar(ventas().guardarCotizacionOVentaOffline(
            venta(false, "CONTADO", {renglon(1, 100, 2), renglon(2, 50, 1)}, descuento)));
        QCOMPARE(doc["subtotal"].get<double>(), subtotal);
        QCOMPARE(doc["ivaMonto"].get<double>(), iva);
        QCOMPARE(doc["total"].get<double>(), total);
    }

    // Checks all the effects of a confirmed credit sale at once: document, local row, debt, stock
    // and envelope.
    void ventaACreditoDejaDeudaYSalidaDeStock() {
        // Three lines chosen for their effect on stock: a normal one, one without an article and
        // one with quantity zero. The payment form is in lower case on purpose, and the sale must
        // still be treated as credit.
        auto d =
            venta(true, "credito", {renglon(10, 100, 2), renglon(std::nullopt, 5, 1), renglon(11, 3, 0)}, 25);
        // Given in capitals; the rows and the envelope must hold it in lower case, so that later
        // searches by localId find it.
        d.uuid = QStringLiteral("0190F5A2-3C4D-7E8F-9A0B-1C2DA1B2C3D4");
        const Json doc = esperar(ventas().guardarCotizacionOVentaOffline(d));
        const QString localId = QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-1c2da1b2c3d4");
        // The temporary id is derived from the localId, so it can be worked out again at any time
        // and gives the same number.
        QCOMPARE(doc["idVenta"], Json(OfflineCacheRepository::idTemporalDesdeLocalId(localId)));
        QCOMPARE(doc["folio"], Json("OFF-A1B2C3D4"));
        QCOMPARE(doc["estadoDocumento"], Json("CERRADA"));
        QCOMPARE(doc["estadoCobro"], Json("PENDIENTE"));
        // 2 x 100 + 5 + 0 = 205, less the discount of 25 is 180, and with 16 percent IVA 208.8. On
        // credit the whole total remains as the balance.
        QCOMPARE(doc["total"].get<double>(), 208.8);
        QCOMPARE(doc["saldoPendiente"].get<double>(), 208.8);
        QCOMPARE(
            consultar("SELECT localId || '|' || estadoSync || '|' || idEmpresa FROM venta_local").toString(),
            QStringLiteral("%1|pendiente_confirmar|2").arg(localId));
        // The debt is charged to the customer with a positive sign, the opposite of a payment,
        // which is recorded with a negative delta.
        QCOMPARE(consultar("SELECT entidad || idEntidad || '=' || delta FROM saldo_delta_local").toString(),
                 QStringLiteral("cliente7=208.8"));
        // Only article 10 leaves a row. The free line has no article to discount and the line with
        // quantity zero changes nothing.
        QCOMPARE(
            consultar("SELECT group_concat(idArticulo || '=' || delta) FROM stock_delta_local").toString(),
            QStringLiteral("10=-2.0"));
        const Json sobre = *json::parsear(consultar("SELECT payloadJson FROM outbox").toString());
        QCOMPARE(sobre["tipo"], Json("venta.crear"));
        QCOMPARE(sobre["entidadUuid"], Json(localId.toStdString()));
        QCOMPARE(sobre["descripcion"], Json("OFF-A1B2C3D4 · Ana"));
        // The payment form travels just as it was written; treating it as credit does not rewrite
        // it.
        QCOMPARE(sobre["payload"]["confirmar"]["formaPago"], Json("credito"));
        QCOMPARE(sobre["payload"]["venta"]["uuid"], Json(localId.toStdString()));
    }

    // A cash sale first and then a quote in the same database, so the later counts add up both
    // documents.
    void ventaDeContadoYCotizacion() {
        auto contado = venta(true, "CONTADO", {renglon(10, 100, 2)}, 20);
        // Text that is not a uuid is not rejected: the sale is saved under another identifier, as
        // the last check on this sale confirms.
        contado.uuid = QStringLiteral("no es uuid");
        // Optional texts are trimmed before sending, and one that is left blank is omitted from
        // the payload instead of being sent empty.
        contado.formaPagoSat = QStringLiteral(" 01 ");
        contado.folioPago = QStringLiteral("  ");
        const Json doc = esperar(ventas().guardarCotizacionOVentaOffline(contado));
        // Paid in full on the spot, so there is no balance and no debt row for the customer.
        QCOMPARE(doc["estadoCobro"], Json("PAGADO"));
        QCOMPARE(doc["saldoPendiente"].get<double>(), 0.0);
        QCOMPARE(consultar("SELECT COUNT(*) FROM saldo_delta_local").toInt(), 0);
        const Json sobre = *json::parsear(consultar("SELECT payloadJson FROM outbox").toString());
        QCOMPARE(sobre["payload"]["confirmar"]["formaPagoSat"], Json("01"));
        QVERIFY(!sobre["payload"]["confirmar"].contains("folioPago"));
        QVERIFY(consultar("SELECT localId FROM venta_local").toString() != u"no es uuid");

        // A quote goes to the outbox like a sale but moves no stock, although its line has 5
        // units. The single stock row counted afterwards belongs to the cash sale.
        const Json cot =
            esperar(ventas().guardarCotizacionOVentaOffline(venta(false, "CREDITO", {renglon(10, 1, 5)})));
        QCOMPARE(cot["tipoDocumento"], Json("COTIZACION"));
        QCOMPARE(cot["estadoDocumento"], Json("ABIERTA"));
        QCOMPARE(consultar("SELECT COUNT(*) FROM stock_delta_local").toInt(), 1);
        QCOMPARE(consultar("SELECT COUNT(*) FROM outbox").toInt(), 2);
    }

    // Reads a saved sale back by each of its routes, then applies the server's answer and checks
    // which of them change.
    void pendientesSeListanYSeLeenDeVuelta() {
        auto d = venta(true, "CONTADO", {renglon(10, 100, 1)});
        d.notas = QStringLiteral("Entregar mañana");
        const Json doc = esperar(ventas().guardarCotizacionOVentaOffline(d));
        const qint64 temporal = doc["idVenta"].get<qint64>();
        // Goes back from the temporary number to the localId. A number that belongs to no local
        // sale, such as 5, gives an empty optional.
        const auto localId = esperar(ventas().localIdDesdeIdTemporal(temporal));
        QVERIFY(localId);
        QVERIFY(!esperar(ventas().localIdDesdeIdTemporal(5)));

        const auto resumen = esperar(ventas().listarPendientesComoResumen());
        QCOMPARE(resumen.size(), 1);
        QCOMPARE(resumen.first()["idVenta"], Json(temporal));
        QCOMPARE(resumen.first()["folio"], doc["folio"]);
        QCOMPARE(resumen.first()["estadoCobro"], Json("PAGADO"));
        QCOMPARE(resumen.first()["esLocal"], Json(true));
        QCOMPARE(resumen.first()["localId"], Json(localId->toStdString()));
        // The date comes from the fake clock, not from the machine's, so it can be compared as
        // fixed text.
        QCOMPARE(resumen.first()["fechaDocumento"], Json("2026-12-15T10:00:00.000"));

        const auto ticket = esperar(ventas().ticketLocalDesdeLocalId(*localId));
        QVERIFY(ticket);
        QCOMPARE((*ticket)["idVenta"], Json(temporal));
        // The ticket and the summary do not share the same collection state: for this cash sale
        // not yet uploaded the summary says PAGADO and the ticket PENDIENTE, though the ticket's
        // balance is zero.
        QCOMPARE((*ticket)["totales"]["estadoCobro"], Json("PENDIENTE"));
        QCOMPARE((*ticket)["totales"]["saldoPendiente"].get<double>(), 0.0);
        QCOMPARE((*ticket)["notas"], Json("Entregar mañana"));
        QCOMPARE((*ticket)["items"].size(), 1u);
        QCOMPARE(esperar(ventas().leerPayload(*localId)).value()["notas"], Json("Entregar mañana"));

        // The server's folio is trimmed and replaces the provisional one. The same call also
        // stores the pair localId and server id, which is what resolverServerId returns next.
        esperar(ventas().aplicarResultadoSync(*localId, QStringLiteral(" V-120 "), 120, {}, false));
        QCOMPARE(
            consultar("SELECT folio || '|' || serverId || '|' || estadoSync FROM venta_local").toString(),
            QStringLiteral("V-120|120|sincronizado"));
        QCOMPARE(esperar(buscar<OutboxRepository>().resolverServerId("venta", *localId)),
                 std::optional<qint64>(120));
        // Once synchronised, the sale is no longer listed as pending.
        QVERIFY(esperar(ventas().listarPendientesComoResumen()).isEmpty());
        // El ticket local sigue con el id temporal.
        QCOMPARE(esperar(ventas().ticketLocalDesdeLocalId(*localId)).value()["idVenta"], Json(temporal));
    }

    // An empty folio and an id of 0 mean that the server gave none: the provisional folio stays
    // and serverId remains NULL instead of storing a zero. The sale has no lines, which saving
    // accepts.
    void resultadoSinFolioNiIdConservaLoLocal() {
        const Json doc = esperar(ventas().guardarCotizacionOVentaOffline(venta(false, "CONTADO", {})));
        const QString localId = *esperar(ventas().localIdDesdeIdTemporal(doc["idVenta"].get<qint64>()));
        esperar(ventas().aplicarResultadoSync(localId, QString(), 0, QStringLiteral("Revisar precio"), true));
        // The conditions are joined in SQL so that a single 1 stands for all of them; if one fails
        // the result is 0.
        QCOMPARE(consultar("SELECT folio = ? AND serverId IS NULL AND estadoSync = 'sincronizado' AND "
                           "requiereRevision = 1 AND error = 'Revisar precio' FROM venta_local",
                           {QString::fromStdString(doc["folio"].get<std::string>())})
                     .toInt(),
                 1);
    }

    // The quote already exists on the server, so the document keeps its id 321 and its folio
    // instead of receiving temporary ones.
    void cotizacionDelServidorConfirmadaSinRed() {
        const Json cotizacion = {{"idVenta", 321},
                                 {"folio", "C-321"},
                                 {"formaPago", "CREDITO"},
                                 {"nombreCliente", "Luis"},
                                 {"items", {renglon(10, 50, 2)}},
                                 {"subtotal", 100},
                                 {"total", 116},
                                 {"fechaDocumento", "2026-12-01T09:30:00"}};
        // No payment form is given here, so the CREDITO that later appears in the payload comes
        // from the quote itself.
        ConfirmacionOfflineVenta cobro;
        cobro.formaPagoSat = QStringLiteral("99");
        const Json doc = esperar(ventas().guardarPendienteConfirmarDesdeServidor(cotizacion, cobro));
        QCOMPARE(doc["idVenta"], Json(321));
        QCOMPARE(doc["estadoCobro"], Json("PENDIENTE"));
        // The total of 116 is the one sent by the server and, being on credit, all of it is
        // pending.
        QCOMPARE(doc["saldoPendiente"].get<double>(), 116.0);
        // The date of the quote is kept, not replaced by the current one, and is only normalised
        // to include milliseconds.
        QCOMPARE(doc["fechaDocumento"], Json("2026-12-01T09:30:00.000"));
        const auto resumen = esperar(ventas().listarPendientesComoResumen());
        QCOMPARE(resumen.size(), 1);
        QCOMPARE(resumen.first()["idVenta"], Json(321));
        QCOMPARE(resumen.first()["folio"], Json("C-321"));
        const Json sobre = *json::parsear(consultar("SELECT payloadJson FROM outbox").toString());
        // Only the server id and the confirmation data are sent, not the lines, because the server
        // already has the quote.
        QCOMPARE(sobre["payload"],
                 Json({{"idVenta", 321}, {"body", {{"formaPago", "CREDITO"}, {"formaPagoSat", "99"}}}}));
        // This route writes no balance delta even though the sale is on credit, but it does take
        // the 2 units of article 10 out of stock.
        QCOMPARE(consultar("SELECT COUNT(*) FROM saldo_delta_local").toInt(), 0);
        QCOMPARE(consultar("SELECT delta FROM stock_delta_local WHERE idArticulo = 10").toDouble(), -2.0);
    }
};

NUVRA_PRUEBA(PruebaOfflineVenta)
#include "prueba_offline_venta.moc"
