/*
 * Builds the blocks printed below a receipt's totals: a boxed notice and the history of movements
 * with its closing summary. The history sorts a copy of the sale's movements by time, turns each
 * one into a short group of blocks and ends with the total, the amount applied and the balance. A
 * movement's sign and its amount are worked out apart, but both rest on esCargoAjusteTicket, so a
 * change to what counts as a charge moves the two together. No state is kept between calls.
 */
#include "core/pdf/piezas_ticket_venta_pdf.h"

#include "core/formato/formato_hora.h"
#include "core/formato/formato_moneda.h"
#include "core/pdf/iva_documento_etiqueta.h"
#include "models/venta_documento.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

const QColor grisHistorialTicket{0x61, 0x61, 0x61};

EstiloTramoPdf estiloTicketPdf(qreal tamano, bool negrita = false, QColor color = Qt::black) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.negrita = negrita;
    e.color = color;
    return e;
}

bool esAjusteTicket(const VentaAbono& m) {
    return m.tipoMovimiento.toUpper() == u"AJUSTE";
}

// Un ajuste que suma a la deuda: monto positivo sin descuento.
bool esCargoAjusteTicket(const VentaAbono& m) {
    // A discount rules out a charge even when montoAbono is positive: an adjustment of 50 without
    // discount prints as +50, while 50 with a discount of 10 prints as -10.
    return esAjusteTicket(m) && m.montoAbono > 0 && m.montoDescuento <= 0;
}

BloquePdf renglonExtremosTicket(const QString& izquierda, const QString& derecha, const EstiloTramoPdf& e) {
    // The flexible spacer takes the leftover width and so pushes the second text to the right
    // edge.
    return filaPdf({textoPdf(izquierda, e), separadorFlexiblePdf(), textoPdf(derecha, e)},
                   {.cruce = CrucePdf::centro, .minima = false});
}

BloquePdf detalleSecundarioTicket(const QString& texto) {
    OpcionesCajaPdf op;
    op.relleno = QMarginsF(4, 1, 0, 0);
    return cajaPdf(textoPdf(texto, estiloTicketPdf(7.5, false, grisHistorialTicket)), op);
}

QList<BloquePdf> grupoMovimientoTicket(const VentaAbono& m) {
    // The parts are joined at the end, so an optional one that is left out leaves no stray
    // separator behind.
    QStringList partes{QStringLiteral("#") + QString::number(m.idVentaAbono) + u' ' + m.etiquetaTipo()};
    // An adjustment never shows a payment method, even if the field is filled in.
    if (!esAjusteTicket(m) && !m.metodoPago.trimmed().isEmpty()) partes << m.metodoPago.trimmed();
    if (const auto terminal = textoPagoTerminalTicket(m.folioPagoTerminal, m.last4Terminal)) partes << *terminal;
    const QString fecha = PiezasTicketVentaPdf::formatoFechaHoraTicket(m.fechaAbono);
    if (!fecha.isEmpty()) partes << fecha;
    // Whatever is not "S" or "s", an empty value included, is tagged as active. The strike-through
    // of the amount asks estaActivo() instead of this field.
    partes << (m.eliminado.toUpper() == u"S" ? QStringLiteral("[ANULADO]") : QStringLiteral("[ACTIVO]"));

    const double monto = PiezasTicketVentaPdf::montoMovimientoParaHistorial(m);
    EstiloTramoPdf estiloMonto = estiloTicketPdf(8, true);
    estiloMonto.tachado = !m.estaActivo();
    // The sign is written by hand and the amount goes through abs, so a negative amount does not
    // end up with two signs.
    const QString signo = esCargoAjusteTicket(m) ? QStringLiteral("+") : QStringLiteral("-");

    QList<BloquePdf> r{espacioVerticalPdf(3),
                       filaPdf({flexiblePdf(textoPdf(partes.join(QStringLiteral(u" · ")), estiloTicketPdf(8))),
                                textoPdf(signo + formatoMoneda(std::abs(monto)), estiloMonto)},
                               {.cruce = CrucePdf::inicio, .minima = false})};
    if (esAjusteTicket(m) && !m.motivoAjuste.trimmed().isEmpty())
        r << detalleSecundarioTicket(QStringLiteral("Motivo: ") + m.motivoAjuste.trimmed());
    if (!m.nota.trimmed().isEmpty()) r << detalleSecundarioTicket(QStringLiteral("Nota: ") + m.nota.trimmed());
    return r;
}

} // namespace

QList<BloquePdf> PiezasTicketVentaPdf::avisoFacturaParcialTicket(const VentaTicket& t) {
    // The namespace has to be spelled out: inside this method the bare name would find the member
    // itself, which takes a whole ticket, and the call would not compile.
    const QString aviso = nuvra::avisoFacturaParcialTicket(t.folioFactura, t.ivaMonto, t.ivaPorcentaje, t.subtotal,
                                                           t.total);
    if (aviso.isEmpty()) return {};
    OpcionesCajaPdf op;
    op.ancho = infinitoPdf;
    op.bordes = BordesPdf::todos(0.8, Qt::black);
    op.radio = 3;
    op.relleno = rellenoPdf(5);
    return {espacioVerticalPdf(6), cajaPdf(textoPdf(QStringLiteral("NOTA: ") + aviso, estiloTicketPdf(8.5)), op)};
}

QList<BloquePdf> PiezasTicketVentaPdf::historialMovimientosTicket(const VentaTicket& t) {
    QList<VentaAbono> movimientos = t.abonos;
    auto instante = [](const VentaAbono& m) { return m.fechaAbono ? m.fechaAbono->toMSecsSinceEpoch() : qint64(0); };
    // The stable sort keeps the ticket's own order for movements with the same instant, and for
    // all those without a date.
    std::stable_sort(movimientos.begin(), movimientos.end(),
                     [&](const VentaAbono& a, const VentaAbono& b) { return instante(a) < instante(b); });
    // A credit sale gets the section even without movements, so its balance is still printed.
    if (movimientos.isEmpty() && t.formaPago.trimmed().toUpper() != u"CREDITO") return {};

    // With a total of 500 and a balance of 350, 150 has been applied. If charges raise the balance
    // to 550 the result is -50, which the summary passes on with its sign.
    const double aplicado = t.total - t.saldoPendiente;
    // Less than a cent is taken as rounding residue of the doubles: 0.005 is ignored, 0.01 counts.
    const bool hayAplicado = std::abs(aplicado) > 0.009;
    QList<BloquePdf> r{espacioVerticalPdf(8),
                       textoPdf(QStringLiteral("HISTORIAL DE PAGOS / MOVIMIENTOS"), estiloTicketPdf(9, true)),
                       espacioVerticalPdf(4)};
    if (!movimientos.isEmpty()) {
        for (const auto& m : movimientos)
            r << grupoMovimientoTicket(m);
    } else {
        r << textoPdf(QStringLiteral("Sin movimientos registrados"), estiloTicketPdf(8, false, grisHistorialTicket));
        // The totals say something was applied but no movement explains it, so the difference is
        // stated without its sign.
        if (hayAplicado) {
            OpcionesCajaPdf op;
            op.relleno = QMarginsF(0, 2, 0, 0);
            r << cajaPdf(textoPdf(QStringLiteral("Hay diferencia de saldo sin detalle de movimiento (") +
                                      formatoMoneda(std::abs(aplicado)) + QStringLiteral(")."),
                                  estiloTicketPdf(7.5, false, grisHistorialTicket)),
                         op);
        }
    }
    r << espacioVerticalPdf(4) << reglaPdf(0.6, Qt::black, 16) << espacioVerticalPdf(2);
    r << renglonExtremosTicket(QStringLiteral("Total nota"), formatoMoneda(t.total), estiloTicketPdf(8));
    if (hayAplicado)
        r << renglonExtremosTicket(QStringLiteral("Aplicado (abonos/ajustes)"), formatoMoneda(aplicado),
                                   estiloTicketPdf(8));
    r << renglonExtremosTicket(QStringLiteral("Saldo pendiente"), formatoMoneda(t.saldoPendiente),
                               estiloTicketPdf(9, true));
    return r;
}

// A payment adds its discount: 100 with a discount of 5 gives 105. A charge gives montoAbono, and
// other adjustments give the discount if there is one. Failing that the sum is returned, which may
// be negative: -30 without discount gives -30, and the history prints it as 30 behind a minus
// sign.
double PiezasTicketVentaPdf::montoMovimientoParaHistorial(const VentaAbono& m) {
    if (!esAjusteTicket(m)) return m.montoAbono + m.montoDescuento;
    if (esCargoAjusteTicket(m)) return m.montoAbono;
    return m.montoDescuento > 0 ? m.montoDescuento : m.montoAbono + m.montoDescuento;
}

QString PiezasTicketVentaPdf::formatoFechaHoraTicket(const std::optional<QDateTime>& fecha) {
    // An invalid date gives the same empty text as a missing one, and the history then leaves the
    // date out.
    if (!fecha || !fecha->isValid()) return {};
    // Converted once, before both halves are written, so the day and the hour belong to the same
    // time zone.
    const QDateTime local = fecha->toLocalTime();
    return local.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + horaAmPmDe(local);
}

} // namespace nuvra
