/*
 * Checks the plain functions that turn customer account data into readable text: chip names,
 * dates, item concepts, notes, sale rows, summary sections and the closing totals. The cases build
 * models in memory, call the function under test and compare the result, with no server or
 * controller involved. Lists of rows are flattened to strings by the two tabla overloads, so a
 * wrong text, amount or flag shows up in a single comparison. A slot ending in _data fills the
 * table for the slot of the same name, which Qt Test then runs once per table row.
 */
#include "apoyo/prueba.h"
#include "modulos/ventas/cobranza/cinta/cinta_lista_modelo.h"
#include "modulos/ventas/cobranza/cinta/cinta_vistas_lectura.h"

#include <QTest>

using namespace nuvra;

namespace {

// Total and balance default to zero so that the chip cases can build a sale from just an id and a
// folio.
VentaDocumentoResumen ventaLectura(qint64 id, const QString& folio, double total = 0, double saldo = 0) {
    VentaDocumentoResumen v;
    v.idVenta = id;
    v.folio = folio;
    v.total = total;
    v.saldoPendiente = saldo;
    return v;
}

CintaCxcGrupo grupoLectura(const QString& nombre) {
    CintaCxcGrupo g;
    g.nombreGrupo = nombre;
    return g;
}

// The payment method is padded on purpose: the expected row "Abono 07/03/2025 EFECTIVO" holds only
// if the code under test trims it. The default "N" stands for a payment that still counts.
VentaAbono abonoLectura(double monto, const QString& eliminado = QStringLiteral("N")) {
    VentaAbono a;
    a.montoAbono = monto;
    a.metodoPago = QStringLiteral(" EFECTIVO ");
    a.eliminado = eliminado;
    a.fechaAbono = QDateTime(QDate(2025, 3, 7), QTime(12, 0));
    return a;
}

// Cada renglón como «texto|monto|banderas» (n nota, d destacado, s subrayar, l línea).
QStringList tabla(const QList<RenglonVentaCinta>& renglones) {
    QStringList l;
    for (const auto& r : renglones) {
        QString b;
        if (r.esNota) b += u'n';
        if (r.destacado) b += u'd';
        if (r.subrayar) b += u's';
        if (r.lineaSuperior) b += u'l';
        // arg(double) formats with six significant digits and drops trailing zeros, so 1000.0
        // becomes "1000" and -20.0 becomes "-20". Expected amounts have to be written in that
        // form.
        l << QStringLiteral("%1|%2|%3").arg(r.texto).arg(r.monto).arg(b);
    }
    return l;
}

// Same idea for list elements, but with other letters: t for total, x for discount, s for
// underlined. The middle field is again the amount.
QStringList tabla(const QList<ElementoListaCinta>& elementos) {
    QStringList l;
    for (const auto& e : elementos) {
        QString b;
        if (e.total) b += u't';
        if (e.descuento) b += u'x';
        if (e.subrayar) b += u's';
        l << QStringLiteral("%1|%2|%3").arg(e.texto).arg(e.monto).arg(b);
    }
    return l;
}

} // namespace

class PruebaCintaVistasLectura : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chipsDeVentasYSubgrupos() {
        // The folio is trimmed and wins over the id, so sale 9 becomes "venta #A-12". Sale 15 has
        // no folio and falls back to its id, while ids 0 and -2 give nothing to show and both end
        // as a bare "venta".
        const QList<VentaDocumentoResumen> ventas{ventaLectura(9, QStringLiteral(" A-12 ")),
                                                  ventaLectura(15, {}), ventaLectura(0, {}),
                                                  ventaLectura(-2, {})};
        // Groups come after sales in the result. " Renta " is trimmed before use and the blank
        // name adds no chip.
        const QList<CintaCxcGrupo> grupos{grupoLectura(QStringLiteral("venta #15")),
                                          grupoLectura(QStringLiteral(" Renta ")),
                                          grupoLectura(QStringLiteral("  "))};
        // Dos chips «venta»: queda uno; el subgrupo «venta #15» no suma otro chip.
        QCOMPARE(nombresChipsCinta(ventas, grupos),
                 (QStringList{"Resumen", "venta #A-12", "venta #15", "venta", "Renta"}));
    }

    void fechaCorta() {
        QCOMPARE(fmtFechaCinta(QDateTime(QDate(2025, 3, 5), QTime(10, 0))), QStringLiteral("05/03/2025"));
        // A missing date gives an empty string, not a placeholder.
        QCOMPARE(fmtFechaCinta(std::nullopt), QString());
    }

    void conceptoConCantidad_data() {
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("esperado");
        // The unit price appears when the quantity is not 1: 3 at 150 gives "X 3 $150 C/U Cable",
        // while one piece gives "X 1 Cable".
        QTest::newRow("tres a 150") << 3.0 << QStringLiteral(" Cable ")
                                    << QStringLiteral("X 3 $150 C/U Cable");
        QTest::newRow("una pieza") << 1.0 << QStringLiteral("Cable") << QStringLiteral("X 1 Cable");
        QTest::newRow("dos y media") << 2.5 << QStringLiteral("Cable")
                                     << QStringLiteral("X 2.5 $150 C/U Cable");
        // A name made of spaces counts as missing and is replaced by "Artículo".
        QTest::newRow("sin nombre") << 1.0 << QStringLiteral("  ") << QStringLiteral(u"X 1 Artículo");
    }
    void conceptoConCantidad() {
        QFETCH(double, cantidad);
        QFETCH(QString, nombre);
        QFETCH(QString, esperado);
        VentaLinea l;
        l.cantidad = cantidad;
        // The price is the same for all rows, so differences in the text come from quantity and
        // name alone.
        l.precioUnitario = 150;
        l.nombreArticulo = nombre;
        QCOMPARE(conceptoConCantidadCinta(l), esperado);
    }

    void notasHumanas_data() {
        QTest::addColumn<QString>("notas");
        QTest::addColumn<QStringList>("partes");
        // U+FEFF is not whitespace for QString::trimmed, so plain trimming would leave a note that
        // looks empty but is not.
        QTest::newRow("vacías") << QStringLiteral(u"\uFEFF  ") << QStringList{};
        QTest::newRow("sin pie") << QStringLiteral(" Entregar el lunes ") << QStringList{"Entregar el lunes"};
        // What follows the marker is JSON. Its non-empty values become separate parts, trimmed,
        // and the empty "factura" adds none.
        QTest::newRow("solo pie con advertencia")
            << QStringLiteral(R"(__PIE_COT_V1__{"advertencia":" Precios sujetos a cambio ","factura":""})")
            << QStringList{"Precios sujetos a cambio"};
        QTest::newRow("nota y pie") << QStringLiteral(
                                           R"(Urgente __PIE_COT_V1__{"advertencia":"A","factura":"F"})")
                                    << QStringList{"Urgente", "A", "F"};
        // When the JSON after the marker cannot be parsed, the text before it is kept and the
        // broken tail is not shown to the user.
        QTest::newRow("pie roto") << QStringLiteral("Urgente __PIE_COT_V1__{no") << QStringList{"Urgente"};
    }
    void notasHumanas() {
        QFETCH(QString, notas);
        QFETCH(QStringList, partes);
        QCOMPARE(partesNotasHumanasCinta(notas), partes);
    }

    void renglonesDeVenta_data() {
        QTest::addColumn<bool>("conTicket");
        QTest::addColumn<QList<VentaAbono>>("abonos");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QStringList>("esperado");
        // Shared first row of all cases. Each of them leaves a positive balance, which goes with
        // the PENDIENTE status expected here.
        const QString meta = QStringLiteral(u"05/03/2025 · VENTA · CREDITO · PENDIENTE|0|n");
        // With a ticket the figures come from it and not from the sale summary: 1000 - 20 + 180 =
        // 1160, although the summary says 1000. The discount is shown as a negative amount.
        QTest::newRow("ticket sin abonos") << true << QList<VentaAbono>{} << 1160.0
                                           << QStringList{meta,
                                                          "Material - Llamar antes|0|n",
                                                          "X 2 $500 C/U Cable|1000|s",
                                                          "SUBTOTAL|1000|",
                                                          "DESCUENTO|-20|",
                                                          "IVA|180|",
                                                          "TOTAL|1160|dl"};
        // A lowercase "s" in eliminado also marks the payment as cancelled, so the rows match
        // those of a ticket without payments: no payment row and no SALDO.
        QTest::newRow("ticket con abono anulado")
            << true << QList<VentaAbono>{abonoLectura(100, QStringLiteral("s"))} << 1160.0
            << QStringList{meta,
                           "Material - Llamar antes|0|n",
                           "X 2 $500 C/U Cable|1000|s",
                           "SUBTOTAL|1000|",
                           "DESCUENTO|-20|",
                           "IVA|180|",
                           "TOTAL|1160|dl"};
        // An active payment of 100 adds its own negative row and a SALDO of 1160 - 100 = 1060.
        // TOTAL is now underlined as well, because more rows follow it.
        QTest::newRow("ticket con abono") << true << QList<VentaAbono>{abonoLectura(100)} << 1060.0
                                          << QStringList{meta,
                                                         "Material - Llamar antes|0|n",
                                                         "X 2 $500 C/U Cable|1000|s",
                                                         "SUBTOTAL|1000|",
                                                         "DESCUENTO|-20|",
                                                         "IVA|180|",
                                                         "TOTAL|1160|dsl",
                                                         "Abono 07/03/2025 EFECTIVO|-100|",
                                                         "SALDO|1060|dl"};
        // Without a ticket there are no individual payments to list, so the difference is derived
        // from the summary: 600 - 1000 = -400 in a single row.
        QTest::newRow("solo el renglón con abonos")
            << false << QList<VentaAbono>{} << 600.0
            << QStringList{meta, "Material|0|n", "TOTAL|1000|dl", "Abonos / ajustes|-400|", "SALDO|600|dl"};
        // Balance equal to total means nothing was paid or adjusted, so both the adjustment row
        // and SALDO are left out.
        QTest::newRow("solo el renglón sin abonos")
            << false << QList<VentaAbono>{} << 1000.0 << QStringList{meta, "Material|0|n", "TOTAL|1000|dl"};
    }
    void renglonesDeVenta() {
        QFETCH(bool, conTicket);
        QFETCH(QList<VentaAbono>, abonos);
        QFETCH(double, saldo);
        QFETCH(QStringList, esperado);
        // The summary total of 1000 differs from the ticket total of 1160 so that the expected
        // rows reveal which source was used.
        VentaDocumentoResumen v = ventaLectura(7, QStringLiteral("V-7"), 1000, saldo);
        v.tipoDocumento = QStringLiteral("VENTA");
        v.formaPago = QStringLiteral("CREDITO");
        // The trimmed description and the ticket notes are joined as "Material - Llamar antes";
        // without a ticket the description stands alone.
        v.descripcion = QStringLiteral(" Material ");
        v.fechaDocumento = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
        std::optional<VentaTicket> ticket;
        if (conTicket) {
            VentaTicket t;
            t.idVenta = 7;
            t.formaPago = QStringLiteral("CREDITO");
            t.subtotal = 1000;
            t.descuentoMonto = 20;
            t.ivaMonto = 180;
            t.total = 1160;
            t.saldoPendiente = saldo;
            t.notas = QStringLiteral("Llamar antes");
            VentaLinea l;
            l.nombreArticulo = QStringLiteral("Cable");
            l.cantidad = 2;
            l.precioUnitario = 500;
            t.items = {l};
            t.abonos = abonos;
            ticket = t;
        }
        QCOMPARE(tabla(renglonesDeVentaCinta(v, ticket)), esperado);
    }

    void sinVentaNiTicketNoHayRenglones() {
        QVERIFY(renglonesDeVentaCinta(std::nullopt, std::nullopt).isEmpty());
    }

    void seccionesDelResumen() {
        CintaCxcCliente cinta;
        CintaCxcGrupo renta = grupoLectura(QStringLiteral("Renta"));
        CintaCxcMovimiento a;
        a.monto = 300;
        // The row text is rebuilt from the captured text: "3*100 focos" reads as "X 3 $100 C/U
        // focos". The second movement has no captured text, so its trimmed concept is used
        // instead.
        a.textoCaptura = QStringLiteral("3*100 focos");
        CintaCxcMovimiento b;
        b.monto = -50;
        b.concepto = QStringLiteral(" abono ");
        renta.movimientos = {a, b};
        renta.subtotal = renta.total = 250;
        // The second group has no movements on purpose; it produces the "(sin renglones)" note
        // checked below.
        cinta.grupos = {renta, grupoLectura(QStringLiteral("Ventas varias"))};
        const VentaDocumentoResumen v = ventaLectura(9, QStringLiteral("A-12"), 500, 500);
        VentaTicket t;
        // The ticket's balance of 450 must win over the 500 in the sale summary. Tickets are
        // looked up by sale id, hence the key 9 in the call.
        t.saldoPendiente = 450;
        const auto secciones = seccionesResumenCinta(cinta, {v}, {{9, t}});
        // Two groups followed by one sale: groups come first, so the sale is at index 2.
        QCOMPARE(secciones.size(), 3);
        QCOMPARE(tabla(secciones[0].renglones), (QStringList{"X 3 $100 C/U focos|300|", "abono|-50|s"}));
        QCOMPARE(secciones[0].subtotal, std::optional<double>(250));
        QCOMPARE(secciones[2].titulo, QStringLiteral("venta #A-12"));
        QCOMPARE(secciones[2].monto, 450.0);
        QVERIFY(!secciones[2].subtotal);

        // «venta…» no lleva subtotales propios; «Renta» sí; sin renglones, la nota.
        const QStringList elementos = tabla(elementosResumenCinta(secciones));
        QVERIFY(elementos.contains(QStringLiteral("Subtotal Renta|250|")));
        QVERIFY(elementos.contains(QStringLiteral("(sin renglones)|0|")));
        QVERIFY(!elementos.contains(QStringLiteral("Subtotal Ventas varias|0|")));
        QVERIFY(!elementos.join(u'\n').contains(QStringLiteral("Subtotal venta")));
        // Three sections produce two separators.
        QCOMPARE(elementos.count(QStringLiteral("-------|0|")), 2);
        QCOMPARE(tabla(elementosResumenCinta({})), QStringList{"Sin deudas registradas|0|"});
    }

    void subgrupoConIvaEnElResumen() {
        SeccionResumenCinta s;
        s.titulo = QStringLiteral("Renta");
        s.monto = 116;
        s.aplicaIva = true;
        s.ivaMonto = 16;
        // monto already includes the tax, so the subtotal is derived as 116 - 16 = 100. mid(2)
        // skips the first two elements and compares just the closing rows.
        QCOMPARE(tabla(elementosResumenCinta({s})).mid(2),
                 (QStringList{"Subtotal|100|", "IVA 16%|16|", "Total Renta|116|t"}));
    }

    void pieDeLaCuenta_data() {
        QTest::addColumn<QList<double>>("montos");
        QTest::addColumn<QStringList>("esperado");
        // The discount is moved below the subtotal of the debts, the last debt is underlined, and
        // 0.004 is too small to get a row. Subtotal is 500 and Total is the 400 passed in by the
        // caller.
        QTest::newRow("deuda y descuento")
            << QList<double>{500, -100, 0.004}
            << QStringList{"S0|500|s", "Subtotal|500|", "S1|-100|x", "Total|400|t"};
        // With no discounts the Subtotal row disappears. Total stays at 400 although the section
        // adds up to 500, which shows that it is not recomputed.
        QTest::newRow("sin descuentos") << QList<double>{500} << QStringList{"S0|500|", "Total|400|t"};
        QTest::newRow("sin secciones") << QList<double>{} << QStringList{"Total|400|t"};
    }
    void pieDeLaCuenta() {
        QFETCH(QList<double>, montos);
        QFETCH(QStringList, esperado);
        QList<SeccionResumenCinta> secciones;
        for (double m : montos) {
            SeccionResumenCinta s;
            // size() is read before the section is appended, so titles run S0, S1, S2 in step with
            // the positions.
            s.titulo = QStringLiteral("S%1").arg(secciones.size());
            s.monto = m;
            secciones << s;
        }
        QCOMPARE(tabla(renglonesPieCuentaResumen(secciones, 400)), esperado);
    }

    void subgrupoComoLista() {
        CintaCxcMovimiento libre;
        libre.idMovimiento = 1;
        libre.monto = 100;
        libre.concepto = QStringLiteral("renta");
        CintaCxcMovimiento facturado = libre;
        facturado.idMovimiento = 2;
        facturado.estadoFactura = QStringLiteral("FACTURADO");
        // editando holds a movement id, not a position, so it selects the copy whose id is 2.
        const auto l = elementosSubgrupoCinta({libre, facturado}, {.editando = 2, .subtotal = 200});
        QCOMPARE(l.size(), 3);
        // ultimo marks the last movement, not the last element of the list, since the SUBTOTAL
        // element comes after it.
        QVERIFY(!l[0].ultimo && !l[0].editando);
        QVERIFY(l[1].ultimo && l[1].editando);
        QCOMPARE(l[2].lectura.texto, QStringLiteral("SUBTOTAL"));
        QCOMPARE(l[2].lectura.monto, 200.0);
        // An empty group gives a single hint element and no SUBTOTAL.
        const auto vacio = elementosSubgrupoCinta({}, {});
        QCOMPARE(vacio.size(), 1);
        QCOMPARE(vacio[0].texto, QStringLiteral(u"Escribe abajo un renglón\nej. 200 recarga may 23 junio"));
    }
};

// Q_OBJECT is used inside a .cpp, so the generated .moc has to be included after the class;
// without it the meta-object code would be missing when linking.
NUVRA_PRUEBA(PruebaCintaVistasLectura)
#include "prueba_cinta_vistas_lectura.moc"
