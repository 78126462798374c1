/*
 * Wraps a QTextDocument so that callers work in PDF points while the document lays itself out in
 * 96 dpi pixels. Each entry point converts on the way in and out through pxPorPunto. The text can
 * be measured at a width, drawn into an area of an existing page, or printed as a complete PDF
 * held in memory.
 */
#include "core/pdf/contenido_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace nuvra {

ContenidoPdf::ContenidoPdf()
    : doc_(std::make_unique<QTextDocument>()) {
    // Qt's default margin would narrow the text and add to the height that alto reports.
    doc_->setDocumentMargin(0);
}

ContenidoPdf::~ContenidoPdf() = default;
ContenidoPdf::ContenidoPdf(ContenidoPdf&&) noexcept = default;
ContenidoPdf& ContenidoPdf::operator=(ContenidoPdf&&) noexcept = default;

qreal ContenidoPdf::pxPorPunto() {
    // El documento sin dispositivo propio mide con los 96 ppp por omisión de Qt.
    return 96.0 / 72.0;
}

// Although const, this re-wraps the shared document, so its text width stays at the last value
// measured or painted.
qreal ContenidoPdf::alto(qreal anchoPuntos) const {
    doc_->setTextWidth(anchoPuntos * pxPorPunto());
    return doc_->size().height() / pxPorPunto();
}

void ContenidoPdf::pintar(QPainter& painter, const QRectF& area) const {
    doc_->setTextWidth(area.width() * pxPorPunto());
    painter.save();
    // Device units per document pixel: at 1200 dpi, 1200 / 72 / 1.333 = 12.5. The painter must
    // arrive in device units, since the area's corner is also converted from points here.
    const qreal escala = painter.device()->logicalDpiX() / 72.0 / pxPorPunto();
    painter.translate(area.topLeft() * painter.device()->logicalDpiX() / 72.0);
    painter.scale(escala, escala);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = QRectF(0, 0, area.width() * pxPorPunto(), area.height() * pxPorPunto());
    doc_->documentLayout()->draw(&painter, ctx);
    painter.restore();
}

QString ContenidoPdf::textoPlano() const {
    return doc_->toPlainText();
}

QByteArray ContenidoPdf::comoPdf(const QPageSize& pagina, const QString& titulo) const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(pagina);
    writer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    writer.setTitle(titulo);
    writer.setCreator(QStringLiteral("Nuvra"));
    doc_->print(&writer);
    buffer.close();
    return bytes;
}

ContenidoPdf textoCuerpoPdf(const QString& texto, const TemaPdf& tema, const EstiloTextoPdf& estilo) {
    ContenidoPdf c;
    QString t = texto;
    // The pair goes first; otherwise each "\r\n" would become two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QTextCursor cursor(&c.documento());
    QTextBlockFormat bloque;
    bloque.setAlignment(estilo.textAlign);
    cursor.setBlockFormat(bloque);
    QTextCharFormat f;
    f.setFont(tema.fuente(estilo.negrita, false, estilo.fontSize));
    f.setForeground(estilo.color);
    cursor.setBlockCharFormat(f);
    const QStringList lineas = t.split(u'\n');
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        // A line separator breaks the line without starting a new block, so "a\nb" remains one
        // paragraph under a single alignment.
        if (i > 0) cursor.insertText(QString(QChar::LineSeparator), f);
        cursor.insertText(lineas[i], f);
    }
    return c;
}

} // namespace nuvra
