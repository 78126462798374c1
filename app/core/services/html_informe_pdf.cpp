/*
 * Turns a report, either plain text or HTML, into printable content in three stages. The HTML tree
 * is walked once and flattened into a list of blocks (paragraph, title, list item, image) whose
 * spans carry their own formatting. Next the images those blocks name are loaded into a hash keyed
 * by trimmed source, and finally blocks and hash are written through one cursor into a
 * QTextDocument. The loading stage is the asynchronous one, so it must finish before drawing
 * starts; an image absent from the hash is drawn as a text placeholder.
 */
#include "core/services/html_informe_pdf.h"

#include "core/html/documento_html.h"
#include "core/pdf/imagen_pdf.h"
#include "core/services/descripcion_html_service.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace nuvra {

namespace {

const QColor colorCuerpo(0x3D, 0x4F, 0x63);
const QColor colorTitulo(0x0B, 0x1F, 0x3A);

// Formatting in force at one point of the tree. It travels down the recursion as a const
// reference, and combinarCon() makes a changed copy for an element's children, so a style never
// leaks to the siblings that follow.
struct EstiloInline {
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;
    bool tachado = false;
    // Six uppercase hex digits without the '#'. With no value, the text takes the default colour
    // of the block it is drawn in.
    std::optional<QString> colorHex;

    // The initialiser is positional and four of its values are adjacent bools, so changing the
    // order of the span's fields would still compile and silently swap styles.
    SpanHtmlPdf aSpan(const QString& texto) const { return {texto, negrita, cursiva, subrayado, tachado, colorHex}; }
};

bool coincide(const QString& estilo, const char* patron) {
    const QRegularExpression re(QString::fromLatin1(patron), QRegularExpression::CaseInsensitiveOption);
    return re.match(estilo).hasMatch();
}

// Reduces a hex colour to RRGGBB. Three digits are doubled, so "f0a" gives "FF00AA"; eight lose
// their last two, so "11223380" gives "112233". Other lengths give no value, and the element then
// keeps the inherited colour.
std::optional<QString> normalizarHex(const QString& digitos) {
    const QString d = digitos.trimmed();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]+$"));
    if (!hex.match(d).hasMatch()) return std::nullopt;
    QString r;
    if (d.size() == 3) {
        for (QChar c : d)
            r += QString(2, c);
    } else if (d.size() == 8) {
        r = d.left(6);
    } else if (d.size() == 6) {
        r = d;
    } else {
        return std::nullopt;
    }
    return r.toUpper();
}

// Sin valor: el elemento no trae color propio (o el suyo no es válido).
std::optional<QString> colorDe(const NodoHtml& n) {
    const QString attr = n.atributo(QStringLiteral("color")).trimmed();
    // An attribute that starts with '#' settles the matter even when its digits are invalid: the
    // style is not consulted then. Any other attribute value, such as a colour name, is ignored
    // and the style decides.
    if (attr.startsWith(u'#')) return normalizarHex(attr.mid(1));
    const QString estilo = n.atributo(QStringLiteral("style"));
    // The property must open the style or follow a semicolon; otherwise the tail of
    // "background-color" would be taken for the text colour.
    static const QRegularExpression hex(QStringLiteral("(?:^|;)\\s*color\\s*:\\s*#([0-9a-fA-F]{3,8})"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = hex.match(estilo); m.hasMatch()) return normalizarHex(m.captured(1));
    static const QRegularExpression rgb(
        QStringLiteral("(?:^|;)\\s*color\\s*:\\s*rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = rgb.match(estilo); m.hasMatch()) {
        QString r;
        for (int i = 1; i <= 3; ++i) {
            // Cutting to four digits keeps toInt() from overflowing, which would return 0 and turn
            // a huge component into none at all. The bound then brings it into one byte: rgb(300,
            // 16, 0) becomes "FF1000".
            const int v = qBound(0, m.captured(i).left(4).toInt(), 255);
            r += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        }
        return r;
    }
    return std::nullopt;
}

// Adds the element's own formatting to what it inherits. The four flags are only ever switched on,
// so "font-weight: normal" inside a strong stays bold. Colour works differently: the nearest
// element with a valid one replaces the inherited value.
EstiloInline combinarCon(const EstiloInline& e, const NodoHtml& n) {
    const QString& t = n.etiqueta();
    const QString estilo = n.atributo(QStringLiteral("style"));
    EstiloInline r = e;
    r.negrita = e.negrita || t == QLatin1String("strong") || t == QLatin1String("b") ||
                coincide(estilo, "(?:^|;)\\s*font-weight\\s*:\\s*(bold|bolder|[6-9]00)");
    r.cursiva = e.cursiva || t == QLatin1String("em") || t == QLatin1String("i") ||
                coincide(estilo, "(?:^|;)\\s*font-style\\s*:\\s*italic");
    // The [^;]* keeps the search inside this one declaration, so "underline" is found among
    // several values but not in a later property.
    r.subrayado = e.subrayado || t == QLatin1String("u") ||
                  coincide(estilo, "(?:^|;)\\s*text-decoration(?:-line)?\\s*:[^;]*underline");
    r.tachado = e.tachado || t == QLatin1String("s") || t == QLatin1String("strike") || t == QLatin1String("del") ||
                coincide(estilo, "(?:^|;)\\s*text-decoration(?:-line)?\\s*:[^;]*line-through");
    if (const auto c = colorDe(n)) r.colorHex = c;
    return r;
}

// The editor's class wins over the inline style, and without either the answer is "left". Only the
// element itself is looked at, so a paragraph inside a centred div does not inherit its alignment.
QString alineacionDe(const NodoHtml& n) {
    const QStringList clases = n.clases();
    if (clases.contains(QStringLiteral("ql-align-center"))) return QStringLiteral("center");
    if (clases.contains(QStringLiteral("ql-align-right"))) return QStringLiteral("right");
    if (clases.contains(QStringLiteral("ql-align-justify"))) return QStringLiteral("justify");
    static const QRegularExpression re(QStringLiteral("text-align\\s*:\\s*(left|center|right|justify)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(n.atributo(QStringLiteral("style")));
    return m.hasMatch() ? m.captured(1).toLower() : QStringLiteral("left");
}

// Indent level taken from the class, for example 2 for "ql-indent-2", and 0 when there is none.
// How deeply lists are nested does not count.
int sangriaDe(const NodoHtml& n) {
    static const QRegularExpression re(QStringLiteral("^ql-indent-(\\d+)$"));
    for (const QString& c : n.clases())
        if (const auto m = re.match(c); m.hasMatch()) return m.captured(1).toInt();
    return 0;
}

// Walks the tree gathering text in spans_ and closes it into bloques_ when a block ends. An
// instance starts empty, and its result is read from bloques_ after leerBody().
class ParserHtmlInforme {
public:
    QList<BloqueHtmlPdf> bloques_;

    void leerBody(const NodoHtml& body) {
        recorrer(body, EstiloInline{});
        // El texto que quedó fuera de todo bloque al final (en un pre, una tabla o suelto
        // en el body) también es parte del informe.
        flush();
    }

private:
    struct Guardado {
        QString alineacion;
        int sangria;
        QList<SpanHtmlPdf> spans;
    };
    // Sets aside the text and layout of the outer block so that an inner one starts with no spans.
    // Every call needs its restaurar() once the inner block has been emitted, or the outer text is
    // lost.
    Guardado guardar() {
        Guardado g{alineacion_, sangria_, spans_};
        spans_.clear();
        return g;
    }
    void restaurar(Guardado g) {
        alineacion_ = std::move(g.alineacion);
        sangria_ = g.sangria;
        spans_ = std::move(g.spans);
    }

    void agregarTexto(QString texto, const EstiloInline& e) {
        if (texto.isEmpty()) return;
        // Blank text at the start of a block is source indentation and is dropped, so it creates
        // no block by itself. After other text it is kept: the space between two formatted words
        // matters.
        if (texto.trimmed().isEmpty() && spans_.isEmpty()) return;
        texto.replace(QChar(0xA0), u' ');
        spans_.append(e.aSpan(texto));
    }

    // Closes the gathered spans as a paragraph. Without spans it adds nothing, so an empty p
    // leaves no block, while a p holding just a br does, because the br adds a "\n" span.
    void flush() {
        if (spans_.isEmpty()) return;
        BloqueHtmlPdf b;
        b.tipo = TipoBloqueHtmlPdf::parrafo;
        b.spans = spans_;
        b.alineacion = alineacion_;
        b.sangria = sangria_;
        bloques_.append(b);
        spans_.clear();
    }

    void recorrerHijos(const NodoHtml& n, const EstiloInline& e) {
        for (const auto& h : n.hijos())
            recorrer(*h, e);
    }

    void recorrer(const NodoHtml& n, const EstiloInline& e) {
        if (n.esTexto()) {
            agregarTexto(n.texto(), e);
            return;
        }
        if (!n.esElemento()) {
            if (n.tipo() == NodoHtml::Tipo::documento) recorrerHijos(n, e);
            return;
        }
        const QString& t = n.etiqueta();
        // Their content is text to the tree too, and would be printed in the report.
        if (t == QLatin1String("script") || t == QLatin1String("style")) return;
        if (t == QLatin1String("br")) {
            spans_.append(e.aSpan(QStringLiteral("\n")));
            return;
        }
        if (t == QLatin1String("img")) {
            emitirImagen(n.atributo(QStringLiteral("src")).trimmed());
            return;
        }
        // The digit range matters: "hr" also has two letters and starts with h.
        if (t.size() == 2 && t.at(0) == u'h' && t.at(1) >= u'1' && t.at(1) <= u'6') {
            emitirTitulo(n, e, t.at(1).unicode() - '0');
            return;
        }
        if (t == QLatin1String("ul") || t == QLatin1String("ol")) {
            emitirLista(n, e, t == QLatin1String("ol"));
            return;
        }
        if (t == QLatin1String("li")) {
            emitirItemLista(n, e, std::nullopt);
            return;
        }
        if (t == QLatin1String("p") || t == QLatin1String("div") || t == QLatin1String("blockquote")) {
            emitirParrafo(n, e);
            return;
        }
        // Inline tags and containers without a case of their own, such as span or table, open no
        // block: their text joins the one being gathered.
        recorrerHijos(n, combinarCon(e, n));
    }

    void emitirParrafo(const NodoHtml& n, const EstiloInline& e) {
        // Inside a list the text has to stay in the item's spans; a block of its own would lose
        // the number or bullet.
        if (enLista_) {
            recorrerHijos(n, combinarCon(e, n));
            return;
        }
        Guardado g = guardar();
        alineacion_ = alineacionDe(n);
        sangria_ = sangriaDe(n);
        recorrerHijos(n, combinarCon(e, n));
        flush();
        restaurar(std::move(g));
    }

    // Unlike a paragraph, a title adds its block even when no text was gathered.
    void emitirTitulo(const NodoHtml& n, const EstiloInline& e, int nivel) {
        Guardado g = guardar();
        alineacion_ = alineacionDe(n);
        sangria_ = sangriaDe(n);
        recorrerHijos(n, combinarCon(e, n));
        BloqueHtmlPdf b;
        b.tipo = TipoBloqueHtmlPdf::titulo;
        b.spans = spans_;
        b.alineacion = alineacion_;
        b.nivel = nivel;
        b.sangria = sangria_;
        bloques_.append(b);
        restaurar(std::move(g));
    }

    void emitirLista(const NodoHtml& n, const EstiloInline& e, bool ordenada) {
        // The previous value is restored at the end because lists nest: after an inner list the
        // walk is still inside the outer one.
        const bool antes = enLista_;
        enLista_ = true;
        int numero = 0;
        for (const auto& h : n.hijos()) {
            if (!h->esElemento(QStringLiteral("li"))) continue;
            // Counting starts at 1 in each ordered list and advances only for li children. An item
            // without a number is drawn with a bullet.
            emitirItemLista(*h, e, ordenada ? std::optional<int>(++numero) : std::nullopt);
        }
        enLista_ = antes;
    }

    void emitirItemLista(const NodoHtml& n, const EstiloInline& e, std::optional<int> numero) {
        Guardado g = guardar();
        alineacion_ = alineacionDe(n);
        sangria_ = sangriaDe(n);
        const EstiloInline propio = combinarCon(e, n);
        for (const auto& h : n.hijos()) {
            // The item's own text must be emitted before its nested list; otherwise the sub-items
            // would appear above their parent.
            if (h->esElemento(QStringLiteral("ul")) || h->esElemento(QStringLiteral("ol"))) flushLista(numero);
            recorrer(*h, propio);
        }
        flushLista(numero);
        restaurar(std::move(g));
    }

    void flushLista(std::optional<int> numero) {
        if (spans_.isEmpty()) return;
        BloqueHtmlPdf b;
        b.tipo = TipoBloqueHtmlPdf::lista;
        b.spans = spans_;
        b.alineacion = alineacion_;
        b.numero = numero;
        b.sangria = sangria_;
        bloques_.append(b);
        spans_.clear();
    }

    void emitirImagen(const QString& src) {
        if (src.isEmpty()) return;
        // Outside a list the pending text is closed first, so it stays above the image. In a list
        // flush() would turn the item's text into a paragraph without its marker, so it stays
        // pending and the image block goes first.
        if (!enLista_) flush();
        BloqueHtmlPdf b;
        b.tipo = TipoBloqueHtmlPdf::imagen;
        b.alineacion = alineacion_;
        b.src = src;
        b.sangria = sangria_;
        bloques_.append(b);
    }

    QList<SpanHtmlPdf> spans_;
    QString alineacion_ = QStringLiteral("left");
    int sangria_ = 0;
    bool enLista_ = false;
};

// Gives the image for one source, or no value if it cannot be used. The argument is taken by value
// because the coroutine may suspend, and a reference could outlive the caller's string.
QCoro::Task<std::optional<QImage>> cargarUna(QString src) {
    const QString s = src.trimmed();
    if (s.isEmpty()) co_return std::nullopt;
    if (s.startsWith(QLatin1String("data:image"))) {
        const qsizetype coma = s.indexOf(u',');
        if (coma < 0 || coma == s.size() - 1) co_return std::nullopt;
        QString datos = s.mid(coma + 1);
        // Long base64 is often wrapped across lines, and the strict decoding below rejects any
        // character outside its alphabet, whitespace included.
        datos.remove(QRegularExpression(QStringLiteral("\\s")));
        const auto bytes = QByteArray::fromBase64Encoding(datos.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes) co_return std::nullopt;
        const auto preparados = prepararBytesImagenParaPdf(*bytes, 520);
        if (!preparados || preparados->isEmpty()) co_return std::nullopt;
        QImage img;
        if (!img.loadFromData(*preparados)) co_return std::nullopt;
        co_return img;
    }
    auto tarea = cargarImagenProductoMemoryImage(s, 520);
    co_return co_await std::move(tarea);
}

Qt::Alignment alineacionQt(const QString& a) {
    if (a == QLatin1String("center")) return Qt::AlignHCenter;
    if (a == QLatin1String("right")) return Qt::AlignRight;
    if (a == QLatin1String("justify")) return Qt::AlignJustify;
    return Qt::AlignLeft;
}

qreal pt(qreal puntos) {
    return puntos * ContenidoPdf::pxPorPunto();
}

// El texto con formato de un bloque, en la posición del cursor.
void richTexto(QTextCursor& cursor, const QList<SpanHtmlPdf>& spans, const TemaPdf& tema, qreal tamano,
               const QColor& colorDefecto, bool forzarNegrita) {
    for (const auto& s : spans) {
        if (s.texto.isEmpty()) continue;
        QString t = s.texto;
        // The pair goes first: replacing '\r' alone before it would turn one Windows line ending
        // into two breaks.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QTextCharFormat f;
        f.setFont(tema.fuente(forzarNegrita || s.negrita, s.cursiva, tamano));
        f.setFontUnderline(s.subrayado);
        f.setFontStrikeOut(s.tachado);
        QColor color = colorDefecto;
        if (s.colorHex) {
            const QString c = s.colorHex->trimmed();
            // Checked again because spans are a public type and may not come from the parser. An
            // invalid colour leaves the block's default.
            static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{6}$"));
            if (hex.match(c).hasMatch()) color = QColor(u'#' + c);
        }
        f.setForeground(color);
        // insertText() starts a new block at '\n', which would repeat the top margin. The line
        // separator breaks the line within the same block.
        cursor.insertText(t.replace(u'\n', QChar::LineSeparator), f);
    }
}

} // namespace

QString BloqueHtmlPdf::textoPlano() const {
    QString r;
    for (const auto& s : spans)
        r += s.texto;
    return r.trimmed();
}

QImage vinetaPuntoNegroPdf() {
    // Drawn at four times its printed size of 3.5 pt, so the edge stays smooth when the document
    // scales it down. The corner radius is half the side, which makes the square a circle.
    const int lado = qRound(pt(3.5) * 4);
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the corners outside the circle must be cleared.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(0, 0, lado, lado), lado / 2.0, lado / 2.0);
    return img;
}

QList<BloqueHtmlPdf> htmlABloquesInformePdf(const QString& informe) {
    const QString t = informe.trimmed();
    if (t.isEmpty()) return {};
    // Plain text becomes a single block with one span; its line breaks stay in the text and are
    // resolved when it is drawn.
    if (!DescripcionHtmlService::esContenidoHtml(t)) {
        BloqueHtmlPdf b;
        SpanHtmlPdf s;
        s.texto = t;
        b.spans = {s};
        return {b};
    }
    const DocumentoHtml doc = DocumentoHtml::parsear(t);
    ParserHtmlInforme parser;
    parser.leerBody(*doc.body());
    return parser.bloques_;
}

// Distinct sources in order of appearance, so a repeated image is loaded once. They are trimmed
// here and again when drawing: both sides must build the key alike or the lookup fails.
QStringList urlsImagenesInformePdf(const QList<BloqueHtmlPdf>& bloques) {
    QStringList r;
    for (const auto& b : bloques) {
        const QString s = b.src.value_or(QString()).trimmed();
        if (!s.isEmpty() && !r.contains(s)) r << s;
    }
    return r;
}

// Loads one image after another. A failed or throwing load just leaves its source out of the hash,
// so one bad image does not cost the whole report.
QCoro::Task<QHash<QString, QImage>> cargarImagenesInformePdf(QList<BloqueHtmlPdf> bloques) {
    QHash<QString, QImage> r;
    for (const QString& src : urlsImagenesInformePdf(bloques)) {
        try {
            auto tarea = cargarUna(src);
            if (auto img = co_await std::move(tarea)) r.insert(src, *img);
        } catch (...) {
        }
    }
    co_return r;
}

ContenidoPdf widgetBloquesInformePdf(const QList<BloqueHtmlPdf>& bloques, const QHash<QString, QImage>& imagenes,
                                     const TemaPdf& tema) {
    if (bloques.isEmpty()) return textoCuerpoPdf(QStringLiteral("(Sin informe)"), tema);
    ContenidoPdf c;
    QTextDocument& doc = c.documento();
    doc.setDefaultFont(tema.fuente(false, false, 8.5));
    QTextCursor cursor(&doc);
    const QImage vineta = vinetaPuntoNegroPdf();
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("nuvra-pdf://vineta")), vineta);
    bool primero = true;
    int indiceImagen = 0;
    for (const BloqueHtmlPdf& b : bloques) {
        QTextBlockFormat bf;
        bf.setAlignment(alineacionQt(b.alineacion));
        bf.setTopMargin(primero ? 0 : pt(4));
        // 10 pt for each indent level: level 2 starts at 20 pt.
        bf.setLeftMargin(b.sangria > 0 ? pt(10.0 * b.sangria) : 0);
        if (!primero) {
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock(bf);
        } else {
            // A new QTextDocument already has one empty block. The first element reuses it;
            // inserting another would leave a blank line on top.
            cursor.setBlockFormat(bf);
        }
        primero = false;
        switch (b.tipo) {
        case TipoBloqueHtmlPdf::parrafo:
            // A paragraph with only line breaks or spaces is a deliberate blank line in the
            // editor, and is shown as a fixed gap of 6 pt instead of full text lines.
            if (b.textoPlano().isEmpty()) {
                QTextBlockFormat vacio = bf;
                vacio.setLineHeight(pt(6), QTextBlockFormat::FixedHeight);
                cursor.setBlockFormat(vacio);
            } else {
                richTexto(cursor, b.spans, tema, 8.5, colorCuerpo, false);
            }
            break;
        case TipoBloqueHtmlPdf::titulo: {
            const int nivel = b.nivel.value_or(1);
            const qreal tam = nivel == 1 ? 12 : nivel == 2 ? 11 : nivel == 3 ? 10 : 9.5;
            richTexto(cursor, b.spans, tema, tam, colorTitulo, true);
            break;
        }
        case TipoBloqueHtmlPdf::lista: {
            // El marcador cuelga a la izquierda del texto: sangría negativa y un tabulador
            // al ancho del marcador, así las líneas que siguen quedan alineadas al texto.
            const qreal marcador = pt(b.numero ? 14 : 3.5 + 6);
            QTextBlockFormat lf = bf;
            // The margin grows by the marker's width and the first line takes it back. A bullet at
            // level 2 has its text at 20 + 9.5 = 29.5 pt and its marker at 20 pt.
            lf.setLeftMargin(bf.leftMargin() + marcador);
            lf.setTextIndent(-marcador);
            lf.setTabPositions({QTextOption::Tab(0, QTextOption::LeftTab)});
            cursor.setBlockFormat(lf);
            // The marker has its own format, so a bold or coloured item does not change its
            // number.
            QTextCharFormat f;
            f.setFont(tema.fuente(false, false, 8.5));
            f.setForeground(colorCuerpo);
            if (b.numero) {
                cursor.insertText(QString::number(*b.numero) + u'.', f);
            } else {
                QTextImageFormat img;
                img.setName(QStringLiteral("nuvra-pdf://vineta"));
                img.setWidth(pt(3.5));
                img.setHeight(pt(3.5));
                img.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                cursor.insertImage(img);
            }
            cursor.insertText(QStringLiteral("\t"), f);
            richTexto(cursor, b.spans, tema, 8.5, colorCuerpo, false);
            break;
        }
        case TipoBloqueHtmlPdf::imagen: {
            QTextBlockFormat centro = bf;
            centro.setAlignment(Qt::AlignHCenter);
            cursor.setBlockFormat(centro);
            const QString src = b.src.value_or(QString()).trimmed();
            const auto it = imagenes.constFind(src);
            if (it == imagenes.constEnd() || it->isNull()) {
                QTextCharFormat f;
                f.setFont(tema.fuente(false, false, 8.5));
                f.setForeground(colorCuerpo);
                cursor.insertText(QStringLiteral("[Imagen]"), f);
                break;
            }
            // The counter gives each drawn image its own resource name; with a shared name, a
            // later image would replace the earlier ones.
            const QString nombre = QStringLiteral("nuvra-pdf://imagen/%1").arg(indiceImagen++);
            doc.addResource(QTextDocument::ImageResource, QUrl(nombre), *it);
            // Entera dentro de una caja de 150 pt de alto (el ancho lo limita la página).
            const qreal alto = pt(150);
            // The height is always taken to 150 pt, enlarging small images too, and the width
            // follows. 1000x500 pixels gives 300x150 pt; 2000x400 would be 750 pt wide, so both
            // sides shrink by 0.72 to 540x108.
            const qreal ancho = it->height() > 0 ? alto * it->width() / it->height() : alto;
            QTextImageFormat img;
            img.setName(nombre);
            const qreal anchoMax = pt(540);
            const qreal f = ancho > anchoMax ? anchoMax / ancho : 1.0;
            img.setWidth(ancho * f);
            img.setHeight(alto * f);
            cursor.insertImage(img);
            break;
        }
        }
    }
    return c;
}

// Runs the stages in order. HTML that yields no block falls back to its plain text. Both
// parameters are taken by value because they are still needed after the wait for the images.
QCoro::Task<ContenidoPdf> armarWidgetInformePdf(QString informe, TemaPdf tema) {
    const QString t = informe.trimmed();
    if (t.isEmpty()) co_return textoCuerpoPdf(QStringLiteral("(Sin informe)"), tema);
    const QList<BloqueHtmlPdf> bloques = htmlABloquesInformePdf(t);
    if (bloques.isEmpty()) co_return textoCuerpoPdf(DescripcionHtmlService::htmlATextoPlano(t), tema);
    auto tarea = cargarImagenesInformePdf(bloques);
    const QHash<QString, QImage> imagenes = co_await std::move(tarea);
    co_return widgetBloquesInformePdf(bloques, imagenes, tema);
}

} // namespace nuvra
