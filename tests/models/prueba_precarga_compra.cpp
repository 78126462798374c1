/*
 * Checks the path of a purchase preload, from the JSON answer to the lines a user revises and back
 * to JSON. ResultadoPrecargaCompra and the types inside it are read with much tolerance for bad
 * single values, but a list of the wrong type makes the read fail. LineaRevisionPrecarga then
 * works out pieces, cost per piece and a colour state, and diferenciaTotalDocumento compares the
 * lines with the document's total. The last tests cover the round trip of a revised line and the
 * JSON of an alias.
 */
#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "models/precarga_compra.h"

#include <QTest>
#include <QTimeZone>

using namespace nuvra;

namespace {

// The text must be valid JSON, because the parse result is dereferenced without looking at it.
Json leerPrecargaPrueba(const char* texto) {
    return *json::parsear(QByteArray(texto));
}

// Builds a line with just the numbers that the calculations use. By default one document unit is
// one piece and there is no tax rate, which is different from a rate of 0.
LineaRevisionPrecarga lineaPrecargaPrueba(double cantidad, double costo, double factor = 1, std::optional<double> tasa = {}) {
    LineaRevisionPrecarga l;
    l.cantidadDocumento = cantidad;
    l.costoDocumento = costo;
    l.factorConversion = factor;
    l.tasaIva = tasa;
    return l;
}

} // namespace

class PruebaPrecargaCompra : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One answer full of odd values, to show that a bad entry is dropped or replaced by its
    // default without losing the rest.
    void lecturaDeLaRespuesta() {
        const auto r = ResultadoPrecargaCompra::fromJson(leerPrecargaPrueba(
            R"({"motor":"cfdi_xml","idsRecursoDocumento":[3,"7",0,-2,"x",4.9],)"
            R"("advertencias":[""," ","Revisa el total"],"proveedorSugerido":{"idProveedor":"5"},)"
            R"("duplicado":{"porUuid":{"idIngresoMercancia":9,"fechaIngreso":"2026-03-01"},"porFolio":3},)"
            R"("documento":{"rfcEmisor":"  ","fecha":"2026-03-06","preciosIncluyenIva":1,"total":"116"},)"
            R"("lineas":[7,{"codigo":"A1","factorConversion":0,"esServicio":1},)"
            R"({"factorConversion":"x","cantidad":"2,5","articuloSugerido":{"idArticulo":4,"esServicio":"1"},"candidatos":[{"esServicio":true},2]}]})"));
        // Of the six entries, 0, -2 and "x" are dropped; "7" is accepted as text and 4.9 is cut to
        // 4. The order of arrival is kept.
        QCOMPARE(r.idsRecursoDocumento, (QList<qint64>{3, 7, 4}));
        QCOMPARE(r.advertencias, QStringList{QStringLiteral("Revisa el total")});
        QCOMPARE(r.nombreMotor, QStringLiteral("cfdi_xml"));
        QCOMPARE(r.proveedorSugerido->idProveedor, 5);
        // porFolio holds the number 3 instead of an object, which counts as no duplicate and not
        // as an error.
        QVERIFY(r.duplicadoPorUuid && !r.duplicadoPorFolio);
        QCOMPARE(r.duplicadoPorUuid->fechaIngreso, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        QVERIFY(!r.documento.rfcEmisor);
        QVERIFY(r.documento.proveedorTexto.isEmpty());
        // The number 1 is not taken as true; the same goes for the text "1" in the suggested
        // article's esServicio further down.
        QVERIFY(!r.documento.preciosIncluyenIva);
        QCOMPARE(*r.documento.total, 116.0);
        QCOMPARE(r.documento.fecha, QDateTime(QDate(2026, 3, 6), QTime(0, 0)));
        // The loose 7 in the list is skipped, so index 0 is the line with code A1.
        QCOMPARE(r.lineas.size(), 2);
        // A factor of 0 can't convert anything and becomes 1, and so does the unreadable "x" of
        // the second line. A missing quantity is also 1.
        QCOMPARE(r.lineas[0].factorConversion, 1.0);
        QCOMPARE(r.lineas[0].cantidad, 1.0);
        QCOMPARE(r.lineas[0].confianza, QStringLiteral("sin_match"));
        QCOMPARE(r.lineas[1].factorConversion, 1.0);
        QVERIFY(!r.lineas[1].articuloSugerido->esServicio);
        QVERIFY(r.lineas[1].candidatos.size() == 1 && r.lineas[1].candidatos[0].esServicio);
        QVERIFY(r.json.contains("motor"));
    }

    void listasQueNoSonListasFallan_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("lineas objeto") << QByteArray(R"({"lineas":{"a":1}})");
        QTest::newRow("ids texto") << QByteArray(R"({"idsRecursoDocumento":"3"})");
        QTest::newRow("advertencias número") << QByteArray(R"({"advertencias":2})");
        // The wrong type sits one level down, inside a line, and still makes the whole answer
        // fail.
        QTest::newRow("candidatos objeto") << QByteArray(R"({"lineas":[{"candidatos":{}}]})");
    }
    void listasQueNoSonListasFallan() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, ResultadoPrecargaCompra::fromJson(*json::parsear(json)));
        // Null vale como ausente.
        QCOMPARE(ResultadoPrecargaCompra::fromJson(leerPrecargaPrueba(R"({"lineas":null})")).lineas.size(), 0);
    }

    void fechas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDateTime>("esperada");
        QTest::newRow("día") << QStringLiteral("2026-03-06") << QDateTime(QDate(2026, 3, 6), QTime(0, 0));
        // 18:00 UTC is expected as 12:00 local, so this row holds only when the process runs in a
        // zone six hours behind UTC on that date.
        QTest::newRow("con zona") << QStringLiteral("2026-03-06T18:00:00Z")
                                  << QDateTime(QDate(2026, 3, 6), QTime(12, 0));
        QTest::newRow("día/mes/año") << QStringLiteral("06/03/2026") << QDateTime();
    }
    void fechas() {
        QFETCH(QString, texto);
        QFETCH(QDateTime, esperada);
        const auto d = PrecargaDocumentoLeido::fromJson(Json{{"fecha", texto.toStdString()}});
        // A null QDateTime stands for a missing date, which is how the day/month/year row says
        // that its format is not accepted.
        QCOMPARE(d.fecha.value_or(QDateTime()), esperada);
        // QDateTime equality compares instants, so a date left in UTC would pass the line above;
        // the time spec needs its own check.
        if (d.fecha) QCOMPARE(d.fecha->timeSpec(), Qt::LocalTime);
    }

    // The state "listo" alone gives no result. There must be a lineas key that isn't null, though
    // an empty list is enough.
    void estadoDelTrabajo() {
        QVERIFY(!EstadoTrabajoPrecarga::fromJson(leerPrecargaPrueba(R"({"estado":"listo"})")).resultado);
        QVERIFY(!EstadoTrabajoPrecarga::fromJson(leerPrecargaPrueba(R"({"estado":"listo","lineas":null})")).resultado);
        QVERIFY(EstadoTrabajoPrecarga::fromJson(leerPrecargaPrueba(R"({"estado":"listo","lineas":[]})")).resultado);
    }

    void piezasYEstado() {
        // 2.5 boxes of 12 are 30 pieces, so the quantity is whole after the conversion even though
        // the document's own isn't.
        auto l = lineaPrecargaPrueba(2.5, 240, 12);
        QVERIFY(l.cantidadEsEntera());
        QCOMPARE(l.cantidadInventario(), 30);
        QCOMPARE(l.estado(), EstadoLineaPrecarga::rojo);
        l.idArticulo = 4;
        l.confianza = QStringLiteral("media");
        QCOMPARE(l.estado(), EstadoLineaPrecarga::amarillo);
        // Assigning the article by hand turns the line green although its confidence had been only
        // "media".
        l.asignarArticulo(4, std::nullopt, QStringLiteral("S"), QStringLiteral("T"));
        QCOMPARE(l.estado(), EstadoLineaPrecarga::verde);
        // An id of 0 counts as no article, so the line goes back to red even after the assignment.
        l.idArticulo = 0;
        QCOMPARE(l.estado(), EstadoLineaPrecarga::rojo);
        QVERIFY(!lineaPrecargaPrueba(2.5, 1).cantidadEsEntera());
        // The check for whole pieces has a small tolerance: 2.99995 is 0.00005 away from 3, and
        // the inventory gets 3, not 2.
        QVERIFY(lineaPrecargaPrueba(2.99995, 1).cantidadEsEntera());
        QCOMPARE(lineaPrecargaPrueba(2.99995, 1).cantidadInventario(), 3);
    }

    void costoPorPieza_data() {
        QTest::addColumn<double>("costo");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("tasa");
        QTest::addColumn<bool>("incluyeIva");
        QTest::addColumn<bool>("conIva");
        QTest::addColumn<double>("esperado");
        // With no rate on the line, 16 % applies: 116 / 1.16 = 100.
        QTest::newRow("116 con IVA, sin IVA") << 116.0 << 1.0 << -1.0 << true << false << 100.0;
        QTest::newRow("116 con IVA, con IVA") << 116.0 << 1.0 << -1.0 << true << true << 116.0;
        QTest::newRow("100 sin IVA a 8 %") << 100.0 << 1.0 << 0.08 << false << true << 108.0;
        // The cost per piece is rounded to four decimals: 10 / 3 gives 3.3333.
        QTest::newRow("10 entre 3") << 10.0 << 3.0 << -1.0 << false << false << 3.3333;
        QTest::newRow("caja de 12 a 240") << 240.0 << 12.0 << -1.0 << false << false << 20.0;
    }
    void costoPorPieza() {
        QFETCH(double, costo);
        QFETCH(double, factor);
        QFETCH(double, tasa);
        QFETCH(bool, incluyeIva);
        QFETCH(bool, conIva);
        QFETCH(double, esperado);
        // The column is a plain double, so a negative rate is the mark for "no rate" and becomes
        // nullopt here.
        const auto l = lineaPrecargaPrueba(1, costo, factor, tasa < 0 ? std::nullopt : std::optional<double>(tasa));
        QCOMPARE(l.costoInventario(incluyeIva, conIva), esperado);
    }

    void diferenciaConElTotal_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("suma");
        QTest::addColumn<bool>("incluyeIva");
        QTest::addColumn<double>("diferencia");
        // The difference of 10.01 is reported and the 9.99 of the next row is not, which fits a
        // tolerance of 1 % of the total. For a total of 50 that would be 0.5, so the minimum of 1
        // applies and 1.5 is reported.
        QTest::newRow("pasa por 10.01") << 1000.0 << 1010.01 << true << 10.01;
        QTest::newRow("dentro de la tolerancia") << 1000.0 << 1009.99 << true << 0.0;
        QTest::newRow("tolerancia mínima de 1") << 50.0 << 51.5 << true << 1.5;
        // The sum is brought to the same basis as the total before comparing: 100 x 1.16 = 116, so
        // nothing is left over.
        QTest::newRow("sin IVA se suma el 16 %") << 116.0 << 100.0 << false << 0.0;
    }
    void diferenciaConElTotal() {
        QFETCH(double, total);
        QFETCH(double, suma);
        QFETCH(bool, incluyeIva);
        QFETCH(double, diferencia);
        PrecargaDocumentoLeido d;
        d.total = total;
        d.preciosIncluyenIva = incluyeIva;
        const auto r = diferenciaTotalDocumento(d, {lineaPrecargaPrueba(1, suma)});
        // No value and a difference of 0 look the same here; the rows within tolerance don't tell
        // them apart.
        QCOMPARE(r.value_or(0.0), diferencia);
        d.total.reset();
        QVERIFY(!diferenciaTotalDocumento(d, {lineaPrecargaPrueba(1, suma)}));
    }

    void lineaIdaYVuelta() {
        PrecargaLineaLeida leida = PrecargaLineaLeida::fromJson(
            leerPrecargaPrueba(R"({"codigo":"C","descripcion":"Caja","unidad":"CJA","cantidad":3,"costoUnitario":240,)"
                 R"("confianza":"alta","articuloSugerido":{"idArticulo":4,"nombreArticulo":"Tornillo","sku":"T"},)"
                 R"("candidatos":[{"idArticulo":8,"precioCompra":2}]})"));
        // The suggested article with confidence "alta" is enough for green, with no confirmation
        // from the user.
        const auto l = LineaRevisionPrecarga::desdeLeida(1, leida);
        QCOMPARE(l.unidadProveedor, std::optional<QString>(QStringLiteral("CJA")));
        QCOMPARE(l.estado(), EstadoLineaPrecarga::verde);
        const Json j = l.toJson();
        QStringList claves;
        for (const auto& [k, v] : j.items())
            claves << QString::fromStdString(k);
        QCOMPARE(claves.first(), QStringLiteral("uid"));
        QCOMPARE(claves.last(), QStringLiteral("claveUnidad"));
        // Missing values are written as null and not left out, both in the line and in its
        // candidates.
        QVERIFY(j.at("tasaIva").is_null());
        QCOMPARE(j.at("candidatos")[0].at("imagenUrl"), Json());
        QCOMPARE(LineaRevisionPrecarga::fromJson(j), l);
        // Sin factor ni confirmación, lo de siempre.
        const auto vieja = LineaRevisionPrecarga::fromJson(leerPrecargaPrueba(R"({"uid":2})"));
        QCOMPARE(vieja.factorConversion, 1.0);
        QVERIFY(!vieja.confirmadaPorUsuario);
    }

    void aliasConUnidadNula() {
        // The null QString of the description goes out as "", while the missing unit goes out as
        // null. The factor is a double, hence 12.0.
        const AliasPrecargaLinea a{QStringLiteral("C"), QString(), 4, std::nullopt, 12};
        QCOMPARE(QString::fromStdString(a.toJson().dump()),
                 QStringLiteral(R"({"codigo":"C","descripcion":"","idArticulo":4,"unidadProveedor":null,"factorConversion":12.0})"));
    }
};

NUVRA_PRUEBA(PruebaPrecargaCompra)
#include "prueba_precarga_compra.moc"
