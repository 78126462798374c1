/*
 * Checks the sales models: how documents, tickets, lines, payments and history rows are read from
 * JSON, what they derive from it, and how a line is written back. Most tests are tables with one
 * small JSON body per row, which leer() parses and the model's reader turns into an object. The
 * readers are strict about numbers in documents and tickets, but some history ids and the
 * best-seller amounts also accept text, so each rule has its own table. The tests share only the
 * two helpers and keep no state between them.
 */
#include "apoyo/prueba.h"
#include "marco/json/json.h"
#include "models/venta_documento.h"

#include <QTest>

using namespace nuvra;

namespace {

// Dereferences the parse result directly, so the text must be valid JSON; a row that wants to test
// broken JSON has to carry it inside a string, as renglonLeido does.
Json leer(const QByteArray& texto) {
    return *json::parsear(texto);
}

// Returns the keys in the order the object iterates them, so that comparing the lists checks the
// order as well as the names.
QStringList clavesJson(const Json& objeto) {
    QStringList r;
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        r << QString::fromStdString(it.key());
    return r;
}

} // namespace

class PruebaVentaDocumento : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Un número escrito como texto, un objeto o una lista del tipo equivocado hacen fallar
    // la lectura entera.
    void lecturaEstrictaFalla_data() {
        // Names the reader that must reject the body; lecturaEstrictaFalla() picks the class from
        // it. A name with no branch there would pass without testing anything.
        QTest::addColumn<QString>("registro");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("id como texto") << "documento" << QByteArray(R"({"idVenta": "3"})");
        QTest::newRow("total como texto") << "documento" << QByteArray(R"({"total": "10.5"})");
        QTest::newRow("items no es lista") << "documento" << QByteArray(R"({"items": "no"})");
        // A list entry that isn't an object fails here, whereas the kit components of a line skip
        // such entries.
        QTest::newRow("item no es objeto") << "documento" << QByteArray(R"({"items": [3]})");
        QTest::newRow("cantidad de renglón como texto")
            << "documento" << QByteArray(R"({"items": [{"cantidad": "2"}]})");
        QTest::newRow("idArticulo de renglón como texto")
            << "documento" << QByteArray(R"({"items": [{"idArticulo": "5"}]})");
        QTest::newRow("monto de abono como texto")
            << "documento" << QByteArray(R"({"abonos": [{"montoAbono": "5"}]})");
        // A cliente of the wrong type fails, but a null one is accepted, as the "sin cliente" row
        // of the credit table shows.
        QTest::newRow("cliente no es objeto") << "ticket" << QByteArray(R"({"cliente": "Ana"})");
        QTest::newRow("total del ticket como texto")
            << "ticket" << QByteArray(R"({"totales": {"total": "9"}})");
        QTest::newRow("idCliente del ticket como texto")
            << "ticket" << QByteArray(R"({"cliente": {"idCliente": "4"}})");
        QTest::newRow("total del historial como texto") << "resumen" << QByteArray(R"({"total": "1"})");
        QTest::newRow("días de atraso como texto") << "cxc" << QByteArray(R"({"diasAtraso": "2"})");
        QTest::newRow("id de concepto como texto") << "concepto" << QByteArray(R"({"idConcepto": "2"})");
    }
    void lecturaEstrictaFalla() {
        QFETCH(QString, registro);
        QFETCH(QByteArray, json);
        const Json j = leer(json);
        if (registro == u"documento") QVERIFY_THROWS_EXCEPTION(ErrorFormato, VentaDocumento::fromJson(j));
        if (registro == u"ticket") QVERIFY_THROWS_EXCEPTION(ErrorFormato, VentaTicket::fromJson(j));
        if (registro == u"resumen")
            QVERIFY_THROWS_EXCEPTION(ErrorFormato, VentaDocumentoResumen::fromJson(j));
        if (registro == u"cxc") QVERIFY_THROWS_EXCEPTION(ErrorFormato, ClienteCxcResumen::fromJson(j));
        if (registro == u"concepto") QVERIFY_THROWS_EXCEPTION(ErrorFormato, ConceptoFacturable::fromJson(j));
    }

    void textosYValoresPorOmision_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("formaPago");
        QTest::addColumn<QString>("folio");
        QTest::addColumn<qint64>("idVenta");
        QTest::newRow("sin claves") << QByteArray("{}") << "CONTADO"
                                    << "" << qint64(0);
        QTest::newRow("nulos") << QByteArray(R"({"formaPago": null, "folio": null, "idVenta": null})")
                               << "CONTADO"
                               << "" << qint64(0);
        // The default CONTADO replaces only a missing or null value. An empty text is a value and
        // stays empty.
        QTest::newRow("texto vacío se queda") << QByteArray(R"({"formaPago": ""})") << ""
                                              << "" << qint64(0);
        // Texts accept a number and numbers don't accept a text: 12 becomes "12", and the real id
        // 7.9 is cut to 7.
        QTest::newRow("número como texto y id real truncado")
            << QByteArray(R"({"folio": 12, "idVenta": 7.9})") << "CONTADO"
            << "12" << qint64(7);
    }
    void textosYValoresPorOmision() {
        QFETCH(QByteArray, json);
        const VentaDocumento d = VentaDocumento::fromJson(leer(json));
        // QTEST compares with the column of that name in the current row, which is why formaPago,
        // folio and idVenta are not fetched above.
        QTEST(d.formaPago, "formaPago");
        QTEST(d.folio, "folio");
        QTEST(d.idVenta, "idVenta");
        // None of the rows sends estadoCobro, so this is always the default.
        QCOMPARE(d.estadoCobro, QStringLiteral("PENDIENTE"));
        QVERIFY(!d.fechaDocumento);
    }

    void documentoTimbradoYFechas() {
        const auto d = VentaDocumento::fromJson(leer(
            R"({"estadoFactura": "timbrada", "uuidCfdi": " u-1 ", "fechaDocumento": "2026-03-04T10:15:00"})"));
        // The state is recognised in lower case too, but it isn't enough: the second body says
        // TIMBRADA with a UUID of blanks and doesn't count as stamped.
        QVERIFY(d.tieneFacturaTimbrada());
        QCOMPARE(d.fechaDocumento->date(), QDate(2026, 3, 4));
        QVERIFY(!VentaDocumento::fromJson(leer(R"({"estadoFactura": "TIMBRADA", "uuidCfdi": "  "})"))
                     .tieneFacturaTimbrada());
        // A text that isn't a date gives a missing date and doesn't fail the read, unlike a number
        // sent as text.
        QVERIFY(!VentaDocumento::fromJson(leer(R"({"fechaDocumento": "ayer"})")).fechaDocumento);
    }

    void creditoRestanteDelTicket_data() {
        QTest::addColumn<QByteArray>("cliente");
        QTest::addColumn<double>("restante");
        // The difference never goes below zero: 1000 - 1500 gives 0, not -500.
        QTest::newRow("deuda mayor que el crédito")
            << QByteArray(R"({"creditoCliente": 1000, "deudaCliente": 1500})") << 0.0;
        QTest::newRow("diferencia") << QByteArray(R"({"creditoCliente": 1000, "deudaCliente": 400})")
                                    << 600.0;
        // A creditoRestante in the body is taken as it comes, even when it contradicts the other
        // two amounts.
        QTest::newRow("el del servidor gana")
            << QByteArray(R"({"creditoCliente": 1000, "deudaCliente": 1500, "creditoRestante": 250})")
            << 250.0;
        // Null falls back to the calculation: 10 - 4 = 6.
        QTest::newRow("nulo cuenta como ausente")
            << QByteArray(R"({"creditoCliente": 10, "deudaCliente": 4, "creditoRestante": null})") << 6.0;
        QTest::newRow("sin cliente") << QByteArray("null") << 0.0;
    }
    void creditoRestanteDelTicket() {
        QFETCH(QByteArray, cliente);
        QFETCH(double, restante);
        Json j = Json::object();
        // The row holds only the customer, which is hung from an otherwise empty ticket. The
        // "null" row therefore sends the key with a null value, not a body without the key.
        j["cliente"] = leer(cliente);
        QCOMPARE(VentaTicket::fromJson(j).creditoRestante, restante);
    }

    void ticketLeeDeSusObjetos() {
        const auto t = VentaTicket::fromJson(leer(R"({
            "estadoCobro": "PAGADO", "formaPago": " credito ",
            "totales": {"estadoCobro": "PENDIENTE", "total": 116, "saldoPendiente": 16},
            "cliente": {"idCliente": 8, "nombreCliente": "Ana", "descripcion": "del cliente"},
            "pagoTerminal": {"folio": "  ", "last4": null}, "notas": "N"})"));
        // The same key comes at the root as PAGADO and inside totales as PENDIENTE; the one in
        // totales wins.
        QCOMPARE(t.estadoCobro, QStringLiteral("PENDIENTE"));
        QCOMPARE(t.total, 116.0);
        QCOMPARE(t.saldoPendiente, 16.0);
        QCOMPARE(t.idCliente, std::optional<qint64>(8));
        // The root has no descripcion here, so the customer's is used.
        QCOMPARE(t.descripcion, QStringLiteral("del cliente"));
        // The payment form is compared without its outer spaces and without regard to case: "
        // credito " counts as credit.
        QVERIFY(t.esCompraCredito());
        // A pagoTerminal object whose folio is blank and whose last4 is null has nothing to show,
        // so it is treated as absent.
        QVERIFY(!t.pagoTerminal);
        QVERIFY(t.folioFactura.isEmpty());
        // An empty description at the root is a value and hides the customer's; the null one in
        // the next check lets it through.
        QCOMPARE(VentaTicket::fromJson(leer(R"({"descripcion": "", "cliente": {"descripcion": "x"}})"))
                     .descripcion,
                 QString());
        QCOMPARE(VentaTicket::fromJson(leer(R"({"descripcion": null, "cliente": {"descripcion": "x"}})"))
                     .descripcion,
                 QStringLiteral("x"));

        // Only the fields named in the braces change; notas must come through the copy untouched.
        const VentaTicket facturado = t.copyWith({.folioFactura = QStringLiteral("A-12")});
        QCOMPARE(facturado.folioFactura, QStringLiteral("A-12"));
        QCOMPARE(facturado.notas, QStringLiteral("N"));
        // A copy with no changes keeps the folio set by the previous copy, so a field that isn't
        // named means "leave it", not "clear it".
        QCOMPARE(facturado.copyWith({}).folioFactura, QStringLiteral("A-12"));
    }

    void lineaDePagoConTerminal_data() {
        QTest::addColumn<QByteArray>("pago");
        QTest::addColumn<QString>("linea");
        // Both parts are trimmed before they are joined, and a part that is blank disappears along
        // with its separator, as the next row shows.
        QTest::newRow("folio y tarjeta")
            << QByteArray(R"({"folio": " F-9 ", "last4": "1234"})")
            << QStringLiteral(u"Pagado con terminal MP · Folio F-9 · Tarjeta ****1234");
        QTest::newRow("solo tarjeta") << QByteArray(R"({"folio": "", "last4": " 4321 "})")
                                      << QStringLiteral(u"Pagado con terminal MP · Tarjeta ****4321");
        QTest::newRow("nada") << QByteArray(R"({"folio": " "})") << QString();
        // A plain text instead of an object gives no payment and no error.
        QTest::newRow("no es objeto") << QByteArray(R"("F-1")") << QString();
    }
    void lineaDePagoConTerminal() {
        QFETCH(QByteArray, pago);
        QFETCH(QString, linea);
        const auto p = PagoTerminalTicket::desdeJson(leer(pago));
        // An empty expected line means that there must be no object at all, not an object with an
        // empty line.
        QCOMPARE(p.has_value(), !linea.isEmpty());
        if (p) QCOMPARE(*p->linea(), linea);
    }

    void renglonLeido_data() {
        QTest::addColumn<QByteArray>("item");
        // Con valor, va como texto en "componentesKitJson".
        QTest::addColumn<QString>("textoComponentes");
        // How many components must survive the read. With 0, the whole list must be missing, and
        // cantidadPrimero is not looked at.
        QTest::addColumn<int>("componentes");
        QTest::addColumn<double>("cantidadPrimero");
        QTest::newRow("texto JSON de una lista")
            << QByteArray("{}") << QStringLiteral(R"([{"cantidad": 2, "nombre": "Tornillo"}])") << 1 << 2.0;
        // Broken JSON inside the text is ignored and the line is still read; it just has no
        // components.
        QTest::newRow("texto que no es JSON") << QByteArray("{}") << QStringLiteral("[{roto") << 0 << 0.0;
        QTest::newRow("texto en blanco") << QByteArray("{}") << QStringLiteral("   ") << 0 << 0.0;
        QTest::newRow("lista sin objetos")
            << QByteArray(R"({"componentesKit": [1, "a", null]})") << QString() << 0 << 0.0;
        // The 3 is skipped, so two components remain and the first one has quantity 4.
        QTest::newRow("objetos y basura")
            << QByteArray(R"({"componentesKit": [3, {"cantidad": 4}, {"cantidad": 1}]})") << QString() << 2
            << 4.0;
        // The text holds an empty list, which would leave the line without components if it were
        // the one read.
        QTest::newRow("la lista gana al texto")
            << QByteArray(R"({"componentesKit": [{"cantidad": 5}]})") << QStringLiteral("[]") << 1 << 5.0;
        // Only a null list gives way to the text. In the next row an object in its place gives no
        // components.
        QTest::newRow("lista nula: cuenta el texto") << QByteArray(R"({"componentesKit": null})")
                                                     << QStringLiteral(R"([{"cantidad": 3}])") << 1 << 3.0;
        QTest::newRow("otro tipo") << QByteArray(R"({"componentesKit": {"cantidad": 1}})") << QString() << 0
                                   << 0.0;
    }
    void renglonLeido() {
        QFETCH(QByteArray, item);
        QFETCH(QString, textoComponentes);
        QFETCH(int, componentes);
        QFETCH(double, cantidadPrimero);
        Json j = leer(item);
        // A null QString means that the row doesn't send the key. The blank text "   " isn't null,
        // so that row does send it and tests the reader.
        if (!textoComponentes.isNull()) j["componentesKitJson"] = textoComponentes;
        const VentaLinea l = VentaLinea::fromItemJson(j);
        // A list is never present and empty in these cases: when nothing usable remains, the
        // optional has no value.
        QCOMPARE(l.componentesKit.has_value(), componentes > 0);
        if (componentes > 0) {
            QCOMPARE(l.componentesKit->size(), componentes);
            QCOMPARE(l.componentesKit->first().cantidad, cantidadPrimero);
        }
    }

    // Fixes which texts the line reader trims and which it leaves alone, since the rule differs
    // from field to field.
    void renglonRecortaLoQueDebe() {
        const VentaLinea l = VentaLinea::fromItemJson(leer(R"({
            "idArticulo": 5, "idVentaDetalle": 90, "nombreArticulo": " Foco ", "sku": " F1 ",
            "skuProveedor": "  ", "claveProdServ": " 39101600 ", "claveUnidad": "  ", "objetoImp": null,
            "imagenUrl": " img/a.png ", "nombreArticuloCatalogo": "", "precioUnitario": 10.5,
            "cantidad": 2, "esDineroPersonal": true})"));
        QCOMPARE(l.idArticulo, std::optional<qint64>(5));
        QCOMPARE(l.idVentaDetalle, std::optional<qint64>(90));
        // Name, sku and claveProdServ keep their spaces, while the image address below loses them.
        QCOMPARE(l.nombreArticulo, QStringLiteral(" Foco "));
        QCOMPARE(l.sku, QStringLiteral(" F1 "));
        QCOMPARE(l.claveProdServ, QStringLiteral(" 39101600 "));
        // Blank counts as missing for the supplier's sku, and an empty catalogue name is dropped
        // in the same way.
        QVERIFY(!l.skuProveedor);
        // A blank unit key takes the default H87, and the null objetoImp takes 02, so neither is
        // left empty.
        QCOMPARE(l.claveUnidad, QStringLiteral("H87"));
        QCOMPARE(l.objetoImp, QStringLiteral("02"));
        QCOMPARE(l.imagenUrl, std::optional<QString>(QStringLiteral("img/a.png")));
        QVERIFY(!l.nombreArticuloCatalogo);
        // The body says true, yet this line, which has article id 5, must come out as false. The
        // flag can't be taken straight from the JSON.
        QVERIFY(!l.esDineroPersonal);
        // 10.5 x 2 = 21.
        QCOMPARE(l.importe(), 21.0);
    }

    void renglonEscrito_data() {
        QTest::addColumn<bool>("kit");
        QTest::addColumn<QStringList>("claves");
        // A simple line always writes its article id and supplier sku, as null if missing, but
        // leaves out the kit keys, the catalogue name and the image.
        QTest::newRow("renglón simple")
            << false << QStringList{"idArticulo",    "nombreArticulo",  "sku",       "skuProveedor",
                                    "claveProdServ", "claveUnidad",     "objetoImp", "precioUnitario",
                                    "cantidad",      "esDineroPersonal"};
        // The kit keys go right after idArticulo and the two optional texts at the end; the rest
        // keeps the order of a simple line.
        QTest::newRow("renglón de kit con catálogo e imagen") << true
                                                              << QStringList{"idArticulo",
                                                                             "idKit",
                                                                             "componentesKit",
                                                                             "nombreArticulo",
                                                                             "sku",
                                                                             "skuProveedor",
                                                                             "claveProdServ",
                                                                             "claveUnidad",
                                                                             "objetoImp",
                                                                             "precioUnitario",
                                                                             "cantidad",
                                                                             "esDineroPersonal",
                                                                             "nombreArticuloCatalogo",
                                                                             "imagenUrl"};
    }
    void renglonEscrito() {
        QFETCH(bool, kit);
        VentaLinea l;
        l.nombreArticulo = QStringLiteral("CABLE");
        l.precioUnitario = 12;
        l.cantidad = 1.5;
        // Blank and empty texts are set on purpose: in the simple row they must not produce a key.
        // The kit row overwrites both.
        l.nombreArticuloCatalogo = QStringLiteral("   ");
        l.imagenUrl = QString();
        if (kit) {
            l.idKit = 3;
            // The component's third text is left empty and must not show up in the output, which
            // has only cantidad and nombre.
            l.componentesKit = QList<KitComponenteSnapshot>{{2, QStringLiteral("Conector"), QString()}};
            l.nombreArticuloCatalogo = QStringLiteral(" Kit cable ");
            l.imagenUrl = QStringLiteral(" http://x/k.png ");
        }
        const Json j = l.toJson();
        QTEST(clavesJson(j), "claves");
        QVERIFY(j.at("idArticulo").is_null());
        QVERIFY(j.at("skuProveedor").is_null());
        // Neither of these two keys was set on the line, so the defaults are already in a new
        // VentaLinea and don't depend on reading one.
        QCOMPARE(j.at("claveUnidad"), Json("H87"));
        QCOMPARE(j.at("objetoImp"), Json("02"));
        QCOMPARE(j.at("cantidad"), Json(1.5));
        if (kit) {
            // The catalogue name is trimmed when it is written, so " Kit cable " goes out without
            // its outer spaces.
            QCOMPARE(j.at("nombreArticuloCatalogo"), Json("Kit cable"));
            // Comparing the dumped texts also fixes the order of the keys and that the quantity 2
            // is written as the real 2.0.
            QCOMPARE(j.at("componentesKit").dump(),
                     Json::array({Json{{"cantidad", 2.0}, {"nombre", "Conector"}}}).dump());
            // Se relee igual, salvo lo que el lector recorta.
            const VentaLinea otra = VentaLinea::fromItemJson(j);
            QCOMPARE(otra.idKit, l.idKit);
            // The components come back equal even though the empty text was not written, so the
            // reader must give the same value for the missing key.
            QCOMPARE(*otra.componentesKit, *l.componentesKit);
            QCOMPARE(otra.imagenUrl, std::optional<QString>(QStringLiteral("http://x/k.png")));
        }
    }

    // Checks that copyWith can change fields but can't empty them.
    void copyWithNoVacia() {
        VentaLinea l;
        l.idArticulo = 4;
        l.sku = QStringLiteral("S");
        l.skuProveedor = QStringLiteral("P-1");
        l.imagenUrl = QStringLiteral("http://x");
        const VentaLinea c =
            l.copyWith({.cantidad = 3, .imagenUrl = std::nullopt, .nombreArticulo = QStringLiteral("N")});
        QCOMPARE(c.cantidad, 3.0);
        QCOMPARE(c.nombreArticulo, QStringLiteral("N"));
        QCOMPARE(c.imagenUrl, l.imagenUrl);
        QCOMPARE(c.skuProveedor, l.skuProveedor);
        QCOMPARE(c.idArticulo, l.idArticulo);
        // The original must not change; its quantity is still the 0 of a new line, not the copy's
        // 3.
        QCOMPARE(l.cantidad, 0.0);
    }

    void abonos_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<bool>("activo");
        QTest::addColumn<bool>("timbrable");
        // The deletion mark is accepted in lower case, and a deleted payment can't be stamped
        // either.
        QTest::newRow("s minúscula borra")
            << QByteArray(R"({"eliminado": "s"})") << "Abono" << false << false;
        QTest::newRow("vacío sigue activo") << QByteArray(R"({"eliminado": ""})") << "Abono" << true << true;
        // The movement type, unlike the deletion mark, is compared with its case: in lower case it
        // falls back to the label "Abono".
        QTest::newRow("liquidacion minúscula")
            << QByteArray(R"({"tipoMovimiento": "liquidacion"})") << "Abono" << true << true;
        QTest::newRow("liquidación") << QByteArray(R"({"tipoMovimiento": "LIQUIDACION"})")
                                     << QStringLiteral(u"Liquidación") << true << true;
        // An adjustment is active but can't be stamped, so being active isn't enough for that.
        QTest::newRow("ajuste no se timbra")
            << QByteArray(R"({"tipoMovimiento": "AJUSTE"})") << "Ajuste" << true << false;
        QTest::newRow("ya timbrado") << QByteArray(
                                            R"({"estadoFacturaPago": "timbrada", "uuidCfdiPago": "u"})")
                                     << "Abono" << true << false;
        // The UUID alone blocks a second stamping, even though no state says that the payment is
        // stamped.
        QTest::newRow("con UUID sin estado")
            << QByteArray(R"({"uuidCfdiPago": "u"})") << "Abono" << true << false;
    }
    void abonos() {
        QFETCH(QByteArray, json);
        const VentaAbono a = VentaAbono::fromJson(leer(json));
        QTEST(a.etiquetaTipo(), "etiqueta");
        QTEST(a.estaActivo(), "activo");
        QTEST(a.puedeTimbrarComplementoPago(), "timbrable");
    }

    // One value goes through three rules for ids. They agree on numbers and differ on text, so
    // mixing them up would only show in the rows with text.
    void idsDelHistorial_data() {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<qint64>("positivo"); // regla de id positivo; 0 = sin valor
        QTest::addColumn<qint64>("numero");   // regla de número positivo
        QTest::addColumn<qint64>("folioCfdi");
        // The text "15" counts for idVentaGenerada, idUsuarioCierre and folioCfdi, but not for
        // idCliente, which wants a JSON number.
        QTest::newRow("texto 15") << QByteArray(R"("15")") << qint64(15) << qint64(0) << qint64(15);
        QTest::newRow("texto con blancos") << QByteArray(R"(" 7 ")") << qint64(7) << qint64(0) << qint64(7);
        // All three rules cut the fraction: 7.9 gives 7.
        QTest::newRow("real") << QByteArray("7.9") << qint64(7) << qint64(7) << qint64(7);
        QTest::newRow("cero") << QByteArray("0") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("negativo") << QByteArray("-3") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("texto cero") << QByteArray(R"("0")") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("texto vacío") << QByteArray(R"("")") << qint64(0) << qint64(0) << qint64(0);
        // The text has to be a number from end to end; "12a" isn't read as 12.
        QTest::newRow("letras") << QByteArray(R"("12a")") << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("nulo") << QByteArray("null") << qint64(0) << qint64(0) << qint64(0);
    }
    void idsDelHistorial() {
        QFETCH(QByteArray, valor);
        QFETCH(qint64, positivo);
        QFETCH(qint64, numero);
        QFETCH(qint64, folioCfdi);
        const Json v = leer(valor);
        // The same value is put in the four keys, so that one row tests the rules side by side.
        const auto r = VentaDocumentoResumen::fromJson(
            Json{{"idVentaGenerada", v}, {"idUsuarioCierre", v}, {"idCliente", v}, {"folioCfdi", v}});
        // Turns a missing id into 0 to fit the columns. A present 0 would look the same, so the
        // zero rows don't tell the two apart here.
        const auto comoEntero = [](const std::optional<qint64>& o) { return o.value_or(0); };
        QCOMPARE(comoEntero(r.idVentaGenerada), positivo);
        QCOMPARE(comoEntero(r.idUsuarioCierre), positivo);
        QCOMPARE(comoEntero(r.idCliente), numero);
        QCOMPARE(comoEntero(r.folioCfdi), folioCfdi);
        // This is the check that does see the difference: a row has a generated sale only when the
        // id is positive.
        QCOMPARE(r.tieneVentaGenerada(), positivo > 0);
        // In this class the collector's id follows the number rule, although the closing user's id
        // above accepts text.
        const auto h = VentaAbonoHistorial::fromJson(Json{{"idCliente", v}, {"idUsuarioCobrador", v}});
        QCOMPARE(comoEntero(h.idCliente), numero);
        QCOMPARE(comoEntero(h.idUsuarioCobrador), numero);
    }

    void foliosYReferencias() {
        auto r = VentaDocumentoResumen::fromJson(
            leer(R"({"folio": "V-9", "folioCfdi": 120, "serieFactura": " A ", "estadoFactura": "TIMBRADA",
                     "uuidCfdi": "u", "nombreCliente": " Ana "})"));
        // The series is trimmed and joined with a dash: " A " and 120 give A-120.
        QCOMPARE(r.folioCfdiCompleto(), QStringLiteral("A-120"));
        QCOMPARE(r.etiquetaReferenciaHistorial(), QStringLiteral(u"V-9 · F A-120"));
        QCOMPARE(r.lineaFacturadoA(), QStringLiteral("F A-120 - Ana"));
        // A blank series must also take the dash away, leaving 120 and not -120.
        r.serieFactura = QStringLiteral("  ");
        QCOMPARE(r.folioCfdiCompleto(), QStringLiteral("120"));
        // Without the invoice folio, the reference goes back to the sale's own folio and the
        // "facturado a" line disappears, even though the row is still marked as stamped.
        r.folioCfdi.reset();
        QCOMPARE(r.etiquetaReferenciaHistorial(), QStringLiteral("V-9"));
        QVERIFY(r.lineaFacturadoA().isEmpty());

        // The third argument is the series: nullopt keeps the one the row had, while the folio 7
        // fills the one just removed.
        const auto cambiado =
            r.conEstadoFactura(QStringLiteral("CANCELADA"), QStringLiteral("u2"), std::nullopt, 7);
        QCOMPARE(cambiado.serieFactura, r.serieFactura);
        QCOMPARE(cambiado.folioCfdi, std::optional<qint64>(7));
        // Changing the invoice's customer must not touch the name given to the sale, which is a
        // separate field.
        const auto receptor = r.conReceptorFactura(3, QStringLiteral("Fiscal"));
        QCOMPARE(receptor.idCliente, std::optional<qint64>(3));
        QCOMPARE(receptor.nombreClienteVenta, r.nombreClienteVenta);
    }

    // Qué ofrece el historial para cada renglón.
    void banderasDelHistorial_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("esLocal");
        QTest::addColumn<bool>("facturar");
        QTest::addColumn<bool>("previa");
        QTest::addColumn<bool>("descargar");
        QTest::addColumn<bool>("credito");
        // Used by two rows that differ only in esLocal, so any change in the flags between them
        // comes from that mark alone.
        const QByteArray creditoPendiente =
            R"({"idVenta": 5, "tipoDocumento": "VENTA", "formaPago": "credito", "estadoCobro": "PENDIENTE", "saldoPendiente": 0.001})";
        // Any balance above zero counts as pending: 0.001 is enough, with no rounding to cents.
        QTest::newRow("crédito pendiente por una décima de centavo")
            << creditoPendiente << false << true << true << false << true;
        QTest::newRow("crédito saldado")
            << QByteArray(
                   R"({"idVenta": 5, "tipoDocumento": "VENTA", "formaPago": "CREDITO", "saldoPendiente": 0})")
            << false << true << true << false << false;
        // A local document offers nothing, whatever its JSON says.
        QTest::newRow("documento local") << creditoPendiente << true << false << false << false << false;
        // Once stamped, the sale can't be invoiced or previewed again; only the download remains.
        QTest::newRow("timbrada")
            << QByteArray(
                   R"({"idVenta": 5, "tipoDocumento": "VENTA", "estadoFactura": "TIMBRADA", "uuidCfdi": "u"})")
            << false << false << false << true << false;
        // A cancelled invoice can be issued again, and its UUID still allows downloading the old
        // one. The state is recognised in lower case and with a trailing space.
        QTest::newRow("factura cancelada con UUID")
            << QByteArray(
                   R"({"idVenta": 5, "tipoDocumento": "VENTA", "estadoFactura": "cancelada ", "uuidCfdi": "u"})")
            << false << true << true << true << false;
        QTest::newRow("factura cancelada sin UUID")
            << QByteArray(R"({"idVenta": 5, "tipoDocumento": "VENTA", "estadoFactura": "CANCELADA"})")
            << false << true << true << false << false;
        // A quotation can be previewed but not invoiced, so the two flags are not the same
        // condition.
        QTest::newRow("cotización") << QByteArray(R"({"idVenta": 5, "tipoDocumento": "COTIZACION"})") << false
                                    << false << true << false << false;
        // Here it is the document that is cancelled, not its invoice, and that closes every
        // option.
        QTest::newRow("documento cancelado")
            << QByteArray(R"({"idVenta": 5, "tipoDocumento": "VENTA", "estadoDocumento": "CANCELADA"})")
            << false << false << false << false << false;
        // A negative id switches everything off even for a sale that would otherwise qualify.
        QTest::newRow("id temporal") << QByteArray(R"({"idVenta": -5, "tipoDocumento": "VENTA"})") << false
                                     << false << false << false << false;
    }
    void banderasDelHistorial() {
        QFETCH(QByteArray, json);
        QFETCH(bool, esLocal);
        auto r = VentaDocumentoResumen::fromJson(leer(json));
        // The reader must leave both local marks unset; esLocal is put in by hand afterwards
        // because it isn't part of these bodies.
        QVERIFY(!r.esLocal && !r.localId);
        r.esLocal = esLocal;
        QTEST(r.puedeFacturar(), "facturar");
        QTEST(r.puedePreviaFactura(), "previa");
        QTEST(r.puedeDescargarCfdi(), "descargar");
        QTEST(r.puedeEditarDetalleCredito(), "credito");
    }

    void quienRealizo_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("badge");
        // The closing user wins over the creator, is trimmed, and makes the verb "Vendió" because
        // the document is a sale.
        QTest::newRow("venta cerrada")
            << QByteArray(R"({"tipoDocumento": "VENTA", "usuarioCierre": " luis ", "usuarioCreador": "ana"})")
            << QStringLiteral(u"Vendió luis");
        // In a quotation the closing user gives the name, but the verb is still "Generó".
        QTest::newRow("cotización con solo cierre")
            << QByteArray(R"({"tipoDocumento": "COTIZACION", "usuarioCierre": "luis"})")
            << QStringLiteral(u"Generó luis");
        // With no closing user, even a sale says "Generó". The creator's full name is used when
        // there is no user name.
        QTest::newRow("venta con solo nombre del creador")
            << QByteArray(R"({"tipoDocumento": "venta", "nombreUsuarioCreador": "Ana Pérez"})")
            << QStringLiteral(u"Generó Ana Pérez");
        QTest::newRow("nadie") << QByteArray(R"({"tipoDocumento": "VENTA", "usuarioCierre": "  "})")
                               << QString();
    }
    void quienRealizo() {
        QFETCH(QByteArray, json);
        QFETCH(QString, badge);
        const auto r = VentaDocumentoResumen::fromJson(leer(json));
        const QString nombre = r.nombreBadgeQuienRealizo();
        // Prefix and name come from two methods and are joined here, so each row checks that they
        // speak of the same person.
        QCOMPARE(nombre.isEmpty() ? QString() : r.prefijoBadgeQuienRealizo() + QLatin1Char(' ') + nombre,
                 badge);
        // With nobody to name, the prefix must be empty too; otherwise a loose verb would remain.
        if (badge.isEmpty()) QVERIFY(r.prefijoBadgeQuienRealizo().isEmpty());
    }

    void nombreDeLaVenta() {
        auto r = VentaDocumentoResumen::fromJson(
            leer(R"({"nombreCliente": " Cliente ", "nombreClienteVenta": "  "})"));
        // The customer's name is the fallback when the sale's own is blank, and it keeps its
        // spaces, while the sale's own name is trimmed below.
        QCOMPARE(r.nombreVentaHistorial(), QStringLiteral(" Cliente "));
        r.nombreClienteVenta = QStringLiteral(" Mostrador ");
        QCOMPARE(r.nombreVentaHistorial(), QStringLiteral("Mostrador"));
    }

    // This reader is lenient: amounts may come as text, which VentaDocumento would reject with an
    // error.
    void masVendidosAceptanTexto_data() {
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<double>("importe");
        QTest::newRow("texto") << QByteArray(R"("1500.50")") << 1500.5;
        QTest::newRow("número") << QByteArray("12") << 12.0;
        // Text that can't be read as a number counts as 0, and so does null; the read doesn't
        // fail.
        QTest::newRow("texto que no es número") << QByteArray(R"("mucho")") << 0.0;
        QTest::newRow("nulo") << QByteArray("null") << 0.0;
    }
    void masVendidosAceptanTexto() {
        QFETCH(QByteArray, valor);
        QFETCH(double, importe);
        QCOMPARE(MasVendidoItem::fromJson(Json{{"totalImporte", leer(valor)}}).totalImporte, importe);
    }
};

NUVRA_PRUEBA(PruebaVentaDocumento)
#include "prueba_venta_documento.moc"
