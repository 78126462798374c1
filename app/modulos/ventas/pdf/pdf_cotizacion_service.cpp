/*
 * Lays out a quotation on Letter pages, either as a PDF of its own or as more pages of a document
 * the caller already has. generarPdfBytes creates the document and hands it to anexarPaginas,
 * which loads the images, builds one section and adds it at the end. The conditions and the bank
 * details both come from the ticket's notes through resolverPieDesdeNotas. The current HTTP
 * cancellation has to be read before the first co_await and set again around later work, so that
 * image requests still belong to whoever asked for the PDF.
 */
#include "modulos/ventas/pdf/pdf_cotizacion_service.h"

#include "core/formato/formato_moneda.h"
#include "core/pdf/documento_pdf.h"
#include "core/pdf/iva_documento_etiqueta.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "marco/http/peticion_http.h"
#include "models/venta_documento.h"
#include "modulos/ventas/pdf/tabla_conceptos_carta_pdf.h"
#include "modulos/ventas/services/notas_pie_cotizacion.h"

#include <vector>

namespace nuvra {

namespace {

// Medio centímetro por lado.
constexpr qreal margenCartaCotizacion = 5 * 72 / 25.4;

BloquePdf textoCotizacion(const QString& texto, qreal tamano, bool negrita = false,
                          QColor color = PaletaCorporativaPdf::cuerpo) {
    EstiloTextoPdf e;
    e.fontSize = tamano;
    e.negrita = negrita;
    e.color = color;
    return textoCuerpoPdf(texto, e);
}

// The space is padding of the block itself, so it goes wherever the line goes and the lists need
// no separate spacer.
BloquePdf conEspacioAbajoCotizacion(BloquePdf b, qreal abajo) {
    OpcionesCajaPdf op;
    op.relleno = QMarginsF(0, 0, 0, abajo);
    return cajaPdf(std::move(b), op);
}

// Gives an empty block when there is nothing to say; anexarPaginas checks for that before placing
// it.
BloquePdf condicionesCotizacion(const VentaTicket& t) {
    const PieCotizacionDesdeNotas pie = resolverPieDesdeNotas(t.notas);
    const QString nota = notaLibreSeguraParaPdf(pie.notaLibre);
    QList<BloquePdf> items;
    // Must stay the same test as in totalesCotizacion: the notice appears exactly when the totals
    // carry no tax row. A rate of 16 with an amount of 0 counts as no tax.
    if (!(t.ivaPorcentaje > 0 && t.ivaMonto > 0))
        items << textoCotizacion(QStringLiteral("PRECIOS SIN IVA"), 8.5, true, PaletaCorporativaPdf::marino)
              << espacioVerticalPdf(3);
    if (!pie.factura.trimmed().isEmpty())
        items << textoCotizacion(pie.factura, 8, true, PaletaCorporativaPdf::marino) << espacioVerticalPdf(3);
    if (!pie.advertencia.trimmed().isEmpty())
        items << textoCotizacion(pie.advertencia, 8, true, PaletaCorporativaPdf::naranja);
    if (!pie.lineasAzules.isEmpty()) {
        // Separates these lines from what precedes them; when they open the section no gap is
        // added.
        if (!items.isEmpty()) items << espacioVerticalPdf(4);
        for (const QString& linea : pie.lineasAzules)
            items << conEspacioAbajoCotizacion(textoCotizacion(linea, 8), 1.5);
    }
    if (!nota.isEmpty()) items << espacioVerticalPdf(4) << textoCotizacion(QStringLiteral("NOTAS: ") + nota, 8);
    if (items.isEmpty()) return {};
    return seccionConBarraCorporativoPdf(columnaPdf(items, {.cruce = CrucePdf::inicio}), true,
                                         QStringLiteral("CONDICIONES"));
}

// The amounts are the ticket's own, not recalculated here, so the total agrees with the rows above
// only as far as the ticket does.
BloquePdf totalesCotizacion(const VentaTicket& t) {
    QList<FilaTotalCorporativoPdf> filas{{QStringLiteral("SUBTOTAL"), formatoMoneda(t.subtotal)}};
    if (t.ivaPorcentaje > 0 && t.ivaMonto > 0)
        filas << FilaTotalCorporativoPdf{etiquetaIvaDocumento(t.ivaMonto, t.ivaPorcentaje, t.subtotal),
                                         formatoMoneda(t.ivaMonto)};
    if (t.descuentoMonto > 0) filas << FilaTotalCorporativoPdf{QStringLiteral("DESCUENTO"), formatoMoneda(t.descuentoMonto)};
    filas << FilaTotalCorporativoPdf{QStringLiteral("TOTAL"), formatoMoneda(t.total), true};
    return bloqueTotalesCorporativoPdf(filas);
}

// Gives either nothing or a spacer together with its section, so appending the result leaves no
// stray gap when there is no account to show.
QList<BloquePdf> bancoCotizacion(const VentaTicket& t) {
    const auto datos = resolverPieDesdeNotas(t.notas).datosBancarios;
    if (!datos || !datos->incluir || !datos->tieneContenido()) return {};
    // Only the exact value "fiscal" gets the first title; whatever else, empty included, reads as
    // a normal account.
    QList<BloquePdf> col{textoCotizacion(datos->tipo == u"fiscal" ? QStringLiteral("Cuenta fiscal")
                                                                  : QStringLiteral("Cuenta normal"),
                                         8, true, PaletaCorporativaPdf::marino),
                         espacioVerticalPdf(3)};
    auto linea = [&](const QString& etiqueta, const QString& valor) {
        // An empty value drops its whole line, so no label is left alone.
        if (valor.isEmpty()) return;
        EstiloTramoPdf e1;
        e1.tamano = 8;
        e1.negrita = true;
        e1.color = PaletaCorporativaPdf::marino;
        EstiloTramoPdf e2;
        e2.tamano = 8;
        e2.color = PaletaCorporativaPdf::cuerpo;
        col << conEspacioAbajoCotizacion(textoTramosPdf({{etiqueta + QStringLiteral(": "), e1}, {valor, e2}}), 1.5);
    };
    linea(QStringLiteral("Banco"), datos->banco);
    linea(QStringLiteral("Titular"), datos->titular);
    linea(QStringLiteral("CLABE"), datos->clabe);
    linea(QStringLiteral("Cuenta"), datos->cuenta);
    linea(QStringLiteral("RFC"), datos->rfc);
    return {espacioVerticalPdf(8),
            seccionConBarraCorporativoPdf(columnaPdf(col, {.cruce = CrucePdf::inicio}), false,
                                          QStringLiteral("DATOS PARA TRANSFERENCIA"))};
}

} // namespace

QCoro::Task<QByteArray> PdfCotizacionService::generarPdfBytes(VentaTicket ticket, bool conImagenes) const {
    // Read before the first suspension, because afterwards the current cancellation may be another
    // one.
    const std::shared_ptr<CancelacionHttp> cancelacion = cancelacionHttpActual();
    const TemaPdf tema = co_await temaPdf();
    DocumentoPdf documento(tema);
    // QCoro starts a task as soon as it is called, so anexarPaginas reads the cancellation while
    // this wrapper still has it set. The document lives in this coroutine's frame and outlasts the
    // task awaited below.
    auto paginas =
        conCancelacionHttp(cancelacion, [&] { return anexarPaginas(documento, ticket, conImagenes); });
    co_await std::move(paginas);
    co_return documento.generar(QStringLiteral(u"Cotización ") + ticket.folio, DatosEmpresaPdf::desdeSettings().nombre);
}

// The caller must keep the document alive until the task ends. It is not touched before the last
// line, so a failure while loading leaves it as it was.
QCoro::Task<> PdfCotizacionService::anexarPaginas(DocumentoPdf& documento, VentaTicket t, bool conImagenes) const {
    // Las fotos salen después de esperar el logo: llevan la cancelación de quien pidió el PDF.
    const std::shared_ptr<CancelacionHttp> cancelacion = cancelacionHttpActual();
    const std::optional<QImage> logo = co_await cargarLogoEmpresaMemoryImage();
    const std::optional<QImage> firma = co_await cargarFirmaCotizacionMemoryImage();
    const DatosEmpresaPdf empresa = DatosEmpresaPdf::desdeSettings();
    const AutorizadorDocumentoPdf autorizador = AutorizadorDocumentoPdf::desdeInstalacion();

    // Keyed by the position of the item in the ticket; an item without a usable photo simply has
    // no entry.
    QHash<int, QImage> imagenes;
    if (conImagenes) {
        // Every download is started before the first one is awaited, so they overlap instead of
        // queuing one after another.
        std::vector<QCoro::Task<std::optional<QImage>>> cargas;
        cargas.reserve(size_t(t.items.size()));
        // One task per item, even without a URL: that keeps cargas[i] paired with t.items[i].
        // Skipping an item here would shift the following photos to the wrong products.
        conCancelacionHttp(cancelacion, [&] {
            for (const auto& l : t.items)
                cargas.push_back(cargarImagenProductoMemoryImage(l.imagenUrl.value_or(QString())));
        });
        for (size_t i = 0; i < cargas.size(); ++i) {
            const std::optional<QImage> img = co_await std::move(cargas[i]);
            if (img && !img->isNull()) imagenes.insert(int(i), *img);
        }
    }

    const QString rotulo = empresa.nombre.toUpper() + QStringLiteral(u"  ·  Cotización ") + t.folio;
    SeccionPdf s;
    s.formato = QSizeF(612, 792);
    s.margenes = QMarginsF(margenCartaCotizacion, margenCartaCotizacion, margenCartaCotizacion, margenCartaCotizacion);
    // The first page already opens with the full header in the body, so the short one starts on
    // page two.
    s.encabezado = [rotulo](const ContextoPaginaPdf& c) {
        return c.pagina == 1 ? BloquePdf() : encabezadoContinuacionCorporativoPdf(rotulo);
    };
    s.pie = [rotulo](const ContextoPaginaPdf& c) { return piePaginaCorporativoPdf(c, rotulo); };

    const QString cliente = t.nombreCliente.trimmed().isEmpty() ? QStringLiteral("PUBLICO GENERAL")
                                                                : t.nombreCliente.trimmed();
    QStringList detalle;
    if (!t.descripcion.trimmed().isEmpty()) detalle << t.descripcion.trimmed();

    OpcionesCajaPdf derecha;
    derecha.alinear = Qt::AlignRight | Qt::AlignTop;
    const BloquePdf firmaBloque = cajaPdf(
        bloqueFirmaCorporativoPdf(QStringLiteral("Autorizado"), firma, autorizador.nombreImpreso,
                                  {.alinearDerecha = true, .subtitulo = autorizador.lineaCedula}),
        derecha);
    // Built beforehand because the row below needs to know whether it is empty.
    const BloquePdf condiciones = condicionesCotizacion(t);

    s.cuerpo << encabezadoCorporativoPdf(empresa, t.folio, logo,
                                         {{QStringLiteral("Fecha"), formatoFechaDocumentoPdf(t.fechaDocumento)},
                                          {QStringLiteral("Estado"), t.estadoDocumento}},
                                         QStringLiteral("COTIZACION"))
             << espacioVerticalPdf(12)
             << tarjetaSeccionCorporativoPdf(detalle, true, cliente, QStringLiteral("CLIENTE"))
             << espacioVerticalPdf(10);
    s.cuerpo << tablaConceptosCartaPdf(t.items, conImagenes, imagenes);
    // Conditions and totals share the width 3 to 2. With no conditions, a spacer of zero height
    // still holds the left part, so totals and signature stay on the right.
    s.cuerpo << espacioVerticalPdf(10)
             << filaPdf({flexiblePdf(condiciones.vacio() ? espacioVerticalPdf(0) : condiciones, 3),
                         espacioHorizontalPdf(10),
                         flexiblePdf(columnaPdf({totalesCotizacion(t), espacioVerticalPdf(4), firmaBloque},
                                                {.cruce = CrucePdf::estirar}),
                                     2)},
                        {.cruce = CrucePdf::inicio, .minima = false});
    s.cuerpo << bancoCotizacion(t);
    documento.agregarSeccion(std::move(s));
}

} // namespace nuvra
