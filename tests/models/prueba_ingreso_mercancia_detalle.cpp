/*
 * Checks how JSON bodies turn into IngresoMercanciaDetalle and IngresoMercanciaResumenItem, and
 * how an IngresoMercanciaPayload turns into JSON. The table test feeds one small body per row to
 * the detail reader and either expects ErrorFormato or compares one part of the result as text.
 * The other tests read a fuller line, write a payload twice with different optional fields, and
 * read one summary row. No state passes from one test to another, so they can run in any order.
 */
#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "models/ingreso_mercancia.h"

#include <QTest>

using namespace nuvra;

class PruebaIngresoMercanciaDetalle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // In rows with falla set to true, campo and esperado stay empty because the test returns
    // before it looks at them. In the others campo must be one of the names that lectura() knows
    // how to turn into text.
    void lectura_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("falla");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        // Real numbers lose their fraction instead of being rounded: 12.9 gives 12, not 13.
        QTest::newRow("piezas 12.9 se truncan") << QByteArray(R"({"totalPiezas":12.9})") << false << QStringLiteral("totalPiezas") << QStringLiteral("12");
        QTest::newRow("piezas como texto") << QByteArray(R"({"totalPiezas":"7"})") << false << QStringLiteral("totalPiezas") << QStringLiteral("7");
        // The comma is a thousands separator here, so "1,250" reads as 1250 and not as 1.25.
        QTest::newRow("cantidad con miles") << QByteArray(R"({"lineas":[{"cantidad":"1,250","stockDespues":"1,260"}]})")
                                            << false << QStringLiteral("linea") << QStringLiteral("1250|1260");
        // A list field with the wrong type stops the whole read; it isn't treated as an empty
        // list.
        QTest::newRow("lineas como objeto") << QByteArray(R"({"lineas":{"cantidad":1}})") << true << QStringLiteral("") << QStringLiteral("");
        QTest::newRow("renglón que no es objeto") << QByteArray(R"({"lineas":[1]})") << true << QStringLiteral("") << QStringLiteral("");
        QTest::newRow("documentos no lista") << QByteArray(R"({"documentos":"x"})") << true << QStringLiteral("") << QStringLiteral("");
        // The entry 3 is skipped without an error, which leaves one document. Its "9" becomes the
        // id 9, and "Image/PNG" counts as an image in spite of the capitals.
        QTest::newRow("documentos sin objetos se saltan")
            << QByteArray(R"({"documentos":[3,{"idRecurso":"9","mimeType":"Image/PNG"}]})") << false << QStringLiteral("documentos")
            << QStringLiteral("1|9|imagen");
        QTest::newRow("fecha con zona queda como llegó")
            << QByteArray(R"({"fechaIngreso":"2026-03-01T10:00:00+02:00"})") << false << QStringLiteral("fecha")
            << QStringLiteral("2026-03-01T10:00:00+02:00");
        // Only the flag is strict about its type: the text "S" leaves aCredito false, while the
        // amount next to it is still read from the text "15.5".
        QTest::newRow("aCredito S no es crédito") << QByteArray(R"({"aCredito":"S","montoCredito":"15.5"})") << false
                                                 << QStringLiteral("credito") << QStringLiteral("no|15.5");
        QTest::newRow("aCredito true") << QByteArray(R"({"aCredito":true})") << false << QStringLiteral("credito") << QStringLiteral("si|0");
        QTest::newRow("cuerpo vacío") << QByteArray("{}") << false << QStringLiteral("totalPiezas") << QStringLiteral("0");
    }
    void lectura() {
        QFETCH(QByteArray, json);
        QFETCH(bool, falla);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        // The parse result is dereferenced without a check, so each row must hold well-formed
        // JSON; the failures under test come from fromJson, not from the parser.
        const Json j = *json::parsear(json);
        if (falla) {
            QVERIFY_THROWS_EXCEPTION(ErrorFormato, IngresoMercanciaDetalle::fromJson(j));
            return;
        }
        const IngresoMercanciaDetalle d = IngresoMercanciaDetalle::fromJson(j);
        // A campo that matches no branch leaves this empty, and the final comparison then fails,
        // since each row that gets here expects some text.
        QString real;
        if (campo == QStringLiteral("totalPiezas")) real = QString::number(d.totalPiezas);
        if (campo == QStringLiteral("linea"))
            real = QString::number(d.lineas.at(0).cantidad) + u'|' + QString::number(d.lineas.at(0).stockDespues);
        if (campo == QStringLiteral("documentos"))
            real = QString::number(d.documentos.size()) + u'|' + QString::number(d.documentos.at(0).idRecurso) + u'|' +
                   (d.documentos.at(0).esImagen() ? u"imagen"_qs : u"otro"_qs);
        if (campo == QStringLiteral("fecha")) {
            QVERIFY(d.fechaIngreso.has_value());
            // Two hours are 7200 seconds. The offset gets its own check because equal QDateTime
            // values may have different offsets.
            QCOMPARE(d.fechaIngreso->offsetFromUtc(), 7200);
            real = d.fechaIngreso->toString(Qt::ISODate);
        }
        if (campo == QStringLiteral("credito"))
            real = (d.aCredito ? u"si"_qs : u"no"_qs) + u'|' + QString::number(d.montoCredito);
        QCOMPARE(real, esperado);
    }

    // Reads a line with its fields filled in, mixing numbers and numeric text: idArticulo arrives
    // as "8" and must come out as 8.
    void renglonCompleto() {
        const Json j = *json::parsear(QByteArray(
            R"({"lineas":[{"idIngresoMercanciaDetalle":4,"idArticulo":"8","titulo":"Taladro","sku":"T-1",)"
            R"("imagenUrl":"  ","cantidad":3,"costoCompraUnitario":10.5,"costoCompraTotal":31.5,)"
            R"("stockAntes":2,"stockDespues":5,"notaLinea":" n "}]})"));
        const auto l = IngresoMercanciaDetalle::fromJson(j).lineas.at(0);
        QCOMPARE(l.idArticulo, 8);
        QCOMPARE(l.titulo, QStringLiteral("Taladro"));
        // An image address made only of blanks counts as missing, unlike notaLinea below, which
        // keeps its spaces.
        QVERIFY(!l.imagenUrl.has_value());
        QCOMPARE(l.costoCompraTotal, 31.5);
        QCOMPARE(l.stockAntes, 2.0);
        QCOMPARE(l.stockDespues, 5.0);
        // El texto simple no se recorta.
        QCOMPARE(l.notaLinea, QStringLiteral(" n "));
    }

    // El cuerpo del alta: claves en orden, la fecha local con sus milésimas y nada de lo
    // opcional cuando falta.
    void cuerpoDelAlta() {
        IngresoMercanciaPayload p;
        p.referencia = QStringLiteral("F-12");
        p.fechaIngreso = QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2, 120));
        // Quantities are written with three decimals and costs keep at least four: 1.23456 goes
        // out as 1.235, while 3.3333 and 10.125 don't change.
        p.lineas = {{5, 2.0, 10.125, QString()}, {6, 1.23456, 3.3333, QStringLiteral("nota")}};
        // A folio of blanks is left out of the body altogether. It isn't sent as an empty text, as
        // observaciones is.
        p.folioProveedor = QStringLiteral("   ");
        QCOMPARE(QString::fromStdString(p.toJson().dump()),
                 QStringLiteral(R"({"idProveedor":0,"referencia":"F-12","observaciones":"",)"
                                R"("fechaIngreso":"2026-03-05T09:07:02.120","lineas":[)"
                                R"({"idArticulo":5,"cantidad":2,"costoCompraUnitario":10.125,"notaLinea":""},)"
                                R"({"idArticulo":6,"cantidad":1.235,"costoCompraUnitario":3.3333,"notaLinea":"nota"}]})"));
        p.idProveedor = 4;
        p.folioProveedor = QStringLiteral(" A-9 ");
        p.uuidCfdi = QStringLiteral("u-1");
        p.aCredito = true;
        p.idsRecursoDocumento = {3, 7};
        // With no milliseconds set, the text must still end in .000, so the format has a fixed
        // width.
        p.fechaIngreso = QDateTime(QDate(2026, 3, 5), QTime(9, 7, 2));
        const Json j = p.toJson();
        QCOMPARE(j.at("fechaIngreso"), Json("2026-03-05T09:07:02.000"));
        // The keys are collected in the order in which they are iterated, so this also fixes where
        // the optional ones go: after lineas, in this sequence.
        QStringList claves;
        for (const auto& [k, v] : j.items())
            claves << QString::fromStdString(k);
        QCOMPARE(claves, (QStringList{"idProveedor", "referencia", "observaciones", "fechaIngreso", "lineas",
                                      "folioProveedor", "uuidCfdi", "aCredito", "idsRecursoDocumento"}));
        QCOMPARE(j.at("folioProveedor"), Json("A-9"));
    }

    void renglonDelHistorial() {
        const auto r = IngresoMercanciaResumenItem::fromJson(*json::parsear(QByteArray(
            R"({"idIngresoMercancia":"4","idProveedor":2,"nombreProveedor":"Norte","totalPiezas":12.9,)"
            R"("totalCosto":"80.5","fechaIngreso":"2026-03-06T02:00:00Z","observaciones":"x"})")));
        QCOMPARE(r.idIngresoMercancia, 4);
        QCOMPARE(r.totalPiezas, 12);
        QCOMPARE(r.totalCosto, 80.5);
        QVERIFY(r.fechaIngreso.has_value());
        // The date is taken in the zone the text came with. In a local zone behind UTC by more
        // than two hours, converting 02:00Z would give 5 March instead.
        QCOMPARE(r.fechaIngreso->date(), QDate(2026, 3, 6));
        QVERIFY(r.referencia.isEmpty());
    }
};

// The .moc include that follows has to stay: the Q_OBJECT class is declared in a .cpp, so its
// meta-object code must be compiled along with it.
NUVRA_PRUEBA(PruebaIngresoMercanciaDetalle)
#include "prueba_ingreso_mercancia_detalle.moc"
