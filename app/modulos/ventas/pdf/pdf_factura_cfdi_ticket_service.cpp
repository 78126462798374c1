/*
 * Draws a CFDI invoice as a PDF for a receipt roll: a single page as wide as the roll, with its
 * height left to the content. generarPdfBytes first settles the theme and the measures, then fills
 * one list of blocks per part of the invoice, and at the end stacks those lists with a rule
 * between neighbours. The helpers before it turn a value into styled blocks, and most of them
 * leave the caller free of layout details. Nothing is kept between calls: the invoice is received
 * by value and lives in the coroutine until the bytes are returned.
 */
#include "modulos/ventas/pdf/pdf_factura_cfdi_ticket_service.h"

#include "core/formato/formato_moneda.h"
#include "core/impresion/escpos_texto_logo.h"
#include "core/pdf/bloque_pdf.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_rollo_ticket.h"
#include "core/sat/catalogo_cfdi_sat.h"
#include "marco/json/json.h"
#include "modulos/ventas/services/pdf_factura_cfdi_etiquetas.h"

#include <cmath>

namespace nuvra {

namespace {

// Avance de un carácter de la monoespaciada en negrita a 6.5 pt.
constexpr qreal avanceSelloRolloFactura = 3.9;
const QColor grisRolloFactura{0x42, 0x42, 0x42};

// Sizes are in points. The typeface is left at its default; the seals switch on mono themselves
// afterwards.
EstiloTramoPdf estiloRolloFactura(qreal tamano, bool negrita = false, QColor color = Qt::black) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.negrita = negrita;
    e.color = color;
    return e;
}

// The text goes through textoTicketLatin1 before it is measured or drawn, so callers pass it
// unconverted.
BloquePdf centradaRolloFactura(const QString& texto, qreal tamano, bool negrita = false) {
    return textoPdf(textoTicketLatin1(texto), estiloRolloFactura(tamano, negrita), {.alineacion = Qt::AlignHCenter});
}

// "Etiqueta: valor" a 7.5 pt con 1.5 debajo; sin valor, nada.
QList<BloquePdf> renglonRolloFactura(const QString& etiqueta, const QString& valor) {
    // A value of only spaces counts as missing. The empty list returned adds nothing when it is
    // streamed into the caller's list, so neither the label nor its gap remains and callers can
    // pass optional fields without checking them.
    const QString v = valor.trimmed();
    if (v.isEmpty()) return {};
    return {textoTramosPdf({{etiqueta + QStringLiteral(": "), estiloRolloFactura(7.5, true)},
                            {textoTicketLatin1(v), estiloRolloFactura(7.5)}}),
            espacioVerticalPdf(1.5)};
}

// The left block is the flexible one: it takes the width left over by the right block and the 4 pt
// gap, so a long text on the left gives way before the amount does.
BloquePdf extremosRolloFactura(BloquePdf izquierda, BloquePdf derecha, CrucePdf cruce = CrucePdf::centro) {
    return filaPdf({flexiblePdf(std::move(izquierda)), espacioHorizontalPdf(4), std::move(derecha)},
                   {.cruce = cruce, .minima = false});
}

// 2.0 se escribe 2; 1.5, 1.5.
QString cantidadRolloFactura(double q) {
    // The 1e15 limit keeps the cast well inside the range of qint64 and also holds back infinity,
    // which equals its own floor. So 3.0 gives "3", while 0.25 and huge values go to the JSON
    // number format.
    if (q == std::floor(q) && std::fabs(q) < 1e15) return QString::number(qint64(q));
    QString t = json::numeroComoTexto(q);
    return t;
}

} // namespace

QStringList partirEnRenglones(const QString& texto, int caracteres) {
    const QString t = texto.trimmed();
    // Besides covering empty text, this guard protects the loop below, which would never advance
    // with a step of zero.
    if (t.isEmpty() || caracteres < 1) return {};
    QStringList r;
    // The last step may ask for more than is left, and mid then returns just the remainder: 10
    // characters in steps of 4 give pieces of 4, 4 and 2.
    for (qsizetype i = 0; i < t.size(); i += caracteres) r << t.mid(i, caracteres);
    return r;
}

// Blocks are appended in print order, and a part that depends on optional data is skipped or
// shortened rather than printed blank. An invoice without a stamp is still drawn, with a notice
// where the seals would go.
QCoro::Task<QByteArray> PdfFacturaCfdiTicketService::generarPdfBytes(CfdiRepresentacion c, int anchoMm,
                                                                     std::optional<QImage> logo,
                                                                     QString nombreComercial,
                                                                     QString referenciaPago) const {
    const TemaPdf tema = co_await temaTicketSegunAjuste();
    const QMarginsF margenes = margenRolloTicket(anchoMm);
    const QSizeF formato = formatoRolloTicket(anchoMm);
    const qreal ancho = formato.width() - margenes.left() - margenes.right();
    // Rounds down, since one character too many would no longer fit the line: 200 pt / 3.9 = 51.28
    // gives 51. The tiny addition saves a character when an exact multiple, such as 195 / 3.9 =
    // 50, comes out a hair below the whole number.
    const int caracteresSello = int(std::floor(ancho / avanceSelloRolloFactura + 1e-9));

    // One inner list per part of the ticket; the final loop relies on this split to know where the
    // rules go.
    QList<QList<BloquePdf>> bloques;

    // Encabezado.
    QList<BloquePdf> encabezado;
    if (logo) {
        OpcionesCajaPdf caja;
        caja.ancho = infinitoPdf;
        // 18 mm converted to points, about 51. With the unlimited width, the box spans the roll
        // and the logo is centred inside it.
        caja.alto = 18 * 72 / 25.4;
        caja.alinear = Qt::AlignCenter;
        encabezado << cajaPdf(imagenPdf(*logo), caja);
    }
    const QString comercial = nombreComercial.trimmed();
    // The trade name gets its own line only when it differs from the fiscal name, so the same name
    // is not printed twice. Both are compared trimmed, but case counts: "Acme" and "ACME" are both
    // shown.
    if (!comercial.isEmpty() && comercial != c.emisorNombre.trimmed())
        encabezado << centradaRolloFactura(comercial, 10, true);
    encabezado << centradaRolloFactura(c.emisorNombre, 9, true)
               << centradaRolloFactura(QStringLiteral("RFC: ") + c.emisorRfc, 8)
               << centradaRolloFactura(QStringLiteral(u"Régimen: ") + CatalogoCfdiSat::etiquetaRegimen(c.emisorRegimenFiscal), 7)
               << centradaRolloFactura(QStringLiteral(u"Lugar de expedición: ") + c.lugarExpedicion, 7)
               << espacioVerticalPdf(4)
               << centradaRolloFactura((QStringLiteral("FACTURA ") + etiquetaTipoComprobanteCfdi(c.tipoComprobante)).toUpper(),
                                       10, true);
    if (!c.folioCompleto().isEmpty())
        encabezado << centradaRolloFactura(QStringLiteral("Folio ") + folioCfdiVisible(c.folioCompleto()), 9, true);
    bloques << encabezado;

    // Datos del documento.
    QList<BloquePdf> datos;
    // Every row here may vanish if its value is blank, so the number of rows changes from one
    // invoice to another.
    datos << renglonRolloFactura(QStringLiteral("Fecha"), formatoFechaCfdiMexicana(c.fecha));
    if (c.timbre) datos << renglonRolloFactura(QStringLiteral("Folio fiscal"), c.timbre->uuid);
    datos << renglonRolloFactura(QStringLiteral("Receptor"), c.receptorNombre)
          << renglonRolloFactura(QStringLiteral("RFC"), c.receptorRfc)
          << renglonRolloFactura(QStringLiteral("C.P."), c.receptorDomicilioFiscal)
          << renglonRolloFactura(QStringLiteral(u"Régimen"), CatalogoCfdiSat::etiquetaRegimen(c.receptorRegimenFiscal))
          << renglonRolloFactura(QStringLiteral("Uso CFDI"), CatalogoCfdiSat::etiquetaUso(c.usoCfdi))
          << renglonRolloFactura(QStringLiteral("Forma pago"), etiquetaFormaPagoCfdi(c.formaPago))
          << renglonRolloFactura(QStringLiteral(u"Método"), etiquetaMetodoPagoCfdi(c.metodoPago))
          << renglonRolloFactura(QStringLiteral("Moneda"), etiquetaMonedaCfdi(c.moneda))
          << renglonRolloFactura(QStringLiteral("Tipo de cambio"), c.tipoCambio)
          << renglonRolloFactura(QStringLiteral("Referencia"), referenciaPago);
    bloques << datos;

    // Conceptos.
    QList<BloquePdf> conceptos;
    for (const auto& k : c.conceptos) {
        // The detail starts with quantity, unit and unit price: 2.0 of unit H87 begins "2 H87 x ".
        // The amount opposite is the stored importe; it is not multiplied again here.
        const QString detalle = cantidadRolloFactura(k.cantidad) + u' ' + k.claveUnidad + QStringLiteral(" x ") +
                                montoCfdiConMoneda(k.valorUnitario, c.moneda) + QStringLiteral(u" · ") +
                                k.claveProdServ;
        conceptos << textoPdf(k.descripcion, estiloRolloFactura(8))
                  << extremosRolloFactura(textoPdf(detalle, estiloRolloFactura(7, false, grisRolloFactura)),
                                          textoPdf(montoCfdiConMoneda(k.importe, c.moneda), estiloRolloFactura(8, true)),
                                          CrucePdf::inicio)
                  << espacioVerticalPdf(3);
    }
    bloques << conceptos;

    // Pagos de un comprobante de pago: cada pago y los documentos que salda.
    if (!c.pagos.isEmpty()) {
        QList<BloquePdf> pagos;
        for (int n = 0; n < c.pagos.size(); ++n) {
            const CfdiPagoRep& p = c.pagos[n];
            // The gap goes only between payments, so the first one starts right after the rule.
            if (n > 0) pagos << espacioVerticalPdf(4);
            pagos << textoPdf(QStringLiteral("PAGO %1").arg(n + 1), estiloRolloFactura(8, true))
                  << espacioVerticalPdf(1.5)
                  << renglonRolloFactura(QStringLiteral("Fecha pago"), formatoFechaCfdiMexicana(p.fechaPago))
                  << renglonRolloFactura(QStringLiteral("Forma pago"), etiquetaFormaPagoCfdi(p.formaDePagoP))
                  << renglonRolloFactura(QStringLiteral("Moneda"), etiquetaMonedaCfdi(p.monedaP))
                  << renglonRolloFactura(QStringLiteral("Tipo de cambio"), p.tipoCambioP)
                  << renglonRolloFactura(QStringLiteral("Monto"), montoCfdiConMoneda(p.monto, p.monedaP))
                  << renglonRolloFactura(QStringLiteral(u"Operación"), p.numOperacion);
            for (const auto& d : p.documentos) {
                // A related document without its own currency uses that of its payment. With a
                // payment in MXN, a blank document prints its balances in MXN and one marked USD
                // prints them in USD.
                const QString moneda = d.monedaDr.trimmed().isEmpty() ? p.monedaP : d.monedaDr;
                pagos << espacioVerticalPdf(2)
                      << textoPdf(QStringLiteral("Documento relacionado"), estiloRolloFactura(7.5, true))
                      << renglonRolloFactura(QStringLiteral("UUID"), d.idDocumento)
                      << renglonRolloFactura(QStringLiteral("Serie-folio"), serieFolioCfdi(d.serie, d.folio))
                      << renglonRolloFactura(QStringLiteral("Parcialidad"), d.numParcialidad)
                      << renglonRolloFactura(QStringLiteral("Saldo anterior"), montoCfdiConMoneda(d.impSaldoAnt, moneda))
                      << renglonRolloFactura(QStringLiteral("Pagado"), montoCfdiConMoneda(d.impPagado, moneda))
                      << renglonRolloFactura(QStringLiteral("Saldo insoluto"),
                                             montoCfdiConMoneda(d.impSaldoInsoluto, moneda));
            }
        }
        bloques << pagos;
    }

    // Totales.
    auto total = [&c](const QString& etiqueta, double monto, qreal tamano, bool negrita) {
        // The amount is printed with the sign it arrives with, so the caller decides what is shown
        // as a subtraction. The currency is that of the invoice, taken by reference from the
        // coroutine's own copy.
        return extremosRolloFactura(textoPdf(etiqueta, estiloRolloFactura(tamano, negrita)),
                                    textoPdf(montoCfdiConMoneda(monto, c.moneda), estiloRolloFactura(tamano, negrita)));
    };
    QList<BloquePdf> totales{total(QStringLiteral("Subtotal"), c.subTotal, 8, false)};
    // The discount is stored as a positive figure and negated here: 100 prints as -100. At zero
    // there is no row.
    if (c.descuento > 0) totales << total(QStringLiteral("Descuento"), -c.descuento, 8, false);
    // Cada impuesto en su renglón, los retenidos en negativo: el ticket suma su total.
    for (const auto& i : renglonesImpuestosCfdi(c)) totales << total(i.etiqueta, i.monto, 8, false);
    // The total is the one stated in the invoice, not a sum of the rows above.
    totales << total(QStringLiteral("TOTAL"), c.total, 10, true);
    bloques << totales;

    // Timbre.
    QList<BloquePdf> timbre;
    if (!c.timbre) {
        timbre << centradaRolloFactura(QStringLiteral("Sin timbre fiscal"), 8);
    } else {
        const CfdiTimbreRep& t = *c.timbre;
        const QString url = c.urlVerificacionSat();
        // Without a verification address the QR is left out, but the certificates and seals still
        // follow.
        if (!url.isEmpty()) {
            OpcionesCajaPdf centro;
            centro.ancho = infinitoPdf;
            centro.alinear = Qt::AlignHCenter | Qt::AlignTop;
            timbre << cajaPdf(qrPdf(url, ancho * 0.6, Qt::black), centro);
        }
        timbre << espacioVerticalPdf(4) << renglonRolloFactura(QStringLiteral("Certificado emisor"), c.noCertificado)
               << renglonRolloFactura(QStringLiteral("Certificado SAT"), t.noCertificadoSat)
               << renglonRolloFactura(QStringLiteral("Fecha timbrado"), formatoFechaCfdiMexicana(t.fechaTimbrado))
               << renglonRolloFactura(QStringLiteral("RFC PAC"), t.rfcProvCertif);
        EstiloTramoPdf mono = estiloRolloFactura(6.5, true);
        // The characters per line were worked out for a monospaced bold font at 6.5 pt; changing
        // this style requires changing avanceSelloRolloFactura too.
        mono.mono = true;
        const QList<std::pair<QString, QString>> sellos{
            {QStringLiteral("Sello digital del CFDI"), t.selloCfd},
            {QStringLiteral("Sello del SAT"), t.selloSat},
            {QStringLiteral(u"Cadena original del complemento de certificación digital del SAT"),
             t.cadenaOriginalComplemento()}};
        for (const auto& [titulo, valor] : sellos) {
            timbre << espacioVerticalPdf(3) << textoPdf(titulo, estiloRolloFactura(6.5, true));
            // Seals are long runs without spaces to wrap at, so they are cut beforehand into
            // pieces that fit. An empty value leaves its title alone.
            for (const auto& renglon : partirEnRenglones(valor, caracteresSello)) timbre << textoPdf(renglon, mono);
        }
        timbre << espacioVerticalPdf(4)
               << centradaRolloFactura(QStringLiteral(u"Este documento es una representación impresa de un CFDI"), 6.5);
    }
    bloques << timbre;

    SeccionPdf s;
    s.formato = formato;
    s.margenes = margenes;
    // Lets the page grow with the content, so the invoice is not split over several pages.
    s.altoIlimitado = true;
    for (int i = 0; i < bloques.size(); ++i) {
        // Rules go before every part except the first: five parts give four rules, and six, when
        // there are payments, give five.
        if (i > 0)
            s.cuerpo << espacioVerticalPdf(4) << reglaPdf(0.5, QColor(0x75, 0x75, 0x75), 1) << espacioVerticalPdf(4);
        s.cuerpo << columnaPdf(bloques[i], {.cruce = CrucePdf::estirar});
    }
    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    co_return documento.generar(QStringLiteral("Factura ") + c.folioCompleto(), c.emisorNombre);
}

} // namespace nuvra
