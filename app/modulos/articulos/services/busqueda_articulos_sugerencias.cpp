/*
 * Turns a partly typed article search into up to six suggested phrases and, when one article
 * clearly stands out, that article too. calcularSugerenciasBusqueda drives the flow: a code query
 * that finds its article returns just that article, otherwise phrases are gathered and the
 * near-exact article is looked for afterwards. Helpers pass articles around as positions in the
 * catalogue, so the index in use must describe the same list in the same order. Phrases pile up in
 * one local FrasesTomadas, which drops repeats, and are sorted by weight only once every source
 * has offered its own.
 */
#include "modulos/articulos/services/busqueda_articulos_service.h"

#include "models/articulo_lista_item.h"
#include "modulos/articulos/services/resultado_sugerencias_busqueda.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <vector>

namespace nuvra {

namespace {

// These caps act at different moments: the candidate limit is handed to the index lookup, the name
// limit stops the loop over those candidates, and the phrase limit applies after sorting, so a
// heavy phrase offered late can still displace earlier ones.
constexpr qsizetype kMaximoCandidatosSugerencias = 250;
constexpr qsizetype kMaximoNombresSugeridos = 25;
constexpr qsizetype kMaximoFrasesSugeridas = 6;
constexpr qsizetype kMaximoPalabrasNombreSugerido = 8;

// These words are never counted, so they are not offered as completions or extra words through the
// count. They are compared exactly with the words the index yields, so an entry must be written in
// that same form.
const QSet<QString>& palabrasVaciasSugerencias() {
    static const QSet<QString> s{QStringLiteral("de"),   QStringLiteral("la"),  QStringLiteral("el"),
                                 QStringLiteral("y"),    QStringLiteral("con"), QStringLiteral("para"),
                                 QStringLiteral("en"),   QStringLiteral("del"), QStringLiteral("los"),
                                 QStringLiteral("las")};
    return s;
}

const QRegularExpression& blancosSugerencias() {
    static const QRegularExpression r(QStringLiteral("\\s+"));
    return r;
}

// trimmed().split(blancosSugerencias(), Qt::SkipEmptyParts).join(u' ') sin la expresión: se
// toman cientos de frases por tecla. Los blancos de \s son los de ASCII.
QString unirBlancos(const QString& frase) {
    const QString t = frase.trimmed();
    const auto blanco = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u' ' || (u >= u'\t' && u <= u'\r');
    };
    QString salida;
    salida.reserve(t.size());
    // A run of blanks is only remembered here and becomes a single space when the next visible
    // character arrives, so "a", tab, space, "b" gives "a b". As the text is already trimmed, no
    // space is left at either end.
    bool pendiente = false;
    for (QChar c : t) {
        if (blanco(c)) {
            pendiente = true;
            continue;
        }
        if (pendiente) salida.append(u' ');
        pendiente = false;
        salida.append(c);
    }
    return salida;
}

// Las frases tomadas, cada una con el peso del primer paso que la ofreció.
struct FrasesTomadas {
    struct Frase {
        QString texto;
        int peso = 1;
        std::optional<ArticuloListaItem> articulo;
    };
    QString consultaNormalizada;
    QSet<QString> normalizadas;
    std::vector<Frase> frases;

    // The first offer of a phrase wins: a later one with the same normalised text is dropped even
    // if heavier, and its article is dropped with it. consultaNormalizada must be set before the
    // first call, since a phrase is kept only if it begins with the query and is not equal to it.
    void agregar(const QString& frase, std::optional<ArticuloListaItem> articulo = std::nullopt, int peso = 1) {
        const QString limpia = unirBlancos(frase);
        if (limpia.size() < 2) return;
        const QString n = BusquedaArticulosService::normalizarTexto(limpia);
        if (n == consultaNormalizada || normalizadas.contains(n) || !n.startsWith(consultaNormalizada)) return;
        normalizadas.insert(n);
        frases.push_back({limpia, peso, std::move(articulo)});
    }
};

} // namespace

// The best score needs at least 120 and, if there is a runner-up, a lead of at least 35. So 150
// against 115 passes, 150 against 116 does not, and a lone 120 passes.
bool BusquedaArticulosService::primeroSobresale(int puntajePrimero, std::optional<int> puntajeSegundo) {
    if (puntajePrimero < 120) return false;
    return !puntajeSegundo || puntajePrimero - *puntajeSegundo >= 35;
}

// Trailing blanks are ignored, so a word followed by a space still counts as the partial one.
// Nothing is returned for a blank query or when the last word normalises to nothing.
std::optional<QString> BusquedaArticulosService::tokenParcialAlFinal_(const QString& consulta) {
    const QStringList palabras = consulta.trimmed().split(blancosSugerencias(), Qt::SkipEmptyParts);
    if (palabras.isEmpty()) return std::nullopt;
    const QString n = normalizarTexto(palabras.last());
    if (n.isEmpty()) return std::nullopt;
    return n;
}

// Walks the catalogue in order and stops at the first article that matches in any way, so a
// compacted match on an earlier article beats an exact one further on. The query must not be
// empty, or an article whose normalised SKU is empty would equal it.
std::optional<qsizetype>
BusquedaArticulosService::buscarProductoPorCodigo_(const QList<ArticuloListaItem>& catalogo,
                                                   const QString& consultaNormalizada) const {
    const QString& q = consultaNormalizada;
    const QString compacta = compactarCodigoModeloArticulo(q);
    for (qsizetype i = 0; i < catalogo.size(); ++i) {
        const ArticuloListaItem& a = catalogo.at(i);
        const QString barras = normalizarTexto(a.codigoBarras);
        if (!barras.isEmpty() && barras == q) return i;
        const QString sku = normalizarTexto(a.sku);
        const QString skuProveedor = normalizarTexto(a.skuProveedor);
        if (sku == q || skuProveedor == q) return i;
        // Without this skip, a query that compacts to nothing would match any article whose code
        // also compacts to nothing.
        if (compacta.isEmpty()) continue;
        if (compactarCodigoModeloArticulo(sku) == compacta || compactarCodigoModeloArticulo(skuProveedor) == compacta)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> BusquedaArticulosService::sugerirProductoCasiExacto_(
    const QList<ArticuloListaItem>& catalogo, const IndiceBusquedaArticulos& indice, const QString& consulta,
    const QString& consultaNormalizada, bool incluirDescripcion, const QStringList& tokens) const {
    Q_UNUSED(catalogo);
    const QList<QStringList> grupos = expandirTokens(tokens);
    // When this shortcut reaches a decision, its answer is returned as it is and the full scoring
    // below is skipped.
    if (const auto decidido = productoCasiExactoSinPuntuarTodos_(indice, consulta, consultaNormalizada,
                                                                 incluirDescripcion, tokens, grupos))
        return *decidido;
    const QList<qsizetype> hallados = indicesCoincidentes(indice, consulta, incluirDescripcion);
    if (hallados.isEmpty()) return std::nullopt;
    // The scores run parallel to hallados: position k in both lists refers to the same article,
    // which is why the winner is read back through hallados at the end.
    const QList<int> puntajes = puntajesRelevancia(indice, hallados, consultaNormalizada, tokens, grupos);
    // El primero del orden por puntaje (el primero del catálogo entre empates) y el que le sigue.
    qsizetype mejor = 0;
    for (qsizetype k = 1; k < puntajes.size(); ++k)
        if (puntajes.at(k) > puntajes.at(mejor)) mejor = k;
    // The runner-up may tie with the best: scores 90, 150, 150 give 150 for both, the lead is 0
    // and no article is suggested.
    std::optional<int> segundo;
    for (qsizetype k = 0; k < puntajes.size(); ++k)
        if (k != mejor && (!segundo || puntajes.at(k) > *segundo)) segundo = puntajes.at(k);
    if (!primeroSobresale(puntajes.at(mejor), segundo)) return std::nullopt;
    return hallados.at(mejor);
}

// The order of the steps decides which weight a repeated phrase keeps, while the weights decide
// the final order. With sinCandidatos there are no counted words or article names, but recent
// searches, brands and related words are still tried.
ResultadoSugerenciasBusqueda BusquedaArticulosService::sugerirFrasesBusqueda_(
    const QStringList& recientes, const QList<ArticuloListaItem>& catalogo,
    const IndiceBusquedaArticulos& indice, const QString& consulta, const QString& consultaNormalizada,
    const QStringList& tokens, bool sinCandidatos) const {
    const QString& q = consultaNormalizada;
    FrasesTomadas tomadas;
    tomadas.consultaNormalizada = q;

    // 1. Lo buscado antes que sigue a lo escrito y aún halla algo.
    for (const QString& r : recientes) {
        const QString nr = normalizarTexto(r);
        // The plain prefix and length tests come first so that the index is consulted only for
        // recent searches that really extend the query.
        if (!nr.startsWith(q) || nr.size() <= q.size()) continue;
        if (!recienteHallaAlgo_(indice, r)) continue;
        tomadas.agregar(r.trimmed(), std::nullopt, 12);
    }

    // 2. Las palabras de los candidatos, contadas (en el orden en que aparecen).
    const QList<qsizetype> candidatos =
        sinCandidatos ? QList<qsizetype>()
                      : articulosCandidatosParaSugerencias_(indice, tokens, kMaximoCandidatosSugerencias);
    const QSet<QString> deLaConsulta(tokens.cbegin(), tokens.cend());
    QStringList contadas;
    std::vector<int> cuentas; // a la par de `contadas`
    // Cada palabra se decide una vez: su lugar en `contadas`, o -1 si no se cuenta.
    QHash<int, qsizetype> lugar;
    palabrasParaSugerencias_(indice, candidatos, [&](qsizetype, int id, const QString& t) {
        auto it = lugar.constFind(id);
        if (it == lugar.constEnd()) {
            const bool cuenta =
                t.size() >= 2 && !palabrasVaciasSugerencias().contains(t) && !deLaConsulta.contains(t);
            // The size is read before the word is appended, so it is exactly the position the word
            // is about to take in contadas and cuentas. Appending first would leave every stored
            // position one too high.
            it = lugar.insert(id, cuenta ? contadas.size() : -1);
            if (cuenta) {
                contadas.append(t);
                cuentas.push_back(0);
            }
        }
        if (*it >= 0) ++cuentas[size_t(*it)];
    });

    // 3. La última palabra completada, con las palabras contadas y luego con las marcas.
    const QString escrita = consulta.trimmed();
    if (const std::optional<QString> parcial = tokenParcialAlFinal_(escrita); parcial && parcial->size() >= 2) {
        QStringList palabras = escrita.split(blancosSugerencias(), Qt::SkipEmptyParts);
        // Only the last word is replaced; the earlier ones stay as typed. With "llave ing" and the
        // word "inglesa" the phrase becomes "llave inglesa".
        const auto conUltima = [&palabras](const QString& ultima) {
            QStringList p = palabras;
            p.last() = ultima;
            return p.join(u' ');
        };
        // A word seen three times weighs 10 here, but 8 when added as an extra word in the next
        // step, so completing outranks adding for equal counts.
        for (qsizetype k = 0; k < contadas.size(); ++k)
            if (contadas.at(k).startsWith(*parcial) && contadas.at(k).size() > parcial->size())
                tomadas.agregar(conUltima(contadas.at(k)), std::nullopt, cuentas[size_t(k)] + 7);
        // A brand already offered as a counted word keeps that weight, even if it is lower: one
        // appearance gives 8, not 9.
        for (const QString& marca : marcasBusquedaEstricta())
            if (marca.startsWith(*parcial) && !deLaConsulta.contains(marca))
                tomadas.agregar(conUltima(marca), std::nullopt, 9);
    }

    // 4. Una palabra más.
    for (qsizetype k = 0; k < contadas.size(); ++k)
        tomadas.agregar(escrita + u' ' + contadas.at(k), std::nullopt, cuentas[size_t(k)] + 5);

    // 5. Las palabras relacionadas con la última.
    if (!tokens.isEmpty()) {
        // The weight of 4 is below every other source, the lowest of which is 6 for an extra word
        // seen once, so these phrases fill only the places left over.
        for (const QString& r : palabrasRelacionadas(tokens.last()))
            if (!deLaConsulta.contains(r)) tomadas.agregar(escrita + u' ' + r, std::nullopt, 4);
    }

    // 6. Nombres de artículos que siguen a lo escrito, en sus primeras ocho palabras.
    for (qsizetype k = 0; k < std::min(candidatos.size(), kMaximoNombresSugeridos); ++k) {
        const ArticuloListaItem& a = catalogo.at(candidatos.at(k));
        const QString nn = normalizarTexto(a.nombre);
        if (!nn.startsWith(q) || nn.size() <= q.size()) continue;
        QStringList palabras = a.nombre.trimmed().split(blancosSugerencias(), Qt::SkipEmptyParts);
        if (palabras.size() > kMaximoPalabrasNombreSugerido) palabras = palabras.first(kMaximoPalabrasNombreSugerido);
        // Cutting to eight words can leave a phrase no longer than the query; agregar then rejects
        // it. The article travels with the phrase so that choosing the phrase can lead to it.
        tomadas.agregar(palabras.join(u' '), a, 8);
    }

    // 7. Por peso y, entre iguales, la más corta.
    std::stable_sort(tomadas.frases.begin(), tomadas.frases.end(), [](const auto& x, const auto& y) {
        if (x.peso != y.peso) return x.peso > y.peso;
        return x.texto.size() < y.texto.size();
    });
    ResultadoSugerenciasBusqueda r;
    for (size_t k = 0; k < tomadas.frases.size() && r.frases.size() < kMaximoFrasesSugeridas; ++k) {
        const auto& f = tomadas.frases[k];
        r.frases.append(f.texto);
        if (f.articulo) r.articulosPorFrase.insert(f.texto, *f.articulo);
    }
    return r;
}

// The index may be null. Queries under two characters, an empty catalogue or a query without
// tokens give an empty result.
ResultadoSugerenciasBusqueda BusquedaArticulosService::calcularSugerenciasBusqueda(
    const QStringList& recientes, const QList<ArticuloListaItem>& catalogo, bool incluirDescripcion,
    const QString& consulta, const IndiceBusquedaArticulos* indice) const {
    const QString texto = consulta.trimmed();
    if (texto.size() < 2 || catalogo.isEmpty()) return {};
    const QString q = normalizarTexto(texto);
    const QStringList tokens = tokenizarTexto(q);
    if (tokens.isEmpty()) return {};
    // Only the sizes are compared, so the caller must pass an index built from this same
    // catalogue; an equal size with another order would point to the wrong articles.
    const bool conIndice = indice && indice->size() == catalogo.size();
    if (esBusquedaPorCodigoUnico(texto)) {
        if (const std::optional<qsizetype> i =
                conIndice ? buscarProductoPorCodigo_(*indice, q) : buscarProductoPorCodigo_(catalogo, q)) {
            ResultadoSugerenciasBusqueda r;
            r.productoSugerido = catalogo.at(*i);
            return r;
        }
    }
    // Sin un índice de este mismo catálogo (la página a la vista), uno de una sola vez.
    IndiceBusquedaArticulos propio;
    // From here on indice is never null. The temporary index lives until the function returns, so
    // the pointer to it stays valid for both searches below.
    if (!conIndice) {
        propio = prepararIndice(catalogo);
        indice = &propio;
    }
    // Con una palabra que ningún artículo tiene no hay producto (salvo con una consulta de
    // código, que coincide por sus tablas); si es la primera, tampoco candidatos de los que
    // tomar palabras y nombres.
    const std::optional<qsizetype> sinArticulo =
        palabraQueNingunoTiene_(*indice, q, tokens, incluirDescripcion);
    // The comparison with 0 is true only when the missing word is the first one; an empty optional
    // does not equal 0. If the second word is the missing one, candidates are still used for
    // phrases, though the article search is skipped for a query that is not a code.
    ResultadoSugerenciasBusqueda r =
        sugerirFrasesBusqueda_(recientes, catalogo, *indice, texto, q, tokens, sinArticulo == 0);
    if (sinArticulo && !esBusquedaPorCodigoUnico(texto)) return r;
    if (const std::optional<qsizetype> i =
            sugerirProductoCasiExacto_(catalogo, *indice, texto, q, incluirDescripcion, tokens))
        r.productoSugerido = catalogo.at(*i);
    return r;
}

} // namespace nuvra
