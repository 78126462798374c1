/*
 * Renders sales documents to PDF in memory, reads the text, page count and page size back out, and
 * checks them against hand-built tickets and cash cuts. Small helpers build the data, a subclass
 * of the ticket service simulates a failing image, and the test class runs the cases. Generation
 * is asynchronous, so the tests pass the returned task through pruebas::esperar before looking at
 * the bytes. Shared state lives in the registry: init() resets the environment and registers fresh
 * settings before a test runs, and the reintento test then changes those settings through buscar.
 */
#include "../../../core/pdf/herramientas_pdf.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_rollo_ticket.h"
#include "core/settings/app_settings_service.h"
#include "marco/plataforma/modulo_salida.h"
#include "marco/registro.h"
#include "models/corte_caja.h"
#include "models/venta_documento.h"
#include "modulos/ventas/pdf/pdf_compra_credito_carta_service.h"
#include "modulos/ventas/pdf/pdf_corte_caja_service.h"
#include "modulos/ventas/pdf/pdf_cotizacion_service.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "modulos/ventas/pdf/pdf_ticket_venta_service.h"
#include "modulos/ventas/services/notas_pie_cotizacion.h"

#include <QTest>
#include <QTimeZone>
#include <stdexcept>

using namespace nuvra;

namespace {

// Sets just four fields and no line amount, so an amount such as $25 for 2.5 × $10 in the PDF has
// to be worked out by the service under test.
VentaLinea lineaPdfVenta(const QString& sku, const QString& nombre, double precio, double cantidad) {
    VentaLinea l;
    l.sku = sku;
    l.nombreArticulo = nombre;
    l.precioUnitario = precio;
    l.cantidad = cantidad;
    return l;
}

// The fixed UTC date keeps the printed movement independent of the day the tests run. The reason
// for an adjustment and the deleted mark stay at their defaults; tests that need them set them on
// the returned copy.
VentaAbono movimientoPdfVenta(qint64 id, const QString& tipo, double monto, double descuento = 0) {
    VentaAbono a;
    a.idVentaAbono = id;
    a.tipoMovimiento = tipo;
    a.montoAbono = monto;
    a.montoDescuento = descuento;
    a.fechaAbono = QDateTime(QDate(2026, 3, 5), QTime(16, 30), QTimeZone::utc());
    return a;
}

// Base ticket that several tests copy and then alter. Its figures agree with one another: 2 × 250
// gives the total of 500, and the payment of 100 plus its discount of 10 leaves 390 pending.
// Changing one of them means revisiting expectations such as "-$110" and the accumulated $60.
VentaTicket ticketCreditoPdfVenta() {
    VentaTicket t;
    t.idVenta = 7;
    t.folio = QStringLiteral("V-77");
    t.tipoDocumento = QStringLiteral("VENTA");
    t.formaPago = QStringLiteral("CREDITO");
    t.nombreCliente = QStringLiteral("Taller Garza");
    t.subtotal = 500;
    t.total = 500;
    t.saldoPendiente = 390;
    t.creditoRestante = 1500;
    t.items = {lineaPdfVenta(QStringLiteral("BAL-1"), QStringLiteral("Balata"), 250, 2)};
    t.abonos = {movimientoPdfVenta(3, QStringLiteral("ABONO"), 100, 10)};
    return t;
}

// Bytes that do not open give a default QSizeF, whose sides are -1, so the size comparisons in the
// tests fail cleanly instead of dereferencing a null document.
QSizeF tamanoPrimeraPagina(const QByteArray& pdf) {
    const auto doc = moduloSalida().abrirPdf(pdf);
    return doc ? doc->tamanoPuntos(0) : QSizeF();
}

// Zero stands for a PDF that cannot be opened. No test expects zero pages, so a broken file fails
// the page checks.
int paginasDe(const QByteArray& pdf) {
    const auto doc = moduloSalida().abrirPdf(pdf);
    return doc ? doc->paginas() : 0;
}

// Falla en cuanto le piden fotos, como una imagen que rompe el dibujo.
class TicketQueFallaConFotos : public PdfTicketVentaService {
public:
    // Counts attempts, including those that end in the exception, because it is incremented before
    // the throw.
    int llamadas = 0;
    // The signature has to match the base, const included, or the call would not reach this
    // override; hence the const_cast on the counter, valid because the tests create the object as
    // non-const. The body is a coroutine, so the exception is kept in the task and comes out where
    // the caller awaits it, not at the call itself.
    QCoro::Task<QByteArray> generarPdfBytes(VentaTicket ticket, bool conImagenes, int anchoMm) const override {
        ++const_cast<TicketQueFallaConFotos*>(this)->llamadas;
        if (conImagenes) throw std::runtime_error("imagen rota");
        // Without photos the real ticket is drawn, so the retry yields a genuine PDF that the test
        // can recognise by its header.
        auto base = PdfTicketVentaService::generarPdfBytes(ticket, false, anchoMm);
        co_return co_await std::move(base);
    }
};

} // namespace

// Qt Test runs the private slots as test cases, except init(), which it calls before each case and
// each data row, and the slots ending in _data, which supply the rows for the test of the same
// name.
class PruebaPdfVentas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        pruebas::reiniciarEntorno();
        // Must come after the reset and before any service generates a PDF. The company name set
        // here is the one the quotation test later expects in capitals.
        auto& a = Registro::instancia().crear<AppSettingsService>();
        a.empresaNombre = QStringLiteral("Refacciones del Norte");
        a.ticketNegritas = false;
    }

    void geometriaDelRollo_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<double>("pagina");
        QTest::addColumn<double>("izquierda");
        QTest::addColumn<double>("abajo");
        QTest::addColumn<double>("escala");
        QTest::newRow("80") << 80 << 226.7716535433071 << 7.0 << 12.0 << 1.0;
        // The 58 roll is laid out as 57 mm: 57 × 72 / 25.4 = 161.57 points. The scale is the ratio
        // of usable widths: (161.57 − 2 × 4) / (226.77 − 2 × 7) = 0.7218. A change to a side
        // margin therefore changes the expected scale too.
        QTest::newRow("58") << 58 << 161.5748031496063 << 4.0 << 10.0 << 0.7217822514987787;
        QTest::newRow("57 también es el chico") << 57 << 161.5748031496063 << 4.0 << 10.0 << 0.7217822514987787;
    }
    void geometriaDelRollo() {
        QFETCH(int, ancho);
        QFETCH(double, pagina);
        QFETCH(double, izquierda);
        QFETCH(double, abajo);
        QFETCH(double, escala);
        QCOMPARE(formatoRolloTicket(ancho).width(), pagina);
        // The roll has no fixed length, so the format reports an infinite height; code that uses
        // it must not treat it as a real page height.
        QVERIFY(qIsInf(formatoRolloTicket(ancho).height()));
        QCOMPARE(margenRolloTicket(ancho).left(), izquierda);
        QCOMPARE(margenRolloTicket(ancho).right(), izquierda);
        QCOMPARE(margenRolloTicket(ancho).bottom(), abajo);
        QVERIFY(qAbs(escalaRolloTicket(ancho) - escala) < 1e-12);
    }

    void cantidadDelTicket_data() {
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("texto");
        QTest::newRow("entera") << 2.0 << "2";
        QTest::newRow("media") << 2.5 << "2.50";
        // It is 0.0000005 short of 3, so it must count as whole and print without decimals, not as
        // "3.00".
        QTest::newRow("casi entera") << 2.9999995 << "3";
    }
    void cantidadDelTicket() {
        QFETCH(double, cantidad);
        QTEST(PdfTicketVentaService::textoCantidadTicket(cantidad), "texto");
    }

    void ticketDeCreditoEn58() {
        PdfTicketVentaService servicio;
        const QByteArray pdf = pruebas::esperar(servicio.generarPdfBytes(ticketCreditoPdfVenta(), false, 58));
        const QString texto = pruebas::textoDePagina(pdf);
        QVERIFY2(texto.contains(QStringLiteral("COMPROBANTE")), qPrintable(texto));
        QVERIFY(texto.contains(QStringLiteral("COMPRA A CREDITO")));
        QVERIFY(texto.contains(QStringLiteral("CREDITO RESTANTE: $1,500")));
        QVERIFY(!texto.contains(QStringLiteral("TICKET VENTA")));
        QVERIFY(texto.contains(QStringLiteral("[ACTIVO]")));
        // Payment and discount are shown together, 100 + 10, with a minus sign because they lower
        // the debt.
        QVERIFY(texto.contains(QStringLiteral("-$110")));
        QVERIFY(texto.contains(QStringLiteral("Total nota")));
        QVERIFY(texto.contains(QStringLiteral("Saldo pendiente")));
        QCOMPARE(paginasDe(pdf), 1);
        // QPdfWriter escribe la caja de la página en puntos enteros: 161.57 llega como 162.
        QVERIFY(qAbs(tamanoPrimeraPagina(pdf).width() - 161.57) < 0.5);
    }

    void ticketDeContadoConPie() {
        VentaTicket t = ticketCreditoPdfVenta();
        t.formaPago = QStringLiteral("CONTADO");
        t.abonos.clear();
        // The notes carry two things: free text first, then the marker followed by JSON. The
        // service has to split them there and print the JSON values as the footer.
        t.notas = QStringLiteral("Gracias\n") + marcaPieCotizacion() +
                  QStringLiteral(R"({"factura":"Se factura al momento","advertencia":"","lineasAzules":["Garantía 30 días"]})");
        PdfTicketVentaService servicio;
        const QString texto = pruebas::textoDePagina(pruebas::esperar(servicio.generarPdfBytes(t, false)));
        QVERIFY(texto.contains(QStringLiteral("TICKET VENTA")));
        QVERIFY(texto.contains(QStringLiteral("Se factura al momento")));
        QVERIFY(texto.contains(QStringLiteral(u"Garantía 30 días")));
        QVERIFY(texto.contains(QStringLiteral("PRECIOS SIN IVA")));
        // Follows from clearing the movements above: with none to list, the history heading must
        // not appear.
        QVERIFY(!texto.contains(QStringLiteral("HISTORIAL")));
    }

    void conFotosElTicketSeParteEnHojas() {
        // With the 40 extra lines there are 41, enough to pass one sheet. The same ticket is
        // rendered twice, so the photo flag alone explains the difference: fixed-height sheets
        // with photos, one long page without.
        VentaTicket t = ticketCreditoPdfVenta();
        for (int i = 0; i < 40; ++i)
            t.items << lineaPdfVenta(QStringLiteral("X"), QStringLiteral("Renglón %1").arg(i), 10, 1);
        PdfTicketVentaService servicio;
        const QByteArray conFotos = pruebas::esperar(servicio.generarPdfBytes(t, true));
        QVERIFY(paginasDe(conFotos) > 1);
        QVERIFY(qAbs(tamanoPrimeraPagina(conFotos).height() - altoHojaRolloTicket) < 0.5);
        QCOMPARE(paginasDe(pruebas::esperar(servicio.generarPdfBytes(t, false))), 1);
    }

    void reintentoSinFotos() {
        auto* ticket = new TicketQueFallaConFotos;
        // The service takes ownership of the subclass through the unique_ptr. The raw pointer is
        // kept just to read the counter and is valid while servicio lives, so it must not be
        // deleted here.
        PdfTicketService servicio(std::make_unique<PdfCotizacionService>(), std::unique_ptr<PdfTicketVentaService>(ticket),
                                  std::make_unique<PdfCompraCreditoCartaService>());
        buscar<AppSettingsService>().pdfConImagenesProductos = true;
        const QByteArray pdf = pruebas::esperar(servicio.generarPdfTicketBytes(ticketCreditoPdfVenta()));
        QVERIFY(pdf.startsWith("%PDF"));
        // The first call asks for photos and throws; the second goes without them and produces the
        // PDF.
        QCOMPARE(ticket->llamadas, 2);

        buscar<AppSettingsService>().pdfConImagenesProductos = false;
        auto* roto = new TicketQueFallaConFotos;
        PdfTicketService sinAjuste(std::make_unique<PdfCotizacionService>(), std::unique_ptr<PdfTicketVentaService>(roto),
                                   std::make_unique<PdfCompraCreditoCartaService>());
        QCOMPARE(pruebas::esperar(sinAjuste.generarPdfTicketBytes(ticketCreditoPdfVenta())).left(4), QByteArray("%PDF"));
        // A single call proves that photos were never requested: had they been, the first attempt
        // would have thrown and the counter would read 2.
        QCOMPARE(roto->llamadas, 1);
    }

    void cotizacionConPieYBanco() {
        VentaTicket t;
        t.folio = QStringLiteral("C-10");
        t.tipoDocumento = QStringLiteral("COTIZACION");
        t.subtotal = 1000;
        t.ivaPorcentaje = 16;
        t.ivaMonto = 160;
        t.total = 1160;
        // The first piece is sold as 1.5 so that a rounded quantity would show up; 45 lines push
        // the quotation past one page. They add up to 455, not 1000, so the totals are independent
        // of the lines in this test.
        for (int i = 0; i < 45; ++i)
            t.items << lineaPdfVenta(QStringLiteral("S%1").arg(i), QStringLiteral("Pieza %1").arg(i), 10, i == 0 ? 1.5 : 1);
        t.notas = marcaPieCotizacion() + QStringLiteral(
                      R"({"factura":"","advertencia":"Vigencia 5 días","lineasAzules":[],"datosBancarios":{"incluir":true,"tipo":"fiscal","clabe":"012345678901234567"}})");
        PdfCotizacionService servicio;
        const QByteArray pdf = pruebas::esperar(servicio.generarPdfBytes(t, false));
        QVERIFY(paginasDe(pdf) >= 2);
        const QString uno = pruebas::textoDePagina(pdf, 1);
        QVERIFY(uno.contains(QStringLiteral("COTIZACION")));
        QVERIFY(!uno.contains(QStringLiteral("PRECIOS SIN IVA")));
        QVERIFY(!uno.contains(QStringLiteral(u"REFACCIONES DEL NORTE  ·  Cotización C-10\n")));
        // 1.5 piezas: la cantidad sale como se vendió y cuadra con el importe.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(\b1\.50\s+S0\s.*\$10(\.00)?\s+\$15(\.00)?\b)"))
                     .match(uno)
                     .hasMatch(),
                 qPrintable(uno.left(1500)));
        const QString todo = pruebas::textoDePagina(pdf);
        QVERIFY(todo.contains(QStringLiteral("IVA (16%)")));
        QVERIFY(todo.contains(QStringLiteral(u"Vigencia 5 días")));
        QVERIFY(todo.contains(QStringLiteral("DATOS PARA TRANSFERENCIA")));
        QVERIFY(todo.contains(QStringLiteral("Cuenta fiscal")));
        QVERIFY(todo.contains(QStringLiteral("CLABE: 012345678901234567")));
        // The JSON gives an account type and a CLABE but no holder, and a label without a value
        // must not be printed.
        QVERIFY(!todo.contains(QStringLiteral("Titular:")));
        const QString dos = pruebas::textoDePagina(pdf, 2).trimmed();
        // Later pages open with a running header, company name in capitals plus the folio. The
        // text is trimmed first because extraction may leave blanks ahead of it.
        QVERIFY2(dos.startsWith(QStringLiteral(u"REFACCIONES DEL NORTE · Cotización C-10")), qPrintable(dos.left(80)));
        QVERIFY(!dos.contains(QStringLiteral("P. UNITARIO")));
    }

    void cotizacionSinIva() {
        VentaTicket t;
        t.folio = QStringLiteral("C-11");
        t.tipoDocumento = QStringLiteral("COTIZACION");
        t.subtotal = 100;
        t.total = 100;
        // The percentage is set but the IVA amount is not. The legend has to follow the amount: a
        // 16 here must not bring up an IVA row.
        t.ivaPorcentaje = 16;
        t.items = {lineaPdfVenta(QStringLiteral("A"), QStringLiteral("Aceite"), 100, 1)};
        PdfCotizacionService servicio;
        const QString texto = pruebas::textoDePagina(pruebas::esperar(servicio.generarPdfBytes(t, false)));
        QVERIFY(texto.contains(QStringLiteral("PRECIOS SIN IVA")));
        QVERIFY(texto.contains(QStringLiteral("PUBLICO GENERAL")));
        QVERIFY(!texto.contains(QStringLiteral("IVA (")));
        QVERIFY(!texto.contains(QStringLiteral("DESCUENTO")));
    }

    void cartaDeCompraACredito() {
        VentaTicket t = ticketCreditoPdfVenta();
        t.items = {lineaPdfVenta(QStringLiteral("A"), QStringLiteral("Aceite"), 10, 2.5)};
        VentaAbono anulado = movimientoPdfVenta(4, QStringLiteral("ABONO"), 50);
        // A cancelled movement stays in the list and is told apart by this mark; the letter is
        // expected to print it as [ANULADO] rather than drop it.
        anulado.eliminado = QStringLiteral("S");
        t.abonos << anulado;
        PdfCompraCreditoCartaService servicio;
        const QString texto = pruebas::textoDePagina(pruebas::esperar(servicio.generarPdfBytes(t)));
        QVERIFY(texto.contains(QStringLiteral("COMPRA A CREDITO")));
        QVERIFY(texto.contains(QStringLiteral("CREDITO RESTANTE")));
        QVERIFY(texto.contains(QStringLiteral("[ANULADO]")));
        // 2.50 × $10 = $25 en el mismo renglón, no «3 × $10 = $25».
        QVERIFY2(QRegularExpression(QStringLiteral(R"(\b2\.50\s+A\s.*\$10(\.00)?\s+\$25(\.00)?\b)"))
                     .match(texto)
                     .hasMatch(),
                 qPrintable(texto.left(1500)));
        QVERIFY(texto.contains(QStringLiteral("Aplicado (abonos/ajustes)")));
        QCOMPARE(PdfCompraCreditoCartaService::nombreArchivo(t), QStringLiteral("compra_credito_V-77.pdf"));
    }

    void comprobanteDeCargo() {
        VentaTicket t = ticketCreditoPdfVenta();
        // A positive adjustment is a charge: it raises the debt, so it prints as "+$50", the
        // opposite sign to a payment.
        VentaAbono cargo = movimientoPdfVenta(9, QStringLiteral("AJUSTE"), 50, 0);
        cargo.motivoAjuste = QStringLiteral("Flete");
        t.abonos << cargo;
        PdfTicketService servicio;
        // The 900 is the customer's total debt. Passing it is what brings up the "Deuda total
        // cliente" row; the next test omits it and expects no such row.
        const QString texto =
            pruebas::textoDePagina(pruebas::esperar(servicio.generarPdfComprobanteAbonoBytes(t, cargo, 900.0)));
        QVERIFY(texto.contains(QStringLiteral("COMPROBANTE DE AJUSTE")));
        QVERIFY(texto.contains(QStringLiteral("+$50")));
        QVERIFY(!texto.contains(QStringLiteral("Efectivo")));
        QVERIFY(texto.contains(QStringLiteral("Deuda total cliente")));
        // El abono de 110 menos el cargo de 50.
        QVERIFY2(texto.contains(QRegularExpression(QStringLiteral("Acumulado aplicado\\s+\\$60"))), qPrintable(texto));
    }

    void comprobanteDeAbonoSinFecha() {
        VentaTicket t = ticketCreditoPdfVenta();
        VentaAbono m = movimientoPdfVenta(3, QStringLiteral("ABONO"), 100, 10);
        // The date is optional. Without one the receipt must still be generated, with dashes in
        // the two places where the date goes.
        m.fechaAbono.reset();
        t.abonos = {m};
        t.folio = QStringLiteral("A/1:2");
        PdfTicketService servicio;
        const QString texto = pruebas::textoDePagina(pruebas::esperar(servicio.generarPdfComprobanteAbonoBytes(t, m)));
        QVERIFY(texto.contains(QStringLiteral("COMPROBANTE DE ABONO")));
        QVERIFY(texto.contains(QStringLiteral("Total aplicado")));
        QVERIFY(texto.contains(QStringLiteral("$110")));
        QCOMPARE(texto.count(QStringLiteral("--/--/---- --:--")), 2);
        QVERIFY(!texto.contains(QStringLiteral("Deuda total cliente")));
        // The slash and the colon of the folio become underscores, since they are not valid in
        // file names on every system; the final 3 is the movement's id. So "A/1:2" gives "A_1_2"
        // and then "_3".
        QCOMPARE(PdfTicketService::nombreArchivoComprobanteAbono(t, m), QStringLiteral("abono_A_1_2_3.pdf"));
    }

    void corteDeCaja() {
        CorteCaja c;
        c.folio = 12;
        c.fecha = QStringLiteral("2024-05-01");
        // Deposits minus withdrawals, 100 − 150, gives the "-$50" checked below, so the net
        // savings may be negative.
        c.ahorroDepositosCaja = 100;
        c.ahorroRetirosCaja = 150;
        c.pendiente = 50;
        // Larger than the 50 pending on purpose: 50 − 80 would be −30, and the cash pending
        // without the terminal must stop at $0.
        c.totalTerminalMp = 80;
        c.observaciones = QStringLiteral("  Faltó cambio  ");
        CajaUsuarioResumen u;
        u.usuario = QStringLiteral("ana");
        u.contado = 300;
        c.porUsuario = {u};
        // Differs from the 300 counted by the single user, so finding $999 shows that the total
        // comes from this field and is not summed again from the users.
        c.contado = 999;
        PdfCorteCajaService servicio;
        const QString texto = pruebas::textoDePagina(pruebas::esperar(servicio.generarPdfBytes(c)));
        QVERIFY(texto.contains(QStringLiteral("CORTE DE DINERO")));
        QVERIFY(texto.contains(QStringLiteral("Ahorro (de caja)")));
        QVERIFY(texto.contains(QStringLiteral("-$50")));
        QVERIFY(!texto.contains(QStringLiteral("Pagos de deudas")));
        QVERIFY(texto.contains(QStringLiteral("Terminal Mercado Pago (cobrado)")));
        QVERIFY(texto.contains(QRegularExpression(QStringLiteral("Pendiente en efectivo \\(sin terminal\\)\\s+\\$0"))));
        QVERIFY(texto.contains(QStringLiteral("ana")));
        QVERIFY(texto.contains(QStringLiteral("$999")));
        QVERIFY(texto.contains(QStringLiteral("OBSERVACIONES")));

        // A cut with just folio and date: sections without amounts are left out, while the user
        // section stays and says there was no movement.
        CorteCaja vacio;
        vacio.folio = 3;
        vacio.fecha = QStringLiteral("2024-05-02");
        const QString otro = pruebas::textoDePagina(pruebas::esperar(servicio.generarPdfBytes(vacio)));
        QVERIFY(otro.contains(QStringLiteral("Sin movimiento por usuario.")));
        QVERIFY(!otro.contains(QStringLiteral("Terminal Mercado Pago")));
        QVERIFY(!otro.contains(QStringLiteral("Ahorro")));
        QVERIFY(!otro.contains(QStringLiteral("OBSERVACIONES")));
    }

    void nombreDelCorte_data() {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("fecha") << "2024-05-01" << "corte_caja_20240501_f12.pdf";
        // Hyphens are removed, colons and slashes turn into underscores and the T is kept, so the
        // time remains readable in the name. The suffix is the folio, 12.
        QTest::newRow("fecha y hora") << "2024-05-01T18:30:00" << "corte_caja_20240501T18_30_00_f12.pdf";
        QTest::newRow("diagonales") << "01/05/2024" << "corte_caja_01_05_2024_f12.pdf";
    }
    void nombreDelCorte() {
        QFETCH(QString, fecha);
        CorteCaja c;
        c.folio = 12;
        c.fecha = fecha;
        QTEST(PdfCorteCajaService::nombreArchivo(c), "nombre");
    }

    void fechaHoraDelCorte() {
        QCOMPARE(PdfCorteCajaService::formatoFechaHora_(std::nullopt), std::nullopt);
        // Text that cannot be read as a date comes back unchanged instead of being lost.
        QCOMPARE(PdfCorteCajaService::formatoFechaHora_(QStringLiteral("ayer")), std::optional<QString>(QStringLiteral("ayer")));
        // The result is local time, six hours behind UTC: 00:30 on the 2nd becomes 18:30 on the
        // 1st, so the day changes as well as the hour.
        QCOMPARE(PdfCorteCajaService::formatoFechaHora_(QStringLiteral("2024-05-02T00:30:00Z")),
                 std::optional<QString>(QStringLiteral("2024-05-01 6:30 p. m.")));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it;
// without that include its meta-object code would not be compiled and linking would fail.
NUVRA_PRUEBA(PruebaPdfVentas)
#include "prueba_pdf_ventas.moc"
