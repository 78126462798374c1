/*
 * Draws the printed representation of a CFDI invoice on Letter pages, either stamped or as a
 * preview. generarPdfBytesDesdeXml parses the XML in the background and passes the result to
 * generarPdfBytes, which loads the logo, completes the issuer's contact data from the settings and
 * gathers all of it in one DatosFacturaPdf. The builders in the anonymous namespace read that
 * structure and return blocks, which go into a single section in reading order: header, parties,
 * concepts, payments, totals, stamp and legend. Optional parts come back empty and take up no
 * room.
 */
#include "modulos/ventas/pdf/pdf_factura_cfdi_service.h"

#include "config/api_config.h"
#include "core/formato/formato_decimal.h"
#include "core/formato/formato_moneda.h"
#include "core/pdf/bloque_pdf.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/log_factura_pdf.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/sat/catalogo_cfdi_sat.h"
#include "core/settings/app_settings_service.h"
#include "marco/registro.h"
#include "modulos/ventas/services/cfdi_xml_parser.h"
#include "modulos/ventas/services/pdf_factura_cfdi_etiquetas.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace nuvra {

namespace {

using Paleta = PaletaCorporativaPdf;
const QColor grisLeyendaFactura{0x61, 0x61, 0x61};
const QColor franjaFactura{0xF3, 0xF5, 0xF8};

EstiloTramoPdf estiloFactura(qreal tamano, bool negrita = false, QColor color = Paleta::cuerpo, qreal espaciado = 0) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.negrita = negrita;
    e.color = color;
    e.espaciado = espaciado;
    return e;
}

BloquePdf textoFactura(const QString& t, qreal tamano, bool negrita = false, QColor color = Paleta::cuerpo,
                       qreal espaciado = 0, Qt::Alignment alinear = Qt::AlignLeft) {
    return textoPdf(t, estiloFactura(tamano, negrita, color, espaciado), {.alineacion = alinear});
}

// Without a background or a width the box adds just its padding, so the same helper serves for
// coloured bars, fixed columns and plain margins.
BloquePdf cajaFactura(BloquePdf hijo, QMarginsF relleno, std::optional<QColor> fondo = std::nullopt,
                      std::optional<qreal> ancho = std::nullopt) {
    OpcionesCajaPdf op;
    op.relleno = relleno;
    op.fondo = fondo;
    op.ancho = ancho;
    return cajaPdf(std::move(hijo), op);
}

BloquePdf columnaFactura(const QList<BloquePdf>& hijos) {
    return columnaPdf(hijos, {.cruce = CrucePdf::estirar});
}

// Un texto con un hueco debajo.
QList<BloquePdf> conHuecoFactura(BloquePdf b, qreal hueco) {
    return {std::move(b), espacioVerticalPdf(hueco)};
}

// The left block is flexible and takes the width left over, which pushes the right one, at its
// natural size, against the edge.
BloquePdf extremosFactura(BloquePdf izquierda, BloquePdf derecha) {
    return filaPdf({flexiblePdf(std::move(izquierda)), std::move(derecha)}, {.cruce = CrucePdf::centro, .minima = false});
}

// Las etiquetas del catálogo con guiones simples: «601 - General de Ley Personas Morales».
QString asciiSatFactura(QString t) {
    t.replace(QChar(0x2014), u'-').replace(QChar(0x2013), u'-');
    return t;
}

// Cantidad con dos decimales, sin miles: 3 da "3.00".
QString cantidadFactura(double q) {
    // Rounds the magnitude and puts the sign back, so both signs round alike: 2.5 gives "2.50" and
    // -2.5 gives "-2.50".
    const QString t = textoFijoRedondeado(std::fabs(q), 2);
    return q < 0 ? QStringLiteral("-") + t : t;
}

// All that the builders need, already resolved: they ask neither the settings nor the network, and
// a missing datum is an empty string. It owns its copies and lives in the frame of
// generarPdfBytes.
struct DatosFacturaPdf {
    CfdiRepresentacion cfdi;
    bool previa = false;
    QString referencia;
    QString direccion, email, telefono, web;
    QString nombreMostrar, nombreFiscal;
    std::optional<QImage> logo;
};

// Two parts side by side: the issuer with its logo, which takes the free width, and the fiscal
// box, with a fixed one.
BloquePdf encabezadoFactura(const DatosFacturaPdf& d) {
    const CfdiRepresentacion& c = d.cfdi;
    QList<BloquePdf> col;
    // The large name is the commercial one, and the legal name has its own line below, because the
    // two may differ. The orange bar sits inside a row since the column stretches its children and
    // would otherwise widen it beyond its 32 points.
    col << textoFactura(d.nombreMostrar.isEmpty() ? QStringLiteral("Emisor") : d.nombreMostrar.toUpper(), 13, true,
                        Paleta::marino, 0.2)
        << espacioVerticalPdf(2) << filaPdf({cajaFactura(espacioPdf(32, 2), {}, Paleta::naranja)})
        << espacioVerticalPdf(3)
        << textoFactura(QStringLiteral(u"Razón social (CFDI): ") + d.nombreFiscal, 7.2, true)
        << textoFactura(QStringLiteral("RFC: ") + c.emisorRfc, 8, true, Paleta::marino);
    if (!d.direccion.isEmpty()) col << textoFactura(d.direccion, 7);
    // Phone and e-mail share a line; joining a list puts the separator in only when both exist.
    if (!d.telefono.isEmpty() || !d.email.isEmpty()) {
        QStringList partes;
        if (!d.telefono.isEmpty()) partes << QStringLiteral("Tel. ") + d.telefono;
        if (!d.email.isEmpty()) partes << d.email;
        col << textoFactura(partes.join(QStringLiteral(u"  ·  ")), 7);
    }
    if (!d.web.isEmpty()) col << textoFactura(d.web, 7);

    QList<BloquePdf> fila;
    // Without a logo neither the box nor its gap is added, and the text starts at the left edge.
    if (d.logo) {
        OpcionesCajaPdf caja;
        caja.ancho = 56;
        caja.alto = 56;
        caja.alinear = Qt::AlignCenter;
        fila << cajaPdf(imagenPdf(*d.logo, {.ancho = 56, .alto = 56}), caja) << espacioHorizontalPdf(8);
    }
    fila << flexiblePdf(columnaFactura(col));
    const BloquePdf izquierda = cajaFactura(filaPdf(fila, {.cruce = CrucePdf::inicio, .minima = false}), rellenoPdf(8));

    // La caja de identificación fiscal.
    auto lineasFolio = [](const QStringList& lineas) {
        QList<BloquePdf> r;
        for (const auto& l : lineas) r << conHuecoFactura(textoFactura(l, 5.8), 1.5);
        return r;
    };
    // A CFDI without a stamp sends empty strings for these data, so the optional is not
    // dereferenced when it holds nothing.
    const QStringList certificacion =
        lineasCertificacionSatPdf(c.timbre ? formatoFechaCfdiMexicana(c.timbre->fechaTimbrado) : QString(),
                                  c.timbre ? c.timbre->noCertificadoSat : QString(),
                                  c.timbre ? c.timbre->rfcProvCertif : QString(), c.version);
    QList<BloquePdf> colCert;
    // The title depends on there being lines under it.
    if (!certificacion.isEmpty())
        colCert << conHuecoFactura(textoFactura(QStringLiteral(u"CERTIFICACIÓN SAT"), 6, true, Paleta::marino, 0.4), 2);
    colCert << lineasFolio(certificacion);
    const BloquePdf barraFolio = cajaFactura(
        extremosFactura(textoFactura(QStringLiteral("FOLIO"), 7, true, Paleta::blanco, 1.0),
                        textoFactura(folioCfdiVisible(c.folioCompleto()), 12, true, Paleta::blanco)),
        rellenoPdf(6, 5), Paleta::marino);
    // The folio lines have 96 fixed points and the certification gets the rest: 216 of the box,
    // less 8 of padding, 96 and the gap of 2, leaves about 110.
    const BloquePdf detalle = cajaFactura(
        filaPdf({cajaFactura(columnaFactura(lineasFolio(lineasFolioComprobantePdf(
                                 c.lugarExpedicion, formatoFechaCfdiMexicana(c.fecha),
                                 etiquetaTipoComprobanteCfdi(c.tipoComprobante)))),
                             {}, std::nullopt, 96),
                 espacioHorizontalPdf(2), flexiblePdf(columnaFactura(colCert))},
                {.cruce = CrucePdf::inicio, .minima = false}),
        rellenoPdf(4));
    OpcionesCajaPdf cajaFiscal;
    // A fixed width, so a long issuer name wraps within its own part and does not squeeze the
    // fiscal data. Of the 555 usable points, about 333 are left for the issuer after the gap of 6.
    cajaFiscal.ancho = 216;
    cajaFiscal.bordes = BordesPdf::todos(0.5, Paleta::bordeClaro);
    const BloquePdf derecha =
        cajaPdf(columnaFactura({barraFolio, reglaPdf(3, Paleta::naranja, 3), detalle}), cajaFiscal);

    return filaPdf({flexiblePdf(izquierda), espacioHorizontalPdf(6), derecha},
                   {.cruce = CrucePdf::inicio, .minima = false});
}

BloquePdf tarjetaPersonaFactura(const QString& titulo, bool tituloNaranja, const QString& nombre, const QString& rfc,
                                const QStringList& lineas) {
    // The same colour goes to the title band and to the name, and tells the two cards apart at a
    // glance.
    const QColor color = tituloNaranja ? Paleta::naranja : Paleta::marino;
    QList<BloquePdf> cuerpo{textoFactura(nombre, 9, true, color), espacioVerticalPdf(2),
                            textoFactura(QStringLiteral("RFC: ") + rfc, 8, true), espacioVerticalPdf(5)};
    for (const auto& l : lineas) cuerpo << conHuecoFactura(textoFactura(l, 7.4), 1.5);
    OpcionesCajaPdf tarjeta;
    tarjeta.bordes = BordesPdf::todos(0.5, Paleta::bordeClaro);
    return cajaPdf(columnaPdf({cajaFactura(textoFactura(titulo, 8.5, true, Paleta::blanco, 0.8), rellenoPdf(9, 5), color),
                               cajaFactura(columnaFactura(cuerpo), rellenoPdf(9))},
                              {.cruce = CrucePdf::estirar, .minima = false}),
                   tarjeta);
}

BloquePdf filaEmisorReceptorFactura(const DatosFacturaPdf& d) {
    const CfdiRepresentacion& c = d.cfdi;
    QStringList emisor{QStringLiteral(u"Régimen: ") + asciiSatFactura(CatalogoCfdiSat::etiquetaRegimen(c.emisorRegimenFiscal)),
                       QStringLiteral(u"Lugar de expedición (C.P.): ") + c.lugarExpedicion};
    // The certificate line is left out when the number is blank, so no label stands without its
    // value.
    if (!c.noCertificado.trimmed().isEmpty()) emisor << QStringLiteral("No. certificado CSD: ") + c.noCertificado;
    const QStringList receptor{
        QStringLiteral(u"Régimen: ") + asciiSatFactura(CatalogoCfdiSat::etiquetaRegimen(c.receptorRegimenFiscal)),
        QStringLiteral("Domicilio fiscal (C.P.): ") + c.receptorDomicilioFiscal,
        QStringLiteral("Uso CFDI: ") + asciiSatFactura(CatalogoCfdiSat::etiquetaUso(c.usoCfdi))};
    // Stretching across the row gives both cards the height of the taller one, even though the
    // issuer may have a different number of lines.
    return filaPdf({flexiblePdf(tarjetaPersonaFactura(QStringLiteral("EMISOR"), false, d.nombreFiscal, c.emisorRfc, emisor)),
                    espacioHorizontalPdf(8),
                    flexiblePdf(tarjetaPersonaFactura(QStringLiteral("RECEPTOR"), true, c.receptorNombre,
                                                      c.receptorRfc, receptor))},
                   {.cruce = CrucePdf::estirar, .minima = false});
}

// Anchos relativos de las columnas de conceptos, en décimas.
const QList<int> flexConceptosFactura{11, 7, 8, 34, 11, 11};

// Una fila de la tabla: cada celda con raya izquierda y de abajo; la última también a la
// derecha y, la del encabezado, arriba.
BloquePdf filaTablaFactura(const QList<BloquePdf>& celdas, const QList<Qt::Alignment>& alinear, bool encabezado,
                           std::optional<QColor> fondo, const QList<int>& flex = flexConceptosFactura) {
    // One line per shared edge: if each cell drew all its sides, neighbours would paint the same
    // border twice and it would look thicker.
    const BordePdf raya{0.5, Paleta::bordeClaro};
    QList<BloquePdf> hijos;
    // celdas, alinear and flex are read by the same index, so the last two need at least as many
    // entries as there are cells.
    for (int i = 0; i < celdas.size(); ++i) {
        OpcionesCajaPdf op;
        op.relleno = encabezado ? rellenoPdf(4, 5) : rellenoPdf(4, 3.5);
        op.fondo = fondo;
        op.bordes.izquierda = raya;
        op.bordes.abajo = raya;
        // Rows below need no top line, because the bottom line of the row above already closes
        // them.
        if (encabezado) op.bordes.arriba = raya;
        if (i == celdas.size() - 1) op.bordes.derecha = raya;
        op.alinear = alinear.at(i) | Qt::AlignTop;
        hijos << flexiblePdf(cajaPdf(celdas.at(i), op), flex.at(i));
    }
    return filaPdf(hijos, {.cruce = CrucePdf::estirar, .minima = false});
}

// Each row is a separate block of the section's body instead of part of one big table block.
QList<BloquePdf> tablaConceptosFactura(const CfdiRepresentacion& c) {
    const QList<Qt::Alignment> alinear{Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft,
                                       Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight};
    QList<BloquePdf> encabezado;
    const QStringList titulos{QStringLiteral("CLAVE SAT"), QStringLiteral("Cant."),       QStringLiteral("Unidad"),
                              QStringLiteral(u"Descripción"), QStringLiteral("P. unitario"), QStringLiteral("Importe")};
    for (int i = 0; i < titulos.size(); ++i)
        encabezado << textoFactura(titulos[i], 7.2, true, Paleta::blanco, 0, i >= 4 ? Qt::AlignRight : Qt::AlignLeft);
    QList<BloquePdf> r{filaTablaFactura(encabezado, {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft,
                                                     Qt::AlignRight, Qt::AlignRight},
                                        true, Paleta::naranja)};
    for (int n = 0; n < c.conceptos.size(); ++n) {
        const CfdiConceptoRep& k = c.conceptos[n];
        // The unit's text is optional in the concept; when it is blank the SAT unit code takes its
        // place.
        const QString unidad = k.unidad.trimmed().isEmpty() ? k.claveUnidad : k.unidad;
        const QStringList textos{k.claveProdServ, cantidadFactura(k.cantidad), unidad,
                                 k.descripcion,   montoCfdiConMoneda(k.valorUnitario, c.moneda),
                                 montoCfdiConMoneda(k.importe, c.moneda)};
        // Quantity, unit price and amount, positions 1, 4 and 5, may shrink from 7.4 down to 3
        // points to stay whole; the other columns have no such minimum size set.
        QList<BloquePdf> celdas;
        // La cantidad y los importes no se parten por dentro: partido en dos renglones,
        // 1000000000000000.00 se leía 100000000.
        for (int i = 0; i < textos.size(); ++i)
            celdas << textoPdf(textos[i], estiloFactura(7.4, false, Paleta::marino),
                               {.alineacion = alinear[i], .tamanoMinimo = i == 1 || i >= 4 ? 3.0 : 0.0});
        // The index starts at zero, so the second, fourth and following even rows get the shaded
        // background.
        r << filaTablaFactura(celdas, alinear, false, n % 2 == 1 ? std::optional<QColor>(franjaFactura) : std::nullopt);
    }
    return r;
}

// The pairs are collected before drawing, so the optional ones can be missing and the gap still
// falls between lines and never before the first.
BloquePdf bloqueComprobanteFactura(const DatosFacturaPdf& d) {
    const CfdiRepresentacion& c = d.cfdi;
    QList<std::pair<QString, QString>> datos{{QStringLiteral("Forma de pago"), etiquetaFormaPagoCfdi(c.formaPago)}};
    if (!d.referencia.isEmpty()) datos.append({QStringLiteral("Referencia de pago"), d.referencia});
    datos.append({QStringLiteral(u"Método de pago"), etiquetaMetodoPagoCfdi(c.metodoPago)});
    datos.append({QStringLiteral("Moneda"), etiquetaMonedaCfdi(c.moneda)});
    // The exchange rate shows up whenever the CFDI carries one, whatever the currency is.
    if (!c.tipoCambio.trimmed().isEmpty()) datos.append({QStringLiteral("Tipo de cambio"), c.tipoCambio.trimmed()});
    datos.append({QStringLiteral("Tipo"), etiquetaTipoComprobanteCfdi(c.tipoComprobante)});
    datos.append({QStringLiteral(u"Exportación"), etiquetaExportacionCfdi(c.exportacion)});
    QList<BloquePdf> lineas;
    for (int i = 0; i < datos.size(); ++i) {
        if (i > 0) lineas << espacioVerticalPdf(2);
        lineas << textoTramosPdf({{datos[i].first + QStringLiteral(": "), estiloFactura(7.5, true, Paleta::marino)},
                                  {datos[i].second, estiloFactura(7.5)}});
    }
    return cajaFactura(columnaFactura(lineas), rellenoPdf(8, 6), franjaFactura);
}

BloquePdf bloqueTotalesFactura(const CfdiRepresentacion& c) {
    // Captures the CFDI by reference to take its currency; the lambda does not outlive this
    // function, so the reference stays good.
    auto fila = [&c](const QString& etiqueta, double monto) {
        return cajaFactura(extremosFactura(textoFactura(etiqueta, 8.5),
                                           textoFactura(montoCfdiConMoneda(monto, c.moneda), 8.5, true, Paleta::marino)),
                           rellenoPdf(4, 1.2));
    };
    QList<BloquePdf> r{fila(QStringLiteral("SUBTOTAL"), c.subTotal)};
    if (c.descuento > 0) r << fila(QStringLiteral("DESCUENTO"), c.descuento);
    // Cada impuesto en su renglón, y los retenidos en negativo: los renglones suman el total.
    for (const auto& i : renglonesImpuestosCfdi(c)) r << fila(i.etiqueta.toUpper(), i.monto);
    // The total is the one declared in the CFDI and is not added up here: the paper has to say the
    // same as the XML.
    r << reglaPdf(1, Paleta::naranja, 1)
      << cajaFactura(extremosFactura(textoFactura(QStringLiteral("TOTAL"), 10, true, Paleta::naranja, 0.6),
                                     textoFactura(montoCfdiConMoneda(c.total, c.moneda), 12, true, Paleta::naranja)),
                     rellenoPdf(4, 2));
    return columnaFactura(r);
}

// Los pagos de un comprobante de pago: los datos de cada uno y la tabla de los documentos
// que salda. Sin ellos el comprobante se veía como una factura de $0.
QList<BloquePdf> bloquePagosFactura(const CfdiRepresentacion& c) {
    QList<BloquePdf> r;
    // An invoice without payments gets an empty list, so not even the leading space is added.
    if (c.pagos.isEmpty()) return r;
    r << espacioVerticalPdf(10)
      << cajaFactura(textoFactura(QStringLiteral("COMPLEMENTO DE PAGO"), 8.5, true, Paleta::blanco, 0.8),
                     rellenoPdf(9, 5), Paleta::marino);
    // The UUID has 36 characters and needs the widest column: 30 of 79 parts, about 211 of the 555
    // usable points.
    const QList<int> flex{30, 9, 7, 11, 11, 11};
    const QList<Qt::Alignment> alinear{Qt::AlignLeft,  Qt::AlignLeft,  Qt::AlignRight,
                                       Qt::AlignRight, Qt::AlignRight, Qt::AlignRight};
    const QStringList titulos{QStringLiteral("Documento relacionado (UUID)"), QStringLiteral("Serie-folio"),
                              QStringLiteral("Parcialidad"), QStringLiteral("Saldo anterior"),
                              QStringLiteral("Importe pagado"), QStringLiteral("Saldo insoluto")};
    // Each payment gives one line of data followed by its own table, so the documents stay next to
    // the payment that settles them.
    for (int n = 0; n < c.pagos.size(); ++n) {
        const CfdiPagoRep& p = c.pagos[n];
        QList<std::pair<QString, QString>> datos{
            {QStringLiteral("Fecha de pago"), formatoFechaCfdiMexicana(p.fechaPago)},
            {QStringLiteral("Forma de pago"), etiquetaFormaPagoCfdi(p.formaDePagoP)},
            {QStringLiteral("Moneda"), etiquetaMonedaCfdi(p.monedaP)}};
        // Exchange rate and operation number are optional in a payment; when blank they disappear
        // together with their separator, because the separators are put in later.
        if (!p.tipoCambioP.trimmed().isEmpty()) datos.append({QStringLiteral("Tipo de cambio"), p.tipoCambioP.trimmed()});
        datos.append({QStringLiteral("Monto"), montoCfdiConMoneda(p.monto, p.monedaP)});
        if (!p.numOperacion.trimmed().isEmpty())
            datos.append({QStringLiteral(u"Núm. operación"), p.numOperacion.trimmed()});
        // All the data go as runs of a single text, so a long payment wraps like a paragraph
        // instead of overflowing.
        QList<TramoPdf> tramos{{QStringLiteral("Pago %1").arg(n + 1) + QStringLiteral(u"  ·  "),
                                estiloFactura(7.5, true, Paleta::naranja)}};
        for (int i = 0; i < datos.size(); ++i) {
            if (i > 0) tramos.append({QStringLiteral(u"  ·  "), estiloFactura(7.5)});
            tramos.append({datos[i].first + QStringLiteral(": "), estiloFactura(7.5, true, Paleta::marino)});
            tramos.append({datos[i].second, estiloFactura(7.5)});
        }
        // The first payment sits 4 points under the title band; the next ones leave 8, to separate
        // them from the previous table.
        r << espacioVerticalPdf(n == 0 ? 4 : 8) << cajaFactura(textoTramosPdf(tramos), rellenoPdf(8, 6), franjaFactura);
        // A payment without related documents keeps its line of data and skips the table, which
        // would have nothing but titles.
        if (p.documentos.isEmpty()) continue;
        QList<BloquePdf> encabezado;
        for (int i = 0; i < titulos.size(); ++i)
            encabezado << textoFactura(titulos[i], 7.2, true, Paleta::blanco, 0, alinear[i]);
        r << filaTablaFactura(encabezado, alinear, true, Paleta::naranja, flex);
        for (int k = 0; k < p.documentos.size(); ++k) {
            const CfdiDoctoRelacionadoRep& d = p.documentos[k];
            // When the related document names no currency, its balances take the payment's: a
            // blank one inside a USD payment prints its three amounts in USD.
            const QString moneda = d.monedaDr.trimmed().isEmpty() ? p.monedaP : d.monedaDr;
            const QStringList textos{d.idDocumento.trimmed(), serieFolioCfdi(d.serie, d.folio), d.numParcialidad.trimmed(),
                                     montoCfdiConMoneda(d.impSaldoAnt, moneda), montoCfdiConMoneda(d.impPagado, moneda),
                                     montoCfdiConMoneda(d.impSaldoInsoluto, moneda)};
            QList<BloquePdf> celdas;
            for (int i = 0; i < textos.size(); ++i)
                celdas << textoFactura(textos[i], 7.4, false, Paleta::marino, 0, alinear[i]);
            // The stripes start over with each payment, because k counts only the documents of
            // this one.
            r << filaTablaFactura(celdas, alinear, false,
                                  k % 2 == 1 ? std::optional<QColor>(franjaFactura) : std::nullopt, flex);
        }
    }
    return r;
}

// Without a stamp it gives an empty block, which generarPdfBytes recognises and leaves out, rule
// and title included.
BloquePdf bloqueTimbreFactura(const CfdiRepresentacion& c) {
    if (!c.timbre) return {};
    const CfdiTimbreRep& t = *c.timbre;
    // When there is no verification address, both the host line and the QR code are left out.
    const QString url = c.urlVerificacionSat();
    QList<BloquePdf> col{conHuecoFactura(textoFactura(QStringLiteral("TIMBRE FISCAL DIGITAL"), 6.4, true, Paleta::marino, 0.6), 2)};
    // The line that carries the fiscal folio is set in bold, and it is recognised by how its text
    // begins. If lineasTimbreFiscalCompactas changes that wording, the emphasis is lost without
    // any error.
    for (const auto& l : lineasTimbreFiscalCompactas(t.uuid))
        col << conHuecoFactura(textoFactura(l, 6.2, l.startsWith(QStringLiteral("Folio fiscal"))), 1);
    if (!url.isEmpty()) col << textoFactura(ApiConfig::hostVerificacionCfdiSat(), 5.4);
    col << espacioVerticalPdf(3);
    // Seals and original string are long runs of characters, hence their 4.4 points: at the size
    // of the rest they would take up much of the page.
    const QList<std::pair<QString, QString>> sellos{
        {QStringLiteral("Sello digital del CFDI"), t.selloCfd},
        {QStringLiteral("Sello del SAT"), t.selloSat},
        {QStringLiteral(u"Cadena original del complemento de certificación digital del SAT"),
         t.cadenaOriginalComplemento()}};
    for (int i = 0; i < sellos.size(); ++i) {
        if (i > 0) col << espacioVerticalPdf(2);
        col << textoFactura(sellos[i].first, 5.2, true, Paleta::naranja)
            << textoFactura(sellos[i].second.trimmed(), 4.4);
    }
    QList<BloquePdf> fila;
    // The code measures 78 points per side, about 27.5 mm on paper. Without it the text also takes
    // over its space.
    if (!url.isEmpty()) fila << qrPdf(url, 78, Qt::black) << espacioHorizontalPdf(8);
    fila << flexiblePdf(columnaFactura(col));
    return columnaFactura({reglaPdf(1.2, Paleta::naranja, 1.2), espacioVerticalPdf(5),
                           filaPdf(fila, {.cruce = CrucePdf::inicio, .minima = false})});
}

// It needs the total number of pages besides the current one, and both come in the page context
// when the footer is built.
BloquePdf piePaginaFactura(const ContextoPaginaPdf& p, const QString& izquierda) {
    const BloquePdf barra = cajaFactura(
        extremosFactura(textoFactura(izquierda, 7, false, Paleta::blanco),
                        textoFactura(QStringLiteral(u"Página ") + QString::number(p.pagina) + QStringLiteral(" de ") +
                                         QString::number(p.paginas),
                                     7, false, Paleta::blanco)),
        rellenoPdf(10, 6), Paleta::marino);
    return columnaFactura({reglaPdf(3, Paleta::naranja, 3), barra});
}

// "PREVIA" girado sobre el centro de la página, al 15 %. El giro de −0.55 rad con el eje y
// hacia arriba es de +0.55 rad en el espacio del pintor, con y hacia abajo: baja de
// izquierda a derecha.
class DisenoMarcaAguaFactura : public DisenoPdf {
public:
    // The word already laid out. disenar sets it before handing the object over, and pintar uses
    // it without checking, so it cannot be null.
    std::shared_ptr<const DisenoPdf> texto;
    void pintar(QPainter& painter, QPointF origen, const ContextoPdf& ctx) const override {
        // The painter is shared with the rest of the page: without save and restore, whatever is
        // drawn next would come out shifted and tilted.
        painter.save();
        // The order matters: first the origin goes to the centre, then it turns, and last the word
        // is drawn half its size up and to the left. Turning first would swing the word around the
        // corner of the box. For a box of 612 by 792 at the origin, the centre is (306, 396).
        painter.translate(origen + QPointF(tamano.width() / 2, tamano.height() / 2));
        // Qt wants degrees: 0.55 rad is about 31.5.
        painter.rotate(0.55 * 180.0 / std::numbers::pi);
        texto->pintar(painter, QPointF(-texto->tamano.width() / 2, -texto->tamano.height() / 2), ctx);
        painter.restore();
    }
};

// Separates layout from painting, as the PDF blocks do: this node computes sizes and returns the
// design that later paints itself.
class NodoMarcaAguaFactura : public NodoPdf {
public:
    std::shared_ptr<const DisenoPdf> disenar(const ContextoPdf& ctx, const LimitesPdf& lim) const override {
        auto d = std::make_shared<DisenoMarcaAguaFactura>();
        // El 15 % va en el color: el PDF guarda la transparencia con el trazo.
        QColor color = Paleta::cuerpo;
        color.setAlphaF(0.15);
        // The word is laid out with no limit of width, so at 108 points with wide spacing it stays
        // on one line instead of breaking.
        d->texto = textoPdf(QStringLiteral("PREVIA"), estiloFactura(108, true, color, 8))
                       .disenar(ctx, LimitesPdf::hasta(infinitoPdf));
        // Takes all the room offered, not the size of the word, since the design centres the word
        // within its own size.
        d->tamano = QSizeF(lim.ajustarAncho(lim.maxAncho), lim.ajustarAlto(lim.maxAlto));
        return d;
    }
    // The word is also handed over when the texts of the document are gathered, so it is not
    // missing from them although it is drawn apart.
    void juntarTextos(QStringList& salida) const override { salida << QStringLiteral("PREVIA"); }
};

// The caller's argument goes first, then the setting, and last an empty string if the settings
// service is not registered. An argument made of blanks counts as absent, so passing "" does not
// hide a datum that the settings have. The setting is read through a plain function pointer, which
// means the lambdas given here cannot capture anything.
QString textoAjusteFactura(const std::optional<QString>& argumento, QString (*ajuste)(const AppSettingsService&)) {
    const QString v = argumento.value_or(QString()).trimmed();
    if (!v.isEmpty()) return v;
    auto* a = buscarSiExiste<AppSettingsService>();
    return a ? ajuste(*a).trimmed() : QString();
}

} // namespace

// The first of the pair is the name to show and the second the fiscal one. The commercial name
// replaces only the first: "Razon SA" with "Tienda" gives {"Tienda", "Razon SA"}, and with a blank
// commercial name both are "Razon SA".
std::pair<QString, QString> resolverNombresEmisorPdf(const QString& razonSocial, const QString& nombreComercial) {
    const QString rs = razonSocial.trimmed();
    const QString nc = nombreComercial.trimmed();
    return nc.isEmpty() ? std::pair{rs, rs} : std::pair{nc, rs};
}

// The arguments come by value because they are used after waiting for the logo; those left out or
// blank are filled in from the settings.
QCoro::Task<QByteArray> PdfFacturaCfdiService::generarPdfBytes(CfdiRepresentacion cfdi, std::optional<QString> direccion,
                                                               std::optional<QString> email, bool previa,
                                                               std::optional<QString> nombreComercial,
                                                               std::optional<QString> telefono,
                                                               std::optional<QString> web,
                                                               QString referenciaPago) const {
    // The log marks the start and the end of the slow steps, so the last line written tells where
    // a failed PDF stopped.
    logFacturaPdf(QStringLiteral("cargar logo empresa"));
    DatosFacturaPdf d;
    d.logo = co_await cargarLogoEmpresaMemoryImage();
    logFacturaPdf(QStringLiteral("logo ") + (d.logo ? QStringLiteral("ok") : QStringLiteral("ausente")));

    // From here on the data are in d.cfdi; the parameter has been moved from and must not be read
    // again.
    d.cfdi = std::move(cfdi);
    d.previa = previa;
    d.referencia = referenciaPago.trimmed();
    d.direccion = textoAjusteFactura(direccion, [](const AppSettingsService& a) { return a.empresaDireccion.value(); });
    d.email = textoAjusteFactura(email, [](const AppSettingsService& a) { return a.empresaEmail.value(); });
    const QString comercial =
        textoAjusteFactura(nombreComercial, [](const AppSettingsService& a) { return a.empresaNombre.value(); });
    d.telefono = textoAjusteFactura(telefono, [](const AppSettingsService& a) { return a.empresaTelefono.value(); });
    d.web = textoAjusteFactura(web, [](const AppSettingsService& a) { return a.empresaWeb.value(); });
    // The legal name is the one in the CFDI; the settings contribute just the commercial one, so
    // they cannot change who issues the invoice.
    std::tie(d.nombreMostrar, d.nombreFiscal) = resolverNombresEmisorPdf(d.cfdi.emisorNombre, comercial);

    const TemaPdf tema = co_await temaPdf();
    const QString folio = d.cfdi.folioCompleto();
    const QString titulo = (previa ? QStringLiteral("Previa factura ") : QStringLiteral("Factura ")) + folio;
    // The footer needs something to identify the issuer by: without a name to show it uses the
    // RFC.
    const QString rotulo = (d.nombreMostrar.isEmpty() ? d.cfdi.emisorRfc : d.nombreMostrar) +
                           QStringLiteral(u"  ·  Factura ") + folio;

    constexpr qreal mm = 72 / 25.4;
    SeccionPdf s;
    s.formato = QSizeF(612, 792);
    // In points, about 28.3 at the sides, 24.1 above and 31.2 below; the sides leave some 555.3 of
    // the 612 for content.
    s.margenes = QMarginsF(10 * mm, 8.5 * mm, 10 * mm, 11 * mm);
    // The text goes in by value: the section, with this function inside, is moved into the
    // document.
    s.pie = [rotulo](const ContextoPaginaPdf& p) { return piePaginaFactura(p, rotulo); };
    // The mark goes in the foreground, over the content, so the shaded and coloured boxes do not
    // cover it. A new node is made each time the page asks for one.
    if (previa)
        s.primerPlano = [](const ContextoPaginaPdf&) { return BloquePdf(std::make_shared<NodoMarcaAguaFactura>()); };

    s.cuerpo << encabezadoFactura(d) << espacioVerticalPdf(12) << filaEmisorReceptorFactura(d) << espacioVerticalPdf(10);
    s.cuerpo << tablaConceptosFactura(d.cfdi);
    // Adds nothing unless the CFDI carries payments, so the same path serves invoices and payment
    // receipts.
    s.cuerpo << bloquePagosFactura(d.cfdi);
    s.cuerpo << espacioVerticalPdf(10)
             << filaPdf({flexiblePdf(bloqueComprobanteFactura(d), 3), espacioHorizontalPdf(10),
                         flexiblePdf(bloqueTotalesFactura(d.cfdi), 2)},
                        {.cruce = CrucePdf::inicio, .minima = false})
             << espacioVerticalPdf(6);
    // Kept in a variable to ask whether it is empty before adding it.
    const BloquePdf timbre = bloqueTimbreFactura(d.cfdi);
    if (!timbre.vacio()) s.cuerpo << timbre;
    s.cuerpo << espacioVerticalPdf(8);
    // The legend follows what the caller asked for, not whether there is a stamp: it has to agree
    // with the watermark and the title, which depend on the same flag.
    if (previa)
        s.cuerpo << textoFactura(QStringLiteral("DOCUMENTO PREVIO SIN VALIDEZ FISCAL. Sin folio UUID, sellos ni cadena "
                                                u"SAT. Solo para que el cliente autorice que sus datos están correctos "
                                                "antes de timbrar."),
                                 7, false, Paleta::cuerpo, 0, Qt::AlignHCenter);
    else
        s.cuerpo << textoFactura(
            QStringLiteral(u"Este documento es una representación impresa de un CFDI. La versión electrónica del "
                           u"comprobante es el XML firmado y timbrado conforme a las disposiciones del SAT. El nombre "
                           u"comercial es solo para presentación; la razón social fiscal del emisor es la del XML. "
                           u"Conserve el XML y esta representación para efectos fiscales."),
            6.4, false, grisLeyendaFactura);

    DocumentoPdf documento(tema);
    documento.agregarSeccion(std::move(s));
    logFacturaPdf(QStringLiteral("documento.save() inicio (armar bytes PDF)"));
    // The document receives the legal name and not the commercial one shown in the header.
    const QByteArray bytes = documento.generar(titulo, d.nombreFiscal);
    logFacturaPdf(QStringLiteral("documento.save() ok ") + QString::number(bytes.size()) + QStringLiteral(" bytes"));
    co_return bytes;
}

QCoro::Task<QByteArray> PdfFacturaCfdiService::generarPdfBytesDesdeXml(QString xml, QString referenciaPago) const {
    logFacturaPdf(QStringLiteral("parsear XML inicio chars=") + QString::number(xml.size()) +
                  QStringLiteral(" comercial="));
    // Fuera del hilo de la ventana: el límite que espera alrededor puede soltarla a tiempo. Un
    // XML ilegible sigue a quien pidió el PDF, que lo deja en la bitácora de facturas y lo avisa.
    auto lectura = CfdiXmlParser::parsearEnSegundoPlano(xml);
    CfdiRepresentacion cfdi = co_await std::move(lectura);
    // The summary has to be logged before the next call, which moves the CFDI away; afterwards its
    // folio and concepts could no longer be read.
    logFacturaPdf(resumenCfdiParaLog(int(cfdi.conceptos.size()), cfdi.folioCompleto(),
                                     cfdi.timbre ? cfdi.timbre->uuid : QString(), cfdi.total));
    // The empty arguments make the contact data and the commercial name come from the settings.
    // With previa set to false, a parsed XML comes out without the watermark and with the legend
    // of a printed representation.
    auto tarea = generarPdfBytes(std::move(cfdi), std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
                                 std::nullopt, referenciaPago);
    co_return co_await std::move(tarea);
}

} // namespace nuvra
