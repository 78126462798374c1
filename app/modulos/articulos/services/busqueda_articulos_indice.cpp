#include "modulos/articulos/services/busqueda_articulos_indice.h"

#include <algorithm>
#include <numeric>

namespace nuvra {

namespace {
// Lo que solo vive mientras se arma una parte del índice (ver AsignadorPaginas).
template <class T> using Pasajero = std::vector<T, AsignadorPaginas<T>>;
} // namespace

// Builds, for each trio, the list of word numbers that contain it. It walks the vocabulary twice:
// the first pass counts, the second writes each word into its slot. Words are visited in ascending
// order, so each list comes out sorted and without repeats. Words for which paraCadaTrio returns
// false go to `otras`.
void busqueda_interno::Trios::armar(const QStringList& vocabulario) {
    palabras = size_t(vocabulario.size());
    desde.assign(kTrios + 1, 0);
    ids.clear();
    otras.clear();
    // Last word seen for each trio; quint32(-1) means none yet.
    std::vector<quint32> ultimo(kTrios, quint32(-1));
    const auto recorrer = [&](auto visitar) {
        // Has to be reset on each pass: with the marks of the first pass still in place, the
        // second would take the last word of each list for a repeat and skip it.
        std::fill(ultimo.begin(), ultimo.end(), quint32(-1));
        for (qsizetype w = 0; w < vocabulario.size(); ++w) {
            const bool propias = paraCadaTrio(vocabulario.at(w), [&](quint32 t) {
                if (ultimo[t] == quint32(w)) return; // repetido en la misma palabra
                ultimo[t] = quint32(w);
                visitar(t, quint32(w));
            });
            // kTrios is one past the last real trio, so it can serve as the signal for `otras`.
            if (!propias) visitar(kTrios, quint32(w));
        }
    };
    // Counts go one position ahead (t + 1), so that the running sum below leaves in desde[t] the
    // start of list t and in desde[t + 1] its end.
    recorrer([&](quint32 t, quint32 w) {
        if (t == kTrios)
            otras.push_back(w);
        else
            ++desde[t + 1];
    });
    // With counts 2, 0 and 3 the starts become 0, 2, 2, 5: the second trio has an empty list and
    // the last entry is the total.
    for (quint32 t = 0; t < kTrios; ++t)
        desde[t + 1] += desde[t];
    ids.resize(desde[kTrios]);
    // A write cursor per trio, copied so that `desde` keeps the starts. The closing entry is left
    // out because no list begins there.
    std::vector<quint32> siguiente(desde.begin(), desde.end() - 1);
    recorrer([&](quint32 t, quint32 w) {
        // `otras` was already filled by the first pass; adding to it here would duplicate its
        // words.
        if (t != kTrios) ids[siguiente[t]++] = w;
    });
}

// Replaces the words of a text with vocabulary numbers and returns them as {tramos, tokens}. The
// text keeps a pointer to `palabras`, so it must not outlive this Datos.
std::pair<std::vector<int>, std::vector<int>>
IndiceBusquedaArticulos::Datos::numerar(BusquedaArticulosService::TextoPreparado& t) {
    std::vector<int> tramos, tokens;
    tokens.reserve(size_t(t.tokens.size()));
    for (const QString& x : t.tokens)
        tokens.push_back(idDe(x));
    // The strings are dropped once numbered; from here on the words exist as numbers in the
    // returned lists.
    t.tokens = QStringList();
    t.vocabulario = &palabras;
    for (const QString& r : partirAlfanumerico(t.texto))
        tramos.push_back(idDe(r));
    t.conIds = true;
    return {std::move(tramos), std::move(tokens)};
}

// Moves the letters of an article into the shared array and returns where each text ended up,
// reusing letters when one text is contained in another. Positions 4 and 5 are `unido` and `base`.
// The strings in `p` are left empty, so whatever needs their text must read it before this call.
IndiceBusquedaArticulos::Datos::LugaresTextos
IndiceBusquedaArticulos::Datos::guardarLetras(std::vector<char16_t>& letras,
                                              BusquedaArticulosService::ArticuloPreparado& p) {
    LugaresTextos l;
    const auto t = textosDe(p);
    const QString& unido = *t[4];
    const QString& base = *t[5];
    // Uno de los dos suele contener al otro (la base sin normalizar guarda un blanco de más al
    // final cuando falta una clave): el más largo se guarda y el otro es parte de él.
    if (const qsizetype en = base.indexOf(unido); en >= 0 && !unido.isEmpty()) {
        l[5] = anexar(letras, base);
        // If base "cable ab1 " is appended at 200 and unido "cable ab1" is found at 0 within it,
        // unido becomes {200, 9} and costs no extra letters.
        l[4] = {l[5].desde + quint32(en), quint32(unido.size())};
    } else {
        l[4] = anexar(letras, unido);
        // An empty base is not looked up, because indexOf finds an empty string at 0.
        const qsizetype enUnido = base.isEmpty() ? -1 : unido.indexOf(base);
        l[5] = enUnido >= 0 ? Lugar{l[4].desde + quint32(enUnido), quint32(base.size())} : anexar(letras, base);
    }
    for (size_t k = 0; k < 4; ++k) {
        const QString& x = *t[k];
        // An empty text keeps the default Lugar and takes no letters.
        if (x.isEmpty()) continue;
        // The match may be at another occurrence than the field's own; the letters are equal, so
        // the slice is just as good. With unido "cable ab1" at 200, sku "ab1" found at 6 becomes
        // {206, 3}.
        if (const qsizetype en = unido.indexOf(x); en >= 0)
            l[k] = {l[4].desde + quint32(en), quint32(x.size())};
        else if (const qsizetype enBase = base.indexOf(x); enBase >= 0)
            l[k] = {l[5].desde + quint32(enBase), quint32(x.size())};
        else
            l[k] = anexar(letras, x);
    }
    // `unido` and `base` are references to two of these strings, so this has to come after the
    // last lookup.
    for (QString* x : t)
        *x = QString();
    return l;
}

// Stores the places inside the row when poner() accepts them. Otherwise they go whole to
// `lugaresAparte`, the row's `desde` becomes the index of that entry, and the flag tells
// Fila::lugar to read it that way.
void IndiceBusquedaArticulos::Datos::Numeros::ponerLugares(Fila& f, quint32 desde, const LugaresTextos& l) {
    if (f.lugares.poner(desde, l)) return;
    f.lugares = {};
    f.lugares.desde = quint32(lugaresAparte.size());
    // This adds to flags set earlier, so `banderas` must have its value before this method is
    // called.
    f.banderas |= Fila::kLugaresAparte;
    lugaresAparte.push_back(l);
}

// Returns the word numbers of `base` from wherever textos() managed to avoid storing them twice:
// their own list, the words of `unido`, or the tramos of `unido`. Articles prepared without
// vocabulary have no numbers and give an empty span.
std::span<const int> IndiceBusquedaArticulos::Datos::Articulos::idsBase(size_t i) const {
    if (propios) return {};
    const Fila& f = num->filas[i];
    // Three lists per article in `resto`: tramos of unido, words of unido, words of base. A list
    // ends where the next one starts, so the third ends at the first cut of the next article or at
    // the closing entry.
    const quint32* r = num->cortesResto.data() + i * 3;
    if (!f.idsBaseSonDeUnido()) return vistaNumeros(num->resto, r + 2);
    const quint32* c = num->cortes.data() + i * 10;
    const quint8 mismo = num->mismos[i];
    // When the tramos of unido match the first eight lists of the article read in a row, they are
    // not stored again: they are the numbers from c[0] up to c[8].
    const std::span<const int> tramosUnido =
        mismo & Numeros::kTramosUnidoEnCompactos
            ? std::span<const int>(num->compactos.data() + c[0], size_t(c[8] - c[0]))
            : vistaNumeros(num->resto, r);
    return mismo & Numeros::kMismosUnido ? tramosUnido : vistaNumeros(num->resto, r + 1);
}

// Asks for an article's memory ahead of its use, in two stages. With `lejos` it requests the row
// and its cuts; the later call reads those to find which letters and numbers to request. Skipping
// the first stage changes no result, but the second then waits for the row itself.
void IndiceBusquedaArticulos::Datos::Articulos::adelantar(size_t i, bool lejos) const {
    if (propios) {
        // Prepared articles are requested whole in the far stage, so the near stage has nothing to
        // add.
        if (!lejos) return;
        const char* a = reinterpret_cast<const char*>(&(*propios)[i]);
        for (size_t b = 0; b < sizeof(BusquedaArticulosService::ArticuloPreparado); b += 64)
            __builtin_prefetch(a + b);
        return;
    }
    const Fila& f = num->filas[i];
    if (lejos) {
        __builtin_prefetch(&f);
        __builtin_prefetch(reinterpret_cast<const char*>(&f) + 64);
        __builtin_prefetch(num->cortesResto.data() + i * 3);
        __builtin_prefetch(num->mismos.data() + i);
        return;
    }
    // Position 3, the description, is left out: its letters are not requested ahead. Empty texts
    // have nothing to fetch.
    for (size_t k : {size_t(0), size_t(1), size_t(2), size_t(4), size_t(5)})
        if (const Lugar l = f.lugar(k, num->lugaresAparte); l.largo) __builtin_prefetch(num->letras.data() + l.desde);
    // Las palabras de la comparación flexible (ver articulo()): las que están en
    // `compactos` ya las pidió quien adelanta los números del artículo.
    const quint8 mismo = num->mismos[i];
    // Follows the same choice of list as idsBase(); if one changes, the other has to change with
    // it.
    const quint32* r = num->cortesResto.data() + i * 3;
    if (!f.idsBaseSonDeUnido())
        __builtin_prefetch(num->resto.data() + r[2]);
    else if (!(mismo & Numeros::kMismosUnido))
        __builtin_prefetch(num->resto.data() + r[1]);
    else if (!(mismo & Numeros::kTramosUnidoEnCompactos))
        __builtin_prefetch(num->resto.data() + r[0]);
}

// Rebuilds a prepared article from row `i` without copying letters or numbers: its texts and lists
// are views into `num` and this Datos. The result must be used while both are alive and their
// arrays stay where they are.
BusquedaArticulosService::ArticuloPreparado IndiceBusquedaArticulos::Datos::articulo(const Numeros& num,
                                                                                     size_t i) const {
    BusquedaArticulosService::ArticuloPreparado p;
    const Fila& f = num.filas[i];
    // Ten lists per article in `compactos`: tramos and words for nombre, sku, skuProveedor and
    // descripcion (0 to 7), then those of unido without the ones in the name (8 and 9).
    const quint32* c = num.cortes.data() + i * 10;
    const quint8 mismo = num.mismos[i];
    const std::array<BusquedaArticulosService::TextoPreparado*, 5> ts{&p.nombre, &p.sku, &p.skuProveedor,
                                                                      &p.descripcion, &p.unido};
    for (size_t k = 0; k < ts.size(); ++k) {
        ts[k]->vocabulario = &palabras;
        ts[k]->conIds = true;
        // The name's mask has a field of its own in the row, so the others sit one position lower:
        // sku, with k = 1, reads mascaras[0].
        ts[k]->mascara = k == 0 ? f.mascaraNombre : f.mascaras[k - 1];
        if (k < 4) {
            ts[k]->idsTramos = vistaNumeros(num.compactos, c, mismo, 2 * k);
            ts[k]->idsTokens = vistaNumeros(num.compactos, c, mismo, 2 * k + 1);
        }
    }
    p.unidoTramosSinNombre = vistaNumeros(num.compactos, c, mismo, 8);
    p.unidoTokensSinNombre = vistaNumeros(num.compactos, c, mismo, 9);
    const quint32* r = num.cortesResto.data() + i * 3;
    p.unido.idsTramos = mismo & Numeros::kTramosUnidoEnCompactos
                            ? std::span<const int>(num.compactos.data() + c[0], size_t(c[8] - c[0]))
                            : vistaNumeros(num.resto, r);
    // Must come after idsTramos is set, since equal words are served as that same span.
    p.unido.idsTokens = mismo & Numeros::kMismosUnido ? p.unido.idsTramos : vistaNumeros(num.resto, r + 1);
    p.idsTokensBase = vistaNumeros(num.resto, r + 2);
    p.vocabulario = &palabras;
    p.idsBaseSonDeUnido = f.idsBaseSonDeUnido();
    const auto t = textosDe(p);
    for (size_t k = 0; k < t.size(); ++k)
        *t[k] = vistaLetras(num.letras, f.lugar(k, num.lugaresAparte));
    // También una vista: copiar la clave compartida tocaría su cuenta de referencias desde
    // cada hilo que recorre el catálogo.
    if (f.claveSat()) {
        // Number 0 means the article has no SAT key, which is why the condition above is enough.
        const QString& k = clavesSat.at(qsizetype(f.claveSat()));
        p.claveProdServ = QString::fromRawData(k.constData(), k.size());
    }
    return p;
}

// Prepares the texts of the catalogue once for each variant, with or without description. With a
// vocabulary, `destino` stays as an empty vector that merely marks the work as done, and the data
// goes to `num`; without one, the prepared articles themselves are kept in `destino`. The result
// points to this Datos, which must not move.
IndiceBusquedaArticulos::Datos::Articulos IndiceBusquedaArticulos::Datos::textos(bool incluirDescripcion) {
    auto& destino = incluirDescripcion ? conDescripcion : sinDescripcion;
    Numeros& num = incluirDescripcion ? numerosCon : numerosSin;
    if (!destino) {
        destino.emplace();
        if (conVocabulario) {
            num.filas.reserve(size_t(campos.size()));
            // One extra place for the closing cut added after the last article.
            num.cortes.reserve(size_t(campos.size()) * 10 + 1);
            num.cortesResto.reserve(size_t(campos.size()) * 3 + 1);
            num.mismos.reserve(size_t(campos.size()));
            num.resumenesNombre.reserve(size_t(campos.size()));
        } else {
            destino->reserve(size_t(campos.size()));
        }
        // Notes where the list starts and appends its numbers. No end is stored, so the order and
        // number of these calls per article (ten in `cortes`, three in `cortesResto`) is the
        // layout the readers rely on, and an empty list still needs its call.
        const auto agregar = [](std::vector<int>& a, std::vector<quint32>& cortes,
                                const std::vector<int>& ids) {
            cortes.push_back(quint32(a.size()));
            a.insert(a.end(), ids.begin(), ids.end());
        };
        for (const CamposBusquedaArticulo& a : campos) {
            auto p = BusquedaArticulosService::prepararArticulo_(a, incluirDescripcion);
            if (!conVocabulario) {
                destino->push_back(std::move(p));
                continue;
            }
            std::array<std::pair<std::vector<int>, std::vector<int>>, 5> n;
            {
                size_t k = 0;
                for (auto* t : {&p.nombre, &p.sku, &p.skuProveedor, &p.descripcion, &p.unido})
                    n[k++] = numerar(*t);
            }
            // Keeps the numbers that do not appear in the name, in their order and with any
            // repeats. With unido 3 7 9 and name 3 7, it leaves 9.
            const auto sinNombre = [](const std::vector<int>& de, const std::vector<int>& nombre) {
                std::vector<int> r;
                for (int id : de)
                    if (std::find(nombre.begin(), nombre.end(), id) == nombre.end()) r.push_back(id);
                return r;
            };
            std::vector<int> base;
            for (const QString& x : p.tokensBase)
                base.push_back(idDe(x));
            Fila f;
            // Sin descripción, las palabras de la comparación flexible son las de «unido».
            const bool idsBaseSonDeUnido = base == n[4].second;
            // The SAT key number and the flags share this field. It is assigned here, so it has to
            // come before ponerLugares, which adds its own flag.
            f.banderas = idClave(p.claveProdServ) | (idsBaseSonDeUnido ? Fila::kIdsBaseSonDeUnido : 0);
            f.mascaraNombre = p.nombre.mascara;
            f.mascaras = {p.sku.mascara, p.skuProveedor.mascara, p.descripcion.mascara, p.unido.mascara};
            quint8 mismo = 0;
            // Las palabras iguales a los tramos quedan vacías y su bit lo dice.
            const auto agregarPar = [&](std::vector<int>& a, std::vector<quint32>& cortes,
                                        const std::vector<int>& tramos, const std::vector<int>& palabras,
                                        quint8 bit) {
                agregar(a, cortes, tramos);
                if (palabras == tramos) {
                    mismo |= bit;
                    agregar(a, cortes, {});
                } else {
                    agregar(a, cortes, palabras);
                }
            };
            // Bits 0 to 3 say, for each field, that its words equal its tramos; bit 4 below says
            // it for unido without the name.
            for (size_t k = 0; k < 4; ++k)
                agregarPar(num.compactos, num.cortes, n[k].first, n[k].second, quint8(1u << k));
            agregarPar(num.compactos, num.cortes, sinNombre(n[4].first, n[0].first),
                       sinNombre(n[4].second, n[0].second), quint8(1u << 4));
            // Taken after the ten cuts of this article were added, so c[0] is its first list and
            // c[8] the start of the ninth.
            const quint32* c = num.cortes.data() + num.cortes.size() - 10;
            // Example: name 3 7, sku 9, the other fields empty, and words equal to tramos.
            // `compactos` receives 3 7 9, unido is also 3 7 9, and nothing has to go to `resto`.
            // std::equal with four iterators also compares the lengths.
            if (std::equal(n[4].first.begin(), n[4].first.end(), num.compactos.begin() + c[0],
                           num.compactos.begin() + c[8])) {
                mismo |= Numeros::kTramosUnidoEnCompactos;
                // Sus palabras, si son sus tramos, tampoco se guardan.
                agregarPar(num.resto, num.cortesResto, {},
                           n[4].second == n[4].first ? std::vector<int>() : n[4].second,
                           Numeros::kMismosUnido);
            } else {
                agregarPar(num.resto, num.cortesResto, n[4].first, n[4].second, Numeros::kMismosUnido);
            }
            num.mismos.push_back(mismo);
            agregar(num.resto, num.cortesResto, idsBaseSonDeUnido ? std::vector<int>() : base);
            // Read before guardarLetras, which empties the name.
            num.resumenesNombre.push_back(resumenNombre(p.nombre.texto));
            // Taken in a variable beforehand: guardarLetras grows `letras`, and C++ does not fix
            // the order in which the arguments of a call are evaluated.
            const quint32 desde = quint32(num.letras.size());
            num.ponerLugares(f, desde, guardarLetras(num.letras, p));
            num.filas.push_back(f);
        }
        if (conVocabulario) {
            // Closing cuts: without them the last list of the last article would have no end.
            num.cortes.push_back(quint32(num.compactos.size()));
            num.cortesResto.push_back(quint32(num.resto.size()));
            num.compactos.shrink_to_fit();
            num.resto.shrink_to_fit();
            num.mismos.shrink_to_fit();
            num.letras.shrink_to_fit();
            num.lugaresAparte.shrink_to_fit();
            num.porResumen.resize(num.resumenesNombre.size());
            std::iota(num.porResumen.begin(), num.porResumen.end(), quint32(0));
            // Row numbers sorted by name summary, with equal summaries in catalogue order. The tie
            // is broken explicitly because std::sort does not preserve the order of equal
            // elements.
            std::sort(num.porResumen.begin(), num.porResumen.end(), [&num](quint32 x, quint32 y) {
                const quint32 rx = num.resumenesNombre[x], ry = num.resumenesNombre[y];
                return rx != ry ? rx < ry : x < y;
            });
            // El vocabulario solo vuelve a crecer si se arma el otro juego de textos.
            idPalabra.ajustar();
            palabras.squeeze();
            mascaras.shrink_to_fit();
            iniciales.shrink_to_fit();
        }
    }
    return {this, &num, conVocabulario ? nullptr : &*destino};
}

// Turns the lists of each article into the opposite: for each of the ten list kinds, which
// articles contain each word. One pass counts and another writes, as in Trios::armar. The word
// numbers index `mascarasPalabras`, so it must cover the whole vocabulary in use.
void IndiceBusquedaArticulos::Datos::Compacto::invertir(size_t totalArticulos,
                                                        const std::vector<quint64>& mascarasPalabras) {
    const size_t vocabulario = mascarasPalabras.size();
    Pasajero<quint32> cuenta(vocabulario);
    // Signed and wide so that -1 can mean "no article yet" without clashing with article 0.
    Pasajero<qint64> ultimo(vocabulario);
    Pasajero<quint32> lugar(vocabulario);
    for (size_t s = 0; s < 10; ++s) {
        Inverso& inv = inversos.propios[s];
        std::fill(cuenta.begin(), cuenta.end(), 0);
        std::fill(ultimo.begin(), ultimo.end(), -1);
        const auto recorrer = [&](auto visitar) {
            for (size_t i = 0; i < totalArticulos; ++i)
                for (auto [j, hasta] = limites(i, s); j < hasta; ++j) {
                    const size_t w = size_t(ids[j]);
                    if (ultimo[w] == qint64(i)) continue; // repetida en el mismo artículo
                    ultimo[w] = qint64(i);
                    visitar(w, i);
                }
        };
        recorrer([&](size_t w, size_t) { ++cuenta[w]; });
        quint32 total = 0;
        for (size_t w = 0; w < vocabulario; ++w) {
            // Words absent from this list kind get no entry, so `palabras` holds the present ones
            // in ascending order. With counts 2, 0, 3 it stores words 0 and 2, with starts 0, 2
            // and closing 5.
            if (!cuenta[w]) continue;
            inv.palabras.push_back(int(w));
            inv.mascaras.push_back(mascarasPalabras[w]);
            inv.desde.push_back(total);
            lugar[w] = total;
            total += cuenta[w];
        }
        inv.desde.push_back(total);
        // Crecieron de a uno: sin lo que sobró de su reserva, que en un catálogo grande es
        // casi la mitad.
        inv.palabras.shrink_to_fit();
        inv.mascaras.shrink_to_fit();
        inv.desde.shrink_to_fit();
        // The second value is the largest article number to be stored; with no articles,
        // subtracting 1 would wrap around, hence the 0.
        inv.articulos.asignar(total, totalArticulos ? quint32(totalArticulos - 1) : 0);
        // Without this reset, the last article of each word would look like a repeat and be lost
        // in the second pass.
        std::fill(ultimo.begin(), ultimo.end(), -1);
        recorrer([&](size_t w, size_t i) { inv.articulos.poner(lugar[w]++, quint32(i)); });
        // Odd positions hold words and the previous even one the tramos of the same field. If both
        // inversions are equal, this one is emptied and `de` sends readers to the other.
        if (s % 2 == 1 && inv == inversos.propios[s - 1]) {
            inv = Inverso();
            inversos.de[s] = quint8(s - 1);
        } else {
            inv.marcar(vocabulario);
        }
    }
}

// Builds once, for each variant, the view of the numbers and their inverted lists. It needs
// textos() finished first: that is where the arrays get their final size, and `ids` reads them in
// place.
const IndiceBusquedaArticulos::Datos::Compacto&
IndiceBusquedaArticulos::Datos::compacto(bool incluirDescripcion) {
    auto& destino = incluirDescripcion ? compactoCon : compactoSin;
    if (!destino) {
        const auto& arts = textos(incluirDescripcion);
        Numeros& num = incluirDescripcion ? numerosCon : numerosSin;
        destino.emplace();
        // Los números ya están en el orden que recorre el catálogo: se leen ahí mismo.
        destino->ids = num.compactos;
        // Without vocabulary there are no numbers: all cuts at zero make each of the ten lists
        // empty, and the rest of the method needs no special case. This has to happen before
        // `destino` takes the cuts.
        if (num.cortes.empty()) num.cortes.assign(arts.size() * 10 + 1, 0); // sin vocabulario
        if (num.mismos.empty()) num.mismos.assign(arts.size(), 0);
        destino->cortes = num.cortes;
        destino->mismos = num.mismos;
        destino->numeros = 0;
        for (size_t i = 0; i < arts.size(); ++i)
            for (size_t s = 0; s < 10; ++s) {
                const auto [desde, hasta] = destino->limites(i, s);
                destino->numeros += hasta - desde;
            }
        // Five marks per article, in the order nombre, sku, skuProveedor, descripcion, unido: mark
        // k of article i is at i * 5 + k.
        destino->vacios.reserve(arts.size() * 5);
        // Con vocabulario, las claves SAT son las de las tablas de códigos; sin él, una búsqueda
        // suelta no paga por armarlas y se guardan aquí.
        if (!conVocabulario) {
            destino->satPropia = std::make_shared<ListasPorClave>();
            destino->satPropia->leerClavesCon([propios = arts.propios](qsizetype i, quint8) {
                return (*propios)[size_t(i)].claveProdServ;
            });
        }
        for (size_t i = 0; i < arts.size(); ++i) {
            const auto& p = arts[i];
            for (const auto* t : {&p.nombre, &p.sku, &p.skuProveedor, &p.descripcion})
                destino->vacios.push_back(t->texto.isEmpty() ? 1 : 0);
            destino->vacios.push_back(p.unido.texto.isEmpty() ? 1 : 0);
            // Su clave vive en los artículos preparados del índice, como la lista que la guarda.
            if (destino->satPropia) destino->satPropia->poner(p.claveProdServ, qsizetype(i));
        }
        // The lists can be consulted by key once closed, so this goes before they are linked to
        // `porClaveSat`.
        if (destino->satPropia) destino->satPropia->cerrar();
        destino->porClaveSat.listas = destino->satPropia ? destino->satPropia.get() : &todosPorCodigo().sat;
        destino->invertir(arts.size(), mascaras);
    }
    return *destino;
}

const std::vector<BusquedaArticulosService::CodigosPreparados>&
IndiceBusquedaArticulos::Datos::codigosPreparados() {
    if (!codigos) {
        codigos.emplace();
        codigos->reserve(size_t(campos.size()));
        // Con vocabulario, las claves y la clave SAT normalizadas son las de los textos sin
        // descripción (vistas a las letras del índice): así las tablas de códigos, que solo
        // guardan vistas, no dependen de estas copias, que se sueltan al armarlas.
        std::optional<Articulos> sinDescripcionListos;
        // Without vocabulary the texts are used if they already exist, but are not prepared just
        // for this.
        if (sinDescripcion || conVocabulario) sinDescripcionListos = textos(false);
        for (qsizetype i = 0; i < campos.size(); ++i) {
            auto c = BusquedaArticulosService::CodigosPreparados::de(campos.at(i));
            // Lo que ya normalizaron los textos se comparte en lugar de guardarse dos veces.
            const auto compartir = [](QString& copia, const QString& original) {
                // The content does not change, since both are equal; the assignment makes the copy
                // use the original's letters and release its own.
                if (copia == original) copia = original;
            };
            if (sinDescripcionListos) {
                const auto t = (*sinDescripcionListos)[size_t(i)];
                compartir(c.sku, t.sku.texto);
                compartir(c.skuProveedor, t.skuProveedor.texto);
                compartir(c.sat, t.claveProdServ);
            }
            // After the block above, so that the compact codes share the letters the normal ones
            // ended up with; done earlier, they would keep the discarded copy alive.
            compartir(c.skuCompacto, c.sku);
            compartir(c.skuProveedorCompacto, c.skuProveedor);
            codigos->push_back(std::move(c));
        }
    }
    return *codigos;
}

// Looks up a SAT key and returns its list, or an empty Hallado if the key is empty or not in the
// table.
IndiceBusquedaArticulos::Datos::Compacto::PorClaveSat::Hallado
IndiceBusquedaArticulos::Datos::Compacto::PorClaveSat::constFind(const QString& k) const {
    if (k.isEmpty()) return {};
    const auto it = listas->lugar.constFind(k);
    if (it == listas->lugar.constEnd()) return {};
    return {listas, *it};
}

// Gives the articles of the list found. A lone article is read straight from its place in `unico`;
// with kVarios set, the remaining bits are k and the list is articulos[desde[k]] to
// articulos[desde[k + 1]]. With desde 0, 3, 5 and k = 1 that is positions 3 and 4. It needs
// `unico`, so it does not work on lists closed with soltarUnico.
std::span<const quint32> IndiceBusquedaArticulos::Datos::Compacto::PorClaveSat::Hallado::operator*() const {
    const quint32 u = l->unico[lista];
    if (!(u & ListasPorClave::kVarios)) return {&l->unico[lista], 1};
    const quint32 k = u & ~ListasPorClave::kVarios;
    return {l->articulos.data() + l->desde[k], size_t(l->desde[k + 1] - l->desde[k])};
}

// Turns the (list, article) pairs noted by poner() into their final form. Lists with one article
// keep it in `unico`; those with several go end to end in `articulos`. The pairs must arrive in
// article order, since repeats are detected by looking at the last article of each list.
void IndiceBusquedaArticulos::Datos::ListasPorClave::cerrar(bool soltarUnico) {
    lugar.ajustar();
    const size_t listas = size_t(lugar.size());
    Pasajero<quint32> cuenta(listas, 0);
    Pasajero<qint64> ultimo(listas, -1);
    Pasajero<std::pair<quint32, quint32>> unicos;
    unicos.reserve(pendientes.size());
    for (const auto& [l, i] : pendientes) {
        // An article whose barcode and sku are the same gives the pair twice and must count once;
        // otherwise its list would pass for one with several articles.
        if (ultimo[l] == qint64(i)) continue; // la misma clave dos veces en un artículo
        ultimo[l] = qint64(i);
        unicos.emplace_back(l, i);
        ++cuenta[l];
    }
    // Asignar {} solo vacía el arreglo y deja su reserva: así se suelta.
    decltype(pendientes)().swap(pendientes);
    // Las de varios artículos, numeradas en orden de lista; las de uno lo guardan en `unico`.
    unico.assign(listas, 0);
    desde.assign(1, 0);
    for (size_t l = 0; l < listas; ++l) {
        if (cuenta[l] < 2) continue;
        // With counts 1, 3 and 2, the second list gets number 0 and the third number 1, with desde
        // 0, 3, 5. Article numbers must leave the kVarios bit free, as it is what tells the two
        // cases apart.
        unico[l] = kVarios | quint32(desde.size() - 1);
        desde.push_back(desde.back() + cuenta[l]);
    }
    desde.shrink_to_fit();
    // Desde aquí el primer artículo de cada lista se lee de `unico` y `articulos`.
    articulos.resize(desde.back());
    Pasajero<quint32> siguiente(desde.begin(), desde.end() - 1);
    for (const auto& [l, i] : unicos) {
        // The pairs are walked in their original order, so each list keeps its articles ascending.
        if (cuenta[l] < 2) unico[l] = i;
        else articulos[siguiente[unico[l] & ~kVarios]++] = i;
    }
    decltype(primeros)().swap(primeros);
    if (soltarUnico) {
        // The table stops giving the list number and gives the content of `unico` directly, which
        // saves that vector. The values must be changed before `unico` is released.
        lugar.cambiarValores([this](quint32 l) { return unico[l]; });
        enLaTabla = true;
        std::vector<quint32>().swap(unico);
    }
}

// Builds once the tables that go from a code to its articles, plus the masks and letters of the
// compacted names.
const IndiceBusquedaArticulos::Datos::TodosPorCodigo& IndiceBusquedaArticulos::Datos::todosPorCodigo() {
    if (!todosCodigo) {
        todosCodigo.emplace();
        const auto& cs = codigosPreparados();
        using C = BusquedaArticulosService::CodigosPreparados;
        // Las tablas no guardan sus claves: mientras se arman, la de cada lista se lee de los
        // códigos preparados de su primer artículo; después, que esos ya no están, se rehace de
        // los campos del artículo (una consulta busca unas pocas).
        const auto leerDe = [&](auto codigo) {
            // The position in these arrays is the `campo` number passed to poner() further down.
            // Both orders must agree, or a key would be read back from another field.
            const std::array<QString C::*, 3> exacto{&C::barras, &C::sku, &C::skuProveedor};
            const std::array<QString C::*, 2> compacto{&C::skuCompacto, &C::skuProveedorCompacto};
            todosCodigo->exacto.leerClavesCon([=](qsizetype i, quint8 campo) { return codigo(i, exacto[campo]); });
            todosCodigo->sat.leerClavesCon([=](qsizetype i, quint8) { return codigo(i, &C::sat); });
            todosCodigo->compacto.leerClavesCon([=](qsizetype i, quint8 campo) { return codigo(i, compacto[campo]); });
        };
        leerDe([&cs](qsizetype i, QString C::*campo) { return cs[size_t(i)].*campo; });
        todosCodigo->exacto.reservar(3 * cs.size());
        todosCodigo->sat.reservar(cs.size());
        todosCodigo->compacto.reservar(2 * cs.size());
        todosCodigo->mascarasNombre.reserve(cs.size());
        todosCodigo->paresNombre.reserve(cs.size());
        todosCodigo->iniciosNombres.reserve(cs.size() + 1);
        size_t totalNombres = 0;
        for (const auto& c : cs)
            totalNombres += size_t(c.nombreCompacto.size());
        // Sized in one go with the sum computed above, so the letters are not reallocated while
        // they are added.
        todosCodigo->letrasNombres.reserve(totalNombres);
        for (size_t i = 0; i < cs.size(); ++i) {
            const auto& c = cs[i];
            quint8 campo = 0;
            // `campo` advances for empty codes too, so the sku is 1 even if the article has no
            // barcode.
            for (const QString* k : {&c.barras, &c.sku, &c.skuProveedor})
                todosCodigo->exacto.poner(*k, qsizetype(i), campo++);
            todosCodigo->sat.poner(c.sat, qsizetype(i));
            campo = 0;
            for (const QString* k : {&c.skuCompacto, &c.skuProveedorCompacto})
                todosCodigo->compacto.poner(*k, qsizetype(i), campo++);
            todosCodigo->mascarasNombre.push_back(mascaraLetras(c.nombreCompacto));
            todosCodigo->paresNombre.push_back(mascaraPares(c.nombreCompacto));
            std::vector<char>& ln = todosCodigo->letrasNombres;
            // Name i runs from iniciosNombres[i] to iniciosNombres[i + 1]: "abc" and "de" give the
            // letters abcde and the starts 0, 3, 5, the last one added after the loop.
            todosCodigo->iniciosNombres.push_back(quint32(ln.size()));
            for (QChar x : c.nombreCompacto) {
                // One byte per letter is enough because the compacted name is expected to be
                // ASCII; the assertion checks it in debug builds.
                Q_ASSERT(x.unicode() < 0x80);
                ln.push_back(char(x.unicode()));
            }
        }
        todosCodigo->iniciosNombres.push_back(quint32(todosCodigo->letrasNombres.size()));
        todosCodigo->exacto.cerrar(true);
        todosCodigo->sat.cerrar();
        todosCodigo->compacto.cerrar(true);
        // The previous reader holds a reference to `codigos`, so it must be replaced before the
        // reset below. This one works from the fields and `this`, which remain.
        leerDe([this](qsizetype i, QString C::*campo) { return C::de(campos.at(i)).*campo; });
        // Con las tablas, una búsqueda de código en el índice ya no lee los códigos de cada
        // artículo más que el nombre compactado: los demás quedan solo como claves.
        if (conVocabulario) codigos.reset();
    }
    return *todosCodigo;
}

// Estimates the bytes held by each part of the index, with a label. It measures reserved capacity,
// not use, and builds nothing: parts not yet requested do not appear. It holds the lock so that
// the figures do not change while they are being read.
std::vector<std::pair<const char*, double>> IndiceBusquedaArticulos::desgloseMemoria() const {
    std::vector<std::pair<const char*, double>> r;
    if (!d_) return r;
    Datos& d = *d_;
    const std::lock_guard candado(d.uso);
    // x[0] is inside sizeof and is not evaluated, so an empty vector is fine.
    const auto v = [](const auto& x) { return double(x.capacity() * sizeof(x[0])); };
    const auto textos = [](const QStringList& l) {
        double b = double(l.capacity()) * sizeof(QString);
        // Strings that are views over other letters have no block of their own and add nothing
        // here; those letters are counted where they live. The others add two bytes per character,
        // counting the terminator.
        for (const QString& x : l)
            if (const_cast<QString&>(x).data_ptr().d_ptr()) b += double(x.capacity() + 1) * 2 + 16;
        return b;
    };
    r.push_back({"vocabulario: letras", double(d.letrasPalabras.bytes())});
    r.push_back({"vocabulario: textos", double(d.palabras.capacity()) * sizeof(QString)});
    r.push_back({"vocabulario: tabla", double(d.idPalabra.bytes())});
    r.push_back({"vocabulario: máscaras e iniciales", v(d.mascaras) + v(d.iniciales)});
    for (const auto& [sin, num] : {std::pair{true, &d.numerosSin}, std::pair{false, &d.numerosCon}}) {
        if (num->filas.empty()) continue;
        r.push_back({sin ? "textos sin descripción: compactos" : "textos con descripción: compactos", v(num->compactos)});
        r.push_back({sin ? "textos sin descripción: resto" : "textos con descripción: resto", v(num->resto)});
        r.push_back({sin ? "textos sin descripción: cortes" : "textos con descripción: cortes",
                     v(num->cortes) + v(num->cortesResto) + v(num->mismos)});
        r.push_back({sin ? "textos sin descripción: letras" : "textos con descripción: letras", v(num->letras)});
        r.push_back({sin ? "textos sin descripción: filas" : "textos con descripción: filas",
                     v(num->filas) + v(num->lugaresAparte)});
        r.push_back({sin ? "textos sin descripción: resúmenes" : "textos con descripción: resúmenes",
                     v(num->resumenesNombre) + v(num->porResumen)});
    }
    // With vocabulary these vectors exist but are empty, as their data is in the numbers above.
    for (const auto* propios : {&d.sinDescripcion, &d.conDescripcion})
        if (*propios && !(*propios)->empty()) r.push_back({"preparados propios", v(**propios)});
    r.push_back({"claves SAT", textos(d.clavesSat) + double(d.idClaveSat.capacity()) * 56});
    for (const auto* c : {&d.compactoSin, &d.compactoCon}) {
        if (!*c) continue;
        const bool sin = c == &d.compactoSin;
        r.push_back({sin ? "compacto sin descripción: vacíos" : "compacto con descripción: vacíos", v((*c)->vacios)});
        // Present without vocabulary; otherwise the SAT lists are the shared ones and are counted
        // with the codes.
        if (const auto& l = (*c)->satPropia)
            r.push_back({"compacto: claves SAT propias", double(l->lugar.bytes()) + v(l->unico) + v(l->desde) + v(l->articulos)});
        double palabras = 0, listas = 0, bits = 0;
        for (const auto& inv : (*c)->inversos.propios) {
            palabras += v(inv.palabras) + v(inv.mascaras) + v(inv.desde);
            listas += double(inv.articulos.bytes());
            bits += v(inv.bits) + v(inv.antes);
        }
        r.push_back({sin ? "inversos sin descripción: palabras" : "inversos con descripción: palabras", palabras});
        r.push_back({sin ? "inversos sin descripción: listas" : "inversos con descripción: listas", listas});
        r.push_back({sin ? "inversos sin descripción: bits" : "inversos con descripción: bits", bits});
    }
    if (d.conExistencias) r.push_back({"existencias", v(*d.conExistencias)});
    if (d.codigos) r.push_back({"códigos preparados", v(*d.codigos)});
    if (d.todosCodigo) {
        const auto& t = *d.todosCodigo;
        const auto listas = [&](const Datos::ListasPorClave& l) {
            return double(l.lugar.bytes()) + v(l.unico) + v(l.desde) + v(l.articulos) + v(l.pendientes) + v(l.primeros);
        };
        r.push_back({"códigos: exactos", listas(t.exacto)});
        r.push_back({"códigos: SAT", listas(t.sat)});
        r.push_back({"códigos: compactos", listas(t.compacto)});
        r.push_back({"códigos: máscaras del nombre", v(t.mascarasNombre) + v(t.paresNombre)});
        r.push_back({"códigos: nombres compactados", v(t.letrasNombres) + v(t.iniciosNombres)});
    }
    if (d.triosArmados)
        r.push_back({"tríos", v(d.triosArmados->desde) + v(d.triosArmados->ids) + v(d.triosArmados->otras)});
    return r;
}

// An index that was never prepared has no data and counts as empty.
qsizetype IndiceBusquedaArticulos::size() const {
    return d_ ? d_->campos.size() : 0;
}

// Normalises the fields of an article and joins them into the texts that are searched. Without
// description, `descripcion` stays empty and `unido` covers just the name and the two codes.
BusquedaArticulosService::ArticuloPreparado
BusquedaArticulosService::prepararArticulo_(const CamposBusquedaArticulo& a, bool incluirDescripcion) {
    ArticuloPreparado p;
    p.nombre = TextoPreparado::de(a.nombre);
    p.sku = TextoPreparado::de(a.sku);
    p.skuProveedor = TextoPreparado::de(a.skuProveedor);
    if (incluirDescripcion)
        p.descripcion = TextoPreparado::de(htmlATextoPlano(a.descripcion.value_or(QString())));
    p.claveProdServ = normalizarTexto(a.claveProdServ);
    // La comparación flexible parte solo nombre y claves; la descripción se le pega después.
    p.base = p.nombre.texto + u' ' + p.sku.texto + u' ' + p.skuProveedor.texto;
    p.unido = TextoPreparado::de(p.base);
    // Taken before `unido` is possibly redone with the description, which must not enter these
    // words.
    p.tokensBase = p.unido.tokens; // tokenizarTexto(base) es justo eso
    // Uses `base` while it still lacks the description; if the next line came first, the
    // description would be in `unido` twice.
    if (!p.descripcion.texto.isEmpty()) p.unido = TextoPreparado::de(p.base + u' ' + p.descripcion.texto);
    // The blank is added even when the description is empty, so `base` may end in more blanks than
    // `unido`.
    if (incluirDescripcion) p.base += u' ' + p.descripcion.texto;
    return p;
}

IndiceBusquedaArticulos
BusquedaArticulosService::prepararIndiceCampos(const QList<CamposBusquedaArticulo>& articulos) {
    return prepararIndiceFuente_(busqueda_detalle::fuenteDe(articulos));
}

IndiceBusquedaArticulos
BusquedaArticulosService::prepararIndiceFuente_(busqueda_detalle::FuenteCampos fuente) {
    // Datos lives on the heap under a shared_ptr, so the pointers its parts keep to it stay valid
    // when the index is returned.
    IndiceBusquedaArticulos indice;
    indice.d_ = std::make_shared<IndiceBusquedaArticulos::Datos>();
    // First of all, since the three preparations below read the articles from `campos`.
    indice.d_->campos = std::move(fuente);
    // Se prepara aquí (quien llama lo hace fuera del hilo de la ventana) lo que usa cualquier
    // búsqueda sin descripción; de otro modo la primera búsqueda lo pagaría en la ventana.
    // Lo de la descripción se prepara cuando se busca en ella por primera vez.
    indice.d_->compacto(false);
    indice.d_->todosPorCodigo();
    indice.d_->existencias();
    return indice;
}

} // namespace nuvra
