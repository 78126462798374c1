#include "modulos/articulos/services/busqueda_articulos_recorrido.h"

#include <algorithm>
#include <limits>

namespace nuvra {

// ---------------------------------------------------------------------------------------
// Candidatos de las sugerencias

namespace {
// Los primeros artículos del catálogo se prueban uno por uno: con una consulta común llenan
// las sugerencias enseguida. Si por lo hallado en ellos el catálogo entero no las llenaría,
// los demás salen de las listas al revés.
constexpr qsizetype kArticulosProbadosUnoPorUno = 8192;
// Lo recordado de las búsquedas recientes frente a un índice; más, y se empieza de nuevo.
constexpr qsizetype kMaximoRecientesDecididas = 64;
} // namespace

// Desde `desde`, los artículos que tienen cada palabra directa de `ks` en alguno de los
// primeros `campos` campos: de cada palabra se deciden las del catálogo (las que por sus
// letras no pueden coincidir ni se prueban) y se marcan los artículos de las que coinciden.
std::pair<std::vector<quint8>, quint8> BusquedaArticulosService::marcarConListasSugerencias_(
    IndiceBusquedaArticulos::Datos& d, const QList<TokenPreparado>& preparados, std::vector<MemoToken>& memos,
    const std::vector<qsizetype>& ks, int campos, qsizetype desde) {
    const IndiceBusquedaArticulos::Datos::Compacto* c = &d.compacto(false);
    const qsizetype n = d.campos.size();
    std::vector<quint8> escalon(size_t(n), 0);
    quint8 pasos = 0;
    for (qsizetype k : ks) {
        if (pasos == std::numeric_limits<quint8>::max()) break; // las demás las prueba cada artículo
        const TokenPreparado& a = preparados.at(k);
        MemoToken& m = memos[size_t(k)];
        std::vector<quint64> mascarasCortas;
        for (const QString& v : m.cortas)
            mascarasCortas.push_back(mascaraLetras(v));
        // Solo en las palabras que pueden pasar, si se sabe cuáles.
        const CandidatasVocabulario cand = candidatasVocabulario_(d, a, m);
        for (int tramo = 0; tramo < 2 * campos; ++tramo) {
            const bool dePalabras = tramo % 2 == 1;
            const auto& inv = c->inversos[size_t(tramo)];
            TablaRecordada& tabla = dePalabras ? m.palabra : m.tramoPalabra;
            const auto decide = dePalabras ? decidePalabra_ : decideTramoPalabra_;
            const auto probar = [&](size_t w) {
                if (!m.puedeCoincidirPalabra(inv.mascaras[w], dePalabras, mascarasCortas)) return;
                const int id = inv.palabras[w];
                if (!memorizado(tabla, id, [&] { return decide(a, m, id); })) return;
                const auto fin = inv.articulos.begin() + qsizetype(inv.desde[w + 1]);
                for (auto j = std::lower_bound(inv.articulos.begin() + qsizetype(inv.desde[w]), fin,
                                               quint32(desde));
                     j != fin; ++j) {
                    quint8& e = escalon[*j];
                    if (e == pasos) e = quint8(pasos + 1);
                }
            };
            if (cand.hay) {
                for (quint32 id : dePalabras ? cand.dePalabras : cand.deTramos)
                    if (const qint64 w = inv.lugar(id); w >= 0) probar(size_t(w));
            } else {
                for (size_t w = 0; w < inv.palabras.size(); ++w)
                    probar(w);
            }
        }
        ++pasos;
    }
    return std::make_pair(std::move(escalon), pasos);
}

QList<qsizetype> BusquedaArticulosService::articulosCandidatosParaSugerencias_(
    const IndiceBusquedaArticulos& indice, const QStringList& tokens, qsizetype limite) const {
    if (!indice.d_ || tokens.isEmpty() || limite <= 0) return {};
    IndiceBusquedaArticulos::Datos& d = *indice.d_;
    const std::lock_guard bloqueo(d.uso);
    const auto& textos = d.textos(false);
    const QList<TokenPreparado> preparados = prepararTokens_(tokens);
    // Lo decidido por palabra del catálogo se reusa en todos los artículos que la tienen.
    std::vector<MemoToken> memos;
    if (d.conVocabulario) {
        for (const TokenPreparado& a : preparados) {
            memos.push_back(prepararMemo_(a, &d.palabras, &d));
            memos.back().mascaras = &d.mascaras;
            memos.back().iniciales = &d.iniciales;
        }
    }
    // Las palabras directas se prueban en el arreglo contiguo; las demás, en el artículo.
    const IndiceBusquedaArticulos::Datos::Compacto* c = d.conVocabulario ? &d.compacto(false) : nullptr;
    std::optional<PruebasContiguas> pc;
    if (c) pc.emplace(PruebasContiguas{*c});
    std::vector<char> directa;
    std::vector<qsizetype> directas;
    for (size_t k = 0; k < memos.size(); ++k) {
        directa.push_back(PruebasContiguas::directa(preparados.at(qsizetype(k)), memos[k]));
        if (directa.back()) directas.push_back(qsizetype(k));
    }
    // Campo t (0 nombre, 1 clave, 2 clave del proveedor) del artículo i, ya puesto en `pc`.
    const auto enCampo = [&](qsizetype k, qsizetype i, int t) {
        const TokenPreparado& a = preparados.at(k);
        if (memos.empty()) {
            const ArticuloPreparado& p = textos[size_t(i)];
            return pruebaPalabra_(a, t == 0 ? p.nombre : t == 1 ? p.sku : p.skuProveedor);
        }
        MemoToken& m = memos[size_t(k)];
        if (directa[size_t(k)]) return pc->palabra(t, a, m);
        const ArticuloPreparado& p = textos[size_t(i)];
        return pruebaPalabraMemo_(a, &m, t == 0 ? p.nombre : t == 1 ? p.sku : p.skuProveedor);
    };
    const qsizetype n = qsizetype(textos.size());
    // Los primeros `limite` (en orden) que pasan `pasa`. Si los primeros artículos dicen que el
    // catálogo entero no llenaría el límite, los demás son los que marcan las listas de la
    // palabra `k` en los primeros `campos` campos (y `pasa` decide el resto de la consulta).
    const auto hallar = [&](auto pasa, std::optional<qsizetype> k, int campos) {
        QList<qsizetype> salida;
        const qsizetype corte = c && k ? std::min(n, kArticulosProbadosUnoPorUno) : n;
        for (qsizetype i = 0; i < corte && salida.size() < limite; ++i)
            if (pasa(i)) salida.append(i);
        if (salida.size() >= limite || corte == n) return salida;
        if (salida.size() * n >= limite * corte) {
            for (qsizetype i = corte; i < n && salida.size() < limite; ++i)
                if (pasa(i)) salida.append(i);
            return salida;
        }
        const auto [escalon, pasos] = marcarConListasSugerencias_(d, preparados, memos, {*k}, campos, corte);
        for (qsizetype i = corte; i < n && salida.size() < limite; ++i)
            if (escalon[size_t(i)] == pasos && pasa(i)) salida.append(i);
        return salida;
    };
    // Cada palabra en alguno de los tres campos (no hace falta que sea el mismo).
    const auto todasEnCampos = [&](qsizetype i) {
        if (pc) pc->en(i);
        for (qsizetype k = 0; k < preparados.size(); ++k)
            if (!(enCampo(k, i, 0) || enCampo(k, i, 1) || enCampo(k, i, 2))) return false;
        return true;
    };
    // Decidir una palabra en el catálogo lee cada palabra suya que podría contenerla: con menos
    // de cuatro letras son casi todas y cuesta más que probarla artículo por artículo.
    const auto marcadora = [&](const std::vector<qsizetype>& ks) -> std::optional<qsizetype> {
        std::optional<qsizetype> mejor;
        for (qsizetype k : ks)
            if (preparados.at(k).a.size() >= 4 &&
                (!mejor || preparados.at(k).a.size() > preparados.at(*mejor).a.size()))
                mejor = k;
        return mejor;
    };
    QList<qsizetype> salida = hallar(todasEnCampos, marcadora(directas), 3);
    if (!salida.isEmpty()) return salida;
    const auto primeraEnNombre = [&](qsizetype i) {
        if (pc) pc->en(i);
        return enCampo(0, i, 0);
    };
    return hallar(primeraEnNombre, !directa.empty() && directa.front() ? marcadora({0}) : std::nullopt, 1);
}

bool BusquedaArticulosService::recienteHallaAlgo_(const IndiceBusquedaArticulos& indice,
                                                  const QString& reciente) const {
    if (!indice.d_) return false;
    IndiceBusquedaArticulos::Datos& d = *indice.d_;
    const std::lock_guard bloqueo(d.uso);
    IndiceBusquedaArticulos::Datos::RecientesDecididas& memo = d.recientesDecididas;
    if (memo.sinonimos != sinonimosAprendidos_) {
        memo.hallan.clear();
        memo.sinonimos = sinonimosAprendidos_;
    }
    if (const auto it = memo.hallan.constFind(reciente); it != memo.hallan.constEnd()) return *it;
    const bool halla = hayCoincidencia(indice, reciente, false);
    if (memo.hallan.size() >= kMaximoRecientesDecididas) memo.hallan.clear();
    memo.hallan.insert(reciente, halla);
    return halla;
}

void BusquedaArticulosService::palabrasParaSugerencias_(
    const IndiceBusquedaArticulos& indice, const QList<qsizetype>& posiciones,
    const std::function<void(qsizetype, int, const QString&)>& visitar) {
    if (!indice.d_) return;
    IndiceBusquedaArticulos::Datos& d = *indice.d_;
    const std::lock_guard bloqueo(d.uso);
    const auto& textos = d.textos(false);
    // Un índice sin vocabulario numera aquí sus palabras.
    QHash<QString, int> propios;
    for (qsizetype k = 0; k < posiciones.size(); ++k) {
        const ArticuloPreparado& p = textos[size_t(posiciones.at(k))];
        const VistaPalabras palabras = p.palabrasBase();
        for (qsizetype j = 0; j < palabras.size(); ++j) {
            const QString& t = palabras.at(j);
            if (p.vocabulario) {
                visitar(k, p.idsBase()[size_t(j)], t);
                continue;
            }
            auto it = propios.constFind(t);
            if (it == propios.constEnd()) it = propios.insert(t, int(propios.size()));
            visitar(k, *it, t);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Producto casi exacto de las sugerencias

namespace {
// Los primeros artículos del catálogo que se puntúan en busca de dos cerca del tope: con una
// consulta común están entre ellos y no hace falta hallar ni puntuar el resto.
constexpr qsizetype kArticulosParaDescartarProducto = 4096;
} // namespace

// Un nombre que contiene q tiene un tramo que contiene q (si q es un solo tramo) o que
// empieza con su último tramo (antes de él, en q y en el nombre, va otro carácter). Si q
// empieza y acaba con letra o dígito, también uno que acaba con su primer tramo: se
// recorren los artículos del lado con menos, y los tramos seguidos del nombre (en el
// arreglo contiguo, sin leer el artículo) descartan casi todos antes de buscar q en sus
// letras. Con «cam hik» ningún tramo de un nombre acaba en «cam», y los miles de nombres
// con «hikvision» ni se visitan.
bool BusquedaArticulosService::algunNombreContiene_(IndiceBusquedaArticulos::Datos& d, const QString& q,
                                                    ConsultaPorTramos& porTramos) {
    const IndiceBusquedaArticulos::Datos::Compacto& comp = d.compacto(false);
    const auto tramosDelNombre = [&](quint32 i) {
        const quint32* corte = comp.cortes.data() + size_t(i) * 10;
        return std::span<const int>(comp.ids.data() + corte[0], size_t(corte[1] - corte[0]));
    };
    const QStringList tramos = partirAlfanumerico(q);
    if (tramos.isEmpty()) return true;
    const bool unTramo = tramos.size() == 1;
    const QString& x = unTramo ? tramos.first() : tramos.last();
    const quint64 mq = mascaraLetras(q);
    const IndiceBusquedaArticulos::Datos::Compacto::Inverso& tramosNombre = comp.inversos[0];
    const auto& textos = d.textos(false);
    // Las que cumplen `cumple` contienen `parte`: con tres letras o más, solo se miran las
    // de la lista de uno de sus tríos, en el mismo orden.
    const auto recorrerCon = [&](const QString& parte, auto visitar) {
        if (const auto lista = d.trios().menor(parte)) {
            for (quint32 id : *lista)
                if (const qint64 w = tramosNombre.lugar(id); w >= 0 && !visitar(size_t(w))) return;
            for (quint32 id : d.trios().otras)
                if (const qint64 w = tramosNombre.lugar(id); w >= 0 && !visitar(size_t(w))) return;
            return;
        }
        for (size_t w = 0; w < tramosNombre.palabras.size(); ++w)
            if (!visitar(w)) return;
    };
    // Los lugares en `tramosNombre` de las palabras que cumplen `cumple` (con las letras de
    // `parte`), y cuántos artículos suman sus listas; se deja de buscar en cuanto pasan de
    // `hasta` (entonces las halladas no son todas).
    const auto palabrasQue = [&](const QString& parte, auto cumple,
                                 size_t hasta = std::numeric_limits<size_t>::max()) {
        const quint64 m = mascaraLetras(parte);
        std::vector<size_t> ws;
        size_t articulos = 0;
        recorrerCon(parte, [&](size_t w) {
            if ((m & ~tramosNombre.mascaras[w]) != 0 || !cumple(tramosNombre.palabras[w])) return true;
            ws.push_back(w);
            articulos += tramosNombre.desde[w + 1] - tramosNombre.desde[w];
            return articulos <= hasta;
        });
        if (!d.trios().otras.empty()) std::sort(ws.begin(), ws.end());
        return std::make_pair(std::move(ws), articulos);
    };
    // La primera letra, seguida en memoria, descarta sin leer la palabra (con una sola letra,
    // ni hace falta leerla).
    const auto empiezaConX = [&](int id) {
        return d.iniciales[size_t(id)] == x.front().unicode() &&
               (x.size() == 1 || empiezaCon(d.palabras.at(id), x));
    };
    if (!unTramo && porTramos.aplica) {
        // Se recorren los artículos del lado con menos (con la misma respuesta por cualquiera
        // de los dos). Primero se cuenta el lado que tiene tríos, que no recorre el
        // vocabulario; del otro, solo hasta saber que tiene más.
        const QString& primero = porTramos.primero;
        const auto acabaConPrimero = [&](int id) { return d.palabras.at(id).endsWith(primero); };
        const bool ultimoAntes = x.size() >= 3 || primero.size() < 3;
        std::vector<size_t> conUltimo, conPrimero;
        size_t articulosUltimo = 0, articulosPrimero = 0;
        if (ultimoAntes) {
            std::tie(conUltimo, articulosUltimo) = palabrasQue(x, empiezaConX);
            std::tie(conPrimero, articulosPrimero) =
                palabrasQue(primero, acabaConPrimero, articulosUltimo == 0 ? 0 : articulosUltimo - 1);
        } else {
            std::tie(conPrimero, articulosPrimero) = palabrasQue(primero, acabaConPrimero);
            std::tie(conUltimo, articulosUltimo) = palabrasQue(x, empiezaConX, articulosPrimero);
        }
        const bool porPrimero = articulosPrimero < articulosUltimo;
        // Los artículos de una lista están dispersos en el catálogo y de cada uno se leen sus
        // cortes y, con ellos, sus números: se piden a la memoria unos lugares antes.
        PruebasContiguas pc{comp};
        const auto adelantar = [&](quint32 i, bool lejos) {
            if (lejos)
                pc.adelantarCortes(i);
            else
                pc.adelantarNumeros(i);
        };
        for (size_t w : porPrimero ? conPrimero : conUltimo) {
            bool hallado = false;
            const TramoDeLista lista{tramosNombre.articulos, tramosNombre.desde[w], tramosNombre.desde[w + 1]};
            recorrerAdelantando(lista, adelantar, [&](quint32 i) {
                const std::span<const int> deI = tramosDelNombre(i);
                const bool puede = porPrimero ? porTramos.puede(deI)
                                              : porTramos.puedeAcabandoEn(deI, tramosNombre.palabras[w]);
                hallado = puede && textos[i].nombre.contiene(q, mq);
                return !hallado;
            });
            if (hallado) return true;
        }
        return false;
    }
    // Si no, palabra por palabra: casi siempre la primera que sirve ya tiene un nombre con q.
    const quint64 mx = mascaraLetras(x);
    bool hallado = false;
    recorrerCon(x, [&](size_t w) {
        if ((mx & ~tramosNombre.mascaras[w]) != 0) return true;
        const QString& r = d.palabras.at(tramosNombre.palabras[w]);
        if (unTramo ? !r.contains(x) : !empiezaCon(r, x)) return true;
        for (quint32 j = tramosNombre.desde[w]; j < tramosNombre.desde[w + 1]; ++j)
            if (textos.nombreContiene(tramosNombre.articulos[j], q, mq)) {
                hallado = true;
                return false;
            }
        return true;
    });
    return hallado;
}

// Cada parte de puntajeArticuloPreparado_ por lo más que puede dar en este catálogo: las que
// dependen de que un texto sea igual a la consulta o de que una palabra del nombre sea igual
// a una variante se deciden en el vocabulario de ese campo; las demás, por su máximo.
int BusquedaArticulosService::topePuntajeRelevancia_(IndiceBusquedaArticulos::Datos& d,
                                                     const ConsultaRelevancia& c,
                                                     std::vector<qsizetype>& nombreEsQ,
                                                     ConsultaPorTramos& porTramos) const {
    const IndiceBusquedaArticulos::Datos::Compacto& comp = d.compacto(false);
    const QString& q = c.d->q;
    // La lista al revés de las palabras (no de los tramos) del nombre.
    const IndiceBusquedaArticulos::Datos::Compacto::Inverso& delNombre = comp.inversos[1];
    // El lugar de una palabra en ella, si algún nombre la tiene.
    const auto enNombre = [&](const QString& palabra) -> std::optional<size_t> {
        const auto it = d.idPalabra.constFind(palabra);
        if (it == d.idPalabra.constEnd()) return std::nullopt;
        const auto w = std::lower_bound(delNombre.palabras.begin(), delNombre.palabras.end(), *it);
        if (w == delNombre.palabras.end() || *w != *it) return std::nullopt;
        return size_t(w - delNombre.palabras.begin());
    };
    // Los nombres iguales a q, por el resumen del nombre. Falso si no se pueden enumerar (q sin
    // palabras).
    const auto nombresIgualesAQ = [&] {
        if (fusionarTokensMegapixel_(partirAlfanumerico(q)).isEmpty()) return false;
        d.textos(false).conNombreIgual(q, IndiceBusquedaArticulos::Datos::resumenNombre(q),
                                       [&](size_t i) { nombreEsQ.push_back(qsizetype(i)); });
        return true;
    };
    int tope = !nombresIgualesAQ()                                           ? 600
               : !nombreEsQ.empty() || algunNombreContiene_(d, q, porTramos) ? 480
                                                                             : 0;
    // Las tablas de códigos juntan también los de barras: de sobra para el tope.
    if (d.todosPorCodigo().exacto.primero(q)) tope += 380;
    if (comp.porClaveSat.contains(q)) tope += 360;
    bool hayToken = false;
    for (const TokenPreparado& a : c.d->preparados) {
        if (a.a.isEmpty()) continue;
        tope += 130;
        hayToken = true;
    }
    if (hayToken) tope += 250;
    // 80 pide una palabra del nombre igual a una variante; 55, una que empiece con una variante
    // o con la que empiece una; si no, a lo más un error de dedo, a una letra o más (29).
    const auto empiezaAlgunaCon = [&](const QString& v) {
        const auto lista = d.trios().menor(v);
        // Sin tríos, o con demasiadas que revisar, se da por posible.
        constexpr size_t kMaximoPorRevisar = 4096;
        if (!lista || lista->size() + d.trios().otras.size() > kMaximoPorRevisar) return true;
        const auto empieza = [&](quint32 id) {
            return delNombre.lugar(id) >= 0 && empiezaCon(d.palabras.at(qsizetype(id)), v);
        };
        return std::any_of(lista->begin(), lista->end(), empieza) ||
               std::any_of(d.trios().otras.begin(), d.trios().otras.end(), empieza);
    };
    const auto topeGrupo = [&](const QStringList& grupo) {
        bool conPrincipio = false;
        for (const QString& v : grupo) {
            if (enNombre(v)) return 80;
            for (qsizetype n = 1; n < v.size() && !conPrincipio; ++n)
                conPrincipio = enNombre(v.left(n)).has_value();
            if (!conPrincipio) conPrincipio = empiezaAlgunaCon(v);
        }
        return conPrincipio ? 55 : 29;
    };
    const qsizetype pares = std::min(c.d->tokens.size(), c.d->grupos.size());
    for (qsizetype g = 0; g < pares; ++g) {
        const int t = topeGrupo(c.d->grupos.at(g));
        tope += t + (c.d->largos.at(g) >= 4 && t >= 55 ? 8 : 0);
    }
    return tope + 50;
}

std::optional<std::optional<qsizetype>> BusquedaArticulosService::productoCasiExactoSinPuntuarTodos_(
    const IndiceBusquedaArticulos& indice, const QString& consulta, const QString& consultaNormalizada,
    bool incluirDescripcion, const QStringList& tokens, const QList<QStringList>& grupos) const {
    // Una consulta de código coincide por sus tablas, que ya son baratas.
    if (!indice.d_ || !indice.d_->conVocabulario || esBusquedaPorCodigoUnico(consulta)) return std::nullopt;
    IndiceBusquedaArticulos::Datos& d = *indice.d_;
    const std::lock_guard bloqueo(d.uso);
    const ConsultaRelevancia c = prepararConsultaRelevancia_(consultaNormalizada, tokens, grupos);
    d.textos(false);
    d.existencias();
    std::vector<qsizetype> nombreEsQ;
    MemoriaPuntajes memoria(c, d);
    const int tope = topePuntajeRelevancia_(d, c, nombreEsQ, memoria.porTramos);
    // La coincidencia de cada uno, como la decide indicesCoincidentes artículo por artículo.
    const QString q = normalizarTexto(consulta);
    const QStringList palabras = tokenizarTexto(q);
    const QList<QStringList> variantes = expandirTokens(palabras);
    const QList<TokenPreparado> preparados = prepararTokens_(palabras);
    const auto& textos = d.textos(incluirDescripcion);
    const auto coincide = [&](qsizetype i) {
        return coincideTexto_(textos[size_t(i)], q, palabras, preparados, variantes, incluirDescripcion);
    };
    // Los dos mejores de los ya puntuados que coinciden (entre iguales, el primero visto).
    std::optional<int> primero, segundo;
    std::optional<qsizetype> mejor;
    const auto tomar = [&](qsizetype i, int puntaje) {
        if (!coincide(i)) return;
        if (!primero || puntaje > *primero) {
            segundo = primero;
            primero = puntaje;
            mejor = i;
        } else if (!segundo || puntaje > *segundo) {
            segundo = puntaje;
        }
    };
    // Los de nombre igual a la consulta, todos; del resto, los primeros del catálogo que
    // quedan a menos de 35 del tope (ninguno de los demás pasa del tope).
    QList<qsizetype> iguales(nombreEsQ.begin(), nombreEsQ.end());
    QList<int> puntajes;
    puntajesRelevanciaTramo_(indice, iguales, c, memoria, puntajes);
    for (qsizetype k = 0; k < iguales.size(); ++k)
        tomar(iguales.at(k), puntajes.at(k));
    // Dos a menos de 35 entre sí y el primero a menos de 35 del tope: ningún otro (que no pasa
    // del tope) deja al primero sobresalir, así que se dejan de puntuar. Con una consulta común
    // pasa entre los primeros cien.
    const auto nadieSobresale = [&] { return segundo && *primero - *segundo < 35 && tope < *primero + 35; };
    QList<qsizetype> tanda;
    qsizetype siguiente = 0, puntuados = 0;
    for (qsizetype porTanda = 64;
         puntuados < kArticulosParaDescartarProducto && siguiente < d.campos.size() && !nadieSobresale();
         porTanda *= 2) {
        tanda.clear();
        for (; siguiente < d.campos.size() && tanda.size() < porTanda &&
               puntuados + tanda.size() < kArticulosParaDescartarProducto;
             ++siguiente)
            if (!std::binary_search(nombreEsQ.begin(), nombreEsQ.end(), siguiente)) tanda.append(siguiente);
        puntuados += tanda.size();
        puntajes.clear();
        puntajesRelevanciaTramo_(indice, tanda, c, memoria, puntajes);
        for (qsizetype k = 0; k < tanda.size(); ++k)
            if (puntajes.at(k) + 35 > tope) tomar(tanda.at(k), puntajes.at(k));
    }
    // Lo que falta puntuar no pasa del tope. Si el primero le saca 35, lo que falte no cambia
    // nada; si no sobresale del segundo, solo lo haría uno que le sacara 35 a él; y nadie
    // llega a 120 si ni el primero ni el tope llegan.
    const std::optional<qsizetype> ninguno;
    if (primero && tope + 35 <= *primero) return primeroSobresale(*primero, segundo) ? mejor : ninguno;
    if (nadieSobresale()) return ninguno;
    if (tope < 120 && (!primero || *primero < 120)) return ninguno;
    return std::nullopt;
}

namespace {
// Las primeras palabras del vocabulario que se prueban todas antes de ir a sus tríos.
constexpr size_t kPalabrasProbadasUnaPorUna = 4096;
} // namespace

// Una palabra de la consulta está en un artículo solo si alguno de sus textos tiene un tramo
// o una palabra que la pasa; para una palabra «directa» eso lo decide cada palabra del
// vocabulario por sí sola (como lo leen las listas al revés), y el vocabulario tiene las de
// todos los textos del índice. Así, una consulta con una palabra que nadie tiene («zzqx») se
// sabe sin coincidencias con una pasada por las letras del vocabulario, sin probar artículos
// ni listas. La clave SAT igual a la consulta hace coincidir sin palabras: entonces no se sabe.
std::optional<qsizetype>
BusquedaArticulosService::palabraQueNingunoTiene_(const IndiceBusquedaArticulos& indice,
                                                  const QString& consultaNormalizada,
                                                  const QStringList& tokens, bool incluirDescripcion) const {
    if (!indice.d_ || !indice.d_->conVocabulario || tokens.isEmpty()) return std::nullopt;
    IndiceBusquedaArticulos::Datos& d = *indice.d_;
    const std::lock_guard bloqueo(d.uso);
    // Con la descripción, sus palabras entran al vocabulario al preparar sus textos.
    d.textos(incluirDescripcion);
    if (d.compacto(false).porClaveSat.contains(consultaNormalizada)) return std::nullopt;
    const QList<TokenPreparado> preparados = prepararTokens_(tokens);
    for (qsizetype k = 0; k < preparados.size(); ++k) {
        const TokenPreparado& a = preparados.at(k);
        if (a.a.isEmpty()) continue;
        // Cada palabra del vocabulario se decide a lo más una vez: sin las tablas de lo
        // recordado (del tamaño del vocabulario), que solo cuesta llenarlas.
        const QStringList sinTablas;
        MemoToken m = prepararMemo_(a, &sinTablas);
        m.palabras = &d.palabras;
        m.mascaras = &d.mascaras;
        m.iniciales = &d.iniciales;
        if (!PruebasContiguas::directa(a, m)) continue;
        std::vector<quint64> mascarasCortas;
        for (const QString& v : std::as_const(m.cortas))
            mascarasCortas.push_back(mascaraLetras(v));
        const auto pasaComoTramo = [&](size_t id) {
            return m.puedeCoincidirPalabra(d.mascaras[id], false, mascarasCortas) &&
                   (decideTramoPalabra_(a, m, int(id)) || decideTramoCodigo_(a, m, int(id)));
        };
        const auto pasaComoPalabra = [&](size_t id) {
            return m.puedeCoincidirPalabra(d.mascaras[id], true, mascarasCortas) &&
                   (decidePalabra_(a, m, int(id)) || decideCodigo_(a, m, int(id)));
        };
        // Una palabra común ya la pasa una de las primeras del vocabulario (las de los primeros
        // artículos). Si no, de las demás solo las que pueden pasar, si se sabe cuáles (como al
        // buscar): no hace falta recorrerlas todas.
        const size_t primeras = std::min(d.mascaras.size(), kPalabrasProbadasUnaPorUna);
        bool alguna = false;
        for (size_t id = 0; id < primeras && !alguna; ++id)
            alguna = pasaComoTramo(id) || pasaComoPalabra(id);
        if (alguna) continue;
        if (primeras == d.mascaras.size()) return k;
        if (const CandidatasVocabulario cand = candidatasVocabulario_(d, a, m); cand.hay) {
            const auto restantes = [&](const std::vector<quint32>& ids) {
                return std::span(std::lower_bound(ids.begin(), ids.end(), quint32(primeras)), ids.end());
            };
            const auto deTramos = restantes(cand.deTramos), dePalabras = restantes(cand.dePalabras);
            alguna = std::any_of(deTramos.begin(), deTramos.end(), pasaComoTramo) ||
                     std::any_of(dePalabras.begin(), dePalabras.end(), pasaComoPalabra);
        } else {
            for (size_t id = primeras; id < d.mascaras.size() && !alguna; ++id)
                alguna = pasaComoTramo(id) || pasaComoPalabra(id);
        }
        if (!alguna) return k;
    }
    return std::nullopt;
}

} // namespace nuvra
