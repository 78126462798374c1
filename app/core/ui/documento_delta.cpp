/*
 * Turns a list of insert operations into a QTextDocument and back, and edits that list directly.
 * Everything goes through a flat vector of one-element units: `unidades` splits the operations, a
 * function works by index, and `unir` packs them again. `cargar` draws each unit and also stores
 * its raw attributes as JSON text in custom format properties; `leer` takes attributes from those
 * properties and ignores the visible formatting. The editing functions never touch a
 * QTextDocument, so a change shows only after the returned list is loaded.
 */
#include "core/ui/documento_delta.h"

#include "marco/json/json.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace nuvra::documento_delta {

namespace {

// `cargar` writes under these ids and `leer` looks them up, so they must stay distinct and equal
// on both sides.
constexpr int propBloque = QTextFormat::UserProperty + 11;
constexpr int propInline = QTextFormat::UserProperty + 12;
constexpr int propEmbed = QTextFormat::UserProperty + 13;

// Missing or malformed attributes become an empty object, so callers can use contains() without
// checking the type.
Json atributos(const Json& op) {
    return op.contains("attributes") && op["attributes"].is_object() ? op["attributes"] : Json::object();
}

QString jsonTexto(const Json& j) {
    return QString::fromStdString(j.dump());
}

// A format without the property, or with text that does not parse, counts as having no attributes.
Json textoJson(const QVariant& v) {
    if (!v.isValid()) return Json::object();
    return json::parsear(v.toString()).value_or(Json::object());
}

// Un elemento de longitud 1 (carácter, imagen o salto) con sus atributos.
struct Unidad {
    Json insert;
    Json atr;
};

// Positions in the editing functions are indexes into this vector. {"insert":"ab\n"} gives three
// units with the same attributes; an embed gives one, whatever it holds. Operations without an
// insert are dropped and take up no position.
std::vector<Unidad> unidades(const Json& delta) {
    std::vector<Unidad> r;
    for (const Json& op : delta) {
        if (!op.is_object() || !op.contains("insert")) continue;
        const Json a = atributos(op);
        if (op["insert"].is_string()) {
            const QString t = QString::fromStdString(op["insert"].get<std::string>());
            for (QChar c : t)
                r.push_back({Json(QString(c).toStdString()), a});
        } else {
            r.push_back({op["insert"], a});
        }
    }
    return r;
}

Json unir(const std::vector<Unidad>& u) {
    Json r = Json::array();
    for (const auto& x : u) {
        // Only neighbouring text with equal attributes is joined; embeds stay apart. Going through
        // `atributos` makes an operation that has no "attributes" key equal to a unit with an
        // empty object. Bold "a", bold "b" and a plain break become two operations, "ab" and "\n".
        if (x.insert.is_string() && !r.empty() && r.back()["insert"].is_string() && atributos(r.back()) == x.atr) {
            r.back()["insert"] = r.back()["insert"].get<std::string>() + x.insert.get<std::string>();
            continue;
        }
        Json op = Json::object();
        op["insert"] = x.insert;
        if (!x.atr.empty()) op["attributes"] = x.atr;
        r.push_back(op);
    }
    return r;
}

void formatoVisualTexto(QTextCharFormat& f, const Json& a, const QFont& base, int header) {
    QFont fuente = base;
    if (header > 0) {
        // With a 16-pixel base, header 1 gives 26 pixels, header 2 gives 22 and a higher one 18.
        const qreal factor = header == 1 ? 1.6 : header == 2 ? 1.35 : 1.15;
        // La fuente del programa va en píxeles; pointSizeF() vale -1 entonces.
        if (base.pixelSize() > 0)
            fuente.setPixelSize(qRound(base.pixelSize() * factor));
        else
            fuente.setPointSizeF(base.pointSizeF() * factor);
        fuente.setBold(true);
    }
    // Only a literal true switches a style on; a string or a number under the same key does not.
    auto v = [&](const char* k) { return a.contains(k) && a[k].is_boolean() && a[k].get<bool>(); };
    if (v("bold")) fuente.setBold(true);
    fuente.setItalic(v("italic"));
    fuente.setUnderline(v("underline") || a.contains("link"));
    fuente.setStrikeOut(v("strike"));
    if (v("code")) fuente.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("monospace")});
    f.setFont(fuente);
    if (a.contains("color") && a["color"].is_string()) {
        const QColor c(QString::fromStdString(a["color"].get<std::string>()));
        if (c.isValid()) f.setForeground(c);
    }
    if (a.contains("background") && a["background"].is_string()) {
        const QColor c(QString::fromStdString(a["background"].get<std::string>()));
        if (c.isValid()) f.setBackground(c);
    }
    if (a.contains("link") && a["link"].is_string()) {
        f.setAnchor(true);
        f.setAnchorHref(QString::fromStdString(a["link"].get<std::string>()));
    }
    // The whole attribute set is kept, including keys not drawn above and colours that were
    // rejected as invalid, so that `leer` can return them.
    f.setProperty(propInline, jsonTexto(a));
}

} // namespace

void cargar(const Json& delta, QTextDocument& doc) {
    doc.clear();
    QTextCursor c(&doc);
    const QFont base = doc.defaultFont();
    std::vector<Unidad> u = unidades(delta);
    // Each line needs a closing break to carry its attributes, so one is added when the last unit
    // is something else. An empty list becomes a single empty line.
    if (u.empty() || !u.back().insert.is_string() || u.back().insert.get<std::string>() != "\n")
        u.push_back({Json("\n"), Json::object()});
    // Primero los atributos de cada línea, para dar el formato de título al texto.
    std::vector<Json> lineas;
    // A line's attributes sit on the break that ends it, after its text, yet the text needs the
    // header size when it is inserted. Hence this pass ahead of the drawing.
    for (const auto& x : u)
        if (x.insert.is_string() && x.insert.get<std::string>() == "\n") lineas.push_back(x.atr);
    size_t linea = 0;
    bool primera = true;
    auto aplicarBloque = [&](const Json& a) {
        QTextBlockFormat bf;
        const QString alin = a.contains("align") ? QString::fromStdString(a["align"].get<std::string>()) : QString();
        bf.setAlignment(alin == "center" ? Qt::AlignHCenter : alin == "right" ? Qt::AlignRight
                                          : alin == "justify"                ? Qt::AlignJustify
                                                                              : Qt::AlignLeft);
        const int indent = a.contains("indent") && a["indent"].is_number() ? a["indent"].get<int>() : 0;
        bf.setIndent(indent + (a.contains("blockquote") ? 1 : 0));
        if (a.contains("code-block")) bf.setBackground(QColor(0, 0, 0, 18));
        bf.setProperty(propBloque, jsonTexto(a));
        // A new block inherits the format of the one before it. Replacing it whole clears the
        // earlier line's alignment, marker and list, and it has to come before the list step,
        // because it would undo the membership set there.
        c.setBlockFormat(bf);
        if (a.contains("list")) {
            const QString tipo = QString::fromStdString(a["list"].get<std::string>());
            QTextListFormat lf;
            lf.setStyle(tipo == "ordered" ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
            lf.setIndent(indent + 1);
            if (tipo == "checked" || tipo == "unchecked") {
                QTextBlockFormat cb = c.blockFormat();
                cb.setMarker(tipo == "checked" ? QTextBlockFormat::MarkerType::Checked
                                               : QTextBlockFormat::MarkerType::Unchecked);
                c.setBlockFormat(cb);
            }
            // Joining the list of the line above keeps the numbering running 1, 2, 3; a new list
            // per line would show 1 each time. A line outside the list, or another style or
            // indent, starts a new one. Checked, unchecked and bulleted lines share the disc
            // style, so they can share a list.
            QTextBlock previo = c.block().previous();
            if (previo.isValid() && previo.textList() && previo.textList()->format().style() == lf.style() &&
                previo.textList()->format().indent() == lf.indent())
                previo.textList()->add(c.block());
            else
                c.createList(lf);
        }
    };
    // The cleared document already has one block, so the first line is formatted without inserting
    // any.
    aplicarBloque(lineas.empty() ? Json::object() : lineas[0]);
    for (const auto& x : u) {
        const Json& bloque = linea < lineas.size() ? lineas[linea] : Json::object();
        const int header = bloque.contains("header") && bloque["header"].is_number() ? bloque["header"].get<int>() : 0;
        if (x.insert.is_string()) {
            const std::string s = x.insert.get<std::string>();
            if (s == "\n") {
                ++linea;
                // The last break opens no block: "a\nb\n" has two breaks and gives two blocks.
                // `leer` emits one break per block, so the count matches on the way back.
                if (linea < lineas.size()) {
                    c.insertBlock();
                    aplicarBloque(lineas[linea]);
                }
                primera = false;
                continue;
            }
            QTextCharFormat f;
            formatoVisualTexto(f, x.atr, base, header);
            c.insertText(QString::fromStdString(s), f);
        } else if (x.insert.is_object()) {
            QTextImageFormat img;
            const std::string url = x.insert.contains("image") && x.insert["image"].is_string()
                                        ? x.insert["image"].get<std::string>()
                                        : std::string();
            img.setName(QString::fromStdString(url));
            img.setWidth(120);
            img.setHeight(90);
            // The complete insert is stored, so an embed that is not an image also survives,
            // although its picture name is empty.
            img.setProperty(propEmbed, jsonTexto(x.insert));
            img.setProperty(propInline, jsonTexto(x.atr));
            c.insertImage(img);
        }
    }
    (void)primera;
}

Json leer(const QTextDocument& doc) {
    std::vector<Unidad> u;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            const QTextCharFormat cf = f.charFormat();
            const Json a = textoJson(cf.property(propInline));
            if (cf.isImageFormat()) {
                Json emb = textoJson(cf.property(propEmbed));
                // An image that did not come from `cargar` has no stored insert, so one is built
                // from its name.
                if (emb.empty()) emb = Json{{"image", cf.toImageFormat().name().toStdString()}};
                // Qt merges adjacent characters of identical format into one fragment, so two
                // equal images in a row arrive together with length 2.
                for (int i = 0; i < f.length(); ++i)
                    u.push_back({emb, a});
                continue;
            }
            const QString t = f.text();
            for (QChar ch : t) {
                if (ch == QChar::ObjectReplacementCharacter) continue;
                // A line separator is a soft break inside a block. It becomes a space, since "\n"
                // would end the line; the length stays the same.
                u.push_back({Json(QString(ch == QChar::LineSeparator ? QChar(u' ') : ch).toStdString()), a});
            }
        }
        Json bloque = textoJson(b.blockFormat().property(propBloque));
        u.push_back({Json("\n"), bloque});
    }
    return unir(u);
}

// Covers inicio up to, but not including, inicio + largo, cut to the document. Bold over 1, 2 in
// "hola\n" gives "h", bold "ol" and "a\n".
Json formatearTexto(const Json& delta, int inicio, int largo, const std::string& clave, const Json& valor) {
    auto u = unidades(delta);
    for (int i = qMax(0, inicio); i < inicio + largo && i < static_cast<int>(u.size()); ++i) {
        // A break's attributes describe its line, so text formatting must not reach them.
        if (u[i].insert.is_string() && u[i].insert.get<std::string>() == "\n") continue;
        // Null and false both remove the key, so a false value is never stored by this call.
        if (valor.is_null() || (valor.is_boolean() && !valor.get<bool>())) u[i].atr.erase(clave);
        else u[i].atr[clave] = valor;
    }
    return unir(u);
}

Json formatearLineas(const Json& delta, int inicio, int largo, const std::string& clave, const Json& valor) {
    auto u = unidades(delta);
    const int fin = inicio + qMax(0, largo);
    for (int i = qMax(0, inicio); i < static_cast<int>(u.size()); ++i) {
        if (!(u[i].insert.is_string() && u[i].insert.get<std::string>() == "\n")) continue;
        if (valor.is_null() || (valor.is_boolean() && !valor.get<bool>())) u[i].atr.erase(clave);
        else u[i].atr[clave] = valor;
        // Tested after the change, so the line where the range ends is included. In "ab\ncd\n" the
        // breaks are at 2 and 5: start 0 with length 2 changes the first line only, length 3
        // changes both.
        if (i >= fin) break;
    }
    return unir(u);
}

bool rangoTiene(const Json& delta, int inicio, int largo, const std::string& clave) {
    const auto u = unidades(delta);
    bool alguno = false;
    for (int i = qMax(0, inicio); i < inicio + largo && i < static_cast<int>(u.size()); ++i) {
        if (u[i].insert.is_string() && u[i].insert.get<std::string>() == "\n") continue;
        if (!u[i].atr.contains(clave)) return false;
        alguno = true;
    }
    // An empty range, or one with nothing but breaks, answers false.
    return alguno;
}

Json atributosLinea(const Json& delta, int posicion) {
    const auto u = unidades(delta);
    // The first break at or after the position closes its line; a position on a break belongs to
    // the line it ends.
    for (int i = qMax(0, posicion); i < static_cast<int>(u.size()); ++i)
        if (u[i].insert.is_string() && u[i].insert.get<std::string>() == "\n") return u[i].atr;
    return Json::object();
}

Json atributosTexto(const Json& delta, int posicion) {
    const auto u = unidades(delta);
    if (posicion < 0 || posicion >= static_cast<int>(u.size())) return Json::object();
    return u[posicion].atr.is_object() ? u[posicion].atr : Json::object();
}

Json quitarFormato(const Json& delta, int inicio, int largo) {
    auto u = unidades(delta);
    for (int i = qMax(0, inicio); i < inicio + largo && i < static_cast<int>(u.size()); ++i) {
        if (u[i].insert.is_string() && u[i].insert.get<std::string>() == "\n") continue;
        // Links and colours go too, as they are attributes. An embed keeps its insert, and the
        // skipped breaks keep headings and lists.
        u[i].atr = Json::object();
    }
    return unir(u);
}

} // namespace nuvra::documento_delta
