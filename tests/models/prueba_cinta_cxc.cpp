/*
 * Pins down how customer ledger JSON is read and what is computed from it. Small JSON texts go
 * through the fromJson functions of the client, group, movement, automatic charge and archive
 * result, and the fields are compared with expected values. The cases separate input that is
 * tolerated and replaced by a default from input that raises ErrorFormato. The last tests cover
 * billable movements and the amount a payment puts on the ledger, which depend on the group's own
 * fields.
 */
#include "apoyo/json_prueba.h"
#include "apoyo/prueba.h"
#include "models/cinta_cxc.h"

#include <QTest>

using namespace nuvra;

namespace {

Json leer(const char* texto) { return Json::parse(texto); }

} // namespace

class PruebaCintaCxc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void totalDelSubgrupo_data() {
        QTest::addColumn<Json>("grupo");
        QTest::addColumn<bool>("aplicaIva");
        QTest::addColumn<double>("total");
        // The text " s " counts as yes once trimmed and with case ignored, so the missing total is
        // worked out as 100 + 16 = 116.
        QTest::newRow("sin total, iva en texto") << leer(R"({"subtotal": 100, "ivaMonto": 16, "aplicaIva": " s "})")
                                                 << true << 116.0;
        // With the tax flag off, ivaMonto is left out of the computed total even though it is
        // present: 100, not 116.
        QTest::newRow("sin total, sin iva") << leer(R"({"subtotal": 100, "ivaMonto": 16, "aplicaIva": false})")
                                            << false << 100.0;
        // A total that comes in the JSON wins over the sum: 50 stays 50, although subtotal plus
        // tax would give 116.
        QTest::newRow("total dado") << leer(R"({"subtotal": 100, "ivaMonto": 16, "aplicaIva": 1, "total": 50})")
                                    << true << 50.0;
        // A null total is treated as absent, so the sum is used again.
        QTest::newRow("total null") << leer(R"({"subtotal": 100, "ivaMonto": 16, "aplicaIva": true, "total": null})")
                                    << true << 116.0;
        QTest::newRow("iva 1.0") << leer(R"({"aplicaIva": 1.0})") << true << 0.0;
        QTest::newRow("iva TRUE") << leer(R"({"aplicaIva": "True"})") << true << 0.0;
        QTest::newRow("iva texto 1") << leer(R"({"aplicaIva": " 1 "})") << true << 0.0;
        // The flag accepts a short list of forms: "s" is yes but "si" is not, and the number 1 is
        // yes but 2 is not. Unrecognised values mean no tax and raise no error.
        QTest::newRow("iva si no cuenta") << leer(R"({"aplicaIva": "si"})") << false << 0.0;
        QTest::newRow("iva 2") << leer(R"({"aplicaIva": 2})") << false << 0.0;
        QTest::newRow("iva N") << leer(R"({"aplicaIva": "N"})") << false << 0.0;
        QTest::newRow("iva ausente") << leer(R"({})") << false << 0.0;
    }
    void totalDelSubgrupo() {
        QFETCH(Json, grupo);
        QFETCH(bool, aplicaIva);
        QFETCH(double, total);
        const auto g = CintaCxcGrupo::fromJson(grupo);
        QCOMPARE(g.aplicaIva, aplicaIva);
        QCOMPARE(g.total, total);
    }

    void renglon() {
        // One movement with awkward values in many fields: decimals where integers go, numbers
        // where text goes, an article with id 0 and a key that is not read.
        const auto m = CintaCxcMovimiento::fromJson(
            leer(R"({"idMovimiento": -7.9, "monto": 12.5, "concepto": 150.0, "textoCaptura": 7,
                     "estadoFactura": " facturado ", "articulo": {"idArticulo": 0, "nombre": "x"},
                     "conceptoSat": {"claveProdServ": "01010101", "idConcepto": 3},
                     "orden": 4, "idConceptoFacturable": null, "idVentaFactura": 9.5, "stock": "no se lee"})"));
        // Decimals in integer fields are cut toward zero, not rounded: -7.9 gives -7 here and 9.5
        // gives 9 in idVentaFactura.
        QCOMPARE(m.idMovimiento, -7);
        QCOMPARE(m.monto, 12.5);
        // A number under a text key keeps its JSON form, so 150.0 keeps its decimal and does not
        // become "150".
        QCOMPARE(m.concepto, QStringLiteral("150.0"));
        QCOMPARE(m.textoCaptura, QStringLiteral("7"));
        QCOMPARE(m.estadoFactura, QStringLiteral("FACTURADO"));
        // The state was trimmed and put in capitals before this, so " facturado " already counts
        // as invoiced, and an invoiced movement is also locked.
        QVERIFY(m.estaFacturado() && m.estaBloqueado() && !m.estaReservado());
        // An article whose id is 0 is dropped whole, even though it has a name.
        QVERIFY(!m.articulo);
        // The JSON gives no objetoImp, so this is the default value.
        QCOMPARE(m.conceptoSat->objetoImp, QStringLiteral("02"));
        QCOMPARE(m.conceptoSat->claveProdServ, QStringLiteral("01010101"));
        QCOMPARE(m.idVentaFactura, std::optional<qint64>(9));
        QVERIFY(!m.idVentaOrigen && !m.idArticulo && !m.cantidadArticulo && !m.idCargoAuto);
        QCOMPARE(m.stockDescontado, 0);

        // A blank state means the same as a missing one, LIBRE, which does not lock the movement.
        // A conceptoSat that is not an object is ignored without an error.
        const auto vacio = CintaCxcMovimiento::fromJson(leer(R"({"estadoFactura": "  ", "conceptoSat": "x"})"));
        QCOMPARE(vacio.estadoFactura, QStringLiteral("LIBRE"));
        QVERIFY(!vacio.estaBloqueado());
        QVERIFY(!vacio.conceptoSat);
        QCOMPARE(CintaCxcMovimiento::fromJson(Json::object()).estadoFactura, QStringLiteral("LIBRE"));

        const auto conArticulo = CintaCxcMovimiento::fromJson(
            leer(R"({"articulo": {"idArticulo": 15, "nombre": "Cable", "sku": 77, "esServicio": true},
                     "cantidadArticulo": 2, "stockDescontado": 2})"));
        QCOMPARE(conArticulo.articulo->idArticulo, 15);
        QCOMPARE(conArticulo.articulo->sku, QStringLiteral("77"));
        QVERIFY(!conArticulo.articulo->imagenUrl);
        QCOMPARE(conArticulo.cantidadArticulo, std::optional<double>(2));
        QCOMPARE(conArticulo.stockDescontado, 2);
    }

    void tieneFacturadosPorRenglonBloqueado() {
        // The flag says false, but the reserved movement makes it true: a locked line outweighs
        // what the JSON declares.
        const auto g = CintaCxcGrupo::fromJson(leer(
            R"({"tieneFacturados": false, "movimientos": [{"monto": 5}, {"estadoFactura": "reservado"}]})"));
        QVERIFY(g.tieneFacturados);
        // The text "true" is not accepted as a boolean here, and an empty movement is LIBRE, so
        // neither of them turns the flag on.
        QVERIFY(!CintaCxcGrupo::fromJson(leer(R"({"tieneFacturados": "true", "movimientos": [{}]})")).tieneFacturados);
        QVERIFY(CintaCxcGrupo::fromJson(leer(R"({"tieneFacturados": true})")).tieneFacturados);
    }

    // Un tipo distinto de número bajo una clave numérica hace fallar la lectura.
    void numeroMalFormado_data() {
        QTest::addColumn<Json>("cinta");
        QTest::newRow("monto en texto")
            << leer(R"({"grupos": [{"movimientos": [{"monto": "5"}]}]})");
        QTest::newRow("id en texto") << leer(R"({"idCliente": "3"})");
        QTest::newRow("total en texto") << leer(R"({"totalCliente": "10"})");
        QTest::newRow("subtotal booleano") << leer(R"({"grupos": [{"subtotal": true}]})");
        QTest::newRow("orden no numérico")
            << leer(R"({"grupos": [{"movimientos": [{"orden": "x"}]}]})");
        QTest::newRow("concepto facturable objeto")
            << leer(R"({"grupos": [{"movimientos": [{"idConceptoFacturable": {}}]}]})");
        QTest::newRow("artículo con id en texto")
            << leer(R"({"grupos": [{"movimientos": [{"articulo": {"idArticulo": "4"}}]}]})");
        QTest::newRow("día del cargo en texto") << leer(R"({"cargosAuto": [{"diaMes": "5"}]})");
        // 1e30 is a valid JSON number but does not fit in 64 bits, whose limit is near 9.2e18; it
        // must fail instead of being converted to a meaningless id.
        QTest::newRow("entero fuera de rango") << leer(R"({"idCliente": 1e30})");
    }
    void numeroMalFormado() {
        QFETCH(Json, cinta);
        // The reading starts at the client even when the bad value sits in a nested movement,
        // article or charge, so this also proves that the error climbs out and is not swallowed by
        // the lists.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, CintaCxcCliente::fromJson(cinta));
    }

    void listasMalFormadas() {
        // Here a list of the wrong type reads as empty, and elements that are not objects are
        // skipped: of 1, an object and null, one charge remains. Bad numbers inside an object
        // still fail.
        const auto c = CintaCxcCliente::fromJson(leer(
            R"({"grupos": "x", "cargosAuto": [1, {"idCargo": 2}, null], "pagosProximos": {}, "nombreCliente": null})"));
        QVERIFY(c.grupos.isEmpty());
        QCOMPARE(c.cargosAuto.size(), 1);
        QVERIFY(c.pagosProximos.isEmpty());
        QVERIFY(c.cargosAutoPausados.isEmpty());
        QCOMPARE(c.nombreCliente, QString());
        QVERIFY(CintaCargoAuto::listaDesdeJson(leer(R"({"idCargo": 1})")).isEmpty());
        QCOMPARE(CintaCargoAuto::listaDesdeJson(leer(R"([{"idCargo": 1}, "x"])")).size(), 1);
    }

    void cargoAutomatico() {
        const auto c = CintaCargoAuto::fromJson(
            leer(R"({"idCargo": 4, "frecuencia": "semanal", "diaSemana": 3, "fechaFin": " 2026-06-30 ",
                     "proximaFecha": "  ", "pagadoHasta": null, "esPagoProximo": "true", "puedeDeshacerAdelanto": 1,
                     "saltados": ["2026-01-05", 20260112, null], "fechaInicio": "2026-01-01", "idCuenta": 8})"));
        QCOMPARE(c.frecuencia, QStringLiteral("SEMANAL"));
        QCOMPARE(c.diaSemana, std::optional<qint64>(3));
        QCOMPARE(c.fechaFin, std::optional<QString>(QStringLiteral("2026-06-30")));
        QVERIFY(!c.proximaFecha && !c.pagadoHasta && !c.diaMes);
        // These two flags require a real JSON boolean; "true" and 1 read as false, unlike
        // aplicaIva in a group.
        QVERIFY(!c.esPagoProximo && !c.puedeDeshacerAdelanto);
        // The null entry stays as an empty string instead of being removed, so the list keeps its
        // three positions.
        QCOMPARE(c.saltados, (QStringList{"2026-01-05", "20260112", ""}));
        QCOMPARE(c.estado, QStringLiteral("ACTIVO"));
        QVERIFY(c.esActivo());
        const auto d = CintaCargoAuto::fromJson(leer(R"({"esPagoProximo": true, "saltados": "x", "estado": "activo"})"));
        QVERIFY(d.esPagoProximo);
        QVERIFY(d.saltados.isEmpty());
        QCOMPARE(d.frecuencia, QStringLiteral("MENSUAL"));
        // The state is compared exactly as it came: "activo" in lower case is not active, while
        // frecuencia is put in capitals when read.
        QVERIFY(!d.esActivo());
    }

    void cargosDeGrupo() {
        // For account 5, charge 2 is out because it is paused, 3 belongs to another account, and 4
        // has a leading space in its state, which is not trimmed. Charge 9 is in the paused list,
        // which is not searched. That leaves 1 and 5, in their original order.
        const auto c = CintaCxcCliente::fromJson(
            leer(R"({"cargosAuto": [{"idCargo": 1, "idCuenta": 5}, {"idCargo": 2, "idCuenta": 5, "estado": "PAUSADO_SIN_SUBGRUPO"},
                                    {"idCargo": 3, "idCuenta": 6}, {"idCargo": 4, "idCuenta": 5, "estado": " ACTIVO"},
                                    {"idCargo": 5, "idCuenta": 5, "estado": "ACTIVO"}],
                     "cargosAutoPausados": [{"idCargo": 9, "idCuenta": 5}]})"));
        QList<qint64> ids;
        for (const auto& cargo : c.cargosDeGrupo(5))
            ids << cargo.idCargo;
        QCOMPARE(ids, (QList<qint64>{1, 5}));
        QVERIFY(c.cargosDeGrupo(7).isEmpty());
    }

    void archivado() {
        const auto r = ResultadoArchivarCinta::fromJson(
            leer(R"({"cinta": {"idCliente": 3},
                     "archivados": [{"idMovimiento": 1, "fecha": "2026-03-07T18:00:00Z", "monto": -5},
                                    {"idMovimiento": 2, "fecha": "ayer"}, {"idMovimiento": 3}]})"));
        // Without totalArchivados the count comes from the list; when the key is present it wins,
        // and 4.7 is cut to 4 even with an empty list.
        QCOMPARE(r.totalArchivados, 3);
        QCOMPARE(r.cinta.at("idCliente"), Json(3));
        QCOMPARE(r.archivados[0].fecha->timeSpec(), Qt::LocalTime);
        // 18:00 UTC is noon only where local time is six hours behind, so this expectation depends
        // on the time zone the test runs in.
        QCOMPARE(*r.archivados[0].fecha, QDateTime(QDate(2026, 3, 7), QTime(12, 0)));
        // An unreadable date and a missing one both leave the field empty, without an error.
        QVERIFY(!r.archivados[1].fecha && !r.archivados[2].fecha);
        QCOMPARE(ResultadoArchivarCinta::fromJson(leer(R"({"archivados": [], "totalArchivados": 4.7})")).totalArchivados,
                 4);
        const auto vacio = ResultadoArchivarCinta::fromJson(leer(R"({"cinta": 5})"));
        QVERIFY(vacio.cinta == Json::object() && vacio.archivados.isEmpty() && vacio.totalArchivados == 0);
        // This list is strict, unlike those of the client: a wrong type, or one element that is
        // not an object, fails the whole reading. Leaving the key out is still allowed.
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, ResultadoArchivarCinta::fromJson(leer(R"({"archivados": {}})")));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, ResultadoArchivarCinta::fromJson(leer(R"({"archivados": [{}, 1]})")));
        QVERIFY_THROWS_EXCEPTION(ErrorFormato,
                                 ResultadoArchivarCinta::fromJson(leer(R"({"archivados": [{"orden": "1"}]})")));
    }

    void renglonesFacturables() {
        const auto g = CintaCxcGrupo::fromJson(
            leer(R"({"movimientos": [{"idMovimiento": 1, "monto": 100}, {"idMovimiento": 2, "monto": 200, "estadoFactura": "facturado"},
                                     {"idMovimiento": 3, "monto": -50}, {"idMovimiento": 4, "monto": 0.005},
                                     {"idMovimiento": 5, "monto": 30, "estadoFactura": "RESERVADO"}]})"));
        // Movement 2 is invoiced and 5 is reserved, so both are locked; 3 is negative, and the
        // 0.005 of 4 is too small to count as an amount. Just the first remains.
        const auto facturables = g.movimientosFacturables();
        QCOMPARE(facturables.size(), 1);
        QCOMPARE(facturables[0].idMovimiento, 1);
    }

    void montoParaPago_data() {
        QTest::addColumn<bool>("aplicaIva");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("pago");
        QTest::addColumn<double>("renglon");
        QTest::newRow("sin iva") << false << 0.0 << 0.0 << 250.0 << -250.0;
        QTest::newRow("sin iva, medio centavo") << false << 0.0 << 0.0 << 100.005 << -100.01;
        // A payment includes tax but the line is stored before tax, so it is scaled by subtotal /
        // total: 580 × 1000 / 1160 = 500, with the sign reversed.
        QTest::newRow("con iva, la mitad") << true << 1000.0 << 1160.0 << 580.0 << -500.0;
        // 100 × 1000 / 1160 = 86.2069, which is rounded to cents.
        QTest::newRow("con iva, cien") << true << 1000.0 << 1160.0 << 100.0 << -86.21;
        QTest::newRow("con iva en cero") << true << 0.0 << 0.0 << 50.0 << -50.0;
        // With a total this close to zero the proportion is not applied; it would turn 50 into 50
        // × 1 / 0.005 = 10000. The payment goes in whole, as it does when the total is 0.
        QTest::newRow("con iva, total mínimo") << true << 1.0 << 0.005 << 50.0 << -50.0;
        QTest::newRow("pago negativo") << false << 0.0 << 0.0 << -40.0 << 40.0;
        QTest::newRow("pago negativo con iva") << true << 1000.0 << 1160.0 << -580.0 << 500.0;
    }
    void montoParaPago() {
        QFETCH(bool, aplicaIva);
        QFETCH(double, subtotal);
        QFETCH(double, total);
        QFETCH(double, pago);
        QFETCH(double, renglon);
        CintaCxcGrupo g;
        g.aplicaIva = aplicaIva;
        g.subtotal = subtotal;
        g.total = total;
        QCOMPARE(g.montoRenglonParaPago(pago), renglon);
    }
};

NUVRA_PRUEBA(PruebaCintaCxc)
#include "prueba_cinta_cxc.moc"
