/*
 * Lays out a sale ticket for a paper roll of a given width in millimetres and returns it as PDF
 * bytes or appends it as a section to a document the caller already has. generarPdfBytes opens a
 * document with the ticket theme and leaves the content to anexarPaginas, which waits for the logo
 * and, if asked, the product photos. With all of that in memory, cuerpoTicketRollo builds the list
 * of blocks in print order without waiting for anything more. The column heading and the article
 * rows share one geometry computed from the roll width, so both must keep using it to stay
 * aligned. The HTTP cancellation of the caller is read before the first wait and set again for the
 * requests that start later.
 */
#include "modulos/ventas/pdf/pdf_ticket_venta_service.h"

#include "core/formato/formato_moneda.h"
#include "core/pdf/bloque_pdf.h"
#include "core/pdf/contenido_pdf.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/iva_documento_etiqueta.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_rollo_ticket.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/pdf/piezas_ticket_venta_pdf.h"
#include "core/settings/app_settings_service.h"
#include "marco/http/peticion_http.h"
#include "marco/registro.h"
#include "models/venta_documento.h"
#include "modulos/ventas/services/notas_pie_cotizacion.h"

#include <QHash>
#include <cmath>
#include <vector>

namespace nuvra {

namespace {

// Besides the SKU text, it colours the border of the factura box in the footer.
const QColor grisSkuRollo{0x42, 0x42, 0x42};
const QColor grisReglaRollo{0x9E, 0x9E, 0x9E};
const QColor fondoColumnasRollo{0xE0, 0xE0, 0xE0};
const QColor rojoBordeRollo{0xC6, 0x28, 0x28};
const QColor rojoTextoRollo{0xB7, 0x1C, 0x1C};
const QColor azulTextoRollo{0x15, 0x65, 0xC0};
const QColor azulBarraRollo{0x19, 0x76, 0xD2};

EstiloTramoPdf estiloRollo(qreal tamano, bool negrita = false, QColor color = Qt::black) {
    EstiloTramoPdf e;
    e.tamano = tamano;
    e.negrita = negrita;
    e.color = color;
    return e;
}

BloquePdf textoCentradoRollo(const QString& texto, qreal tamano, bool negrita = false) {
    return textoPdf(texto, estiloRollo(tamano, negrita), {.alineacion = Qt::AlignHCenter});
}

// Una raya negra de 1 pt a la mitad de una banda de 16.
BloquePdf divisorRollo() {
    return reglaPdf(1, Qt::black, 16);
}

// Label and amount share size and weight, and the flexible separator between them sends the amount
// to the right edge.
BloquePdf renglonTotalRollo(const QString& etiqueta, double monto, bool negrita = false) {
    const EstiloTramoPdf e = estiloRollo(12, negrita);
    return filaPdf({textoPdf(etiqueta, e), separadorFlexiblePdf(), textoPdf(formatoMoneda(monto), e)},
                   {.cruce = CrucePdf::centro, .minima = false});
}

// Lo que la fila de columnas (210 × escala) pasa del ancho interior de su banda: esa fila se
// dibuja completa y su última columna entra en el margen derecho de la banda.
struct GeometriaColumnasRollo {
    // The base widths, at scale 1, add up to 60 + 34 + 58 + 58 = 210. The constructor multiplies
    // the four by the scale.
    double escala = 1;
    double sku = 60, cantidad = 34, precio = 58, importe = 58;
    // How much the columns exceed the inside of the band; zero when they fit, never negative.
    double exceso = 0;

    GeometriaColumnasRollo(double e, double anchoUtil)
        : escala(e) {
        sku *= e;
        cantidad *= e;
        precio *= e;
        importe *= e;
        // It has to come after the scaling, since it adds the final widths. The 4 is the left and
        // right padding of the band, 2 each. At scale 1 with a useful width of 200, the excess is
        // 210 - 196 = 14; with 220 the columns fit in 216 and it is 0.
        exceso = std::max(0.0, sku + cantidad + precio + importe - (anchoUtil - 4));
    }
};

// Gives its content a fixed width whatever the text measures, which is what makes the columns line
// up from row to row. Without a fondo the cell has no fill.
BloquePdf celdaFijaRollo(BloquePdf contenido, double ancho, QMarginsF relleno, std::optional<QColor> fondo,
                         Qt::Alignment alinear) {
    OpcionesCajaPdf op;
    op.ancho = ancho;
    op.relleno = relleno;
    op.fondo = fondo;
    op.alinear = alinear;
    return cajaPdf(std::move(contenido), op);
}

// Limited to one line so that a long SKU or amount cannot wrap and make the row taller.
BloquePdf textoUnaLineaRollo(const QString& texto, const EstiloTramoPdf& e, Qt::Alignment a) {
    return textoPdf(texto, e, {.alineacion = a, .maxLineas = 1});
}

BloquePdf encabezadoColumnasRollo(const GeometriaColumnasRollo& g) {
    const QMarginsF relleno(2, 3, 2, 3);
    const EstiloTramoPdf e = estiloRollo(6.5, true);
    // The alignment is applied twice: to the text inside its block and to the block inside the
    // cell, where vertical centring is added.
    auto celda = [&](const QString& t, double ancho, Qt::Alignment a) {
        return celdaFijaRollo(textoUnaLineaRollo(t, e, a), ancho, relleno, fondoColumnasRollo, a | Qt::AlignVCenter);
    };
    OpcionesCajaPdf banda;
    banda.ancho = infinitoPdf;
    banda.fondo = fondoColumnasRollo;
    // Subtracting the excess makes room for the whole row. With a width of 200 and an excess of 14
    // the right padding is -12, so the inside measures 200 - 2 + 12 = 210, just what the columns
    // need. The article block uses the same left and right padding; if one changes, the other must
    // too.
    banda.relleno = QMarginsF(2, 3, 2 - g.exceso, 3);
    return cajaPdf(filaPdf({celda(QStringLiteral("SKU"), g.sku, Qt::AlignLeft),
                            celda(QStringLiteral("CANT"), g.cantidad, Qt::AlignHCenter),
                            celda(QStringLiteral("P. UNIT."), g.precio, Qt::AlignRight),
                            celda(QStringLiteral("IMPORTE"), g.importe, Qt::AlignRight)},
                           {.cruce = CrucePdf::estirar}),
                   banda);
}

// The cells stretch to the height of the row and align to the bottom, so texts of size 8 and 9
// rest at the same level. The widths come from the same geometry as the heading. The amount is the
// one the line reports through importe(), not a product worked out here.
BloquePdf valoresArticuloRollo(const VentaLinea& l, const GeometriaColumnasRollo& g) {
    const QMarginsF uno(1, 0, 1, 0);
    return filaPdf(
        {celdaFijaRollo(textoUnaLineaRollo(l.sku.trimmed(), estiloRollo(8, false, grisSkuRollo), Qt::AlignLeft), g.sku,
                        QMarginsF(2, 0, 2, 0), std::nullopt, Qt::AlignLeft | Qt::AlignBottom),
         celdaFijaRollo(textoUnaLineaRollo(PdfTicketVentaService::textoCantidadTicket(l.cantidad), estiloRollo(9),
                                           Qt::AlignHCenter),
                        g.cantidad, uno, std::nullopt, Qt::AlignHCenter | Qt::AlignBottom),
         celdaFijaRollo(textoUnaLineaRollo(formatoMoneda(l.precioUnitario), estiloRollo(8), Qt::AlignRight), g.precio,
                        uno, std::nullopt, Qt::AlignRight | Qt::AlignBottom),
         celdaFijaRollo(textoUnaLineaRollo(formatoMoneda(l.importe()), estiloRollo(9, true), Qt::AlignRight),
                        g.importe, uno, std::nullopt, Qt::AlignRight | Qt::AlignBottom)},
        {.cruce = CrucePdf::estirar});
}

// Stacks photo, name, component sublist and values for one line of the sale. The photo is
// optional: without one, or with a null one, the block starts at the name and no gap is reserved.
BloquePdf bloqueArticuloRollo(const VentaLinea& l, const std::optional<QImage>& imagen,
                              const GeometriaColumnasRollo& g) {
    // El nombre y la sublista respetan el margen derecho; solo la fila de valores lo usa.
    auto dentro = [&](BloquePdf b) {
        OpcionesCajaPdf op;
        // Undoes the widening of the outer box for this block: with an inside of 210 and an excess
        // of 14, the text keeps 196, the same as if the box had its normal padding of 2 on each
        // side.
        op.relleno = QMarginsF(0, 0, g.exceso, 0);
        return cajaPdf(std::move(b), op);
    };
    QList<BloquePdf> hijos;
    if (imagen && !imagen->isNull()) {
        OpcionesCajaPdf marco;
        marco.ancho = 48;
        marco.alto = 48;
        OpcionesCajaPdf centro;
        centro.relleno = rellenoPdf(3);
        centro.alinear = Qt::AlignHCenter;
        hijos << dentro(cajaPdf(cajaPdf(imagenPdf(*imagen, {.ancho = 48, .alto = 48}), marco), centro))
              << espacioVerticalPdf(3);
    }
    hijos << dentro(textoPdf(l.nombreArticulo, estiloRollo(9)));
    for (const auto& b : widgetsSublistaComponentesKit(l, 8))
        hijos << dentro(b);
    hijos << espacioVerticalPdf(2) << valoresArticuloRollo(l, g);

    OpcionesCajaPdf op;
    op.ancho = infinitoPdf;
    // The negative right padding is for the values row; the other contents go through dentro to
    // give that width back.
    op.relleno = QMarginsF(2, 5, 2 - g.exceso, 5);
    op.bordes.abajo = BordePdf{0.5, grisReglaRollo};
    return cajaPdf(columnaPdf(hijos, {.cruce = CrucePdf::estirar}), op);
}

// Each datum is printed only if it has text, so a company with just a name gets a single line. The
// logo box shrinks in width with the roll scale, but its height stays fixed.
QList<BloquePdf> encabezadoEmpresaRollo(AppSettingsService* ajustes, const std::optional<QImage>& logo,
                                        double escala) {
    // Takes a pointer to the settings property to read. With no settings service it returns an
    // empty text, and the checks below then skip the row.
    auto valor = [&](QProperty<QString> AppSettingsService::*campo) {
        return ajustes ? (ajustes->*campo).value().trimmed() : QString();
    };
    QList<BloquePdf> r;
    if (logo && !logo->isNull()) {
        OpcionesCajaPdf caja;
        caja.ancho = escala * 192.75590551181105;
        caja.alto = 62.36220472440945;
        OpcionesCajaPdf centro;
        centro.alinear = Qt::AlignHCenter;
        r << cajaPdf(cajaPdf(imagenPdf(*logo), caja), centro) << espacioVerticalPdf(4);
    }
    const QString nombre = valor(&AppSettingsService::empresaNombre);
    if (!nombre.isEmpty()) r << textoCentradoRollo(nombre, 10, true);
    const QString tel = valor(&AppSettingsService::empresaTelefono);
    if (!tel.isEmpty()) r << textoCentradoRollo(QStringLiteral("Tel: ") + tel, 9);
    const QString dir = valor(&AppSettingsService::empresaDireccion);
    if (!dir.isEmpty()) r << textoCentradoRollo(dir, 9);
    const QString email = valor(&AppSettingsService::empresaEmail);
    if (!email.isEmpty()) r << textoCentradoRollo(QStringLiteral("email: ") + email, 8);
    const QString web = valor(&AppSettingsService::empresaWeb);
    if (!web.isEmpty()) r << textoCentradoRollo(QStringLiteral("web: ") + web, 8);
    // The closing gap goes in only if something was printed, so an empty heading takes no space at
    // the top.
    if (!r.isEmpty()) r << espacioVerticalPdf(6);
    return r;
}

// The label column is 92 times the scale, so it narrows along with the roll, and the value wraps
// in what remains. The colon is added here.
BloquePdf filaMetadatoRollo(const QString& etiqueta, const QString& valor, double escala) {
    OpcionesCajaPdf abajo;
    abajo.relleno = QMarginsF(0, 0, 0, 3);
    return cajaPdf(filaPdf({celdaFijaRollo(textoPdf(etiqueta + u':', estiloRollo(8, true)), escala * 92, {},
                                           std::nullopt, Qt::AlignLeft | Qt::AlignTop),
                            flexiblePdf(textoPdf(valor, estiloRollo(8)))},
                           {.cruce = CrucePdf::inicio, .minima = false}),
                   abajo);
}

BloquePdf cajaBordeRollo(BloquePdf contenido, qreal grosor, QColor color) {
    OpcionesCajaPdf op;
    op.ancho = infinitoPdf;
    op.bordes = BordesPdf::todos(grosor, color);
    op.relleno = rellenoPdf(5);
    return cajaPdf(std::move(contenido), op);
}

// Draws the part of the notes recognised as a footer: the factura and advertencia boxes, then the
// blue lines. Each piece brings its own gap, so leaving one out leaves no hole.
QList<BloquePdf> bloquePieEnTicketRollo(const QString& notas) {
    // Returning an empty list also saves the divider, which would otherwise be printed with
    // nothing under it.
    if (!notasTienenPieCotizacion(notas)) return {};
    const PieCotizacionDesdeNotas pie = resolverPieDesdeNotas(notas);
    QList<BloquePdf> r{espacioVerticalPdf(8), divisorRollo(), espacioVerticalPdf(4)};
    if (!pie.factura.trimmed().isEmpty())
        r << cajaBordeRollo(textoPdf(pie.factura, estiloRollo(8, true)), 0.7, grisSkuRollo) << espacioVerticalPdf(5);
    if (!pie.advertencia.trimmed().isEmpty())
        r << cajaBordeRollo(textoPdf(pie.advertencia, estiloRollo(8, false, rojoTextoRollo)), 0.7, rojoBordeRollo)
          << espacioVerticalPdf(5);
    // Blank lines are skipped before the box is created; otherwise they would show as a blue bar
    // with no text.
    for (const QString& linea : pie.lineasAzules) {
        const QString t = linea.trimmed();
        if (t.isEmpty()) continue;
        OpcionesCajaPdf op;
        op.ancho = infinitoPdf;
        op.bordes.izquierda = BordePdf{3, azulBarraRollo};
        op.relleno = QMarginsF(5, 2, 2, 2);
        r << cajaPdf(textoPdf(t, estiloRollo(8, false, azulTextoRollo)), op) << espacioVerticalPdf(3);
    }
    return r;
}

// Sets the print order of the ticket. The amounts are printed as the ticket brings them; nothing
// is added up here. The keys of imagenes are positions in t.items, not product ids.
QList<BloquePdf> cuerpoTicketRollo(const VentaTicket& t, AppSettingsService* ajustes, const std::optional<QImage>& logo,
                                   const QHash<int, QImage>& imagenes, int anchoMm) {
    const double escala = escalaRolloTicket(anchoMm);
    const QMarginsF m = margenRolloTicket(anchoMm);
    // The useful width is the page width less both side margins. Format and margins come from the
    // same functions that anexarPaginas uses for the section; if they differed, the excess would
    // be computed for a page other than the one drawn.
    const GeometriaColumnasRollo g(escala, formatoRolloTicket(anchoMm).width() - m.left() - m.right());

    QList<BloquePdf> r = encabezadoEmpresaRollo(ajustes, logo, escala);
    // A credit purchase changes only this heading, where it shows the remaining credit; the rows
    // from the folio down are common to both cases.
    if (t.esCompraCredito()) {
        r << textoCentradoRollo(QStringLiteral("COMPROBANTE"), 14, true)
          << textoCentradoRollo(QStringLiteral("COMPRA A CREDITO"), 13, true) << espacioVerticalPdf(4)
          << textoCentradoRollo(QStringLiteral("CREDITO RESTANTE: ") + formatoMoneda(t.creditoRestante), 11, true);
    } else {
        r << textoCentradoRollo(QStringLiteral("TICKET ") + t.tipoDocumento, 14, true);
    }
    r << espacioVerticalPdf(4) << filaMetadatoRollo(QStringLiteral("Folio"), t.folio, escala)
      << filaMetadatoRollo(QStringLiteral("Cliente"), t.nombreCliente, escala)
      << filaMetadatoRollo(QStringLiteral("Forma pago"), t.formaPago, escala)
      << filaMetadatoRollo(QStringLiteral("Estado cobro"), t.estadoCobro, escala)
      << filaMetadatoRollo(QStringLiteral("Fecha"), formatoFechaDocumentoPdf(t.fechaDocumento), escala);
    if (!t.descripcion.trimmed().isEmpty())
        r << filaMetadatoRollo(QStringLiteral(u"Descripción"), t.descripcion.trimmed(), escala);
    r << espacioVerticalPdf(6) << divisorRollo() << espacioVerticalPdf(4);

    r << encabezadoColumnasRollo(g);
    for (int i = 0; i < t.items.size(); ++i) {
        // A position without a photo is normal: if the second of three articles has none, the
        // table holds keys 0 and 2, and article 1 is drawn with no image.
        const auto it = imagenes.constFind(i);
        r << bloqueArticuloRollo(t.items.at(i), it == imagenes.constEnd() ? std::nullopt : std::optional<QImage>(*it),
                                 g);
    }
    r << espacioVerticalPdf(4) << divisorRollo();

    r << renglonTotalRollo(QStringLiteral("Subtotal"), t.subtotal);
    // Both the percentage and the amount must be positive. With 16 and 0, or 0 and 16, the ticket
    // prints the notice of prices without IVA instead of a tax row.
    if (t.ivaPorcentaje > 0 && t.ivaMonto > 0) {
        r << renglonTotalRollo(etiquetaIvaDocumento(t.ivaMonto, t.ivaPorcentaje, t.subtotal), t.ivaMonto);
    } else {
        r << espacioVerticalPdf(4) << textoPdf(QStringLiteral("PRECIOS SIN IVA"), estiloRollo(12, true));
    }
    if (t.descuentoMonto > 0) r << renglonTotalRollo(QStringLiteral("Descuento"), t.descuentoMonto);
    r << espacioVerticalPdf(6) << renglonTotalRollo(QStringLiteral("TOTAL"), t.total, true);

    // There are two separate absences: the ticket may have no terminal payment, and a payment may
    // give no line to print. In either case no gap is added.
    if (t.pagoTerminal) {
        if (const auto texto = t.pagoTerminal->linea())
            r << espacioVerticalPdf(4) << textoPdf(*texto, estiloRollo(8.5));
    }
    r << PiezasTicketVentaPdf::avisoFacturaParcialTicket(t);
    r << PiezasTicketVentaPdf::historialMovimientosTicket(t);
    r << bloquePieEnTicketRollo(t.notas);
    // The same notes field feeds the footer above and this text. The helper decides what is left
    // for reading, and if that is nothing the section is omitted.
    const QString notas = textoNotasHumanoParaTicket(t.notas);
    if (!notas.isEmpty()) {
        EstiloTextoPdf e;
        e.fontSize = 9;
        r << espacioVerticalPdf(8) << textoCuerpoPdf(QStringLiteral("Notas: ") + notas, e);
    }
    return r;
}

} // namespace

QString PdfTicketVentaService::textoCantidadTicket(double cantidad) {
    const double entero = std::round(cantidad);
    if (std::abs(cantidad - entero) < 0.000001) return QString::number(qint64(entero));
    return QString::number(cantidad, 'f', 2);
}

QCoro::Task<QByteArray> PdfTicketVentaService::generarPdfBytes(VentaTicket ticket, bool conImagenes,
                                                               int anchoMm) const {
    // Read before the theme is awaited, because the current cancellation may be another one when
    // the coroutine resumes. It is set again below, when the pages are requested.
    const std::shared_ptr<CancelacionHttp> cancelacion = cancelacionHttpActual();
    const TemaPdf tema = co_await temaTicketSegunAjuste();
    DocumentoPdf documento(tema);
    auto paginas = conCancelacionHttp(cancelacion,
                                      [&] { return anexarPaginas(documento, ticket, conImagenes, anchoMm); });
    // The pages hold a reference to the local document, so they must finish before it is rendered
    // and before this coroutine ends.
    co_await std::move(paginas);
    co_return documento.generar(QStringLiteral("Ticket ") + ticket.folio);
}

// Adds one section and does not render, which lets a caller gather several tickets in one
// document. The document is taken by reference and must outlive the task; the ticket is a copy,
// since it is read again after each wait.
QCoro::Task<> PdfTicketVentaService::anexarPaginas(DocumentoPdf& documento, VentaTicket ticket, bool conImagenes,
                                                   int anchoMm) const {
    // The settings given to the service come first, and the shared ones are looked up only without
    // them. The result may still be null, a case the company heading accepts.
    AppSettingsService* ajustes = ajustes_ ? ajustes_ : buscarSiExiste<AppSettingsService>();
    // Las fotos salen después de esperar el logo: llevan la cancelación de quien pidió el ticket.
    const std::shared_ptr<CancelacionHttp> cancelacion = cancelacionHttpActual();
    const std::optional<QImage> logo = co_await cargarLogoEmpresaMemoryImage();

    QHash<int, QImage> imagenes;
    if (conImagenes) {
        // Todas las descargas a la vez; el dibujo espera a que terminen.
        std::vector<QCoro::Task<std::optional<QImage>>> cargas;
        cargas.reserve(size_t(ticket.items.size()));
        // The tasks are created inside this call so that the requests start under the caller's
        // cancellation. QCoro tasks begin to run when created, which is why the downloads overlap
        // even though they are awaited one by one.
        conCancelacionHttp(cancelacion, [&] {
            // A task is added even for an article without an address, which passes an empty text.
            // That keeps the index of cargas equal to the index of the article.
            for (const auto& l : ticket.items)
                cargas.push_back(cargarImagenProductoMemoryImage(l.imagenUrl.value_or(QString()), 96));
        });
        for (size_t i = 0; i < cargas.size(); ++i) {
            const std::optional<QImage> img = co_await std::move(cargas[i]);
            // An image that is missing or null is simply not stored; the ticket goes on without
            // it.
            if (img && !img->isNull()) imagenes.insert(int(i), *img);
        }
    }

    SeccionPdf s;
    s.formato = formatoRolloTicket(anchoMm);
    s.margenes = margenRolloTicket(anchoMm);
    // With photos the section uses sheets of a fixed height; without them it is a single strip as
    // long as its content. Only the height changes, so the column widths are the same in both
    // modes.
    if (conImagenes) s.formato.setHeight(altoHojaRolloTicket);
    else s.altoIlimitado = true;
    s.cuerpo = cuerpoTicketRollo(ticket, ajustes, logo, imagenes, anchoMm);
    documento.agregarSeccion(std::move(s));
}

} // namespace nuvra
