// El comprobante de un abono, liquidación o ajuste: una página de rollo de 80 mm.

#include "core/formato/formato_hora.h"
#include "core/formato/formato_moneda.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_rollo_ticket.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/ui/control_dialogo_progreso.h"
#include "models/venta_documento.h"
#include "modulos/ventas/pdf/pdf_ticket_service.h"

namespace nuvra {

namespace {

// Gray for the secondary texts: the dates in the history, the line for an empty history and the
// closing thanks.
const QColor grisComprobanteAbono{0x61, 0x61, 0x61};

EstiloTramoPdf estiloComprobanteAbono(qreal tamano, bool negrita = false, QColor color = Qt::black) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.negrita = negrita;
    e.color = color;
    return e;
}

// The comparison is exact, capitals included. A type written any other way takes the payment path,
// with cash, method and total rows instead of a signed amount and a reason.
bool esAjusteComprobante(const VentaAbono& m) {
    return m.tipoMovimiento == u"AJUSTE";
}

// A charge is an adjustment whose amount comes in montoAbono with no discount: 50 and 0 is a
// charge of 50, while 0 and 30 is a credit of 30. The sign, the amount shown and the accumulated
// total all lean on this test, so changing it moves the three together.
bool esCargoComprobante(const VentaAbono& m) {
    return esAjusteComprobante(m) && m.montoAbono > 0 && m.montoDescuento <= 0;
}

// An adjustment shows the one field that carries its amount; other movements show cash plus
// discount, so 100 and 10 give 110. The result carries no sign.
double montoMostradoComprobante(const VentaAbono& m) {
    if (!esAjusteComprobante(m)) return m.montoAbono + m.montoDescuento;
    return esCargoComprobante(m) ? m.montoAbono : m.montoDescuento;
}

// Meant for adjustments: both callers check the type first, since a plain payment would come out
// with a minus. A charge of 50 is formatted as 50 with "+" in front, a credit of 30 with "-".
QString montoConSignoComprobante(const VentaAbono& m) {
    return (esCargoComprobante(m) ? QStringLiteral("+") : QStringLiteral("-")) + formatoMoneda(montoMostradoComprobante(m));
}

// A missing or invalid date gives a placeholder, so the row is still printed. The conversion to
// local time comes before both parts are formatted; otherwise the day and the hour could belong to
// different time zones near midnight.
QString fechaComprobanteAbono(const std::optional<QDateTime>& fecha) {
    if (!fecha || !fecha->isValid()) return QStringLiteral("--/--/---- --:--");
    const QDateTime local = fecha->toLocalTime();
    return local.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + horaAmPmDe(local);
}

// An id below 1 is not printed, which leaves the type alone. With id 7 and type ABONO the text is
// "#7 · ABONO".
QString movimientoComprobante(const VentaAbono& m) {
    if (m.idVentaAbono < 1) return m.tipoMovimiento;
    return QStringLiteral("#") + QString::number(m.idVentaAbono) + QStringLiteral(u" · ") + m.tipoMovimiento;
}

// The label has a fixed width of 88 so that the values of consecutive rows start at the same
// place, and a long value wraps beside it. The colon is added here; callers pass the label without
// it.
BloquePdf filaDatoComprobante(const QString& etiqueta, const QString& valor, bool negrita = false) {
    OpcionesCajaPdf caja;
    caja.ancho = 88;
    OpcionesCajaPdf abajo;
    abajo.relleno = QMarginsF(0, 0, 0, 3);
    return cajaPdf(filaPdf({cajaPdf(textoPdf(etiqueta + u':', estiloComprobanteAbono(8, true)), caja),
                            flexiblePdf(textoPdf(valor, estiloComprobanteAbono(8, negrita)))},
                           {.cruce = CrucePdf::inicio, .minima = false}),
                   abajo);
}

BloquePdf centradoComprobante(const QString& texto, const EstiloTramoPdf& e) {
    return textoPdf(texto, e, {.alineacion = Qt::AlignHCenter});
}

// Takes 24 of height in all: a gap of 4, the 16 band with the line in it, and another gap of 4. It
// returns a list so that the caller appends the three blocks at once.
QList<BloquePdf> reglaComprobante() {
    return {espacioVerticalPdf(4), reglaPdf(0.8, Qt::black, 16), espacioVerticalPdf(4)};
}

// One row of the history: number and type on the left, amount over date on the right. Only
// adjustments carry a sign, because they can go either way; payments print the bare sum of cash
// and discount.
BloquePdf historialComprobante(const VentaAbono& m) {
    QString izquierda = QString(m.idVentaAbono < 1 ? QString() : QStringLiteral("#") + QString::number(m.idVentaAbono) + u' ') +
                        m.tipoMovimiento;
    // The reason goes on a second line of the same text, indented by three spaces, and a blank one
    // adds no line.
    if (esAjusteComprobante(m) && !m.motivoAjuste.trimmed().isEmpty())
        izquierda += QStringLiteral("\n   ") + m.motivoAjuste.trimmed();
    const QString monto = esAjusteComprobante(m) ? montoConSignoComprobante(m) : formatoMoneda(m.montoAbono + m.montoDescuento);
    const BloquePdf derecha =
        columnaPdf({textoPdf(monto, estiloComprobanteAbono(7.5, true), {.alineacion = Qt::AlignRight}),
                    textoPdf(fechaComprobanteAbono(m.fechaAbono), estiloComprobanteAbono(6.5, false, grisComprobanteAbono),
                             {.alineacion = Qt::AlignRight})},
                   {.cruce = CrucePdf::fin});
    OpcionesCajaPdf abajo;
    abajo.relleno = QMarginsF(0, 0, 0, 4);
    return cajaPdf(filaPdf({flexiblePdf(textoPdf(izquierda, estiloComprobanteAbono(7.5))), derecha},
                           {.cruce = CrucePdf::inicio, .minima = false}),
                   abajo);
}

// The flag affects the label only; the amount is bold in any case. The flexible separator takes up
// the free width and pushes the amount to the right edge.
BloquePdf totalComprobante(const QString& etiqueta, double monto, bool etiquetaNegrita) {
    OpcionesCajaPdf abajo;
    abajo.relleno = QMarginsF(0, 0, 0, 3);
    return cajaPdf(filaPdf({textoPdf(etiqueta, estiloComprobanteAbono(8.5, etiquetaNegrita)), separadorFlexiblePdf(),
                            textoPdf(formatoMoneda(monto), estiloComprobanteAbono(8.5, true))},
                           {.cruce = CrucePdf::centro, .minima = false}),
                   abajo);
}

} // namespace

// The movement id keeps the receipts of two movements of the same sale from sharing a name. The
// sale id goes along with the folio to the function that makes the folio usable in a file name.
QString PdfTicketService::nombreArchivoComprobanteAbono(const VentaTicket& ticket, const VentaAbono& movimiento) {
    return QStringLiteral("abono_") + slugArchivoDesdeFolio(ticket.folio, ticket.idVenta) + u'_' +
           QString::number(movimiento.idVentaAbono) + QStringLiteral(".pdf");
}

// Works out the totals, waits for logo and theme, then builds the list of blocks from top to
// bottom and renders it. The ticket and the movement come by value because the coroutine suspends
// midway and still reads them afterwards. Without deudaTotalCliente the customer debt row is left
// out.
QCoro::Task<QByteArray> PdfTicketService::generarPdfComprobanteAbonoBytes(VentaTicket t, VentaAbono m,
                                                                          std::optional<double> deudaTotalCliente) {
    // Lo aplicado de los movimientos activos. Un ajuste que es cargo sube la deuda: resta.
    double acumulado = 0;
    // Annulled movements stay out of both the history and the sum. The movement of the receipt
    // itself is not filtered: it can be annulled and still print, with its state in the "Estado"
    // row.
    QList<VentaAbono> activos;
    for (const auto& a : t.abonos) {
        if (!a.estaActivo()) continue;
        activos << a;
        // A payment of 100 with a discount of 10 adds 110; a later charge of 50 leaves 60.
        acumulado += esCargoComprobante(a) ? -a.montoAbono : a.montoAbono + a.montoDescuento;
    }
    // The payment title is also the fallback for a type that is neither of the two checked below.
    QString titulo = QStringLiteral("COMPROBANTE DE ABONO");
    if (m.tipoMovimiento == u"LIQUIDACION") titulo = QStringLiteral("COMPROBANTE DE LIQUIDACION");
    else if (esAjusteComprobante(m)) titulo = QStringLiteral("COMPROBANTE DE AJUSTE");

    const std::optional<QImage> logo = co_await cargarLogoEmpresaMemoryImage();
    const DatosEmpresaPdf empresa = DatosEmpresaPdf::desdeSettings();
    const TemaPdf tema = co_await temaTicketSegunAjuste();

    QList<BloquePdf> cuerpo;
    // Without a usable logo neither the box nor its gap is added, and the heading starts with the
    // company name.
    if (logo && !logo->isNull()) {
        OpcionesCajaPdf caja;
        caja.ancho = 192.75590551181105;
        caja.alto = 62.36220472440945;
        OpcionesCajaPdf centro;
        centro.alinear = Qt::AlignHCenter;
        cuerpo << cajaPdf(cajaPdf(imagenPdf(*logo), caja), centro) << espacioVerticalPdf(4);
    }
    // The substitute name is for the printed heading only; the call to generar at the end receives
    // the name as configured, even if empty.
    const QString nombre = empresa.nombre.trimmed().isEmpty() ? QStringLiteral("Empresa") : empresa.nombre.trimmed();
    cuerpo << centradoComprobante(nombre.toUpper(), estiloComprobanteAbono(10, true));
    if (!empresa.telefono.isEmpty())
        cuerpo << centradoComprobante(QStringLiteral("Tel: ") + empresa.telefono, estiloComprobanteAbono(8));
    if (!empresa.direccion.isEmpty()) cuerpo << centradoComprobante(empresa.direccion, estiloComprobanteAbono(8));
    cuerpo << espacioVerticalPdf(8);
    cuerpo << centradoComprobante(titulo, estiloComprobanteAbono(12, true)) << espacioVerticalPdf(8);

    cuerpo << filaDatoComprobante(QStringLiteral("Folio venta"), t.folio)
           << filaDatoComprobante(QStringLiteral("Cliente"), t.nombreCliente.trimmed().isEmpty()
                                                                 ? QStringLiteral("PUBLICO GENERAL")
                                                                 : t.nombreCliente.trimmed())
           << filaDatoComprobante(QStringLiteral("Movimiento"), movimientoComprobante(m));
    // An adjustment has no cash, method or card to show, so it prints its signed amount and its
    // reason. The other types print the breakdown of the payment.
    if (esAjusteComprobante(m)) {
        cuerpo << filaDatoComprobante(QStringLiteral("Ajuste"), montoConSignoComprobante(m), true);
        if (!m.motivoAjuste.trimmed().isEmpty())
            cuerpo << filaDatoComprobante(QStringLiteral("Motivo"), m.motivoAjuste.trimmed());
    } else {
        cuerpo << filaDatoComprobante(QStringLiteral("Efectivo"), formatoMoneda(m.montoAbono));
        // Without a discount the row is omitted and the total applied equals the cash.
        if (m.montoDescuento > 0) cuerpo << filaDatoComprobante(QStringLiteral("Descuento"), formatoMoneda(m.montoDescuento));
        cuerpo << filaDatoComprobante(QStringLiteral("Total aplicado"), formatoMoneda(m.montoAbono + m.montoDescuento), true)
               << filaDatoComprobante(QStringLiteral(u"Método"), m.metodoPago);
        // The optional is tested before it is read, and a text of only spaces counts as absent.
        // The card row below follows the same rule.
        if (m.folioPagoTerminal && !m.folioPagoTerminal->trimmed().isEmpty())
            cuerpo << filaDatoComprobante(QStringLiteral("Folio MP"), m.folioPagoTerminal->trimmed());
        if (m.last4Terminal && !m.last4Terminal->trimmed().isEmpty())
            cuerpo << filaDatoComprobante(QStringLiteral("Tarjeta"), QStringLiteral("****") + m.last4Terminal->trimmed());
    }
    cuerpo << filaDatoComprobante(QStringLiteral("Estado"), m.estaActivo() ? QStringLiteral("ACTIVO") : QStringLiteral("ANULADO"))
           << filaDatoComprobante(QStringLiteral("Fecha"), fechaComprobanteAbono(m.fechaAbono));
    if (!m.nota.trimmed().isEmpty()) cuerpo << filaDatoComprobante(QStringLiteral("Nota"), m.nota.trimmed());

    cuerpo << espacioVerticalPdf(2) << reglaComprobante();
    cuerpo << textoPdf(QStringLiteral("HISTORIAL DE MOVIMIENTOS"), estiloComprobanteAbono(8, true)) << espacioVerticalPdf(4);
    if (activos.isEmpty())
        cuerpo << textoPdf(QStringLiteral("Sin movimientos activos"), estiloComprobanteAbono(8, false, grisComprobanteAbono));
    for (const auto& a : activos)
        cuerpo << historialComprobante(a);
    cuerpo << reglaComprobante();
    // The accumulated figure is computed here from the active movements, while the pending balance
    // is printed as the ticket brings it; neither is derived from the other.
    cuerpo << totalComprobante(QStringLiteral("Acumulado aplicado"), acumulado, false)
           << totalComprobante(QStringLiteral("Saldo pendiente nota"), t.saldoPendiente, true);
    if (deudaTotalCliente) cuerpo << totalComprobante(QStringLiteral("Deuda total cliente"), *deudaTotalCliente, true);
    cuerpo << espacioVerticalPdf(10)
           << centradoComprobante(QStringLiteral("Gracias por su pago"),
                                  estiloComprobanteAbono(8, true, grisComprobanteAbono));

    // The height is unlimited so that the page grows with the history instead of being cut into
    // sheets.
    SeccionPdf s;
    s.formato = formatoRolloTicket(80);
    s.margenes = QMarginsF(8, 10, 8, 12);
    s.altoIlimitado = true;
    s.cuerpo = cuerpo;
    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    co_return documento.generar(titulo + u' ' + t.folio, empresa.nombre);
}

// The ticket and the movement are passed as copies, not moved, because the file name is built from
// them after the wait.
QCoro::Task<QString> PdfTicketService::generarPdfComprobanteAbono(VentaTicket ticket, VentaAbono movimiento,
                                                                  std::optional<double> deudaTotalCliente) {
    auto generacion = generarPdfComprobanteAbonoBytes(ticket, movimiento, deudaTotalCliente);
    const QByteArray bytes = co_await std::move(generacion);
    co_return escribirBytesTemp(bytes, nombreArchivoComprobanteAbono(ticket, movimiento));
}

QCoro::Task<> PdfTicketService::generarYAbrirPdfComprobanteAbono(VentaTicket ticket, VentaAbono movimiento,
                                                                 std::optional<double> deudaTotalCliente) {
    // La capa de progreso llama a la corrutina miembro, ligada al servicio.
    auto tarea = [this, ticket, movimiento, deudaTotalCliente] {
        // The lambda is not a coroutine itself: it hands copies of its captures to the member,
        // whose parameters are by value and live in its own frame.
        return escribirYAbrirComprobanteAbono_(ticket, movimiento, deudaTotalCliente);
    };
    auto conOverlay = conOverlayCargaSimple(tarea, QStringLiteral(u"Generando comprobante…"));
    co_await std::move(conOverlay);
}

// Opening starts only once the file is written; if generating or writing throws, the viewer is not
// called. Both steps belong to the task run under the progress layer.
QCoro::Task<> PdfTicketService::escribirYAbrirComprobanteAbono_(VentaTicket ticket, VentaAbono movimiento,
                                                                std::optional<double> deudaTotalCliente) {
    auto generacion = generarPdfComprobanteAbono(ticket, movimiento, deudaTotalCliente);
    const QString archivo = co_await std::move(generacion);
    auto apertura = abrirPdf(archivo);
    co_await std::move(apertura);
}

} // namespace nuvra
