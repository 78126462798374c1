#include "core/html/documento_html.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cctype>

namespace nuvra {

QString NodoHtml::atributo(const QString& nombre) const {
    for (const auto& [n, v] : atributos_)
        if (n == nombre) return v;
    return {};
}

bool NodoHtml::tieneAtributo(const QString& nombre) const {
    for (const auto& a : atributos_)
        if (a.first == nombre) return true;
    return false;
}

QStringList NodoHtml::clases() const {
    return atributo(QStringLiteral("class")).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QString NodoHtml::textoContenido() const {
    if (tipo_ == Tipo::texto) return texto_;
    QString r;
    for (const auto& h : hijos_)
        if (h->tipo_ != Tipo::comentario) r += h->textoContenido();
    return r;
}

const NodoHtml* NodoHtml::buscar(const QString& etiqueta) const {
    for (const auto& h : hijos_) {
        if (h->esElemento(etiqueta)) return h.get();
        if (const auto* n = h->buscar(etiqueta)) return n;
    }
    return nullptr;
}

namespace {

const QHash<QString, QString>& entidadesConNombre() {
    static const QHash<QString, QString> tabla = [] {
        QHash<QString, QString> t;
        const QList<QPair<const char*, char32_t>> lista = {
            {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
            {"nbsp", 0xA0},    {"aacute", 0xE1},  {"eacute", 0xE9},  {"iacute", 0xED},  {"oacute", 0xF3},
            {"uacute", 0xFA},  {"Aacute", 0xC1},  {"Eacute", 0xC9},  {"Iacute", 0xCD},  {"Oacute", 0xD3},
            {"Uacute", 0xDA},  {"ntilde", 0xF1},  {"Ntilde", 0xD1},  {"uuml", 0xFC},    {"Uuml", 0xDC},
            {"iexcl", 0xA1},   {"iquest", 0xBF},  {"copy", 0xA9},    {"reg", 0xAE},     {"deg", 0xB0},
            {"middot", 0xB7},  {"laquo", 0xAB},   {"raquo", 0xBB},   {"ndash", 0x2013}, {"mdash", 0x2014},
            {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"bull", 0x2022},
            {"hellip", 0x2026}, {"euro", 0x20AC}, {"trade", 0x2122}, {"times", 0xD7},   {"divide", 0xF7},
            {"shy", 0xAD},     {"ordm", 0xBA},    {"ordf", 0xAA},    {"frac12", 0xBD},  {"sup2", 0xB2},
        };
        for (const auto& [n, c] : lista)
            t.insert(QString::fromLatin1(n), QString::fromUcs4(&c, 1));
        return t;
    }();
    return tabla;
}

bool esLetraAscii(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool esBlanco(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

const QSet<QString>& elementosVacios() {
    static const QSet<QString> s = {"area", "base", "br",   "col",   "embed",  "hr",    "img",
                                    "input", "link", "meta", "param", "source", "track", "wbr"};
    return s;
}

// Los elementos de bloque que cierran un párrafo abierto al empezar.
const QSet<QString>& cierranParrafo() {
    static const QSet<QString> s = {"address", "article", "aside", "blockquote", "center", "details", "dialog",
                                    "dir",     "div",     "dl",    "fieldset",   "figcaption", "figure",
                                    "footer",  "form",    "h1",    "h2",         "h3",      "h4",     "h5",
                                    "h6",      "header",  "hgroup", "hr",        "li",      "main",   "menu",
                                    "nav",     "ol",      "p",     "pre",        "section", "summary", "table",
                                    "ul",      "dd",      "dt"};
    return s;
}

const QSet<QString>& deCabecera() {
    static const QSet<QString> s = {"title", "meta", "link", "base", "style", "script", "noscript"};
    return s;
}

} // namespace

QString decodificarEntidadesHtml(const QString& texto) {
    if (!texto.contains(u'&')) return texto;
    QString r;
    r.reserve(texto.size());
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c != u'&') {
            r += c;
            continue;
        }
        qsizetype j = i + 1;
        if (j < n && texto.at(j) == u'#') {
            ++j;
            bool hex = j < n && (texto.at(j) == u'x' || texto.at(j) == u'X');
            if (hex) ++j;
            const qsizetype inicio = j;
            while (j < n && (hex ? isxdigit(texto.at(j).toLatin1()) : texto.at(j).isDigit()) && j - inicio < 8)
                ++j;
            if (j > inicio) {
                bool ok = false;
                uint codigo = texto.mid(inicio, j - inicio).toUInt(&ok, hex ? 16 : 10);
                if (!ok || codigo == 0 || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF)) codigo = 0xFFFD;
                const char32_t c32 = codigo;
                r += QString::fromUcs4(&c32, 1);
                if (j < n && texto.at(j) == u';') ++j;
                i = j - 1;
                continue;
            }
            r += c;
            continue;
        }
        const qsizetype inicio = j;
        while (j < n && (texto.at(j).isLetterOrNumber()) && j - inicio < 10)
            ++j;
        const QString nombre = texto.mid(inicio, j - inicio);
        const auto& tabla = entidadesConNombre();
        auto it = tabla.constFind(nombre);
        if (!nombre.isEmpty() && it != tabla.constEnd()) {
            r += *it;
            if (j < n && texto.at(j) == u';') ++j;
            i = j - 1;
        } else {
            r += c;
        }
    }
    return r;
}

QString escaparHtml(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        switch (c.unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\'': r += QStringLiteral("&#39;"); break;
        default: r += c;
        }
    }
    return r;
}

class LectorHtml {
public:
    explicit LectorHtml(const QString& html)
        : t_(html) {}

    DocumentoHtml leer() {
        DocumentoHtml& doc = doc_;
        doc.raiz_ = std::make_unique<NodoHtml>(NodoHtml::Tipo::documento);
        auto* html = agregarHijo(doc.raiz_.get(), std::make_unique<NodoHtml>(NodoHtml::Tipo::elemento, "html"));
        head_ = agregarHijo(html, std::make_unique<NodoHtml>(NodoHtml::Tipo::elemento, "head"));
        body_ = agregarHijo(html, std::make_unique<NodoHtml>(NodoHtml::Tipo::elemento, "body"));
        doc.body_ = body_;
        abiertos_ = {body_};
        cuentaAbiertos_.clear();
        const qsizetype n = t_.size();
        qsizetype i = 0;
        while (i < n) {
            if (t_.at(i) == u'<' && i + 1 < n) {
                const QChar s = t_.at(i + 1);
                if (t_.mid(i, 4) == QLatin1String("<!--")) {
                    qsizetype fin = t_.indexOf(QLatin1String("-->"), i + 4);
                    if (fin < 0) fin = n;
                    auto com = std::make_unique<NodoHtml>(NodoHtml::Tipo::comentario);
                    com->texto_ = t_.mid(i + 4, fin - i - 4);
                    agregarHijo(actual(), std::move(com));
                    i = qMin(n, fin + 3);
                    continue;
                }
                if (s == u'!' || s == u'?') {
                    qsizetype fin = t_.indexOf(u'>', i);
                    i = fin < 0 ? n : fin + 1;
                    continue;
                }
                if (s == u'/' && i + 2 < n && esLetraAscii(t_.at(i + 2))) {
                    i = leerCierre(i + 2);
                    continue;
                }
                if (esLetraAscii(s)) {
                    i = leerApertura(i + 1);
                    continue;
                }
            }
            qsizetype fin = t_.indexOf(u'<', i + 1);
            if (fin < 0) fin = n;
            agregarTexto(decodificarEntidadesHtml(t_.mid(i, fin - i)));
            i = fin;
        }
        return std::move(doc_);
    }

private:
    NodoHtml* actual() const { return abiertos_.back(); }

    static NodoHtml* agregarHijo(NodoHtml* padre, std::unique_ptr<NodoHtml> hijo) {
        hijo->padre_ = padre;
        padre->hijos_.push_back(std::move(hijo));
        return padre->hijos_.back().get();
    }

    void agregarTexto(const QString& texto) {
        if (texto.isEmpty()) return;
        NodoHtml* p = actual();
        if (!p->hijos_.empty() && p->hijos_.back()->tipo_ == NodoHtml::Tipo::texto) {
            p->hijos_.back()->texto_ += texto;
            return;
        }
        auto nodo = std::make_unique<NodoHtml>(NodoHtml::Tipo::texto);
        nodo->texto_ = texto;
        agregarHijo(p, std::move(nodo));
    }

    qsizetype leerNombre(qsizetype i, QString& nombre) const {
        const qsizetype inicio = i;
        while (i < t_.size() && !esBlanco(t_.at(i)) && t_.at(i) != u'/' && t_.at(i) != u'>')
            ++i;
        nombre = t_.mid(inicio, i - inicio).toLower();
        return i;
    }

    // Cierra hasta el elemento abierto más reciente con ese nombre (si lo hay). Sin ninguno
    // abierto con ese nombre no recorre la pila: un texto con miles de cierres sueltos
    // costaría la pila entera por cada uno.
    bool cerrarHasta(const QString& nombre, const QSet<QString>& limites = {}) {
        if (!abierto(nombre)) return false;
        for (qsizetype k = std::ssize(abiertos_) - 1; k > 0; --k) {
            const QString& e = abiertos_[k]->etiqueta_;
            if (e == nombre) {
                while (std::ssize(abiertos_) > k)
                    quitarAbierto();
                return true;
            }
            if (limites.contains(e)) return false;
        }
        return false;
    }

    bool abierto(const QString& nombre) const { return cuentaAbiertos_.value(nombre) > 0; }

    void ponerAbierto(NodoHtml* e) {
        abiertos_.push_back(e);
        ++cuentaAbiertos_[e->etiqueta_];
    }

    void quitarAbierto() {
        auto it = cuentaAbiertos_.find(abiertos_.back()->etiqueta_);
        if (it != cuentaAbiertos_.end() && --*it == 0) cuentaAbiertos_.erase(it);
        abiertos_.pop_back();
    }

    qsizetype leerCierre(qsizetype i) {
        QString nombre;
        i = leerNombre(i, nombre);
        qsizetype fin = t_.indexOf(u'>', i);
        i = fin < 0 ? t_.size() : fin + 1;
        if (nombre == QLatin1String("br")) {
            agregarHijo(actual(), std::make_unique<NodoHtml>(NodoHtml::Tipo::elemento, "br"));
            return i;
        }
        if (nombre == QLatin1String("head")) {
            enHead_ = false;
            return i;
        }
        if (nombre == QLatin1String("body") || nombre == QLatin1String("html")) return i;
        if (auto it = cierresIgnorados_.find(nombre); it != cierresIgnorados_.end()) {
            if (--*it == 0) cierresIgnorados_.erase(it);
            return i;
        }
        static const QSet<QString> limitesLista = {"ul", "ol", "table"};
        if (nombre == QLatin1String("li")) {
            cerrarHasta(nombre, limitesLista);
            return i;
        }
        cerrarHasta(nombre);
        return i;
    }

    qsizetype leerApertura(qsizetype i) {
        QString nombre;
        i = leerNombre(i, nombre);
        QList<QPair<QString, QString>> atributos;
        const qsizetype n = t_.size();
        bool autocerrado = false;
        while (i < n) {
            while (i < n && esBlanco(t_.at(i)))
                ++i;
            if (i >= n) break;
            if (t_.at(i) == u'>') {
                ++i;
                break;
            }
            if (t_.at(i) == u'/') {
                autocerrado = true;
                ++i;
                continue;
            }
            autocerrado = false;
            const qsizetype ini = i;
            while (i < n && !esBlanco(t_.at(i)) && t_.at(i) != u'=' && t_.at(i) != u'>' &&
                   !(t_.at(i) == u'/' && i + 1 < n && t_.at(i + 1) == u'>'))
                ++i;
            QString an = t_.mid(ini, i - ini).toLower();
            while (i < n && esBlanco(t_.at(i)))
                ++i;
            QString valor;
            if (i < n && t_.at(i) == u'=') {
                ++i;
                while (i < n && esBlanco(t_.at(i)))
                    ++i;
                if (i < n && (t_.at(i) == u'"' || t_.at(i) == u'\'')) {
                    const QChar q = t_.at(i);
                    qsizetype fin = t_.indexOf(q, i + 1);
                    if (fin < 0) fin = n;
                    valor = t_.mid(i + 1, fin - i - 1);
                    i = qMin(n, fin + 1);
                } else {
                    const qsizetype vi = i;
                    while (i < n && !esBlanco(t_.at(i)) && t_.at(i) != u'>')
                        ++i;
                    valor = t_.mid(vi, i - vi);
                }
            }
            if (an.isEmpty()) {
                ++i;
                continue;
            }
            bool repetido = false;
            for (const auto& a : atributos)
                repetido = repetido || a.first == an;
            if (!repetido) atributos.append({an, decodificarEntidadesHtml(valor)});
        }
        const bool quedoAbierto = abrir(nombre, std::move(atributos), autocerrado);
        // El contenido de script, style, textarea y title es texto crudo hasta su cierre.
        static const QSet<QString> crudos = {"script", "style", "textarea", "title", "xmp"};
        if (crudos.contains(nombre) && !autocerrado) {
            qsizetype fin = t_.indexOf(QStringLiteral("</") + nombre, i, Qt::CaseInsensitive);
            if (fin < 0) fin = n;
            QString contenido = t_.mid(i, fin - i);
            if (nombre == QLatin1String("textarea") || nombre == QLatin1String("title"))
                contenido = decodificarEntidadesHtml(contenido);
            if (quedoAbierto) {
                agregarTexto(contenido);
                quitarAbierto();
            } else if (auto it = cierresIgnorados_.find(nombre); it != cierresIgnorados_.end()) {
                // Pasado el tope su contenido se deja: sería texto suelto en el padre.
                if (--*it == 0) cierresIgnorados_.erase(it);
            }
            qsizetype cierre = t_.indexOf(u'>', fin);
            i = cierre < 0 ? n : cierre + 1;
        }
        return i;
    }

    // true si el elemento quedó abierto.
    bool abrir(const QString& nombre, QList<QPair<QString, QString>> atributos, bool autocerrado) {
        if (nombre == QLatin1String("html") || nombre == QLatin1String("body")) {
            enHead_ = false;
            return false;
        }
        if (nombre == QLatin1String("head")) {
            enHead_ = true;
            return false;
        }
        const bool vaEnHead = enHead_ && deCabecera().contains(nombre);
        if (!vaEnHead) enHead_ = false;
        if (!vaEnHead) cerrarImplicitos(nombre);
        // Más hondo que el tope, la etiqueta no se abre y lo que traía queda en el padre: los
        // recorridos de las descripciones y los informes son recursivos, y miles de niveles
        // agotaban la pila. Su cierre se salta para no cerrar a otro.
        if (!elementosVacios().contains(nombre) && !autocerrado && std::ssize(abiertos_) >= profundidadMaximaHtml) {
            ++cierresIgnorados_[nombre];
            doc_.recortado_ = true;
            return false;
        }
        auto nodo = std::make_unique<NodoHtml>(NodoHtml::Tipo::elemento, nombre);
        nodo->atributos_ = std::move(atributos);
        NodoHtml* padre = vaEnHead ? head_ : actual();
        NodoHtml* e = agregarHijo(padre, std::move(nodo));
        if (elementosVacios().contains(nombre)) return false;
        // Un "/>" solo cierra elementos de SVG y MathML en HTML; aquí se respeta siempre,
        // que lo que escribe un editor suele ser XHTML.
        if (autocerrado) return false;
        ponerAbierto(e);
        return true;
    }

    void cerrarImplicitos(const QString& nombre) {
        if (abiertos_.back() == head_) quitarAbierto();
        static const QSet<QString> limitesLista = {"ul", "ol", "table"};
        static const QSet<QString> titulos = {"h1", "h2", "h3", "h4", "h5", "h6"};
        if (cierranParrafo().contains(nombre) && abierto(QStringLiteral("p"))) {
            static const QSet<QString> limitesP = {"table", "td", "th", "li", "ul", "ol", "blockquote", "div"};
            cerrarHasta(QStringLiteral("p"), limitesP);
        }
        if (nombre == QLatin1String("li")) {
            cerrarHasta(QStringLiteral("li"), limitesLista);
        } else if (nombre == QLatin1String("dt") || nombre == QLatin1String("dd")) {
            static const QSet<QString> limitesDl = {"dl"};
            if (!cerrarHasta(QStringLiteral("dd"), limitesDl)) cerrarHasta(QStringLiteral("dt"), limitesDl);
        } else if (titulos.contains(nombre) && titulos.contains(actual()->etiqueta_)) {
            quitarAbierto();
        } else if (nombre == QLatin1String("tr")) {
            static const QSet<QString> limitesTabla = {"table"};
            cerrarHasta(QStringLiteral("tr"), limitesTabla);
        } else if (nombre == QLatin1String("td") || nombre == QLatin1String("th")) {
            static const QSet<QString> limitesFila = {"tr", "table"};
            if (!cerrarHasta(QStringLiteral("td"), limitesFila)) cerrarHasta(QStringLiteral("th"), limitesFila);
        } else if (nombre == QLatin1String("option")) {
            if (actual()->etiqueta_ == QLatin1String("option")) quitarAbierto();
        }
    }

    const QString& t_;
    DocumentoHtml doc_;
    NodoHtml* head_ = nullptr;
    NodoHtml* body_ = nullptr;
    std::vector<NodoHtml*> abiertos_;
    // Cuántos hay abiertos de cada etiqueta, para no recorrer la pila por cada bloque.
    QHash<QString, int> cuentaAbiertos_;
    // Los cierres que tocan a elementos que no se abrieron por el tope de profundidad.
    QHash<QString, int> cierresIgnorados_;
    bool enHead_ = false;
};

DocumentoHtml DocumentoHtml::parsear(const QString& html) {
    return LectorHtml(html).leer();
}

namespace {

void escribirHtml(const NodoHtml& n, QString& salida) {
    switch (n.tipo()) {
    case NodoHtml::Tipo::comentario:
        return;
    case NodoHtml::Tipo::texto: {
        // El contenido de script y style va tal cual; escapado dejaría de ser lo que era.
        const NodoHtml* p = n.padre();
        const bool crudo = p && (p->esElemento(QStringLiteral("script")) || p->esElemento(QStringLiteral("style")));
        salida += crudo ? n.texto() : escaparHtml(n.texto());
        return;
    }
    case NodoHtml::Tipo::documento:
        break;
    case NodoHtml::Tipo::elemento:
        salida += u'<' + n.etiqueta();
        for (const auto& [nombre, valor] : n.atributos())
            salida += u' ' + nombre + QStringLiteral("=\"") + escaparHtml(valor) + u'"';
        salida += u'>';
        if (elementosVacios().contains(n.etiqueta())) return;
        break;
    }
    for (const auto& h : n.hijos())
        escribirHtml(*h, salida);
    if (n.esElemento()) salida += QStringLiteral("</") + n.etiqueta() + u'>';
}

} // namespace

QString htmlConProfundidadAcotada(const QString& html) {
    const DocumentoHtml doc = DocumentoHtml::parsear(html);
    if (!doc.recortado()) return html;
    QString salida;
    salida.reserve(html.size());
    escribirHtml(doc.raiz(), salida);
    return salida;
}

} // namespace nuvra
