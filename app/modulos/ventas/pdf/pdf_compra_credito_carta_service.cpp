/*
 * Builds the letter-size PDF of a credit purchase, as bytes in memory or as a temporary file. The
 * byte version waits for the theme and the logo, gathers the company data and fills one section
 * with header, client, items, totals, partial-invoice notice and movement history; the file
 * version awaits those bytes and writes them under a name taken from the folio. The notice and the
 * history return an empty list when there is nothing to print, which adds nothing to the body, not
 * even their spacing.
 */
#include "modulos/ventas/pdf/pdf_compra_credito_carta_service.h"

#include "core/formato/formato_moneda.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/iva_documento_etiqueta.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/pdf/piezas_ticket_venta_pdf.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "marco/http/peticion_http.h"
#include "models/venta_documento.h"
#include "modulos/ventas/pdf/tabla_conceptos_carta_pdf.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

// 5 mm in PDF points, at 72 to the inch: 5 * 72 / 25.4 is about 14.17.
constexpr qreal margenCartaCredito = 5 * 72 / 25.4;
const QColor grisCartaCredito{0x61, 0x61, 0x61};

EstiloTramoPdf estiloCartaCredito(qreal tamano, bool negrita = false, QColor color = PaletaCorporativaPdf::cuerpo) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.negrita = negrita;
    e.color = color;
    return e;
}

BloquePdf rellenoCartaCredito(BloquePdf b, QMarginsF m) {
    OpcionesCajaPdf op;
    op.relleno = m;
    return cajaPdf(std::move(b), op);
}

BloquePdf extremosCartaCredito(const QString& izq, const QString& der, const EstiloTramoPdf& e) {
    return filaPdf({textoPdf(izq, e), separadorFlexiblePdf(), textoPdf(der, e)}, {.cruce = CrucePdf::centro, .minima = false});
}

BloquePdf totalesCartaCredito(const VentaTicket& t) {
    QList<FilaTotalCorporativoPdf> filas{{QStringLiteral("SUBTOTAL"), formatoMoneda(t.subtotal)}};
    if (t.ivaPorcentaje > 0 && t.ivaMonto > 0)
        filas << FilaTotalCorporativoPdf{etiquetaIvaDocumento(t.ivaMonto, t.ivaPorcentaje, t.subtotal),
                                         formatoMoneda(t.ivaMonto)};
    if (t.descuentoMonto > 0) filas << FilaTotalCorporativoPdf{QStringLiteral("DESCUENTO"), formatoMoneda(t.descuentoMonto)};
    filas << FilaTotalCorporativoPdf{QStringLiteral("TOTAL"), formatoMoneda(t.total), true};
    if (t.saldoPendiente > 0)
        filas << FilaTotalCorporativoPdf{QStringLiteral("SALDO PENDIENTE"), formatoMoneda(t.saldoPendiente)};
    // Unlike the lines above, this one depends on the kind of sale and not on the amount, so a
    // remaining credit of 0 is printed too.
    if (t.esCompraCredito())
        filas << FilaTotalCorporativoPdf{QStringLiteral("CREDITO RESTANTE"), formatoMoneda(t.creditoRestante)};
    // Two boxes are needed: the inner one fixes the width at 220 points, and the outer one fills
    // the row so that there is room to align it to the right.
    OpcionesCajaPdf ancho;
    ancho.ancho = 220;
    OpcionesCajaPdf derecha;
    derecha.ancho = infinitoPdf;
    derecha.alinear = Qt::AlignRight | Qt::AlignTop;
    return cajaPdf(cajaPdf(bloqueTotalesCorporativoPdf(filas), ancho), derecha);
}

QList<BloquePdf> avisoFacturaParcialCarta(const VentaTicket& t) {
    const QString aviso = avisoFacturaParcialTicket(t.folioFactura, t.ivaMonto, t.ivaPorcentaje, t.subtotal, t.total);
    if (aviso.isEmpty()) return {};
    OpcionesCajaPdf op;
    op.ancho = infinitoPdf;
    op.bordes = BordesPdf::todos(0.8, QColor(0x75, 0x75, 0x75));
    op.radio = 4;
    op.relleno = rellenoPdf(8);
    return {espacioVerticalPdf(10), cajaPdf(textoPdf(QStringLiteral("NOTA: ") + aviso, estiloCartaCredito(9)), op)};
}

QList<BloquePdf> lineaMovimientoCarta(const VentaAbono& m) {
    const bool ajuste = m.tipoMovimiento.toUpper() == u"AJUSTE";
    // An adjustment with montoAbono 50 and montoDescuento 0 prints with "+"; with a discount of
    // 50, or for any other type of movement, the sign is "-".
    const bool cargo = ajuste && m.montoAbono > 0 && m.montoDescuento <= 0;
    // The sign of this amount is dropped below with abs, because the printed sign comes from cargo
    // alone; keeping both could print two.
    const double monto = PiezasTicketVentaPdf::montoMovimientoParaHistorial(m);
    // Un cero nunca sale como "-0".
    const double absoluto = std::abs(monto) < 0.005 ? 0.0 : std::abs(monto);

    QStringList partes{QStringLiteral("#") + QString::number(m.idVentaAbono) + u' ' + m.etiquetaTipo()};
    // Adjustments leave out the payment method; in other movements a blank one is skipped so that
    // no empty piece falls between the separators.
    if (!ajuste && !m.metodoPago.trimmed().isEmpty()) partes << m.metodoPago.trimmed();
    const QString fecha = PiezasTicketVentaPdf::formatoFechaHoraTicket(m.fechaAbono);
    if (!fecha.isEmpty()) partes << fecha;
    partes << (m.estaActivo() ? QStringLiteral("[ACTIVO]") : QStringLiteral("[ANULADO]"));

    EstiloTramoPdf estiloMonto = estiloCartaCredito(8, true);
    // An annulled movement stays in the history, with its amount crossed out.
    estiloMonto.tachado = !m.estaActivo();
    QList<BloquePdf> r{rellenoCartaCredito(
        filaPdf({flexiblePdf(textoPdf(partes.join(QStringLiteral(u" · ")), estiloCartaCredito(8))),
                 textoPdf((cargo ? QStringLiteral("+") : QStringLiteral("-")) + formatoMoneda(absoluto), estiloMonto)},
                {.cruce = CrucePdf::inicio, .minima = false}),
        QMarginsF(0, 0, 0, 2))};
    const EstiloTramoPdf gris = estiloCartaCredito(7.5, false, grisCartaCredito);
    if (ajuste && !m.motivoAjuste.trimmed().isEmpty())
        r << rellenoCartaCredito(textoPdf(QStringLiteral("Motivo: ") + m.motivoAjuste.trimmed(), gris),
                                 QMarginsF(6, 0, 0, 2));
    if (!m.nota.trimmed().isEmpty())
        r << rellenoCartaCredito(textoPdf(QStringLiteral("Nota: ") + m.nota.trimmed(), gris), QMarginsF(6, 0, 0, 4));
    return r;
}

QList<BloquePdf> historialMovimientosCarta(const VentaTicket& t) {
    QList<VentaAbono> movimientos = t.abonos;
    // A movement without a date counts as the epoch, so it sorts before those dated after 1970.
    auto instante = [](const VentaAbono& m) { return m.fechaAbono ? m.fechaAbono->toMSecsSinceEpoch() : qint64(0); };
    // The sort is stable so that movements with the same instant, or with no date, keep the order
    // they had in the ticket.
    std::stable_sort(movimientos.begin(), movimientos.end(),
                     [&](const VentaAbono& a, const VentaAbono& b) { return instante(a) < instante(b); });
    // A credit purchase gets the section even with no movements; any other sale gets it only when
    // there are some.
    if (movimientos.isEmpty() && !t.esCompraCredito()) return {};

    QList<BloquePdf> r{espacioVerticalPdf(14),
                       textoPdf(QStringLiteral("HISTORIAL DE PAGOS / MOVIMIENTOS"),
                                estiloCartaCredito(10, true, PaletaCorporativaPdf::marino)),
                       espacioVerticalPdf(6)};
    if (movimientos.isEmpty())
        r << textoPdf(QStringLiteral("Sin movimientos registrados"), estiloCartaCredito(8, false, grisCartaCredito));
    for (const auto& m : movimientos)
        r << lineaMovimientoCarta(m);
    r << espacioVerticalPdf(6);
    r << extremosCartaCredito(QStringLiteral("Total nota"), formatoMoneda(t.total), estiloCartaCredito(9));
    // Derived from the balance and not by adding up the movements: a total of 1000 with 400
    // pending gives 600 applied.
    const double aplicado = t.total - t.saldoPendiente;
    // A smaller difference is taken as floating-point residue and the line is left out; one real
    // cent passes the 0.009 limit.
    if (std::abs(aplicado) > 0.009)
        r << extremosCartaCredito(QStringLiteral("Aplicado (abonos/ajustes)"), formatoMoneda(aplicado),
                                  estiloCartaCredito(9));
    r << extremosCartaCredito(QStringLiteral("Saldo pendiente"), formatoMoneda(t.saldoPendiente),
                              estiloCartaCredito(10, true));
    return r;
}

} // namespace

QString PdfCompraCreditoCartaService::nombreArchivo(const VentaTicket& t) {
    return QStringLiteral("compra_credito_") + slugArchivoDesdeFolio(t.folio, t.idVenta) + QStringLiteral(".pdf");
}

QCoro::Task<QString> PdfCompraCreditoCartaService::generarPdf(VentaTicket ticket) const {
    auto generacion = generarPdfBytes(ticket);
    const QByteArray bytes = co_await std::move(generacion);
    co_return escribirBytesTemp(bytes, nombreArchivo(ticket));
}

// The ticket comes by value so that it lives in the coroutine frame; a reference could dangle if
// the caller's ticket went away during a suspension.
QCoro::Task<QByteArray> PdfCompraCreditoCartaService::generarPdfBytes(VentaTicket t) const {
    // Taken before the first co_await, since the current cancellation could be a different one
    // after a suspension, and then handed explicitly to the logo load.
    const std::shared_ptr<CancelacionHttp> cancelacion = cancelacionHttpActual();
    const TemaPdf tema = co_await temaPdf();
    auto cargaLogo = conCancelacionHttp(cancelacion, [] { return cargarLogoEmpresaMemoryImage(); });
    const std::optional<QImage> logo = co_await std::move(cargaLogo);
    const DatosEmpresaPdf empresa = DatosEmpresaPdf::desdeSettings();
    const QString cliente = t.nombreCliente.trimmed().isEmpty() ? QStringLiteral("PUBLICO GENERAL")
                                                                : t.nombreCliente.trimmed();
    const QString rotulo = empresa.nombre.toUpper() + QStringLiteral(u"  ·  Compra a crédito ") + t.folio;

    SeccionPdf s;
    // Letter size in points: 612 / 72 is 8.5 inches and 792 / 72 is 11.
    s.formato = QSizeF(612, 792);
    s.margenes = QMarginsF(margenCartaCredito, margenCartaCredito, margenCartaCredito, margenCartaCredito);
    // Page 1 gets an empty block because the body already opens with the full company header. The
    // label is captured by copy, so the function does not depend on this local once the section is
    // moved into the document.
    s.encabezado = [rotulo](const ContextoPaginaPdf& c) {
        return c.pagina == 1 ? BloquePdf() : encabezadoContinuacionCorporativoPdf(rotulo);
    };
    s.pie = [rotulo](const ContextoPaginaPdf& c) { return piePaginaCorporativoPdf(c, rotulo); };

    QStringList detalle;
    if (!t.descripcion.trimmed().isEmpty()) detalle << t.descripcion.trimmed();
    s.cuerpo << encabezadoCorporativoPdf(
                    empresa, t.folio, logo,
                    {{QStringLiteral("Fecha"), formatoFechaDocumentoPdf(t.fechaDocumento)},
                     {QStringLiteral("Forma pago"), t.formaPago},
                     {QStringLiteral("Estado cobro"), t.estadoCobro},
                     {QStringLiteral("Documento"),
                      t.esCompraCredito() ? QStringLiteral("COMPRA A CREDITO") : QStringLiteral("VENTA")}},
                    QStringLiteral("COMPROBANTE"))
             << espacioVerticalPdf(12) << tarjetaSeccionCorporativoPdf(detalle, true, cliente, QStringLiteral("CLIENTE"))
             << espacioVerticalPdf(10);
    s.cuerpo << tablaConceptosCartaPdf(t.items, false);
    s.cuerpo << espacioVerticalPdf(10) << totalesCartaCredito(t);
    s.cuerpo << avisoFacturaParcialCarta(t);
    s.cuerpo << historialMovimientosCarta(t);

    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    co_return documento.generar(QStringLiteral(u"Compra a crédito ") + t.folio, empresa.nombre);
}

} // namespace nuvra
