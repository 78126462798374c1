/*
 * Converts product descriptions between HTML, plain text and the editor's document, a JSON array
 * of insert operations, and moves embedded images out to uploaded files. Reading walks the parsed
 * tree and emits text runs, with the block format placed on the newline that ends a line. Writing
 * goes the opposite way: operations are split into lines, neighbouring lines are grouped into
 * lists, code blocks or paragraphs, and runs become nested tags. The two directions share the ql-
 * class names and the attribute keys, so a change on one side needs its match on the other.
 */
#include "core/services/descripcion_html_service.h"

#include "core/html/documento_html.h"
#include "marco/json/json.h"
#include "marco/reloj.h"

#include <QRegularExpression>
#include <vector>

namespace nuvra {

namespace {

// These keys belong to a whole line, not to a run of text. partirEnLineas uses the list twice: to
// copy them from the operation holding the newline to the line, and to strip them from text runs.
// A new block format has to be added here or it will stay on the runs.
const QStringList& atributosDeBloque() {
    static const QStringList l = {QStringLiteral("header"), QStringLiteral("list"), QStringLiteral("align"),
                                  QStringLiteral("indent"), QStringLiteral("blockquote"),
                                  QStringLiteral("code-block"), QStringLiteral("direction")};
    return l;
}

// Accepts exactly h1 to h6; "hr" also has two characters but fails the digit test. The level is
// written on success alone, so the caller's variable keeps its value otherwise.
bool esTitulo(const QString& e, int* nivel = nullptr) {
    if (e.size() == 2 && e.at(0) == u'h' && e.at(1) >= u'1' && e.at(1) <= u'6') {
        if (nivel) *nivel = e.at(1).unicode() - '0';
        return true;
    }
    return false;
}

// ----- Texto plano -----

// El texto de un elemento donde cada br es un salto de línea: los párrafos de varias
// líneas que escribe el editor conservan sus renglones.
QString textoConSaltos(const NodoHtml& n) {
    if (n.esTexto()) return n.texto();
    if (n.esElemento(QStringLiteral("br"))) return QStringLiteral("\n");
    if (n.esElemento(QStringLiteral("script")) || n.esElemento(QStringLiteral("style"))) return {};
    QString r;
    for (const auto& h : n.hijos())
        if (h->tipo() != NodoHtml::Tipo::comentario) r += textoConSaltos(*h);
    return r;
}

// Paragraphs, h1 to h3 and list items are taken whole through textoConSaltos and not descended
// into again, which keeps their text from being written twice. Other elements are mere containers
// and pass the walk on to their children.
void recorrerNodoTexto(const NodoHtml& n, QString& buffer) {
    if (!n.esElemento()) {
        for (const auto& h : n.hijos())
            recorrerNodoTexto(*h, buffer);
        return;
    }
    const QString& e = n.etiqueta();
    if (e == QLatin1String("br")) {
        buffer += u'\n';
    } else if (e == QLatin1String("li")) {
        buffer += QStringLiteral("• ") + textoConSaltos(n).trimmed() + u'\n';
    } else if (e == QLatin1String("p") || e == QLatin1String("h1") || e == QLatin1String("h2") ||
               e == QLatin1String("h3")) {
        const QString t = textoConSaltos(n).trimmed();
        // A blank paragraph leaves no empty line: a paragraph "a", one with just spaces and one
        // "b" give "a\nb\n".
        if (!t.isEmpty()) buffer += t + u'\n';
    } else if (e == QLatin1String("img")) {
        const QString alt = n.atributo(QStringLiteral("alt")).trimmed();
        if (!alt.isEmpty()) buffer += QStringLiteral("[Imagen: ") + alt + QStringLiteral("]\n");
    } else {
        for (const auto& h : n.hijos())
            recorrerNodoTexto(*h, buffer);
    }
}

// ----- HTML → documento del editor -----

QString buscarEstilo(const QString& estilo, const QString& propiedad) {
    // The property must sit at the start or right after a semicolon. So looking for color in
    // "background-color:red;color:blue" skips the first declaration and returns "blue". The value
    // runs up to the next semicolon.
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*") + QRegularExpression::escape(propiedad) +
                                    QStringLiteral("\\s*:\\s*([^;]+)"),
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(estilo);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Walks the HTML tree and accumulates operations. Inline format travels down as one JSON object
// and block format as another; the first goes on text, the second on the "\n" that closes the
// line. An <h1>a</h1> becomes insert "a" without attributes, then insert "\n" with header 1.
class LectorDelta {
public:
    Json ops = Json::array();

    void leer(const NodoHtml& body) {
        recorrerHijos(body, Json::object(), Json::object(), 0);
        // Loose text at the end of the body leaves its line open; closing it here makes the
        // document end in a newline.
        if (lineaAbierta_) finLinea(Json::object());
    }

private:
    void agregar(Json insert, const Json& atributos) {
        // Neighbouring text with equal attributes is joined into one operation, so "a" followed by
        // a plain newline is stored as "a\n". Embeds are objects and are never joined. Since empty
        // attributes are not stored, a missing key is compared as an empty object.
        if (insert.is_string() && !ops.empty()) {
            Json& ultimo = ops.back();
            const Json vacio = Json::object();
            const Json& previos = ultimo.contains("attributes") ? ultimo["attributes"] : vacio;
            if (ultimo["insert"].is_string() && previos == atributos) {
                ultimo["insert"] = ultimo["insert"].get<std::string>() + insert.get<std::string>();
                return;
            }
        }
        Json op = Json::object();
        op["insert"] = std::move(insert);
        if (!atributos.empty()) op["attributes"] = atributos;
        ops.push_back(std::move(op));
    }

    void texto(const QString& t, const Json& inl) {
        // Empty text must not open a line, or the blank space between two tags would produce an
        // empty paragraph.
        if (t.isEmpty()) return;
        agregar(Json(t), inl);
        lineaAbierta_ = true;
    }

    // Writes a newline even when no line is open, which then counts as an empty line. Callers that
    // just want to end pending text test lineaAbierta_ first.
    void finLinea(const Json& bloque) {
        agregar(Json("\n"), bloque);
        lineaAbierta_ = false;
        ++lineas_;
        espacioPendiente_ = false;
    }

    void textoNormal(const QString& crudo, const Json& inl, const Json& bloque, bool pre) {
        // Preformatted text keeps its spaces, and its newlines become line ends: "a\nb" closes "a"
        // with the block format and leaves "b" open for the caller to close. Carriage returns are
        // dropped so that "\r\n" counts as one break.
        if (pre) {
            const QStringList partes = crudo.split(u'\n');
            for (qsizetype i = 0; i < partes.size(); ++i) {
                if (i > 0) finLinea(bloque);
                QString p = partes[i];
                p.remove(u'\r');
                texto(p, inl);
            }
            return;
        }
        QString t = crudo;
        // Runs of ordinary white space shrink to one space, as a browser shows them, and a space
        // at the start of a line goes away. The set is spelled out so that non-breaking spaces
        // survive.
        t.replace(QRegularExpression(QStringLiteral("[ \\t\\n\\r\\f]+")), QStringLiteral(" "));
        if (!lineaAbierta_) {
            while (t.startsWith(u' '))
                t.remove(0, 1);
        }
        texto(t, inl);
    }

    // Takes the format by value, so what a tag adds reaches its descendants but not its siblings.
    // Tags are applied first, then the style, then the classes; a later source overwrites an
    // earlier one, so ql-size-large wins over a font-size in the same element. Bold, italic and
    // similar marks are added and never removed.
    static Json combinarInline(const NodoHtml& n, Json inl, bool enPre) {
        const QString& e = n.etiqueta();
        if (e == QLatin1String("strong") || e == QLatin1String("b")) inl["bold"] = true;
        if (e == QLatin1String("em") || e == QLatin1String("i")) inl["italic"] = true;
        if (e == QLatin1String("u") || e == QLatin1String("ins")) inl["underline"] = true;
        if (e == QLatin1String("s") || e == QLatin1String("del") || e == QLatin1String("strike"))
            inl["strike"] = true;
        if (e == QLatin1String("sub")) inl["script"] = "sub";
        if (e == QLatin1String("sup")) inl["script"] = "super";
        // Inside pre the block already marks the text as code, so the inline mark would be
        // redundant.
        if (e == QLatin1String("code") && !enPre) inl["code"] = true;
        if (e == QLatin1String("a") && n.tieneAtributo(QStringLiteral("href")))
            inl["link"] = n.atributo(QStringLiteral("href")).trimmed();
        const QString estilo = n.atributo(QStringLiteral("style"));
        if (!estilo.isEmpty()) {
            const QString color = buscarEstilo(estilo, QStringLiteral("color"));
            if (!color.isEmpty()) inl["color"] = color;
            const QString fondo = buscarEstilo(estilo, QStringLiteral("background-color"));
            if (!fondo.isEmpty()) inl["background"] = fondo;
            const QString peso = buscarEstilo(estilo, QStringLiteral("font-weight")).toLower();
            if (peso == QLatin1String("bold") || peso == QLatin1String("bolder") ||
                QRegularExpression(QStringLiteral("^[6-9]00$")).match(peso).hasMatch())
                inl["bold"] = true;
            if (buscarEstilo(estilo, QStringLiteral("font-style")).toLower() == QLatin1String("italic"))
                inl["italic"] = true;
            QString deco = buscarEstilo(estilo, QStringLiteral("text-decoration")).toLower();
            // buscarEstilo wants the colon right after the name, so "text-decoration" does not
            // find "text-decoration-line"; the long form needs its own lookup.
            if (deco.isEmpty()) deco = buscarEstilo(estilo, QStringLiteral("text-decoration-line")).toLower();
            if (deco.contains(QLatin1String("underline"))) inl["underline"] = true;
            if (deco.contains(QLatin1String("line-through"))) inl["strike"] = true;
            const QString tam = buscarEstilo(estilo, QStringLiteral("font-size"));
            if (!tam.isEmpty()) inl["size"] = tam;
            const QString fuente = buscarEstilo(estilo, QStringLiteral("font-family"));
            if (!fuente.isEmpty()) inl["font"] = fuente;
        }
        for (const QString& c : n.clases()) {
            if (c.startsWith(QLatin1String("ql-size-"))) inl["size"] = c.mid(8);
            if (c.startsWith(QLatin1String("ql-font-"))) inl["font"] = c.mid(8);
        }
        return inl;
    }

    // Adds the element's own block format to what the caller passes: an empty object to start
    // afresh, or the parent's format to inherit it. Left alignment from a style is not recorded,
    // and a class, read later, overrides the style.
    static Json combinarBloque(const NodoHtml& n, Json bloque) {
        const QString estilo = n.atributo(QStringLiteral("style"));
        const QString alin = buscarEstilo(estilo, QStringLiteral("text-align")).toLower();
        if (alin == QLatin1String("center") || alin == QLatin1String("right") || alin == QLatin1String("justify"))
            bloque["align"] = alin;
        if (buscarEstilo(estilo, QStringLiteral("direction")).toLower() == QLatin1String("rtl"))
            bloque["direction"] = "rtl";
        for (const QString& c : n.clases()) {
            if (c.startsWith(QLatin1String("ql-align-"))) bloque["align"] = c.mid(9);
            if (c == QLatin1String("ql-direction-rtl")) bloque["direction"] = "rtl";
            if (c.startsWith(QLatin1String("ql-indent-"))) {
                bool ok = false;
                // The prefix has 10 characters, so "ql-indent-3" leaves "3". Zero, negative or
                // non-numeric values are ignored.
                const int v = c.mid(10).toInt(&ok);
                if (ok && v > 0) bloque["indent"] = v;
            }
        }
        return bloque;
    }

    void recorrerHijos(const NodoHtml& n, const Json& inl, const Json& bloque, int nivelLista, bool pre = false) {
        for (const auto& h : n.hijos())
            recorrer(*h, inl, bloque, nivelLista, pre);
    }

    // Gives a block its own lines. Text pending from before is closed with the parent's format,
    // and what the children leave open is closed with the block's. Comparing lineas_ tells an
    // empty block from one whose children already closed their lines: <p></p> and <p><br></p> both
    // yield one empty line, not two.
    void bloqueDe(const NodoHtml& n, const Json& inl, const Json& bloqueHijo, const Json& bloquePadre, int nivelLista,
                  bool pre) {
        if (lineaAbierta_) finLinea(bloquePadre);
        const int antes = lineas_;
        recorrerHijos(n, inl, bloqueHijo, nivelLista, pre);
        if (lineaAbierta_ || lineas_ == antes) finLinea(bloqueHijo);
    }

    void recorrer(const NodoHtml& n, const Json& inl, const Json& bloque, int nivelLista, bool pre) {
        if (n.esTexto()) {
            textoNormal(n.texto(), inl, bloque, pre);
            return;
        }
        if (!n.esElemento()) return;
        const QString& e = n.etiqueta();
        static const QStringList omitidos = {QStringLiteral("script"), QStringLiteral("style"),
                                             QStringLiteral("head"),   QStringLiteral("title"),
                                             QStringLiteral("input"),  QStringLiteral("meta")};
        // Input is skipped as content, but the list branch below still looks for it to learn
        // whether an item is ticked.
        if (omitidos.contains(e)) return;
        int nivel = 0;
        if (e == QLatin1String("br")) {
            finLinea(bloque);
            return;
        }
        if (e == QLatin1String("img")) {
            const QString src = n.atributo(QStringLiteral("src")).trimmed();
            if (src.isEmpty()) return;
            Json emb = Json::object();
            emb["image"] = src;
            Json atr = Json::object();
            // Of the inherited inline format an image keeps just the link; bold or colour would
            // mean nothing on it.
            if (inl.contains("link")) atr["link"] = inl["link"];
            agregar(std::move(emb), atr);
            // An image counts as line content, so a paragraph holding nothing else still gets its
            // closing newline.
            lineaAbierta_ = true;
            return;
        }
        if (e == QLatin1String("video") || (e == QLatin1String("iframe") &&
                                            n.clases().contains(QStringLiteral("ql-video")))) {
            QString src = n.atributo(QStringLiteral("src")).trimmed();
            if (src.isEmpty()) {
                if (const auto* s = n.buscar(QStringLiteral("source"))) src = s->atributo(QStringLiteral("src"));
            }
            if (src.isEmpty()) return;
            // A video stands on a line of its own: pending text is closed before it and a newline
            // follows it.
            if (lineaAbierta_) finLinea(bloque);
            Json emb = Json::object();
            emb["video"] = src;
            agregar(std::move(emb), Json::object());
            finLinea(bloque);
            return;
        }
        if (e == QLatin1String("ul") || e == QLatin1String("ol")) {
            // For a list nested in an item this closes the outer item's text with that item's
            // format. In <li>a<ul><li>b</li></ul></li>, "a" ends as a level 0 bullet, "b" ends
            // with indent 1, and the outer item adds no further line.
            if (lineaAbierta_) finLinea(bloque);
            const QString tipo = e == QLatin1String("ol") ? QStringLiteral("ordered") : QStringLiteral("bullet");
            for (const auto& h : n.hijos()) {
                if (h->esElemento(QStringLiteral("li"))) {
                    Json b = combinarBloque(*h, Json::object());
                    QString t = tipo;
                    // The data-checked attribute decides first; a checkbox inside the item is
                    // consulted when the attribute is absent. Without either, the item keeps the
                    // type given by ul or ol.
                    if (h->tieneAtributo(QStringLiteral("data-checked"))) {
                        t = h->atributo(QStringLiteral("data-checked")) == QLatin1String("true")
                                ? QStringLiteral("checked")
                                : QStringLiteral("unchecked");
                    } else if (const NodoHtml* caja = h->buscar(QStringLiteral("input"));
                               caja && caja->atributo(QStringLiteral("type")).toLower() == QLatin1String("checkbox")) {
                        t = caja->tieneAtributo(QStringLiteral("checked")) ? QStringLiteral("checked")
                                                                          : QStringLiteral("unchecked");
                    }
                    b["list"] = t;
                    // Nesting depth and the item's ql-indent class add up: an item one level deep
                    // with ql-indent-2 gets indent 3. Level 0 is left out, so a missing key means
                    // the outermost level.
                    const int sangria = nivelLista + (b.contains("indent") ? b["indent"].get<int>() : 0);
                    b.erase("indent");
                    if (sangria > 0) b["indent"] = sangria;
                    bloqueDe(*h, combinarInline(*h, inl, false), b, bloque, nivelLista + 1, false);
                } else if (h->esElemento(QStringLiteral("ul")) || h->esElemento(QStringLiteral("ol"))) {
                    // A list placed directly inside another, without an li around it, still counts
                    // as one level deeper.
                    recorrer(*h, inl, bloque, nivelLista + 1, false);
                } else if (h->esTexto() && !h->texto().trimmed().isEmpty()) {
                    textoNormal(h->texto(), inl, bloque, false);
                }
            }
            return;
        }
        // Reached for an li that is not the direct child of a ul or ol; with no list to name the
        // type, it becomes a bullet.
        if (e == QLatin1String("li")) {
            Json b = combinarBloque(n, Json::object());
            b["list"] = "bullet";
            bloqueDe(n, inl, b, bloque, nivelLista + 1, false);
            return;
        }
        if (esTitulo(e, &nivel)) {
            // A title starts from an empty format instead of the inherited one, so a heading
            // inside a quote or list item is closed as a heading line alone.
            Json b = combinarBloque(n, Json::object());
            b["header"] = nivel;
            bloqueDe(n, combinarInline(n, inl, false), b, bloque, nivelLista, false);
            return;
        }
        if (e == QLatin1String("blockquote")) {
            Json b = combinarBloque(n, bloque);
            b["blockquote"] = true;
            bloqueDe(n, combinarInline(n, inl, false), b, bloque, nivelLista, false);
            return;
        }
        if (e == QLatin1String("pre")) {
            Json b = combinarBloque(n, Json::object());
            b["code-block"] = true;
            if (lineaAbierta_) finLinea(bloque);
            // The block cannot use bloqueDe, because first and last text nodes need special care,
            // so the same count of lines is kept here to give an empty pre its one line.
            const int antes = lineas_;
            // Como en HTML, el salto justo después de <pre> no cuenta, y el último
            // salto antes de </pre> cierra la última línea sin abrir otra.
            Json inlPre = combinarInline(n, inl, true);
            for (const auto& h : n.hijos()) {
                if (h->esTexto()) {
                    QString t = h->texto();
                    // The first and last children are recognised by address, so a newline is
                    // trimmed at the edges of the block and not around a tag in its middle. For
                    // the text "a\nb\n" the last break is cut off, "a" and "b" are read, and
                    // finLinea closes "b": two lines.
                    if (h.get() == n.hijos().front().get() && t.startsWith(u'\n')) t.remove(0, 1);
                    if (h.get() == n.hijos().back().get() && t.endsWith(u'\n')) {
                        t.chop(1);
                        textoNormal(t, inlPre, b, true);
                        finLinea(b);
                        continue;
                    }
                    textoNormal(t, inlPre, b, true);
                } else {
                    recorrer(*h, inlPre, b, nivelLista, true);
                }
            }
            if (lineaAbierta_ || lineas_ == antes) finLinea(b);
            return;
        }
        static const QStringList bloques = {
            QStringLiteral("p"),      QStringLiteral("div"),     QStringLiteral("tr"),      QStringLiteral("section"),
            QStringLiteral("article"), QStringLiteral("header"), QStringLiteral("footer"), QStringLiteral("address"),
            QStringLiteral("dt"),     QStringLiteral("dd"),      QStringLiteral("figcaption")};
        if (bloques.contains(e)) {
            // Un bloque dentro de un elemento de lista o de una cita sigue siendo parte de él.
            Json b = combinarBloque(n, bloque);
            if (e == QLatin1String("div") && !n.hijos().empty()) {
                // A div that holds just blocks and blank text is treated as a transparent wrapper:
                // it writes no line itself, and its children inherit its alignment and inline
                // format through b and combinarInline. Loose text, an inline element or a comment
                // node makes it a paragraph like the others.
                bool soloBloques = true;
                for (const auto& h : n.hijos())
                    if (h->esTexto() ? !h->texto().trimmed().isEmpty() : !h->esElemento()) soloBloques = false;
                    else if (h->esElemento() && !bloques.contains(h->etiqueta()) && !esTitulo(h->etiqueta()) &&
                             h->etiqueta() != QLatin1String("ul") && h->etiqueta() != QLatin1String("ol") &&
                             h->etiqueta() != QLatin1String("pre") && h->etiqueta() != QLatin1String("blockquote") &&
                             h->etiqueta() != QLatin1String("table"))
                        soloBloques = false;
                if (soloBloques) {
                    if (lineaAbierta_) finLinea(bloque);
                    recorrerHijos(n, combinarInline(n, inl, pre), b, nivelLista, pre);
                    return;
                }
            }
            // A table row becomes one line of text with its cells separated by a space: cells "a"
            // and "b" give "a b". The space is added only while the line is open, so an empty
            // first cell does not leave a space at the start.
            if (e == QLatin1String("tr")) {
                if (lineaAbierta_) finLinea(bloque);
                const int antes = lineas_;
                bool primera = true;
                for (const auto& celda : n.hijos()) {
                    if (!celda->esElemento()) continue;
                    if (!primera && lineaAbierta_) texto(QStringLiteral(" "), inl);
                    primera = false;
                    recorrerHijos(*celda, combinarInline(*celda, inl, false), b, nivelLista, false);
                }
                if (lineaAbierta_ || lineas_ == antes) finLinea(b);
                return;
            }
            bloqueDe(n, combinarInline(n, inl, pre), b, bloque, nivelLista, pre);
            return;
        }
        // Elements without a rule of their own, such as span, a or table, add their inline format
        // and let the children continue on the current line.
        recorrerHijos(n, combinarInline(n, inl, pre), bloque, nivelLista, pre);
    }

    // True while text or an embed has been written since the last newline.
    bool lineaAbierta_ = false;
    bool espacioPendiente_ = false;
    // Counts closed lines. It never goes down, so a block can save it and later tell whether its
    // children closed something.
    int lineas_ = 0;
};

// ----- Documento del editor → HTML -----

struct Trozo {
    // Either text without newlines or an embed object such as an image.
    Json insert;
    Json atributos;
};

// One line of the document: its runs, and the block format taken from the newline that closed it.
struct Linea {
    std::vector<Trozo> trozos;
    Json bloque = Json::object();
    bool vacia() const { return trozos.empty(); }
};

// Gives the attribute as text, turning integers and booleans into strings. A missing key or
// another type gives an empty string, which callers read as "not set".
QString textoJson(const Json& j, const char* clave) {
    if (!j.is_object() || !j.contains(clave)) return {};
    const Json& v = j[clave];
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<long long>());
    if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

bool verdadero(const Json& j, const char* clave) {
    if (!j.is_object() || !j.contains(clave)) return false;
    const Json& v = j[clave];
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) return !v.get<std::string>().empty();
    return !v.is_null();
}

// Accepts numbers and numeric strings, so a header of "2" gives 2; text that is not a number gives
// 0.
int enteroJson(const Json& j, const char* clave) {
    if (!j.is_object() || !j.contains(clave)) return 0;
    const Json& v = j[clave];
    if (v.is_number()) return v.get<int>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toInt();
    return 0;
}

// Undoes the stream form: text gathers in actual until a newline arrives, and the operation
// carrying that newline decides the line's format. "a\nb" followed by "\n" with header 2 gives a
// plain line "a" and a title "b".
std::vector<Linea> partirEnLineas(const Json& ops) {
    std::vector<Linea> lineas;
    Linea actual;
    for (const Json& op : ops) {
        if (!op.is_object() || !op.contains("insert")) continue;
        const Json atr = op.contains("attributes") && op["attributes"].is_object() ? op["attributes"] : Json::object();
        const Json& ins = op["insert"];
        if (ins.is_string()) {
            const QString t = QString::fromStdString(ins.get<std::string>());
            const QStringList partes = t.split(u'\n');
            for (qsizetype i = 0; i < partes.size(); ++i) {
                if (i > 0) {
                    Json bloque = Json::object();
                    for (const QString& a : atributosDeBloque()) {
                        const std::string k = a.toStdString();
                        if (atr.contains(k)) bloque[k] = atr[k];
                    }
                    actual.bloque = bloque;
                    lineas.push_back(std::move(actual));
                    // The line was moved into the vector, so a fresh one must take its place
                    // before more runs are added.
                    actual = Linea{};
                }
                if (!partes[i].isEmpty()) {
                    // An operation may carry text and newline together, for example "a\n" with
                    // header 1. The block keys have gone to the line, and removing them here
                    // leaves the run with its inline format.
                    Json inl = atr;
                    for (const QString& a : atributosDeBloque())
                        inl.erase(a.toStdString());
                    actual.trozos.push_back({Json(partes[i]), inl});
                }
            }
        } else if (ins.is_object()) {
            actual.trozos.push_back({ins, atr});
        }
    }
    // Text after the last newline still becomes a line, without block format. A document that ends
    // in a newline adds no empty line here.
    if (!actual.vacia()) lineas.push_back(std::move(actual));
    return lineas;
}

// Returns the whole attribute with its leading space, ready to follow a tag name, or nothing if
// there are no classes. Centred with indent 2 gives ql-align-center and ql-indent-2. Lists pass
// false because nesting already shows their indent.
QString clasesBloque(const Json& b, bool conSangria) {
    QStringList c;
    const QString alin = textoJson(b, "align");
    if (!alin.isEmpty()) c << QStringLiteral("ql-align-") + alin;
    const QString dir = textoJson(b, "direction");
    if (!dir.isEmpty()) c << QStringLiteral("ql-direction-") + dir;
    const int sangria = enteroJson(b, "indent");
    if (conSangria && sangria > 0) c << QStringLiteral("ql-indent-") + QString::number(sangria);
    return c.isEmpty() ? QString() : QStringLiteral(" class=\"") + escaparHtml(c.join(u' ')) + u'"';
}

QString trozoAHtml(const Trozo& t) {
    const Json& a = t.atributos;
    QString contenido;
    if (t.insert.is_string()) {
        contenido = escaparHtml(QString::fromStdString(t.insert.get<std::string>()));
    } else if (t.insert.contains("image")) {
        contenido = QStringLiteral("<img class=\"ql-image\" src=\"") + escaparHtml(textoJson(t.insert, "image")) +
                    QStringLiteral("\"/>");
    } else if (t.insert.contains("video")) {
        // The video leaves here at once, so no inline format or link is wrapped around the iframe.
        return QStringLiteral("<iframe class=\"ql-video\" frameborder=\"0\" allowfullscreen=\"true\" src=\"") +
               escaparHtml(textoJson(t.insert, "video")) + QStringLiteral("\"></iframe>");
    } else {
        return {};
    }
    QStringList etiquetas;
    if (verdadero(a, "bold")) etiquetas << QStringLiteral("strong");
    if (verdadero(a, "italic")) etiquetas << QStringLiteral("em");
    if (verdadero(a, "strike")) etiquetas << QStringLiteral("s");
    if (verdadero(a, "underline")) etiquetas << QStringLiteral("u");
    if (verdadero(a, "code")) etiquetas << QStringLiteral("code");
    const QString script = textoJson(a, "script");
    if (script == QLatin1String("sub")) etiquetas << QStringLiteral("sub");
    if (script == QLatin1String("super")) etiquetas << QStringLiteral("sup");
    QStringList estilos;
    const QString color = textoJson(a, "color");
    if (!color.isEmpty()) estilos << QStringLiteral("color:") + color;
    const QString fondo = textoJson(a, "background");
    if (!fondo.isEmpty()) estilos << QStringLiteral("background-color:") + fondo;
    QStringList clases;
    const QString fuente = textoJson(a, "font");
    // Font and size are written as classes whatever their value; combinarInline recovers that
    // value by cutting the same 8-character prefix.
    if (!fuente.isEmpty()) clases << QStringLiteral("ql-font-") + fuente;
    const QString tam = textoJson(a, "size");
    if (!tam.isEmpty()) clases << QStringLiteral("ql-size-") + tam;
    QString extra;
    if (!clases.isEmpty()) extra += QStringLiteral(" class=\"") + escaparHtml(clases.join(u' ')) + u'"';
    if (!estilos.isEmpty()) extra += QStringLiteral(" style=\"") + escaparHtml(estilos.join(u';')) + u'"';
    // Class and style need a tag to sit on; with no format tag available, a span carries them.
    if (!extra.isEmpty() && etiquetas.isEmpty()) etiquetas << QStringLiteral("span");
    QString r = contenido;
    // Wraps from the last tag to the first, so the first ends up outermost and takes class and
    // style. Bold, italic and red give a strong with the colour around a plain em.
    for (qsizetype i = etiquetas.size() - 1; i >= 0; --i) {
        const QString attrs = i == 0 ? extra : QString();
        r = u'<' + etiquetas[i] + attrs + u'>' + r + QStringLiteral("</") + etiquetas[i] + u'>';
    }
    // The link goes on last and so encloses the format tags.
    if (a.is_object() && a.contains("link")) {
        r = QStringLiteral("<a href=\"") + escaparHtml(textoJson(a, "link")) + QStringLiteral("\">") + r +
            QStringLiteral("</a>");
    }
    return r;
}

QString lineaAHtml(const Linea& l) {
    QString r;
    for (const auto& t : l.trozos)
        r += trozoAHtml(t);
    return r;
}

// Varias líneas dentro de un mismo elemento: separadas por br; una línea final vacía
// lleva su propio br para que al leerlo de vuelta siga ahí.
QString lineasUnidas(const std::vector<Linea>& lineas, size_t desde, size_t hasta) {
    QString r;
    for (size_t i = desde; i < hasta; ++i) {
        if (i > desde) r += QStringLiteral("<br/>");
        r += lineaAHtml(lineas[i]);
    }
    // Requires hasta greater than desde, as it looks at the last line of the range. For "a" and an
    // empty line the loop gives "a<br/>" and this adds a second br; read back, the first closes
    // "a" and the second the empty line.
    if (lineas[hasta - 1].vacia()) r += QStringLiteral("<br/>");
    return r;
}

// Bullets and both kinds of checklist item share ul; just "ordered" gives ol.
QString etiquetaLista(const Linea& l) {
    return textoJson(l.bloque, "list") == QLatin1String("ordered") ? QStringLiteral("ol") : QStringLiteral("ul");
}

// Writes the items of one level and calls itself for deeper ones while the parent li is still
// open. The index k is shared by reference, so the caller resumes after the nested items. Levels
// 0, 1, 0 give a list whose first item contains an inner list, then a second item. A change
// between ul and ol at the same level closes one list and opens another. Levels must not rise by
// more than one at a time, since the inner loop advances only on items of exactly this level.
void listaAHtml(const std::vector<Linea>& lineas, const std::vector<int>& niveles, size_t& k, size_t fin, int nivel,
                QString& html) {
    while (k < fin && niveles[k] >= nivel) {
        const QString tag = etiquetaLista(lineas[k]);
        html += u'<' + tag + u'>';
        while (k < fin && niveles[k] == nivel && etiquetaLista(lineas[k]) == tag) {
            const Linea& l = lineas[k];
            const QString tipo = textoJson(l.bloque, "list");
            QString attrs = clasesBloque(l.bloque, false);
            if (tipo == QLatin1String("checked") || tipo == QLatin1String("unchecked"))
                attrs += QStringLiteral(" data-checked=\"") +
                         (tipo == QLatin1String("checked") ? QStringLiteral("true") : QStringLiteral("false")) + u'"';
            html += QStringLiteral("<li") + attrs + u'>' + lineaAHtml(l);
            ++k;
            if (k < fin && niveles[k] > nivel) listaAHtml(lineas, niveles, k, fin, nivel + 1, html);
            html += QStringLiteral("</li>");
        }
        html += QStringLiteral("</") + tag + u'>';
    }
}

} // namespace

Json DescripcionHtmlService::documentoVacio() {
    Json d = Json::array();
    // An empty document still consists of one newline, so it has one line.
    d.push_back(Json{{"insert", "\n"}});
    return d;
}

bool DescripcionHtmlService::esContenidoHtml(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    // Asks for a letter right after "<" and a ">" somewhere later, even on another line. So "2 <
    // 3" and "a < b > c" stay plain text, while "<p>a</p>" counts as HTML.
    static const QRegularExpression re(QStringLiteral("<[a-z][\\s\\S]*>"), QRegularExpression::CaseInsensitiveOption);
    return re.match(t).hasMatch();
}

// No value or blank text gives an empty string, and text without tags comes back trimmed. The rest
// is parsed and walked by recorrerNodoTexto; if that walk yields nothing, the body's whole text
// content is the last resort.
QString DescripcionHtmlService::htmlATextoPlano(const std::optional<QString>& texto) {
    if (!texto) return {};
    const QString t = texto->trimmed();
    if (t.isEmpty()) return {};
    if (!esContenidoHtml(t)) return t;
    const DocumentoHtml doc = DocumentoHtml::parsear(t);
    const NodoHtml* body = doc.body();
    if (!body) return t;
    QString buffer;
    recorrerNodoTexto(*body, buffer);
    buffer = buffer.trimmed();
    if (!buffer.isEmpty()) return buffer;
    return body->textoContenido().trimmed();
}

Json DescripcionHtmlService::htmlADelta(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return documentoVacio();
    if (!esContenidoHtml(t)) {
        Json d = Json::array();
        // Plain text needs no reader: it goes in as one insert, inner line breaks included, plus
        // the final newline.
        d.push_back(Json{{"insert", t + QStringLiteral("\n")}});
        return d;
    }
    const DocumentoHtml doc = DocumentoHtml::parsear(t);
    LectorDelta lector;
    lector.leer(*doc.body());
    // Solo líneas vacías sin formato: lo mismo que nada.
    bool algo = false;
    // An embed, an attribute or a single character other than a newline counts as content. Thus
    // <p><br></p> gives the standard empty document, while an empty centred paragraph is kept.
    for (const Json& op : lector.ops)
        if (!op["insert"].is_string() || op.contains("attributes") ||
            QString::fromStdString(op["insert"].get<std::string>()).remove(u'\n').size() > 0)
            algo = true;
    if (!algo) return documentoVacio();
    return lector.ops;
}

// Takes the lines in groups: i marks the start of a group and j the line after it. Anything that
// is not a non-empty array gives an empty string, and elements that are not objects are dropped
// before splitting.
QString DescripcionHtmlService::deltaAHtml(const Json& operaciones) {
    if (!operaciones.is_array() || operaciones.empty()) return {};
    Json copia = Json::array();
    for (const Json& op : operaciones)
        if (op.is_object()) copia.push_back(op);
    const std::vector<Linea> lineas = partirEnLineas(copia);
    QString html;
    size_t i = 0;
    while (i < lineas.size()) {
        const Linea& l = lineas[i];
        const Json& b = l.bloque;
        if (b.contains("list")) {
            size_t j = i;
            std::vector<int> niveles(lineas.size(), 0);
            int previo = -1;
            while (j < lineas.size() && lineas[j].bloque.contains("list")) {
                // Limits each item to one level below the previous one, as listaAHtml needs.
                // Starting from -1 forces the first item to level 0: indents 0, 3, 1 become 0, 1,
                // 1.
                niveles[j] = qMin(enteroJson(lineas[j].bloque, "indent"), previo + 1);
                previo = niveles[j];
                ++j;
            }
            size_t k = i;
            listaAHtml(lineas, niveles, k, j, 0, html);
            i = j;
            continue;
        }
        size_t j = i + 1;
        // Neighbouring lines with identical format share one element if they are plain, titles,
        // quotes or code. Lines with, say, just an alignment each get their own paragraph.
        const bool agrupa = b.empty() || b.contains("header") || b.contains("blockquote") || b.contains("code-block");
        if (agrupa)
            while (j < lineas.size() && lineas[j].bloque == b)
                ++j;
        if (b.contains("code-block")) {
            QStringList textos;
            for (size_t k = i; k < j; ++k) {
                QString t;
                // Code keeps its text alone: embeds and inline format are left out, and lines are
                // joined with real newlines, not br.
                for (const auto& tr : lineas[k].trozos)
                    if (tr.insert.is_string()) t += QString::fromStdString(tr.insert.get<std::string>());
                textos << escaparHtml(t);
            }
            html += QStringLiteral("<pre") + clasesBloque(b, true) + u'>' + textos.join(u'\n') + QStringLiteral("</pre>");
        } else {
            QString tag = QStringLiteral("p");
            // A level outside the range is brought to the nearest valid title, so 9 gives h6 and
            // an unreadable value gives h1.
            if (b.contains("header")) tag = QStringLiteral("h") + QString::number(qBound(1, enteroJson(b, "header"), 6));
            else if (b.contains("blockquote")) tag = QStringLiteral("blockquote");
            html += u'<' + tag + clasesBloque(b, true) + u'>' + lineasUnidas(lineas, i, j) + QStringLiteral("</") + tag +
                    u'>';
        }
        i = j;
    }
    return html.trimmed();
}

// Uploads images embedded as base64 and puts the returned address in their place. Blank HTML gives
// an empty string, and HTML without "data:image" returns untouched before the pattern is built.
// The parameters are taken by value because the coroutine may outlive the caller's arguments while
// it waits.
QCoro::Task<QString> DescripcionHtmlService::procesarImagenesEmbebidas(QString html, SubirImagenDescripcion subir) {
    if (html.trimmed().isEmpty()) co_return QString();
    if (!html.contains(QLatin1String("data:image"))) co_return html;
    const QRegularExpression re(QStringLiteral("src=[\"']data:image/([a-zA-Z0-9+.-]+);base64,([^\"']+)[\"']"),
                                QRegularExpression::CaseInsensitiveOption);
    struct Coincidencia {
        QString entera, subtipo, datos;
    };
    std::vector<Coincidencia> encontradas;
    // The matches are copied before the first upload, so the search never runs over text that is
    // being changed.
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        encontradas.push_back({m.captured(0), m.captured(1), m.captured(2)});
    }
    QString resultado = html;
    for (const auto& c : encontradas) {
        try {
            const QString subtipo = c.subtipo.isEmpty() ? QStringLiteral("png") : c.subtipo;
            if (c.datos.isEmpty()) continue;
            // Strict decoding: malformed base64 yields no data, and the image then stays embedded
            // instead of being uploaded damaged.
            const auto dec = QByteArray::fromBase64Encoding(c.datos.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!dec) continue;
            const QString s = subtipo.toLower();
            QString ext = QStringLiteral("png");
            if (s.contains(QLatin1String("jpeg")) || s.contains(QLatin1String("jpg"))) ext = QStringLiteral("jpg");
            else if (s.contains(QLatin1String("webp"))) ext = QStringLiteral("webp");
            else if (s.contains(QLatin1String("avif"))) ext = QStringLiteral("avif");
            else if (s.contains(QLatin1String("gif"))) ext = QStringLiteral("gif");
            const QString nombre =
                QStringLiteral("descripcion_") + QString::number(ahora().toMSecsSinceEpoch()) + u'.' + ext;
            auto tarea = subir(*dec, nombre);
            const QString url = (co_await std::move(tarea)).trimmed();
            if (url.isEmpty()) continue;
            // The position is looked up again because earlier replacements shift the text. The
            // first remaining occurrence is replaced, so for an image that appears twice, the
            // first upload fills the first place and the second upload the next.
            const qsizetype pos = resultado.indexOf(c.entera);
            if (pos >= 0) resultado.replace(pos, c.entera.size(), QStringLiteral("src=\"") + url + u'"');
        } catch (...) {
            // La imagen queda incrustada; las demás se siguen subiendo.
        }
    }
    co_return resultado;
}

} // namespace nuvra
