/*
 * Lays out sections of measured blocks into pages and writes them as a PDF in memory. DocumentoPdf
 * first measures the bodies, then flows them into positioned pages, repeating the flow until the
 * page total given to headers and footers matches the result. EscritorPdf owns the buffer, the
 * writer and one painter that stays active from the first page until terminar. Layout works in
 * points, and nuevaPagina scales the painter so that blocks can draw in those same units.
 */
#include "core/pdf/documento_pdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <vector>

namespace nuvra {

namespace {

// Title and author are escaped because they land inside XML, where a bare "&" or "<" would make
// the packet malformed.
QByteArray xmpDocumentoPdf(const QString& titulo, const QString& autor) {
    QByteArray x;
    x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
         " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n";
    if (!titulo.isEmpty())
        x += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + titulo.toHtmlEscaped().toUtf8() +
             "</rdf:li></rdf:Alt></dc:title>\n";
    x += "   <dc:creator><rdf:Seq><rdf:li>" + autor.toHtmlEscaped().toUtf8() + "</rdf:li></rdf:Seq></dc:creator>\n";
    x += "   <xmp:CreatorTool>Nuvra</xmp:CreatorTool>\n"
         "   <pdf:Producer>Nuvra</pdf:Producer>\n"
         "  </rdf:Description>\n"
         " </rdf:RDF>\n"
         "</x:xmpmeta>\n"
         "<?xpacket end=\"w\"?>";
    return x;
}

// QPageSize is given in portrait and the orientation turns it: 792 × 612 becomes 612 × 792 with
// Landscape. ExactMatch keeps custom sizes from snapping to a nearby standard one.
QPageLayout disposicionPagina(QSizeF tam) {
    const bool apaisada = tam.width() > tam.height();
    const QSizeF vertical = apaisada ? tam.transposed() : tam;
    return QPageLayout(QPageSize(vertical, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       apaisada ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

struct ColocadoPdf {
    std::shared_ptr<const DisenoPdf> diseno;
    QPointF posicion;
    bool esCuerpo = true;
};

} // namespace

// --- EscritorPdf ---

struct EscritorPdf::Datos {
    // Declaration order matters: members are destroyed in reverse, so the painter goes before its
    // writer, the writer before the buffer, and the buffer before the bytes it points to.
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    bool terminado = false;
};

EscritorPdf::EscritorPdf(const QString& titulo, const QString& autor)
    : d_(std::make_unique<Datos>()) {
    d_->buffer.open(QIODevice::WriteOnly);
    d_->writer = std::make_unique<QPdfWriter>(&d_->buffer);
    d_->writer->setResolution(resolucion);
    d_->writer->setTitle(titulo);
    d_->writer->setCreator(QStringLiteral("Nuvra"));
    if (!autor.isEmpty()) d_->writer->setDocumentXmpMetadata(xmpDocumentoPdf(titulo, autor));
}

EscritorPdf::~EscritorPdf() {
    if (d_ && d_->painter.isActive()) d_->painter.end();
}

QPdfWriter& EscritorPdf::writer() {
    return *d_->writer;
}

QPainter& EscritorPdf::nuevaPagina(QSizeF tam) {
    // The layout must be set before the page starts. Beginning the painter already opens the first
    // page, so newPage is called only from the second on.
    d_->writer->setPageLayout(disposicionPagina(tam));
    if (paginas_ == 0) d_->painter.begin(d_->writer.get());
    else d_->writer->newPage();
    ++paginas_;
    // The same painter serves all the pages, so the scale and clip left by the previous one are
    // cleared; otherwise the scale to points would accumulate.
    d_->painter.resetTransform();
    d_->painter.setClipping(false);
    d_->painter.scale(resolucion / 72.0, resolucion / 72.0);
    d_->painter.setRenderHint(QPainter::Antialiasing);
    return d_->painter;
}

QByteArray EscritorPdf::terminar() {
    if (!d_->terminado) {
        // Without pages the painter was never started, so a blank 612 × 792 pt page is added to
        // give the file one.
        if (paginas_ == 0) nuevaPagina(QSizeF(612, 792));
        // Ending the painter makes the writer finish the file, which needs the buffer still open.
        // Later calls return the same bytes.
        d_->painter.end();
        d_->buffer.close();
        d_->terminado = true;
    }
    return d_->bytes;
}

// --- DocumentoPdf ---

struct DocumentoPdf::PaginaAcomodada {
    QSizeF tamano;
    QRectF areaCuerpo;
    std::vector<ColocadoPdf> bloques;
    // Lo que cae fuera del cuerpo (un bloque más alto que la página) se recorta.
    bool recortar = false;
    int seccion = 0;
    ContextoPaginaPdf contexto;
};

DocumentoPdf::DocumentoPdf(TemaPdf tema)
    : tema_(std::move(tema)) {}

void DocumentoPdf::agregarSeccion(SeccionPdf seccion) {
    secciones_ << std::move(seccion);
}

QList<DocumentoPdf::PaginaAcomodada> DocumentoPdf::acomodar(const ContextoPdf& ctx) const {
    auto medir = [&](const ConstructorPaginaPdf& f, const ContextoPaginaPdf& c,
                     qreal ancho) -> std::shared_ptr<const DisenoPdf> {
        if (!f) return nullptr;
        const BloquePdf b = f(c);
        if (b.vacio()) return nullptr;
        return b.disenarAncho(ctx, ancho);
    };
    auto alto = [](const std::shared_ptr<const DisenoPdf>& d) { return d ? d->tamano.height() : 0.0; };

    // El cuerpo no depende del número de páginas: se mide una sola vez. Cada bloque medido
    // guarda su índice en el cuerpo de su sección.
    std::vector<std::vector<std::shared_ptr<const DisenoPdf>>> cuerpos(size_t(secciones_.size()));
    // Empty blocks are skipped, so positions shift: a body of A, empty, B gives origins 0 and 2,
    // and `continuacion` receives 2 for B.
    std::vector<std::vector<qsizetype>> origenes(size_t(secciones_.size()));
    for (qsizetype is = 0; is < secciones_.size(); ++is) {
        const SeccionPdf& s = secciones_[is];
        const qreal ancho = std::max<qreal>(1, s.formato.width() - s.margenes.left() - s.margenes.right());
        auto& cuerpo = cuerpos[size_t(is)];
        cuerpo.reserve(size_t(s.cuerpo.size()));
        for (qsizetype ib = 0; ib < s.cuerpo.size(); ++ib) {
            if (s.cuerpo[ib].vacio()) continue;
            cuerpo.push_back(s.cuerpo[ib].disenarAncho(ctx, ancho));
            origenes[size_t(is)].push_back(ib);
        }
    }

    // El acomodo con un total supuesto; se repite hasta que el total coincide (el pie o el
    // encabezado podrían cambiar de alto con el número).
    auto fluir = [&](int total) {
        QList<PaginaAcomodada> paginas;
        for (qsizetype is = 0; is < secciones_.size(); ++is) {
            const SeccionPdf& s = secciones_[is];
            const qreal ancho = std::max<qreal>(1, s.formato.width() - s.margenes.left() - s.margenes.right());
            const auto& cuerpo = cuerpos[size_t(is)];
            const auto& origen = origenes[size_t(is)];

            size_t i = 0;
            bool primeraDeSeccion = true;
            do {
                // Page numbers run on across the sections of this document instead of restarting
                // in each one. The do-while also gives a section with no body one page, with its
                // header and footer.
                const ContextoPaginaPdf c{int(paginas.size()) + 1, total};
                const auto enc = medir(s.encabezado, c, ancho);
                const auto pie = medir(s.pie, c, ancho);
                PaginaAcomodada p;
                p.seccion = int(is);
                p.contexto = c;
                const qreal arriba = s.margenes.top() + alto(enc);
                qreal disponible = s.formato.height() - arriba - s.margenes.bottom() - alto(pie);
                qreal y = 0;
                // With unlimited height the whole body goes on one page, and the page height is
                // derived from it below.
                if (s.altoIlimitado) {
                    for (; i < cuerpo.size(); ++i) {
                        p.bloques.push_back({cuerpo[i], QPointF(s.margenes.left(), arriba + y)});
                        y += cuerpo[i]->tamano.height();
                    }
                    disponible = y;
                } else {
                    if (!primeraDeSeccion && s.continuacion && i < cuerpo.size()) {
                        const BloquePdf sigue = s.continuacion(origen[i]);
                        if (!sigue.vacio()) {
                            const auto d = sigue.disenarAncho(ctx, ancho);
                            p.bloques.push_back({d, QPointF(s.margenes.left(), arriba + y)});
                            y += d->tamano.height();
                        }
                    }
                    // Al menos un bloque del cuerpo por página, aunque no quepa.
                    size_t colocados = 0;
                    // The continuation block takes space but does not count in `colocados`. If it
                    // did, one that filled the page would leave `i` unchanged and the loop would
                    // never end.
                    for (; i < cuerpo.size(); ++i) {
                        const qreal h = cuerpo[i]->tamano.height();
                        // The 0.01 absorbs rounding: with 700 available and y at 650, a block of
                        // 50.005 stays, while one of 60 moves to the next page.
                        if (y + h > disponible + 0.01 && colocados > 0) break;
                        ++colocados;
                        if (y + h > disponible + 0.01) p.recortar = true;
                        p.bloques.push_back({cuerpo[i], QPointF(s.margenes.left(), arriba + y)});
                        y += h;
                    }
                }
                // For example, top margin 10, header 20, body 300, footer 15 and bottom margin 10
                // make a page 355 points high.
                const qreal altoPagina =
                    s.altoIlimitado ? arriba + disponible + alto(pie) + s.margenes.bottom() : s.formato.height();
                p.tamano = QSizeF(s.formato.width(), std::max<qreal>(1, altoPagina));
                p.areaCuerpo = QRectF(s.margenes.left(), arriba, ancho, std::max<qreal>(0, disponible));
                // Blocks are painted in list order, so the header goes first and the footer last.
                // Both are marked as not body, which exempts them from clipping.
                if (enc)
                    p.bloques.insert(p.bloques.begin(), {enc, QPointF(s.margenes.left(), s.margenes.top()), false});
                if (pie)
                    p.bloques.push_back(
                        {pie, QPointF(s.margenes.left(), altoPagina - s.margenes.bottom() - alto(pie)), false});
                paginas << std::move(p);
                primeraDeSeccion = false;
            } while (i < cuerpo.size());
        }
        return paginas;
    };

    int total = 1;
    QList<PaginaAcomodada> paginas;
    // A three-page document takes two passes: the first assumes 1 and yields 3, the second assumes
    // 3 and agrees. The limit of four stops a total that keeps changing.
    for (int intento = 0; intento < 4; ++intento) {
        paginas = fluir(total);
        if (int(paginas.size()) == total) break;
        total = int(paginas.size());
    }
    // Si el total no se asentó, los contextos se corrigen al número real.
    for (auto& p : paginas)
        p.contexto.paginas = int(paginas.size());
    return paginas;
}

int DocumentoPdf::contarPaginas() const {
    ContextoPdf ctx{tema_, nullptr};
    return int(acomodar(ctx).size());
}

void DocumentoPdf::anexarPaginas(EscritorPdf& escritor) const {
    // Measuring against the writer that will paint keeps line breaks and heights consistent with
    // the output. Several documents can be appended to one writer, each with its own page
    // numbering.
    ContextoPdf ctx{tema_, &escritor.writer()};
    const QList<PaginaAcomodada> paginas = acomodar(ctx);
    for (const PaginaAcomodada& p : paginas) {
        QPainter& painter = escritor.nuevaPagina(p.tamano);
        for (const auto& b : p.bloques) {
            const bool recorta = p.recortar && b.esCuerpo;
            if (recorta) {
                // The saved state confines the clip to this block, so the footer and the
                // foreground layer still draw outside the body area.
                painter.save();
                painter.setClipRect(p.areaCuerpo);
            }
            b.diseno->pintar(painter, b.posicion, ctx);
            if (recorta) painter.restore();
        }
        const auto& encima = secciones_[p.seccion].primerPlano;
        if (!encima) continue;
        const BloquePdf capa = encima(p.contexto);
        if (capa.vacio()) continue;
        // Drawn last, over everything else, and forced to the full page size, margins included.
        capa.disenar(ctx, LimitesPdf::exactos(p.tamano))->pintar(painter, QPointF(0, 0), ctx);
    }
}

QByteArray DocumentoPdf::generar(const QString& titulo, const QString& autor) const {
    EscritorPdf escritor(titulo, autor);
    anexarPaginas(escritor);
    return escritor.terminar();
}

} // namespace nuvra
