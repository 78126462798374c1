/*
 * Scores articles against a query so that a filtered list can be ordered by relevance; a score
 * adds up points for the whole query, its words, their expanded groups and stock. The query is
 * prepared once into shared read-only data. Then either one article is scored from its fields, or
 * a list of index positions is scored under the index's lock, split into chunks that share one
 * per-word memory. Each chunk goes to one of three scorers: single direct word, several direct
 * words, or general. They repeat the same weights in separate code, so a change of points in one
 * has to be made in all three.
 */
#include "modulos/articulos/services/busqueda_articulos_recorrido.h"

#include <algorithm>

namespace nuvra {

// ---------------------------------------------------------------------------------------
// Relevancia

std::shared_ptr<BusquedaArticulosService::MemoriaPuntajes>
BusquedaArticulosService::nuevaMemoriaPuntajes_(const ConsultaRelevancia& c,
                                                IndiceBusquedaArticulos::Datos& d) {
    // make_shared needs the complete type, but a caller that sees just the forward declaration can
    // still hold and release the result through the shared_ptr.
    return std::make_shared<MemoriaPuntajes>(c, d);
}

int BusquedaArticulosService::puntajeRelevanciaCampos(const CamposBusquedaArticulo& articulo,
                                                      const QString& consulta, const QStringList& tokens,
                                                      const QList<QStringList>& grupos) const {
    // Without an index there is no per-word memory, so the general scorer tests the words
    // directly. It gives the same score as the list version, but the query is prepared again on
    // each call; to score many articles, prepare it once.
    return puntajeRelevanciaPreparado_(articulo, prepararConsultaRelevancia_(consulta, tokens, grupos));
}

// Gathers what depends on the query alone, so that scoring an article repeats none of it. The
// lists are read by position: tokens, preparados and largos share one index, and mascarasGrupos
// follows grupos both by group and by variant inside the group.
BusquedaArticulosService::ConsultaRelevancia
BusquedaArticulosService::prepararConsultaRelevancia_(const QString& consulta, const QStringList& tokens,
                                                      const QList<QStringList>& grupos) const {
    auto d = std::make_shared<ConsultaRelevanciaDatos>();
    d->q = normalizarTexto(consulta);
    d->mascaraQ = mascaraLetras(d->q);
    d->tokens = tokens;
    d->grupos = grupos;
    for (const QStringList& g : grupos) {
        std::vector<quint64> ms;
        for (const QString& v : g)
            ms.push_back(mascaraLetras(v));
        d->mascarasGrupos.push_back(std::move(ms));
    }
    // Both lists grow once per token, even for a token that normalizes to nothing. Skipping one
    // here would shift the rest, and the scorers would pair a word with another word's memory,
    // length or group.
    for (const QString& token : tokens) {
        d->preparados.append(prepararToken_(token, std::nullopt));
        d->largos.append(normalizarTexto(token).size());
    }
    // From here on the data is reachable only as const, so copies of the query share it and
    // parallel chunks can read it without a lock.
    return ConsultaRelevancia{std::move(d)};
}

int BusquedaArticulosService::puntajeRelevanciaPreparado_(const CamposBusquedaArticulo& articulo,
                                                          const ConsultaRelevancia& c) const {
    return puntajeArticuloPreparado_(prepararArticulo_(articulo, false), articulo.stock, c);
}

QList<int> BusquedaArticulosService::puntajesDeConsulta(const IndiceBusquedaArticulos& indice,
                                                        const QList<qsizetype>& posiciones,
                                                        const QString& consulta) const {
    const QString q = normalizarTexto(consulta);
    const QStringList tokens = tokenizarTexto(q);
    return puntajesRelevancia(indice, posiciones, q, tokens, expandirTokens(tokens));
}

QList<int> BusquedaArticulosService::puntajesDeConsulta(const IndiceBusquedaArticulos& indice,
                                                        const QList<qsizetype>& posiciones,
                                                        const QString& consulta,
                                                        const std::atomic_bool& corte) const {
    const QString q = normalizarTexto(consulta);
    const QStringList tokens = tokenizarTexto(q);
    QList<int> salida = puntajesRelevancia_(indice, posiciones, q, tokens, expandirTokens(tokens), &corte);
    // A cut leaves chunks half scored, and joining them would put scores beside the wrong
    // positions. The partial list is therefore dropped whole, and so is a complete one if the cut
    // arrives just after the last article.
    if (corte.load()) return {};
    return salida;
}

QList<int> BusquedaArticulosService::puntajesRelevancia(const IndiceBusquedaArticulos& indice,
                                                        const QList<qsizetype>& posiciones,
                                                        const QString& consulta, const QStringList& tokens,
                                                        const QList<QStringList>& grupos) const {
    return puntajesRelevancia_(indice, posiciones, consulta, tokens, grupos, nullptr);
}

// Returns one score per position, in the order given, unless the index holds no data or the cut is
// set; then the list is empty or shorter than posiciones.
QList<int> BusquedaArticulosService::puntajesRelevancia_(const IndiceBusquedaArticulos& indice,
                                                         const QList<qsizetype>& posiciones,
                                                         const QString& consulta, const QStringList& tokens,
                                                         const QList<QStringList>& grupos,
                                                         const std::atomic_bool* corte) const {
    QList<int> salida;
    if (!indice.d_) return salida;
    // Held until the scores are joined, because the index builds some of its parts on first use.
    // Another search on the same index waits here, which is why a cut has to end the scoring
    // early.
    const std::lock_guard bloqueo(indice.d_->uso);
    // The wait for the lock may have been long, and a newer search may have set the cut meanwhile;
    // checking here avoids preparing a query nobody wants.
    if (corte && corte->load()) return salida;
    const ConsultaRelevancia c = prepararConsultaRelevancia_(consulta, tokens, grupos);
    // Lo que el índice arma la primera vez se arma aquí: los tramos de abajo solo lo leen.
    indice.d_->textos(false);
    if (indice.d_->conVocabulario) indice.d_->compacto(false);
    indice.d_->existencias();
    // Cada artículo se puntúa solo; lo recordado por palabra lo comparten los tramos.
    MemoriaPuntajes memoria(c, *indice.d_);
    // Must be set before the chunks start, since they read the cut from this shared memory.
    memoria.corte = corte;
    EquipoBusqueda equipo;
    const auto partes = enTramosParalelos(
        equipo, posiciones.size(), kMinimoPorTramoParalelo, [&](qsizetype desde, qsizetype hasta) {
            QList<int> parte;
            puntajesRelevanciaTramo_(indice, posiciones.sliced(desde, hasta - desde), c, memoria, parte);
            return parte;
        });
    // The parts are joined in chunk order, so the score at place k belongs to posiciones[k].
    salida.reserve(posiciones.size());
    for (const QList<int>& parte : partes)
        salida.append(parte);
    return salida;
}

void BusquedaArticulosService::puntajesRelevanciaTramo_(const IndiceBusquedaArticulos& indice,
                                                        const QList<qsizetype>& posiciones,
                                                        const ConsultaRelevancia& c, MemoriaPuntajes& memoria,
                                                        QList<int>& salida) const {
    const auto& textos = indice.d_->textos(false);
    std::vector<MemoToken>& memos = memoria.memos;
    std::vector<TablaRecordada>& memoGrupos = memoria.grupos;
    salida.reserve(posiciones.size());
    // The fast path for one word applies when the normalized query is exactly that word, with no
    // signs or blanks. The size test comes first because first() and front() need an element. The
    // other conditions let the scorer decide "is the query" and "contains the query" from
    // catalogue words instead of article texts.
    if (indice.d_->conVocabulario && c.d->preparados.size() == 1 && c.d->preparados.first().a == c.d->q &&
        soloLetrasYDigitos(c.d->q) && PruebasContiguas::directa(c.d->preparados.first(), memos.front())) {
        puntajesUnaPalabra_(*indice.d_, posiciones, c, memoria, salida);
        return;
    }
    ConsultaPorTramos& porTramos = memoria.porTramos;
    bool directas = indice.d_->conVocabulario && !c.d->preparados.isEmpty();
    // One empty or non-direct word is enough to send the whole chunk to the general scorer.
    // puntajesPalabrasDirectas_ relies on this: it neither skips empty words nor checks that there
    // is at least one.
    for (qsizetype k = 0; k < c.d->preparados.size() && directas; ++k) {
        const TokenPreparado& a = c.d->preparados.at(k);
        directas = !a.a.isEmpty() && PruebasContiguas::directa(a, memos[size_t(k)]);
    }
    if (directas) {
        puntajesPalabrasDirectas_(*indice.d_, posiciones, c, memos, memoGrupos, porTramos, salida, memoria.corte);
        return;
    }
    // El puntaje solo mira si hay existencias.
    const std::vector<char>& existencias = indice.d_->existencias();
    // Each chunk keeps its own count, so the check for the cut needs no counter shared between
    // threads.
    size_t vistos = 0;
    recorrerAdelantando(
        posiciones,
        [&](qsizetype i, bool lejos) {
            textos.adelantar(size_t(i), lejos);
            if (lejos) __builtin_prefetch(existencias.data() + i);
        },
        [&](qsizetype i) {
            salida.append(puntajeArticuloPreparado_(textos[size_t(i)], existencias[size_t(i)] ? 1.0 : 0.0, c,
                                                    &memos, &memoGrupos, &porTramos));
            return !puntuacionCortada(memoria.corte, vistos);
        });
    return;
}

// puntajeArticuloPreparado_ para una consulta de una sola palabra directa `q` (de solo letras
// y dígitos), leído del arreglo contiguo: cada parte del puntaje se decide por palabra del
// catálogo y el artículo solo se lee si uno de sus tramos es q entera (su texto puede ser q).
void BusquedaArticulosService::puntajesUnaPalabra_(IndiceBusquedaArticulos::Datos& d,
                                                   const QList<qsizetype>& posiciones,
                                                   const ConsultaRelevancia& consulta,
                                                   MemoriaPuntajes& memoria, QList<int>& salida) const {
    MemoToken& m = memoria.memos.front();
    std::vector<TablaRecordada>& memoGrupos = memoria.grupos;
    const QString& q = consulta.d->q;
    const TokenPreparado& a = consulta.d->preparados.first();
    const QList<QStringList>& grupos = consulta.d->grupos;
    const auto& textos = d.textos(false);
    const IndiceBusquedaArticulos::Datos::Compacto& c = d.compacto(false);
    const std::vector<char>& existencias = d.existencias();
    const quint64 mq = mascaraLetras(q);
    TablaRecordada& conQ = memoria.conQ;
    TablaRecordada& esQ = memoria.esQ;
    // Cheap tests go first: a letter of q missing from the word's mask rules the word out without
    // searching it, and so does a shorter word. The mask alone proves nothing, because it ignores
    // order and repetition, so contains has the last say.
    const auto contieneQ = [&](int id) {
        const QString& r = d.palabras.at(id);
        return (mq & ~d.mascaras[size_t(id)]) == 0 && r.size() >= q.size() && r.contains(q);
    };
    // Dos palabras iguales tienen las mismas letras: la máscara descarta sin leer la palabra.
    const auto igualQ = [&](int id) {
        return d.mascaras[size_t(id)] == mq && mismoTexto(d.palabras.at(id), q);
    };
    std::vector<char> conClave;
    // The articles whose SAT key is q are flagged once, giving a direct lookup per article below.
    // The vector stays empty when no article has that key, and that emptiness is tested before
    // indexing it.
    if (const auto it = c.porClaveSat.constFind(q); it != c.porClaveSat.constEnd()) {
        conClave.assign(size_t(d.campos.size()), 0);
        for (qsizetype i : *it)
            conClave[size_t(i)] = 1;
    }
    // There is one word here, so at most its own group counts; with no groups, the group part adds
    // nothing.
    const qsizetype pares = std::min<qsizetype>(1, grupos.size());
    const bool largo = consulta.d->largos.at(0) >= 4;
    PruebasContiguas pc{c};
    // Los hallados están dispersos en el catálogo: se piden a la memoria unos lugares antes.
    const auto adelantar = [&](qsizetype i, bool lejos) {
        adelantarHallado(pc, textos, existencias.data(), i, lejos);
    };
    size_t vistos = 0;
    recorrerAdelantando(posiciones, adelantar, [&](qsizetype i) {
        pc.en(i);
        // Los textos solo se leen si un tramo es q (sin armar el artículo).
        int puntaje = 0;
        // A stretch equal to q does not make the whole name equal to q, hence the second
        // comparison. With q "router", the name "router" gets 600, while "router wifi" passes the
        // first test, fails the second and falls to the 480 branch.
        if (pc.algunTramo(0, esQ, igualQ) && textos.texto(size_t(i), 0) == q)
            puntaje += 600;
        else if (pc.algunTramo(0, conQ, contieneQ))
            puntaje += 480;
        // The key and the supplier key share a single award: matching both still adds 380 once.
        if ((pc.algunTramo(1, esQ, igualQ) && textos.texto(size_t(i), 1) == q) ||
            (pc.algunTramo(2, esQ, igualQ) && textos.texto(size_t(i), 2) == q))
            puntaje += 380;
        if (!conClave.empty() && conClave[size_t(i)]) puntaje += 360;
        // With a single word, finding it in the name also means that all the words are in the
        // name, so the 130 for the word and the 250 for the full set are added together. The
        // fields are tried from best to worst and just the first hit pays.
        if (pc.palabra(0, a, m))
            puntaje += 130 + 250;
        else if (pc.palabra(1, a, m) || pc.palabra(2, a, m))
            puntaje += 75;
        else if (pc.palabra(4, a, m))
            puntaje += 35;
        if (pares == 1) {
            TablaRecordada& tabla = memoGrupos[0];
            int mejor = 0;
            const auto [desde, hasta] = pc.palabras(0);
            for (const int* id = desde; id != hasta; ++id) {
                // A word's value depends on the word and the group, not on the article, so it can
                // be remembered by word id and reused wherever that word appears.
                mejor = std::max(mejor, valorGrupoRecordado(tabla, *id, [&] {
                    return consulta.d->valorPalabra(d.palabras, d.mascaras, *id, 0);
                }));
            }
            // Only an equal word (80) or a prefix (55) reaches this bonus, becoming 88 or 63; a
            // fuzzy match stops at 35.
            if (largo && mejor >= 55) mejor += 8;
            puntaje += mejor;
        }
        // Worked total for q "router", an article named just "router" in stock, with "router" in
        // its group and no key matches: 600 + 380 + 88 + 50 = 1118.
        puntaje += existencias[size_t(i)] ? 50 : -30;
        salida.append(puntaje);
        return !puntuacionCortada(memoria.corte, vistos);
    });
}

// puntajeArticuloPreparado_ para una consulta cuyas palabras son todas directas: lo de la
// consulta entera se compara con los textos del artículo, como allí; lo de cada palabra y cada
// grupo se lee del arreglo contiguo, sin recorrer las listas de palabras de cada texto.
void BusquedaArticulosService::puntajesPalabrasDirectas_(
    IndiceBusquedaArticulos::Datos& d, const QList<qsizetype>& posiciones, const ConsultaRelevancia& consulta,
    std::vector<MemoToken>& memos, std::vector<TablaRecordada>& memoGrupos, ConsultaPorTramos& porTramos,
    QList<int>& salida, const std::atomic_bool* corte) const {
    const QString& q = consulta.d->q;
    const quint64 mq = consulta.d->mascaraQ;
    const QList<TokenPreparado>& preparados = consulta.d->preparados;
    const QList<QStringList>& grupos = consulta.d->grupos;
    const auto& textos = d.textos(false);
    const IndiceBusquedaArticulos::Datos::Compacto& c = d.compacto(false);
    const std::vector<char>& existencias = d.existencias();
    // Words and groups are paired by position; whatever is left over in the longer list earns no
    // group points.
    const qsizetype pares = std::min(consulta.d->tokens.size(), grupos.size());
    PruebasContiguas pc{c};
    // Los hallados están dispersos en el catálogo: se piden a la memoria unos lugares antes.
    const auto adelantar = [&](qsizetype i, bool lejos) {
        adelantarHallado(pc, textos, existencias.data(), i, lejos);
    };
    size_t vistos = 0;
    recorrerAdelantando(posiciones, adelantar, [&](qsizetype i) {
        // Places the contiguous reader on article i; the palabra and palabras calls below refer to
        // that article, so this has to come first.
        pc.en(i);
        // Solo los textos que se comparan con la consulta, sin armar el artículo entero: en una
        // consulta común se puntúan decenas de miles.
        const auto nombre = textos.textoLigero(size_t(i), 0);
        int puntaje = 0;
        if (nombre.texto == q)
            puntaje += 600;
        else if (porTramos.contiene(nombre, q, mq))
            puntaje += 480;
        if (textos.texto(size_t(i), 1) == q || textos.texto(size_t(i), 2) == q) puntaje += 380;
        if (const QString& sat = textos.claveSat(size_t(i)); !sat.isEmpty() && sat == q) puntaje += 360;
        bool todosEnNombre = true;
        // For "router wifi", with "router" in the name and "wifi" only in the key, this adds 130 +
        // 75 = 205 and the 250 is lost. With both in the name it adds 130 + 130 + 250 = 510.
        for (qsizetype k = 0; k < preparados.size(); ++k) {
            const TokenPreparado& a = preparados.at(k);
            MemoToken& m = memos[size_t(k)];
            if (pc.palabra(0, a, m)) {
                puntaje += 130;
                continue;
            }
            todosEnNombre = false;
            if (pc.palabra(1, a, m) || pc.palabra(2, a, m))
                puntaje += 75;
            else if (pc.palabra(4, a, m))
                puntaje += 35;
        }
        if (todosEnNombre) puntaje += 250;
        // The name's words are the same for all the groups, so the range is taken once per
        // article. An empty range leaves each group at 0.
        const auto [desde, hasta] = pc.palabras(0);
        for (qsizetype g = 0; g < pares; ++g) {
            TablaRecordada& tabla = memoGrupos[size_t(g)];
            int mejor = 0;
            for (const int* id = desde; id != hasta; ++id) {
                mejor = std::max(mejor, valorGrupoRecordado(tabla, *id, [&] {
                    return consulta.d->valorPalabra(d.palabras, d.mascaras, *id, g);
                }));
            }
            if (consulta.d->largos.at(g) >= 4 && mejor >= 55) mejor += 8;
            puntaje += mejor;
        }
        puntaje += existencias[size_t(i)] ? 50 : -30;
        salida.append(puntaje);
        return !puntuacionCortada(corte, vistos);
    });
}

// Gives the value of valorPalabraGrupo_ for a catalogue word known by its id, but first looks for
// one variant that masks and lengths allow to match. If none can, it returns 0 without comparing
// texts. The filter must let through whatever valorPalabraGrupo_ would score, or the index would
// give different scores from the single-article path.
int BusquedaArticulosService::ConsultaRelevanciaDatos::valorPalabra(const QStringList& palabras,
                                                                    const std::vector<quint64>& mascaras,
                                                                    int id, qsizetype g) const {
    const QString& x = palabras.at(id);
    const QStringList& grupo = grupos.at(g);
    const std::vector<quint64>& mv = mascarasGrupos[size_t(g)];
    const quint64 mx = mascaras[size_t(id)];
    // The first possible variant is enough to evaluate the whole group, since the result is the
    // best over all its variants, not the value of this one.
    for (qsizetype k = 0; k < grupo.size(); ++k)
        if (puedeCoincidirFuzzy(mv[size_t(k)], grupo.at(k).size(), mx, x.size()))
            return valorPalabraGrupo_(x, grupo);
    return 0;
}

// El mejor valor de una palabra del nombre frente a un grupo de la consulta: depende solo de
// los dos.
int BusquedaArticulosService::valorPalabraGrupo_(const QString& x, const QStringList& grupo) {
    int mejor = 0;
    // Each variant is worth 80 if equal, 55 if either word begins with the other, and otherwise 35
    // minus 6 per edit when the fuzzy test accepts it: 29 at distance 1, 23 at distance 2, never
    // under 8. An empty group gives 0.
    for (const QString& v : grupo) {
        int valor = 0;
        // Equality has to be tested first: equal words also begin with each other and would
        // otherwise stop at 55.
        if (mismoTexto(x, v))
            valor = 80;
        else if (empiezaCon(x, v) || empiezaCon(v, x))
            valor = 55;
        else if (coincideTokenFuzzy_(v, x))
            valor = std::clamp(35 - 6 * distanciaLevenshtein_(v, x), 8, 35);
        mejor = std::max(mejor, valor);
    }
    return mejor;
}

// The general scorer, which also accepts empty and non-direct words. The three pointers are
// optional: with them, decisions are reused between articles; without them, everything is computed
// from the texts, with the same result. topePuntajeRelevancia_ is declared as an upper bound on
// these scores, so raising a weight affects it too.
int BusquedaArticulosService::puntajeArticuloPreparado_(const ArticuloPreparado& p, double stock,
                                                        const ConsultaRelevancia& c,
                                                        std::vector<MemoToken>* memos,
                                                        std::vector<TablaRecordada>* memoGrupos,
                                                        ConsultaPorTramos* porTramos) const {
    const QString& q = c.d->q;
    const QStringList& tokens = c.d->tokens;
    const QList<QStringList>& grupos = c.d->grupos;
    // Sin descripción, «unido» es nombre, clave y clave del proveedor: lo que puntúa.
    const TextoPreparado& nombre = p.nombre;
    const TextoPreparado& sku = p.sku;
    const TextoPreparado& skuProveedor = p.skuProveedor;
    const TextoPreparado& unido = p.unido;
    const QString& sat = p.claveProdServ;

    int puntaje = 0;
    if (nombre.texto == q)
        puntaje += 600;
    else if (porTramos ? porTramos->contiene(nombre, q, c.d->mascaraQ) : nombre.contiene(q, c.d->mascaraQ))
        puntaje += 480;
    if (sku.texto == q || skuProveedor.texto == q) puntaje += 380;
    // The empty check keeps an article without a SAT key from earning 360 when the query is empty
    // as well.
    if (!sat.isEmpty() && sat == q) puntaje += 360;

    bool todosEnNombre = true;
    // Tells "all the words are in the name" apart from "there were no words": without it, a query
    // with no usable words would earn the 250.
    bool hayToken = false;
    for (qsizetype k = 0; k < c.d->preparados.size(); ++k) {
        const TokenPreparado& a = c.d->preparados.at(k);
        // An empty word is skipped but k still advances, so the memory picked below remains the
        // one for its word.
        if (a.a.isEmpty()) continue;
        MemoToken* m = memos ? &(*memos)[size_t(k)] : nullptr;
        hayToken = true;
        if (pruebaPalabraMemo_(a, m, nombre)) {
            puntaje += 130;
            continue;
        }
        todosEnNombre = false;
        // The combined text is tried last and without the name's words, which the first test has
        // already ruled out.
        if (pruebaPalabraMemo_(a, m, sku) || pruebaPalabraMemo_(a, m, skuProveedor))
            puntaje += 75;
        else if (pruebaPalabraMemo_(a, m, unido, &p.unidoTramosSinNombre, &p.unidoTokensSinNombre))
            puntaje += 35;
    }
    if (hayToken && todosEnNombre) puntaje += 250;

    const qsizetype pares = std::min(tokens.size(), grupos.size());
    for (qsizetype i = 0; i < pares;
         ++i) { // El mejor valor de una palabra del nombre frente al grupo depende solo de los dos.
        const auto valorPalabra = [&](const QString& x) { return valorPalabraGrupo_(x, grupos.at(i)); };
        int mejor = 0;
        // Remembering needs word ids, and a text prepared outside an index has none; in that case
        // the value is computed for each word.
        if (memoGrupos && nombre.conIds) {
            TablaRecordada& tabla = (*memoGrupos)[size_t(i)];
            const VistaPalabras palabras = nombre.palabras();
            // idsTokens runs parallel to palabras(), so the same j gives the id that keys the
            // table and the text that is compared.
            for (qsizetype j = 0; j < palabras.size(); ++j) {
                mejor = std::max(mejor, valorGrupoRecordado(tabla, nombre.idsTokens[size_t(j)],
                                                            [&] { return valorPalabra(palabras.at(j)); }));
            }
        } else {
            for (const QString& x : nombre.palabras())
                mejor = std::max(mejor, valorPalabra(x));
        }
        if (c.d->largos.at(i) >= 4 && mejor >= 55) mejor += 8;
        puntaje += mejor;
    }

    // Stock moves the score by 80 points in all, less than the 120 between an equal name and one
    // that merely contains the query. With the rest the same, an equal name out of stock (600 - 30
    // = 570) still beats a containing one in stock (480 + 50 = 530). An article that matches
    // nothing and has no stock ends at -30, so scores can be negative.
    puntaje += stock > 0 ? 50 : -30;
    return puntaje;
}

} // namespace nuvra
