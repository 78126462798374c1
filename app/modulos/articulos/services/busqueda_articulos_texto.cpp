/*
 * Turns article texts and queries into normalized tokens, widens each token into its equivalent
 * forms, and decides whether a query is an article code and which articles it hits. Words are
 * normalized, cut into runs of a-z and 0-9, and a number followed by a megapixel suffix is joined
 * to it; expansion then draws on a fixed synonym table, its inverse and the synonyms learned by
 * the service object. Code queries follow a separate path that compares compacted codes instead of
 * tokens. The fixed tables are built on first use and only read afterwards, so they need no setup
 * call.
 */
#include "modulos/articulos/services/busqueda_articulos_texto.h"

#include "core/formato/codigo_articulo.h"
#include "core/html/documento_html.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>
#include <array>
#include <limits>

namespace nuvra {

namespace {

// One row holds up to four synonyms; slots not given are value-initialized to nullptr, which
// readers of the row must skip.
struct FilaSinonimos {
    const char16_t* clave;
    std::array<const char16_t*, 4> sinonimos; // nullptr de relleno
};

// El orden importa: el primer renglón gana los empates de la distancia de edición y el
// índice inverso se arma siguiendo este orden.
const std::array<FilaSinonimos, 23>& tablaSinonimos() {
    // The array size must follow the number of rows: an extra row does not compile, but a missing
    // one leaves a row whose clave is nullptr.
    static const std::array<FilaSinonimos, 23> tabla{{
        {u"manos", {u"audifono", u"diadema", u"headset", u"handsfree"}},
        {u"libres", {u"audifono", u"diadema", u"headset", u"handsfree"}},
        {u"camara", {u"cam", u"cctv", u"domo", u"ptz"}},
        {u"camaras", {u"cam", u"cctv", u"domo", u"ptz"}},
        {u"domo", {u"camara", u"cam", u"cctv"}},
        {u"domos", {u"camara", u"cam", u"cctv"}},
        {u"nvr", {u"grabadora", u"dvr"}},
        {u"dvr", {u"grabadora", u"nvr"}},
        {u"grabadora", {u"nvr", u"dvr"}},
        {u"mp", {u"megapixel", u"mega", u"mpix", u"mpx"}},
        {u"mpx", {u"megapixel", u"mega", u"mp", u"mpix"}},
        {u"radio", {u"walkie", u"walkietalkie", u"kenwood", u"baofeng"}},
        {u"intercom", {u"radio", u"walkie", u"walkietalkie"}},
        {u"diadema", {u"audifono", u"microfono", u"headset"}},
        {u"audifono", {u"diadema", u"headset", u"manos", u"libres"}},
        {u"microfono", {u"audifono", u"diadema"}},
        {u"guarda", {u"registro", u"caja", u"conexion", u"electrica"}},
        {u"guardar", {u"registro", u"caja", u"conexion", u"electrica"}},
        {u"cable", {u"registro", u"conexion", u"electrica", u"caja"}},
        {u"cables", {u"registro", u"conexion", u"electrica", u"caja"}},
        {u"cableado", {u"registro", u"conexion", u"electrica", u"caja"}},
        {u"registro", {u"caja", u"conexion", u"electrica", u"cables"}},
        {u"caja", {u"registro", u"conexion", u"electrica", u"cables"}},
    }};
    return tabla;
}

// The keys are kept twice because QHash has no order of its own: filas answers lookups, while
// claves gives the table order that tie-breaking and the inverse index depend on.
struct TablasSinonimos {
    QStringList claves;                // en orden de tabla
    QHash<QString, QStringList> filas; // clave → sinónimos
};

const TablasSinonimos& sinonimos() {
    static const TablasSinonimos t = [] {
        TablasSinonimos r;
        for (const auto& fila : tablaSinonimos()) {
            const QString clave = QString::fromUtf16(fila.clave);
            r.claves.append(clave);
            QStringList lista;
            for (const char16_t* s : fila.sinonimos)
                if (s) lista.append(QString::fromUtf16(s));
            r.filas.insert(clave, lista);
        }
        return r;
    }();
    return t;
}

// Maps each synonym back to the keys that list it, in table order: "grabadora" appears in the rows
// of "nvr" and "dvr", so its entry is {nvr, dvr}.
QHash<QString, QStringList> construirSinonimosInversos() {
    QHash<QString, QStringList> inversos;
    const TablasSinonimos& t = sinonimos();
    for (const QString& clave : t.claves)
        for (const QString& s : t.filas.value(clave))
            inversos[s].append(clave);
    return inversos;
}

const QHash<QString, QStringList>& sinonimosInversosBusqueda() {
    static const QHash<QString, QStringList> inversos = construirSinonimosInversos();
    return inversos;
}

// Words that are not widened with synonyms. The effect is one-way: "radio" still brings "kenwood"
// through its table row, but "kenwood" does not bring "radio".
const QSet<QString>& marcasEstrictas() {
    static const QSet<QString> s{
        QStringLiteral("dahua"),    QStringLiteral("hikvision"), QStringLiteral("hik"),
        QStringLiteral("axis"),     QStringLiteral("bosch"),     QStringLiteral("samsung"),
        QStringLiteral("tplink"),   QStringLiteral("ubiquiti"),  QStringLiteral("kenwood"),
        QStringLiteral("motorola"), QStringLiteral("baofeng"),   QStringLiteral("icom")};
    return s;
}

} // namespace

// Texto plano de una descripción que puede venir en HTML.
QString busqueda_interno::htmlATextoPlano(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QString();
    // A letter must follow the "<" (after optional blanks and a slash), so plain text such as
    // "cable <2 m" is not taken for HTML and keeps its characters as written.
    static const QRegularExpression etiqueta(QStringLiteral("<\\s*/?\\s*[A-Za-z][^>]*>"));
    if (!etiqueta.match(t).hasMatch()) return t;
    // The nesting depth is bounded before Qt parses the text, so the order of these two calls
    // matters.
    return QTextDocumentFragment::fromHtml(htmlConProfundidadAcotada(t)).toPlainText().trimmed();
}

// ---------------------------------------------------------------------------------------
// Capa de texto

QString BusquedaArticulosService::normalizarTexto(const QString& texto) {
    return textoNormalizadoArticulo(texto);
}

QString BusquedaArticulosService::normalizarTokenAprendizaje(const QString& token) {
    const QString t = normalizarTexto(token);
    if (t.isEmpty()) return QString();
    // Three or four bare digits are read as a video resolution, so "720" and "720p" end up as the
    // same token; "12" and "12345" stay as they are.
    if ((t.size() == 3 || t.size() == 4) && soloDigitos(t)) return t + u'p';
    return t;
}

QStringList BusquedaArticulosService::tokenizarTexto(const QString& texto) {
    const QString t = normalizarTexto(texto);
    if (t.isEmpty()) return {};
    // Joining has to come after the cut, since it works on neighbouring tokens: "camara 4 mp" is
    // cut into camara, 4, mp and comes out as camara, 4mp.
    return fusionarTokensMegapixel_(partirAlfanumerico(t));
}

QString BusquedaArticulosService::normalizarSufijoMegapixel_(const QString& texto) {
    const QString t = normalizarTexto(texto);
    // The accepted suffixes are tested first, so "megapixels", which is in both lists, stays
    // unchanged. A word that is no suffix is also returned as is, not empty, so callers must still
    // check the result against sufijosMegapixel().
    if (sufijosMegapixel().contains(t)) return t;
    if (erroresMegapixel().contains(t)) return QStringLiteral("megapixel");
    if (t.startsWith(QStringLiteral("megapix"))) return QStringLiteral("megapixel");
    return t;
}

bool BusquedaArticulosService::esSufijoMegapixel_(const QString& texto) {
    return sufijosMegapixel().contains(normalizarSufijoMegapixel_(texto));
}

QStringList BusquedaArticulosService::fusionarTokensMegapixel_(const QStringList& tokens) {
    QStringList salida;
    salida.reserve(tokens.size());
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens.at(i);
        // The suffix is stored in its normalized form, so "4" and "megapixeles" give "4megapixel";
        // the extra ++i consumes it so that it is not added again as a token.
        if (i + 1 < tokens.size() && esNumeroDecimal(t) && esSufijoMegapixel_(tokens.at(i + 1))) {
            salida.append(t + normalizarSufijoMegapixel_(tokens.at(i + 1)));
            ++i;
        } else {
            salida.append(t);
        }
    }
    return salida;
}

// Gives the number of a token made of a number and a megapixel suffix: "2.5mpx" gives "2.5", while
// "mp", "4" and "1080p" give nullopt. esTokenMegapixelNormalizado repeats these steps without
// copies, so a change here must be made there too.
std::optional<QString> BusquedaArticulosService::numeroTokenMegapixel_(const QString& texto) {
    const QString t = normalizarTexto(texto);
    qsizetype i = 0;
    while (i < t.size() && esDigito(t.at(i)))
        ++i;
    if (i == 0) return std::nullopt;
    if (i < t.size() && t.at(i) == u'.') {
        qsizetype j = i + 1;
        while (j < t.size() && esDigito(t.at(j)))
            ++j;
        // A dot needs at least one digit after it: "4.mp" is rejected.
        if (j == i + 1) return std::nullopt;
        i = j;
    }
    const QString letras = t.mid(i);
    if (letras.isEmpty()) return std::nullopt;
    for (QChar c : letras)
        if (!esLetraMinuscula(c)) return std::nullopt;
    if (!esSufijoMegapixel_(letras)) return std::nullopt;
    return t.left(i);
}

QStringList BusquedaArticulosService::variantesMegapixelToken_(const QString& texto) {
    const std::optional<QString> n = numeroTokenMegapixel_(texto);
    if (!n) return {};
    QStringList salida;
    // One form per accepted suffix, in list order: "4mpx" gives 4mp, 4mpx, 4mpix, 4mega,
    // 4megapixel and 4megapixels.
    for (const QString& s : sufijosMegapixel())
        salida.append(*n + s);
    return salida;
}

bool BusquedaArticulosService::esMarcaBusquedaEstricta_(const QString& texto) {
    return marcasEstrictas().contains(normalizarTexto(texto));
}

int BusquedaArticulosService::distanciaLevenshtein_(const QString& a, const QString& b) {
    if (a == b) return 0;
    if (a.isEmpty()) return int(b.size());
    if (b.isEmpty()) return int(a.size());
    // The limit is one below the int maximum because distanciaEdicion returns tope + 1 when it
    // stops early, and that sum must not overflow. In practice the full distance is computed.
    return distanciaEdicion(a, b, std::numeric_limits<int>::max() - 1);
}

QString BusquedaArticulosService::resolverTokenCanonico_(const QString& token) {
    const QString t = normalizarTexto(token);
    if (t.isEmpty()) return QString();
    const TablasSinonimos& tabla = sinonimos();
    if (tabla.filas.contains(t)) return normalizarTokenAprendizaje(t);
    // Starts above any distance that can be accepted below, so mejorClave is not used while it is
    // still empty.
    int mejor = 99;
    QString mejorClave;
    for (const QString& clave : tabla.claves) {
        const int d = distanciaLevenshtein_(t, clave);
        // The strict comparison keeps the earliest key on a tie.
        if (d < mejor) {
            mejor = d;
            mejorClave = clave;
        }
    }
    // One edit is accepted at any length, two only from seven characters on: "camra" becomes
    // "camara", and "audifnos", two edits away, becomes "audifono".
    if (mejor <= 1 || (t.size() >= 7 && mejor <= 2)) return normalizarTokenAprendizaje(mejorClave);
    return normalizarTokenAprendizaje(t);
}

// Builds the list without duplicates, starting with the normalized word itself, followed by its
// canonical form and the wider equivalents. An empty word gives an empty list.
QStringList BusquedaArticulosService::variantesTokenBusqueda_(const QString& token) const {
    const QString t = normalizarTexto(token);
    if (t.isEmpty()) return {};
    QStringList v;
    v.append(t);
    const QString l = normalizarTokenAprendizaje(t);
    agregarUnico(v, l);
    const QString c = resolverTokenCanonico_(t);
    agregarUnico(v, c);
    // Undoes the added "p" in the other direction, so a query for "1080p" also finds texts that
    // say just "1080".
    if (l.endsWith(u'p') && l.size() >= 2) {
        const QString sinP = l.chopped(1);
        if ((sinP.size() == 3 || sinP.size() == 4) && soloDigitos(sinP)) agregarUnico(v, sinP);
    }
    const bool estricta = esMarcaBusquedaEstricta_(t);
    const TablasSinonimos& tabla = sinonimos();
    const auto fila = tabla.filas.constFind(tabla.filas.contains(c) ? c : t);
    const auto agregarNormalizados = [&v](const auto& lista) {
        for (const QString& s : lista) {
            const QString n = normalizarTexto(s);
            if (!n.isEmpty()) agregarUnico(v, n);
        }
    };
    if (fila != tabla.filas.cend() && !estricta) agregarNormalizados(*fila);
    // A strict brand skips the inverse and learned synonyms as well as its table row, but still
    // gets the spelling variants added outside this block.
    if (!estricta) {
        const auto& inversos = sinonimosInversosBusqueda();
        auto inv = inversos.constFind(c);
        if (inv == inversos.cend()) inv = inversos.constFind(t);
        if (inv != inversos.cend()) agregarNormalizados(*inv);

        auto aprendidos = sinonimosAprendidos_.constFind(c);
        // An entry that exists but holds no synonyms counts as missing, so the lookup falls back
        // from the canonical form to the word as typed.
        if (aprendidos == sinonimosAprendidos_.cend() || aprendidos->isEmpty())
            aprendidos = sinonimosAprendidos_.constFind(t);
        if (aprendidos != sinonimosAprendidos_.cend()) {
            // Orden estable entre corridas: el conjunto no tiene orden propio.
            QStringList ordenados = aprendidos->values();
            std::sort(ordenados.begin(), ordenados.end());
            agregarNormalizados(ordenados);
        }
    }
    // A simple singular, from four characters on: "domos" also gives "domo", while a three-letter
    // word keeps its "s".
    if (t.endsWith(u's') && t.size() >= 4) agregarUnico(v, t.chopped(1));
    for (const QString& m : variantesMegapixelToken_(t))
        agregarUnico(v, m);
    return v;
}

// Group i belongs to token i; a token that normalizes to nothing still leaves an empty group in
// its place.
QList<QStringList> BusquedaArticulosService::expandirTokens(const QStringList& tokens) const {
    QList<QStringList> grupos;
    grupos.reserve(tokens.size());
    for (const QString& t : tokens)
        grupos.append(variantesTokenBusqueda_(t));
    return grupos;
}

// ---------------------------------------------------------------------------------------
// Consultas de código

QString BusquedaArticulosService::compactarCodigoModeloArticulo(const QString& texto) {
    return codigoCompactoArticulo(texto);
}

bool BusquedaArticulosService::esCodigoModeloArticulo(const QString& texto) {
    // Lowercased first because tieneLetra only recognizes a-z.
    const QString t = texto.trimmed().toLower();
    if (t.isEmpty()) return false;
    const QString c = compactarCodigoModeloArticulo(t);
    if (c.size() < 4) return false;
    if (c.size() == 8 && soloDigitos(c)) return false;
    if (!tieneLetra(c) || !tieneDigito(c)) return false;
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    for (const QString& palabra : t.split(blancos, Qt::SkipEmptyParts)) {
        const QString cp = compactarCodigoModeloArticulo(palabra);
        // Any word of three or more characters without a digit marks the query as ordinary text:
        // "cat6 utp" is rejected because of "utp", while "ds 2cd1023" passes because "ds" is
        // short.
        if (cp.size() >= 3 && !tieneDigito(cp)) return false;
    }
    return true;
}

bool BusquedaArticulosService::esBusquedaPorCodigoUnico(const QString& consulta) {
    const QString r = consulta.trimmed();
    const QString q = normalizarTexto(consulta);
    if (q.isEmpty()) return false;
    // Looks at the raw query, because tokenizing would cut a code such as "ab-12" at its
    // punctuation into several tokens. Here the compacted length alone decides, from 2 to 80.
    if (tienePuntuacionCodigo(r) && !tieneEspacio(r)) {
        const qsizetype largo = compactarCodigoModeloArticulo(r).size();
        return largo >= 2 && largo <= 80;
    }
    const QStringList tokens = tokenizarTexto(q);
    if (tokens.size() != 1) return false;
    const QString& k = tokens.first();
    if (k.size() == 8 && soloDigitos(k)) return true;
    if (esCodigoModeloArticulo(consulta)) return true;
    const QString c = compactarCodigoModeloArticulo(k);
    if (c.size() < 2) return false;
    // Bare digits need at least three: "123" is a code, "12" is not.
    if (soloDigitos(c)) return c.size() >= 3;
    // Reached with punctuation only when the query also has an inner space, as in "abc -".
    if (tienePuntuacionCodigo(consulta)) return true;
    return tieneLetra(c) && tieneDigito(c);
}

bool BusquedaArticulosService::coincideCodigoExacto_(const CamposBusquedaArticulo& articulo,
                                                     const QString& codigo,
                                                     const QString& consultaNormalizada) {
    const QString& q = consultaNormalizada;
    QString qSinBlancos;
    qSinBlancos.reserve(q.size());
    for (QChar c : q)
        if (!c.isSpace()) qSinBlancos.append(c);
    // Prepares the article's codes and the query's derived forms for a single comparison; the
    // matching rules themselves live in coincideCodigoPreparado_.
    return coincideCodigoPreparado_(CodigosPreparados::de(articulo), codigo, q, qSinBlancos,
                                    esCodigoModeloArticulo(q));
}

bool BusquedaArticulosService::coincideCodigoPreparado_(const CodigosPreparados& c, const QString& codigo,
                                                        const QString& q, const QString& qSinBlancos,
                                                        bool consultaEsCodigoModelo) {
    if (!c.sat.isEmpty() && q.size() == 8 && soloDigitos(q) && c.sat == q) return true;
    if (!c.barras.isEmpty() && (c.barras == q || c.barras == qSinBlancos)) return true;
    // Without this guard an empty query would equal every empty SKU.
    if (!q.isEmpty()) {
        if (c.sku == q || c.sku == qSinBlancos || c.skuProveedor == q || c.skuProveedor == qSinBlancos)
            return true;
    }
    // Un código vacío «estaría» en cualquier SKU vacío o nombre: nunca es coincidencia.
    if (codigo.isEmpty()) return false;
    if (c.skuCompacto == codigo || c.skuProveedorCompacto == codigo) return true;
    // Searching inside the name is left to model codes. A query like "1234" has no letter, so it
    // must equal a code and does not match a name that merely contains those digits.
    if (!consultaEsCodigoModelo) return false;
    return c.nombreCompacto.contains(codigo);
}

QStringList BusquedaArticulosService::palabrasRelacionadas(const QString& palabraNormalizada) {
    // Reads only the direct table rows, not the inverse or learned synonyms. The word must already
    // be normalized; an unknown one gives an empty list.
    return sinonimos().filas.value(palabraNormalizada);
}

QStringList BusquedaArticulosService::marcasBusquedaEstricta() {
    QStringList marcas = marcasEstrictas().values();
    // A QSet has no stable order, so sorting makes the result the same on each run.
    std::sort(marcas.begin(), marcas.end());
    return marcas;
}

// Solo formas de una misma palabra: una empieza con la otra o difieren en pocas letras.
bool BusquedaArticulosService::tokensSonAprendiblesComoSinonimos_(const QString& a, const QString& b) {
    const QString x = normalizarTexto(a);
    const QString y = normalizarTexto(b);
    // Equal words are refused, as there is nothing to learn from them.
    if (x.isEmpty() || y.isEmpty() || x == y) return false;
    // A prefix is accepted whatever the difference in length: "cam" and "camara" pass here,
    // although their distance of 3 exceeds the limit of 2 for six characters.
    if (x.startsWith(y) || y.startsWith(x)) return true;
    return distanciaLevenshtein_(x, y) <= umbralFuzzy(std::max(x.size(), y.size()));
}

} // namespace nuvra
