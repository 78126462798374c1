// La primera página (o la que se pida) de cada PDF de ventas, pintada con QtPdf como la
// vería el visor: tickets de 80 y 58 mm con y sin fotos, cotización (páginas 1 y 2), carta de
// compra a crédito, comprobante de abono y corte de dinero.

#include "galeria.h"
#include "models/corte_caja.h"
#include "models/kit_venta.h"
#include "models/venta_documento.h"
#include "modulos/ventas/pdf/pdf_compra_credito_carta_service.h"
#include "modulos/ventas/pdf/pdf_corte_caja_service.h"
#include "modulos/ventas/pdf/pdf_cotizacion_service.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"
#include "modulos/ventas/pdf/pdf_ticket_venta_service.h"
#include "modulos/ventas/services/notas_pie_cotizacion.h"

#include <QEventLoop>
#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>
#include <functional>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Bridges the coroutine-based PDF services to the synchronous callers below: it starts the task,
// spins a nested QEventLoop until the bytes arrive and returns them. An exception raised while
// awaiting comes back as an empty QByteArray, so a caller sees failure as empty data and not as a
// throw.
QByteArray esperarPdfVentas(std::function<QCoro::Task<QByteArray>()> generar) {
    // Unset means the task is still running; set but empty means it ended in failure. The test
    // before exec() relies on that difference, so a plain QByteArray would not do here.
    std::optional<QByteArray> r;
    QEventLoop ciclo;
    auto correr = [&]() -> QCoro::Task<> {
        auto tarea = generar();
        try {
            r = co_await std::move(tarea);
        } catch (...) {
            // Gives the optional a value even on failure. Left unset, it would look like a task
            // still in progress.
            r = QByteArray();
        }
        ciclo.quit();
    };
    // A QCoro task starts at once and runs up to its first real suspension, so by the time this
    // line returns the PDF may already be finished.
    auto t = correr();
    // Enter the loop only when the result is still pending. If the coroutine never suspended,
    // quit() has already been called with no loop running, and exec() would then wait for a quit
    // that does not come again.
    if (!r) ciclo.exec();
    return r.value_or(QByteArray());
}

// Builds the one sale that every sales sample shares, computed from its arguments: tipo picks the
// folio prefix, forma equal to CREDITO adds movements and a balance, and renglones sets the number
// of items. With zero renglones the items stay empty and no amount is added to the subtotal.
VentaTicket ventaMuestraPdf(const QString& tipo, const QString& forma, int renglones) {
    VentaTicket t;
    t.idVenta = 1024;
    t.folio = tipo == u"COTIZACION" ? QStringLiteral("C-1024") : QStringLiteral("V-1024");
    t.tipoDocumento = tipo;
    t.estadoDocumento = QStringLiteral("ABIERTA");
    t.formaPago = forma;
    t.nombreCliente = QStringLiteral(u"Taller Mecánico Garza");
    t.descripcion = QStringLiteral("Servicio mayor, unidad 14");
    // A fixed UTC instant instead of the current time, so the sample does not change with the day
    // on which the gallery is run.
    t.fechaDocumento = QDateTime(QDate(2025, 3, 5), QTime(12, 0), QTimeZone::utc());
    for (int i = 1; i <= renglones; ++i) {
        VentaLinea l;
        l.sku = QStringLiteral("BAL-%1").arg(100 + i);
        l.nombreArticulo = QStringLiteral(u"Balata delantera cerámica %1").arg(i);
        l.precioUnitario = 450 + 10 * i;
        l.cantidad = 1 + i % 3;
        // Only the second line is a kit, so a sample needs at least two renglones to show
        // components.
        if (i == 2)
            l.componentesKit = QList<KitComponenteSnapshot>{{2, QStringLiteral("BUJÍA IRIDIO"), QStringLiteral("BUJ")},
                                                            {1, QStringLiteral("FILTRO ACEITE"), QStringLiteral("FIL")}};
        t.subtotal += l.importe();
        t.items << l;
    }
    t.ivaPorcentaje = 16;
    // The rate is written twice, as 16 for display and 0.16 for the sum, and both must change
    // together. A subtotal of 1000 gives 160 of tax and a total of 1160.
    t.ivaMonto = t.subtotal * 0.16;
    t.total = t.subtotal + t.ivaMonto;
    // Any other forma leaves abonos as the default-constructed ticket has it, which matters to
    // whoever reads the first abono.
    if (forma == u"CREDITO") {
        VentaAbono a;
        a.idVentaAbono = 31;
        a.montoAbono = 500;
        a.montoDescuento = 20;
        a.metodoPago = QStringLiteral("EFECTIVO");
        a.fechaAbono = QDateTime(QDate(2025, 3, 8), QTime(17, 40), QTimeZone::utc());
        VentaAbono cargo;
        cargo.idVentaAbono = 32;
        cargo.tipoMovimiento = QStringLiteral("AJUSTE");
        cargo.montoAbono = 50;
        cargo.motivoAjuste = QStringLiteral("Flete");
        // The order counts: comprobanteMuestraPdf() prints abonos.first(), which has to be the
        // cash payment and not the AJUSTE charge.
        t.abonos = {a, cargo};
        // 470 is the net of the two movements: 500 paid plus 20 discounted, less the 50 charged
        // for freight. It is a literal, so a change to any of those amounts must be carried over
        // here.
        t.saldoPendiente = t.total - 470;
        t.creditoRestante = 8500;
    }
    return t;
}

QByteArray ticketMuestraPdf(int ancho, bool fotos) {
    const VentaTicket t = ventaMuestraPdf(QStringLiteral("VENTA"), QStringLiteral("CREDITO"), 4);
    const PdfTicketVentaService servicio;
    // The service is captured by reference, which holds because esperarPdfVentas() does not return
    // until the task has ended; the ticket travels by copy inside the closure.
    return esperarPdfVentas(
        [&servicio, t, ancho, fotos] { return servicio.generarPdfBytes(t, fotos, ancho); });
}

QByteArray cotizacionMuestraPdf() {
    // The 34 lines give the quotation its length, since one of the captures asks for its second
    // page. A much shorter list could leave that capture without a page to show.
    VentaTicket t = ventaMuestraPdf(QStringLiteral("COTIZACION"), QStringLiteral("CONTADO"), 34);
    // The notes field carries two things in one string: the free text first, then
    // marcaPieCotizacion() and the footer options as JSON. The adjacent raw literals join into a
    // single JSON object, so a cut between them must not drop a comma or a brace.
    t.notas = QStringLiteral("Precios sujetos a existencia\n") + marcaPieCotizacion() +
              QStringLiteral(R"({"factura":"Se factura al confirmar","advertencia":"Vigencia 5 días",)"
                             R"("lineasAzules":["Garantía de 30 días"],"datosBancarios":{"incluir":true,)"
                             R"("tipo":"normal","banco":"Banco del Norte","clabe":"012345678901234567"}})");
    const PdfCotizacionService servicio;
    return esperarPdfVentas([&servicio, t] { return servicio.generarPdfBytes(t, false); });
}

QByteArray cartaMuestraPdf() {
    const VentaTicket t = ventaMuestraPdf(QStringLiteral("VENTA"), QStringLiteral("CREDITO"), 6);
    const PdfCompraCreditoCartaService servicio;
    return esperarPdfVentas([&servicio, t] { return servicio.generarPdfBytes(t); });
}

QByteArray comprobanteMuestraPdf() {
    // The sale has to be CREDITO: with another forma the abonos list is empty and first() has no
    // element to return. The 2400.0 passed below is its own sample figure and is not derived from
    // this sale's saldoPendiente.
    const VentaTicket t = ventaMuestraPdf(QStringLiteral("VENTA"), QStringLiteral("CREDITO"), 3);
    PdfTicketService servicio;
    return esperarPdfVentas(
        [&servicio, t] { return servicio.generarPdfComprobanteAbonoBytes(t, t.abonos.first(), 2400.0); });
}

// Fills a cash closing whose figures agree with each other, although each is typed by hand: 12450
// contado + 1800 abonos = 14250 cobrado, less 14000 entregado = 250 reserva; 12450 + 3200 credit =
// 15650 totalImporte; 1200 - 42 = 1158 net from the terminal. Altering one means altering those
// that follow from it.
QByteArray corteMuestraPdf() {
    CorteCaja c;
    c.folio = 12;
    c.fecha = QStringLiteral("2025-03-05");
    // Half past midnight UTC on the 6th is still the 5th further west, for example 18:30 at UTC-6.
    // The closing therefore matches its fecha only once the time is converted to such a zone.
    c.cerradoEn = QStringLiteral("2025-03-06T00:30:00Z");
    c.nombreUsuarioCierre = QStringLiteral(u"Ana López");
    c.documentos = 18;
    c.contado = 12450;
    c.totalCredito = 3200;
    c.abonos = 1800;
    c.cobrado = 14250;
    c.entregado = 14000;
    c.reserva = 250;
    c.ahorroDepositosCaja = 100;
    c.ahorroRetirosCaja = 150;
    c.pendiente = 250;
    c.totalTerminalMp = 1200;
    c.comisionTerminalMp = 42;
    c.netoTerminalMp = 1158;
    c.totalImporte = 15650;
    c.observaciones = QStringLiteral(u"Se dejó fondo de $500 para mañana.");
    CajaUsuarioResumen u1;
    u1.nombre = QStringLiteral(u"Ana López");
    u1.documentos = 11;
    u1.contado = 8000;
    u1.cobrado = 9000;
    // The second user has a login but no nombre, the case where a row lacks a display name. Both
    // users add up to the totals above: 11 + 7 = 18 documents and 8000 + 4450 = 12450 contado.
    CajaUsuarioResumen u2;
    u2.usuario = QStringLiteral("beto");
    u2.documentos = 7;
    u2.contado = 4450;
    c.porUsuario = {u1, u2};
    PdfCorteCajaService servicio;
    return esperarPdfVentas([&servicio, c] { return servicio.generarPdfBytes(c); });
}

class GaleriaPdfVentas : public QWidget {
public:
    // Rasterises one page while constructing, so the PDF bytes need not outlive the call. The page
    // index starts at 0, hence the second page of the quotation is requested as 1. The layout
    // hands both labels to this widget, which deletes them with itself.
    GaleriaPdfVentas(const QString& titulo, const QByteArray& pdf, int pagina, int ancho) {
        auto* capa = new QVBoxLayout(this);
        capa->setContentsMargins(24, 24, 24, 24);
        auto* t = new QLabel(titulo);
        t->setObjectName(QStringLiteral("tituloGaleria"));
        capa->addWidget(t);
        auto* hoja = new QLabel;
        hoja->setObjectName(QStringLiteral("hojaPdf"));
        hoja->setPixmap(QPixmap::fromImage(paginaPdfImpresion(pdf, ancho, pagina)));
        hoja->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The stretch factor gives all spare height to the sheet, and its top alignment keeps the
        // page directly under the title instead of floating in the middle of a tall window.
        capa->addWidget(hoja, 1);
    }
};

} // namespace

// Image widths follow the paper so that both ticket sizes look nearly the same scale: 340 for 80
// mm is 4.25 per millimetre, and 250 for 58 mm is about 4.3.
NUVRA_CAPTURA(pdfTicket80, {"pdf-ticket-80", [] {
                                return new GaleriaPdfVentas(QStringLiteral("Ticket 80 mm"), ticketMuestraPdf(80, false), 0, 340);
                            }, {}, 0, {}, true})
NUVRA_CAPTURA(pdfTicket80Fotos, {"pdf-ticket-80-fotos", [] {
                                     return new GaleriaPdfVentas(QStringLiteral("Ticket 80 mm con fotos"),
                                                                 ticketMuestraPdf(80, true), 0, 340);
                                 }, {}, 0, {}, true})
NUVRA_CAPTURA(pdfTicket58, {"pdf-ticket-58", [] {
                                return new GaleriaPdfVentas(QStringLiteral("Ticket 58 mm"), ticketMuestraPdf(58, false), 0, 250);
                            }, {}, 0, {}, true})
NUVRA_CAPTURA(pdfTicket58Fotos, {"pdf-ticket-58-fotos", [] {
                                     return new GaleriaPdfVentas(QStringLiteral("Ticket 58 mm con fotos"),
                                                                 ticketMuestraPdf(58, true), 0, 250);
                                 }, {}, 0, {}, true})
NUVRA_CAPTURA(pdfCotizacion1, {"pdf-cotizacion-1", [] {
                                   return new GaleriaPdfVentas(QStringLiteral(u"Cotización · página 1"),
                                                               cotizacionMuestraPdf(), 0, 520);
                               }, {}, 760, {}, true})
NUVRA_CAPTURA(pdfCotizacion2, {"pdf-cotizacion-2", [] {
                                   return new GaleriaPdfVentas(QStringLiteral(u"Cotización · página 2"),
                                                               cotizacionMuestraPdf(), 1, 520);
                               }, {}, 760, {}, true})
NUVRA_CAPTURA(pdfCartaCredito, {"pdf-carta-credito", [] {
                                    return new GaleriaPdfVentas(QStringLiteral(u"Compra a crédito"), cartaMuestraPdf(), 0, 520);
                                }, {}, 760, {}, true})
NUVRA_CAPTURA(pdfComprobanteAbono, {"pdf-comprobante-abono", [] {
                                        return new GaleriaPdfVentas(QStringLiteral("Comprobante de abono"),
                                                                    comprobanteMuestraPdf(), 0, 340);
                                    }, {}, 0, {}, true})
NUVRA_CAPTURA(pdfCorteCaja, {"pdf-corte-caja", [] {
                                 return new GaleriaPdfVentas(QStringLiteral("Corte de dinero"), corteMuestraPdf(), 0, 520);
                             }, {}, 760, {}, true})
