/*
 * Checks the texts printed on sales documents and tickets: file names, dates, authoriser names,
 * kit contents, logo addresses, the partial invoice notice and the movement history. Most
 * functions are called directly with tables of inputs and expected results. The ticket pieces
 * return layout blocks, and their texts are gathered in drawing order and compared without
 * generating a PDF. Expected amounts and times are written out in full, so rounding, signs and the
 * change from UTC to local time are covered as well.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/pdf/iva_documento_etiqueta.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/pdf/piezas_ticket_venta_pdf.h"
#include "models/venta_documento.h"

#include <QTest>
#include <QTimeZone>

using namespace nuvra;

namespace {

// Leaves date, method, notes and cancellation unset, so each case fills in just what it checks.
VentaAbono movimiento(qint64 id, const QString& tipo, double monto, double descuento = 0) {
    VentaAbono a;
    a.idVentaAbono = id;
    a.tipoMovimiento = tipo;
    a.montoAbono = monto;
    a.montoDescuento = descuento;
    return a;
}

// Joins the texts of all the blocks in order, which lets a test check both the content and the
// sequence in which it would be printed.
QStringList textosDe(const QList<BloquePdf>& bloques) {
    QStringList r;
    for (const auto& b : bloques)
        r << b.textos();
    return r;
}

} // namespace

class PruebaTextosVentaPdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    // Characters that can't go in a file name become an underscore, and a run of them becomes just
    // one: the eight between "a" and "b" give "a_b". A folio that is blank after trimming is
    // replaced by the id, so the name is never empty. Inner spaces, accents and dots are kept.
    void slugDeFolio_data() {
        QTest::addColumn<QString>("folio");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("diagonal y dos puntos") << "A/12:3" << qint64(1) << "A_12_3";
        QTest::newRow("solo espacios") << "   " << qint64(45) << "45";
        QTest::newRow("varios seguidos") << "a<>:\"\\|?*b" << qint64(1) << "a_b";
        QTest::newRow("saltos y tabuladores") << "x\n\r\ty" << qint64(1) << "x_y";
        QTest::newRow("recortado, lo demás queda") << "  C-10 ñ.v  " << qint64(1) << "C-10 ñ.v";
    }
    void slugDeFolio() {
        QFETCH(QString, folio);
        QFETCH(qint64, id);
        QTEST(slugArchivoDesdeFolio(folio, id), "esperado");
    }

    // The document type picks the prefix, and upper or lower case makes no difference to it.
    void nombreDeArchivo_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("cotización") << "COTIZACION" << "cotizacion_C-10.pdf";
        QTest::newRow("sin distinguir mayúsculas") << "cotizacion" << "cotizacion_C-10.pdf";
        QTest::newRow("venta") << "VENTA" << "ticket_C-10.pdf";
    }
    void nombreDeArchivo() {
        QFETCH(QString, tipo);
        VentaTicket t;
        t.folio = QStringLiteral("C-10");
        t.tipoDocumento = tipo;
        QTEST(nombreArchivoPdfSegunTipo(t), "esperado");
    }

    // Commas and semicolons both separate, empty pieces are dropped, and the rest is joined with a
    // comma and a space. If nothing is left the result is empty, without a "cedula:" label on its
    // own.
    void lineaDeCedula_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("comas y punto y coma") << "123; 456,,789" << "cedula: 123, 456, 789";
        QTest::newRow("solo separadores") << " ,; , ;" << "";
        QTest::newRow("una") << " 99 " << "cedula: 99";
    }
    void lineaDeCedula() {
        QFETCH(QString, texto);
        QTEST(formatearCedulaProfesionalParaPdf(texto), "esperado");
    }

    void fechaDelDocumento() {
        QCOMPARE(formatoFechaDocumentoPdf(QDateTime(QDate(2025, 3, 5), QTime(23, 30), Qt::UTC)),
                 QStringLiteral("05/03/2025"));
        // Los campos de la propia fecha: una hora UTC tardía no pasa al día siguiente ni al anterior.
        QCOMPARE(formatoFechaDocumentoPdf(QDateTime(QDate(2025, 3, 5), QTime(1, 0), Qt::UTC)),
                 QStringLiteral("05/03/2025"));
        // A missing date prints a placeholder of the same shape, so the field doesn't disappear
        // from the document.
        QCOMPARE(formatoFechaDocumentoPdf(std::nullopt), QStringLiteral("--/--/----"));
    }

    // Capitals, dots and titles such as "Ing." or "Dr." don't count, and the name may have more
    // words than the configured form. The opposite doesn't hold: "María" alone is only part of the
    // form and must not pass for the authoriser.
    void nombreDelAutorizador_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("mayúsculas, título y puntos") << "ING. JOSÉ MARÍA PEÑA R." << true;
        QTest::newRow("más nombres que la entrada") << "Dr. José María Peña Ruiz" << true;
        QTest::newRow("nombre de pila solo") << "María" << false;
        QTest::newRow("vacío") << "" << false;
        QTest::newRow("solo cifras") << "12345" << false;
        QTest::newRow("otra persona") << "Juan Pérez" << false;
    }
    void nombreDelAutorizador() {
        QFETCH(QString, nombre);
        // Two of the forms have no letters. Once cleaned up they are empty, and an empty form must
        // be ignored; if it matched by containment it would accept anybody, and the rows expecting
        // false would fail.
        const QStringList formas{QStringLiteral(u"José María Peña"), QStringLiteral("..."), QStringLiteral("")};
        QTEST(esNombreAutorizadorDocumento(nombre, formas), "esperado");
        // With no configured forms nobody is the authoriser, not even the names that match above.
        QVERIFY(!esNombreAutorizadorDocumento(nombre, {}));
    }

    void sublistaDelKit() {
        VentaLinea l;
        l.nombreArticulo = QStringLiteral("Kit de cámaras");
        // A line with no component list and one with an empty list behave the same: no "Incluye:"
        // heading without items under it.
        QVERIFY(widgetsSublistaComponentesKit(l, 7).isEmpty());
        l.componentesKit = QList<KitComponenteSnapshot>{};
        QVERIFY(widgetsSublistaComponentesKit(l, 7).isEmpty());
        QCOMPARE(celdaDescripcionLineaConKit(l).textos(), QStringList{QStringLiteral(u"Kit de cámaras")});
        // Quantities are printed without needless decimals: 2 gives "2×" and 1.5 stays "1.5×".
        l.componentesKit = QList<KitComponenteSnapshot>{{2, QStringLiteral("Cámara"), {}}, {1.5, QStringLiteral("Cable"), {}}};
        QCOMPARE(textosDe(widgetsSublistaComponentesKit(l, 7)),
                 (QStringList{QStringLiteral("Incluye:"), QStringLiteral(u"• 2× Cámara"), QStringLiteral(u"• 1.5× Cable")}));
        QCOMPARE(celdaDescripcionLineaConKit(l).textos().first(), QStringLiteral(u"Kit de cámaras"));
    }

    // The backend's address for the company goes first and the saved one second, unchanged even
    // when it is relative. Id 0 means there is no company, so only the saved one remains.
    void candidatasDelLogo_data() {
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("relativa con empresa")
            << "/logos/a.png" << "https://api.x.mx" << 7
            << QStringList{"https://api.x.mx/empresas/7/logo", "/logos/a.png"};
        QTest::newRow("sin empresa") << "/logos/a.png" << "https://api.x.mx" << 0 << QStringList{"/logos/a.png"};
        // Final slashes of the base are removed before joining, to avoid a double slash in the
        // address.
        QTest::newRow("base con diagonales")
            << "/l.png" << "https://api.x.mx//" << 3 << QStringList{"https://api.x.mx/empresas/3/logo", "/l.png"};
        // When both candidates are the same address it appears once, so a failed download isn't
        // repeated.
        QTest::newRow("la guardada es la del backend")
            << "https://api.x.mx/empresas/7/logo" << "https://api.x.mx" << 7
            << QStringList{"https://api.x.mx/empresas/7/logo"};
        // Without a saved logo the list is empty even though the company id is valid.
        QTest::newRow("sin guardada") << "  " << "https://api.x.mx" << 7 << QStringList{};
    }
    void candidatasDelLogo() {
        QFETCH(QString, guardada);
        QFETCH(QString, base);
        QFETCH(int, id);
        QTEST(urlsCandidatasLogoEmpresa(guardada, base, id), "esperado");
    }

    // --- Factura de saldo parcial ---

    void ivaParcial_data() {
        // A percentage that isn't whole is the sign that the tax covers only part of the sale:
        // 82.76 over a subtotal of 1000 is 8.276%. The real base is then recovered with the 16%
        // rate, 82.76 / 0.16 = 517.25, and the invoice covers 517.25 + 82.76 = 600.01.
        QTest::addColumn<double>("ivaMonto");
        QTest::addColumn<double>("porcentaje");
        QTest::addColumn<double>("subtotal");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("folio");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("entero") << 160.0 << 16.0 << 1000.0 << 1160.0 << "F-1" << "IVA (16%)" << "";
        // What was paid before is the total minus what the invoice covers: 1000 - 600.01 = 399.99.
        // The folio has spaces around it and is printed trimmed.
        QTest::newRow("parcial")
            << 82.76 << 8.276 << 1000.0 << 1000.0 << " F-9 " << "IVA 16% sobre $517.25"
            << "La factura F-9 cubre solo el saldo restante: $600.01 ($517.25 + IVA 16%). Lo pagado antes de "
               "facturar ($399.99) no lleva IVA.";
        // Without a folio the notice would have no invoice to name, so it is left out; the label
        // doesn't need one and stays.
        QTest::newRow("parcial sin folio") << 82.76 << 8.276 << 1000.0 << 1000.0 << "  " << "IVA 16% sobre $517.25"
                                           << "";
        // The computed base, 517.25, can't be part of a subtotal of 500. The figures don't fit a
        // partial invoice, so the label gives no percentage and there is no notice.
        QTest::newRow("base mayor que el subtotal") << 82.76 << 8.276 << 500.0 << 1000.0 << "F-9" << "IVA" << "";
        // The total equals what is covered, so nothing was paid earlier and the second sentence is
        // dropped. The next row does the same with 500 - 600.01 = -100.01, which must not be
        // printed as a negative payment.
        QTest::newRow("nada pagado antes")
            << 82.76 << 8.276 << 1000.0 << 600.01 << "F-9" << "IVA 16% sobre $517.25"
            << "La factura F-9 cubre solo el saldo restante: $600.01 ($517.25 + IVA 16%).";
        QTest::newRow("diferencia negativa")
            << 82.76 << 8.276 << 1000.0 << 500.0 << "F-9" << "IVA 16% sobre $517.25"
            << "La factura F-9 cubre solo el saldo restante: $600.01 ($517.25 + IVA 16%).";
        // With no tax amount there is no base to recover, so the label just rounds 8.276 to 8%.
        QTest::newRow("sin IVA") << 0.0 << 8.276 << 1000.0 << 1000.0 << "F-9" << "IVA (8%)" << "";
        // 8.004 is close enough to 8 to be taken as rounding noise and not as a partial invoice.
        QTest::newRow("casi entero") << 80.0 << 8.004 << 1000.0 << 1000.0 << "F-9" << "IVA (8%)" << "";
    }
    void ivaParcial() {
        QFETCH(double, ivaMonto);
        QFETCH(double, porcentaje);
        QFETCH(double, subtotal);
        QFETCH(double, total);
        QFETCH(QString, folio);
        // The label depends only on tax and subtotal; the notice also needs the folio and the
        // total.
        QTEST(etiquetaIvaDocumento(ivaMonto, porcentaje, subtotal), "etiqueta");
        QTEST(avisoFacturaParcialTicket(folio, ivaMonto, porcentaje, subtotal, total), "aviso");
    }

    // Checks the figures themselves, apart from the sentences that print them. A whole 16% gives
    // no result, which is how callers tell an ordinary invoice.
    void cifrasDeLaFacturaParcial() {
        const auto p = resolverIvaFacturaParcial(82.76, 8.276, 1000, 1000);
        QVERIFY(p);
        QCOMPARE(p->base, 517.25);
        QCOMPARE(p->cubierto, 600.01);
        QCOMPARE(p->pagadoAntes, 399.99);
        QVERIFY(!resolverIvaFacturaParcial(160, 16, 1000, 1160));
    }

    void recuadroDelAvisoEnElTicket() {
        VentaTicket t;
        t.ivaMonto = 82.76;
        t.ivaPorcentaje = 8.276;
        t.subtotal = 1000;
        t.total = 1000;
        // The figures are already those of a partial invoice, so it is the missing folio alone
        // that keeps the notice off the ticket.
        QVERIFY(PiezasTicketVentaPdf::avisoFacturaParcialTicket(t).isEmpty());
        t.folioFactura = QStringLiteral("F-9");
        const QStringList textos = textosDe(PiezasTicketVentaPdf::avisoFacturaParcialTicket(t));
        QCOMPARE(textos.size(), 1);
        QVERIFY(textos[0].startsWith(QStringLiteral("NOTA: La factura F-9 cubre")));
    }

    // --- Historial del ticket ---

    void montoYSignoDeCadaMovimiento_data() {
        // The sign shows the effect on the debt. An adjustment with a positive amount adds to it;
        // one with a discount or a negative amount lowers it, and the minus is printed once,
        // before the currency sign. A payment adds its discount, so 100 + 10 gives "-$110". Cents
        // appear only when there are some.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<double>("monto");
        QTest::addColumn<double>("descuento");
        QTest::addColumn<QString>("importe");
        QTest::newRow("ajuste que carga") << "AJUSTE" << 50.0 << 0.0 << "+$50";
        QTest::newRow("ajuste que descuenta") << "AJUSTE" << 0.0 << 30.0 << "-$30";
        QTest::newRow("ajuste negativo") << "ajuste" << -20.0 << 0.0 << "-$20";
        QTest::newRow("abono con descuento") << "ABONO" << 100.0 << 10.0 << "-$110";
        QTest::newRow("liquidación") << "LIQUIDACION" << 250.5 << 0.0 << "-$250.50";
    }
    void montoYSignoDeCadaMovimiento() {
        QFETCH(QString, tipo);
        QFETCH(double, monto);
        QFETCH(double, descuento);
        VentaTicket t;
        t.abonos = {movimiento(5, tipo, monto, descuento)};
        const QStringList textos = textosDe(PiezasTicketVentaPdf::historialMovimientosTicket(t));
        // With a single movement the texts are the heading, its description and its amount, so
        // index 2 is the amount.
        QTEST(textos.at(2), "importe");
    }

    void historialOrdenadoConAnuladoYDetalles() {
        VentaTicket t;
        t.formaPago = QStringLiteral("CREDITO");
        t.total = 1000;
        // The applied amount expected below is total minus balance, 1000 - 700 = 300. Adding up
        // the active movements would give 305, so the two ways can be told apart.
        t.saldoPendiente = 700;
        VentaAbono tarde = movimiento(2, QStringLiteral("ABONO"), 200);
        // The hour is given in UTC and printed six hours earlier: 15:05 becomes 9:05 a. m.
        tarde.fechaAbono = QDateTime(QDate(2025, 3, 6), QTime(15, 5), Qt::UTC);
        tarde.metodoPago = QStringLiteral(" Efectivo ");
        // A cancelled movement stays in the list, marked as such and with its amount, so the
        // history remains complete.
        tarde.eliminado = QStringLiteral("S");
        tarde.nota = QStringLiteral(" se canceló ");
        VentaAbono temprano = movimiento(1, QStringLiteral("ABONO"), 300);
        temprano.fechaAbono = QDateTime(QDate(2025, 3, 5), QTime(16, 0), Qt::UTC);
        // A terminal folio is enough to print the payment as made by terminal, even with no
        // payment method set.
        temprano.folioPagoTerminal = QStringLiteral("T9");
        // Has no date, so it is sorted before the dated ones and its line shows none. Its payment
        // method isn't printed either, since it is an adjustment; the reason goes on a line of its
        // own.
        VentaAbono sinFecha = movimiento(3, QStringLiteral("AJUSTE"), 0, 5);
        sinFecha.metodoPago = QStringLiteral("Efectivo");
        sinFecha.motivoAjuste = QStringLiteral(" redondeo ");
        // Passed out of order, and with ids that don't follow the expected result (3, 1, 2), so
        // neither the input order nor sorting by id would give it.
        t.abonos = {tarde, temprano, sinFecha};

        const QStringList textos = textosDe(PiezasTicketVentaPdf::historialMovimientosTicket(t));
        const QStringList esperado{
            QStringLiteral("HISTORIAL DE PAGOS / MOVIMIENTOS"),
            QStringLiteral(u"#3 Ajuste · [ACTIVO]"),
            QStringLiteral("-$5"),
            QStringLiteral("Motivo: redondeo"),
            QStringLiteral(u"#1 Abono · Pagado con terminal MP · Folio T9 · 05/03/2025 10:00 a. m. · [ACTIVO]"),
            QStringLiteral("-$300"),
            QStringLiteral(u"#2 Abono · Efectivo · 06/03/2025 9:05 a. m. · [ANULADO]"),
            QStringLiteral("-$200"),
            QStringLiteral(u"Nota: se canceló"),
            QStringLiteral("Total nota"),
            QStringLiteral("$1,000"),
            QStringLiteral("Aplicado (abonos/ajustes)"),
            QStringLiteral("$300"),
            QStringLiteral("Saldo pendiente"),
            QStringLiteral("$700"),
        };
        QCOMPARE(textos, esperado);
    }

    void historialSinMovimientos() {
        // A sale that isn't on credit and has no movements prints no history at all, not even the
        // heading.
        VentaTicket contado;
        contado.total = 100;
        QVERIFY(PiezasTicketVentaPdf::historialMovimientosTicket(contado).isEmpty());

        VentaTicket credito;
        // The spaces and lower case check that the payment form is normalised before deciding
        // whether the sale is on credit.
        credito.formaPago = QStringLiteral(" credito ");
        credito.total = 500;
        // Nothing has been paid, so the line with the applied amount is left out instead of
        // showing zero.
        credito.saldoPendiente = 500;
        QCOMPARE(textosDe(PiezasTicketVentaPdf::historialMovimientosTicket(credito)),
                 (QStringList{"HISTORIAL DE PAGOS / MOVIMIENTOS", "Sin movimientos registrados", "Total nota", "$500",
                              "Saldo pendiente", "$500"}));
        // The balance went down by 500 - 450 = 50 with no movement to explain it. The ticket says
        // so openly, and the applied line appears again.
        credito.saldoPendiente = 450;
        const QStringList conDiferencia = textosDe(PiezasTicketVentaPdf::historialMovimientosTicket(credito));
        QVERIFY(conDiferencia.contains(QStringLiteral("Hay diferencia de saldo sin detalle de movimiento ($50).")));
        QVERIFY(conDiferencia.contains(QStringLiteral("Aplicado (abonos/ajustes)")));
    }

    void fechaYHoraDelTicket() {
        // Here a missing date gives an empty text, unlike the document date, which prints dashes.
        QCOMPARE(PiezasTicketVentaPdf::formatoFechaHoraTicket(std::nullopt), QString());
        // 19:07 UTC is 13:07 six hours earlier, printed as 1:07 p. m. on a twelve-hour clock. The
        // document date formatter makes no such change.
        QCOMPARE(PiezasTicketVentaPdf::formatoFechaHoraTicket(QDateTime(QDate(2025, 1, 2), QTime(19, 7), Qt::UTC)),
                 QStringLiteral("02/01/2025 1:07 p. m."));
    }
};

NUVRA_PRUEBA(PruebaTextosVentaPdf)
#include "prueba_textos_venta_pdf.moc"
