#include "modulos/articulos/services/busqueda_articulos_recorrido.h"

#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <iterator>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nuvra {

// Cuántos hilos reparten una búsqueda, contando al que la corre: los núcleos que tiene el
// proceso menos uno, que queda para la ventana (en un equipo de dos núcleos, la búsqueda corre
// sola en el suyo).
qsizetype busqueda_interno::hilosDeBusqueda() {
    constexpr qsizetype kMaximoHilos = 16;
    return std::clamp<qsizetype>(QThread::idealThreadCount() - 1, 1, kMaximoHilos);
}

namespace {
// Los hilos que ayudan a una búsqueda: un grupo propio, que los deja vivos entre consultas
// (arrancar y terminar hilos en cada tecla pesaba en cada búsqueda), ajeno al global de Qt,
// donde la búsqueda misma corre.
struct GrupoDeBusqueda : QThreadPool {
    GrupoDeBusqueda() {
        setObjectName(QStringLiteral("buscadorCatalogo"));
        setMaxThreadCount(int(std::max<qsizetype>(1, hilosDeBusqueda() - 1)));
        setExpiryTimeout(-1);
    }
};
Q_GLOBAL_STATIC(GrupoDeBusqueda, grupoDeBusqueda)
} // namespace

EquipoDeHilos& busqueda_interno::EquipoBusqueda::pedir() {
    if (!equipo_) equipo_.emplace(*grupoDeBusqueda(), hilosDeBusqueda() - 1);
    return *equipo_;
}

std::optional<qsizetype>
BusquedaArticulosService::buscarProductoPorCodigo_(const IndiceBusquedaArticulos& indice,
                                                   const QString& consultaNormalizada) {
    if (!indice.d_ || consultaNormalizada.isEmpty()) return std::nullopt;
    const std::lock_guard bloqueo(indice.d_->uso);
    const IndiceBusquedaArticulos::Datos::TodosPorCodigo& p = indice.d_->todosPorCodigo();
    std::optional<qsizetype> r = p.exacto.primero(consultaNormalizada);
    const QString compacta = compactarCodigoModeloArticulo(consultaNormalizada);
    if (const auto c = p.compacto.primero(compacta)) r = r ? std::min(*r, *c) : *c;
    return r;
}

QList<qsizetype> BusquedaArticulosService::indicesCoincidentes(const QList<CamposBusquedaArticulo>& articulos,
                                                               const QString& consulta,
                                                               bool incluirDescripcion) const {
    IndiceBusquedaArticulos indice;
    indice.d_ = std::make_shared<IndiceBusquedaArticulos::Datos>();
    indice.d_->campos = articulos;
    indice.d_->conVocabulario = false;
    return indicesCoincidentes(indice, consulta, incluirDescripcion);
}

QList<qsizetype> BusquedaArticulosService::indicesCoincidentes(const IndiceBusquedaArticulos& indice,
                                                               const QString& consulta,
                                                               bool incluirDescripcion) const {
    return indicesCoincidentes_(indice, consulta, incluirDescripcion, -1);
}

bool BusquedaArticulosService::hayCoincidencia(const IndiceBusquedaArticulos& indice, const QString& consulta,
                                               bool incluirDescripcion) const {
    return !indicesCoincidentes_(indice, consulta, incluirDescripcion, 1).isEmpty();
}

std::pair<QList<qsizetype>, QList<int>>
BusquedaArticulosService::coincidentesConPuntajes(const IndiceBusquedaArticulos& indice,
                                                  const QString& consulta, bool incluirDescripcion) const {
    HalladosConPrimeros r = coincidentesConPrimeros(indice, consulta, incluirDescripcion, nullptr, 0);
    return {std::move(r.posiciones), std::move(r.puntajes)};
}

BusquedaArticulosService::HalladosConPrimeros
BusquedaArticulosService::coincidentesConPrimeros(const IndiceBusquedaArticulos& indice, const QString& consulta,
                                                  bool incluirDescripcion, const std::vector<quint32>* rangos,
                                                  qsizetype cuantos) const {
    HalladosConPrimeros r;
    std::optional<QList<int>> puntajes;
    PrimeraPagina primera{rangos, cuantos, {}};
    const bool conPrimera = rangos && cuantos > 0 && qsizetype(rangos->size()) == indice.size();
    r.posiciones = indicesCoincidentes_(indice, consulta, incluirDescripcion, -1, &puntajes,
                                        conPrimera ? &primera : nullptr);
    if (!primera.lugares.empty()) {
        r.primeros = std::move(primera.lugares);
        return r;
    }
    if (puntajes) {
        r.puntajes = std::move(*puntajes);
        return r;
    }
    // Un código, o un índice sin vocabulario: se puntúa después lo hallado.
    const QString q = normalizarTexto(consulta);
    const QStringList tokens = tokenizarTexto(q);
    if (!r.posiciones.isEmpty() && !tokens.isEmpty())
        r.puntajes = puntajesRelevancia(indice, r.posiciones, q, tokens, expandirTokens(tokens));
    return r;
}

std::vector<qsizetype> BusquedaArticulosService::primerosPorTope_(const IndiceBusquedaArticulos& indice,
                                                                  const QList<qsizetype>& posiciones,
                                                                  const ConsultaRelevancia& c,
                                                                  MemoriaPuntajes& memoria,
                                                                  const std::vector<quint32>& rangos,
                                                                  qsizetype cuantos) const {
    IndiceBusquedaArticulos::Datos& d = *indice.d_;
    const std::vector<char>& existencias = d.existencias();
    // Lo más que puede puntuar un hallado: lo de la consulta, con sus existencias y con su
    // nombre igual a ella o no. Son unos pocos niveles.
    std::vector<qsizetype> nombreEsQ;
    const int tope = topePuntajeRelevancia_(d, c, nombreEsQ, memoria.porTramos);
    std::sort(nombreEsQ.begin(), nombreEsQ.end());
    struct Candidato {
        quint32 rango;
        quint32 lugar;
        bool operator<(const Candidato& o) const { return rango < o.rango; }
    };
    // De mayor a menor: con el nombre igual y existencias, con el nombre igual, con existencias
    // y sin nada de eso.
    const std::array<int, 4> niveles{tope + 120, tope + 120 - 80, tope, tope - 80};
    const auto nivelDe = [&](qsizetype i) {
        const bool esQ = !nombreEsQ.empty() && std::binary_search(nombreEsQ.begin(), nombreEsQ.end(), i);
        return size_t((esQ ? 0 : 2) + (existencias[size_t(i)] ? 0 : 1));
    };
    // Casi siempre la página sale de los de menor rango de lo hallado: primero se apartan solo
    // los de rango menor que `corte`, los que en un orden al azar serían unos cientos; los demás
    // de un nivel se apartan si hicieran falta (sus rangos van después de todos esos).
    const size_t k = size_t(cuantos);
    const quint64 hallados = quint64(posiciones.size());
    const quint64 apartar = 8 * quint64(k) + 256;
    const quint64 todos = quint64(rangos.size());
    const quint64 corte = hallados <= apartar ? todos : std::min(todos, todos * apartar / hallados);
    std::array<std::vector<Candidato>, 4> bajos;
    for (qsizetype p = 0; p < posiciones.size(); ++p) {
        const qsizetype i = posiciones.at(p);
        if (rangos[size_t(i)] < corte) bajos[nivelDe(i)].push_back({rangos[size_t(i)], quint32(p)});
    }
    const auto altos = [&](size_t nivel) {
        std::vector<Candidato> r;
        if (corte < todos)
            for (qsizetype p = 0; p < posiciones.size(); ++p) {
                const qsizetype i = posiciones.at(p);
                if (rangos[size_t(i)] >= corte && nivelDe(i) == nivel)
                    r.push_back({rangos[size_t(i)], quint32(p)});
            }
        return r;
    };

    // Los mejores hasta ahora; al frente del montón, el último de ellos.
    struct Puntuado {
        int puntaje;
        quint32 rango;
        quint32 lugar;
    };
    const auto mejor = [](const Puntuado& x, const Puntuado& y) {
        return x.puntaje != y.puntaje ? x.puntaje > y.puntaje : x.rango < y.rango;
    };
    std::vector<Puntuado> pagina;
    // Con la página llena, un candidato de ese tope y ese rango ya no puede pasar al último.
    const auto sinLugar = [&](int nivel, quint32 rango) {
        if (pagina.size() < k) return false;
        const Puntuado& ultimo = pagina.front();
        return nivel < ultimo.puntaje || (nivel == ultimo.puntaje && rango > ultimo.rango);
    };
    QList<qsizetype> tanda;
    QList<int> puntajes;
    // Los candidatos de un nivel, por rango: se ordenan solo las tandas que se van puntuando,
    // cada una del doble de la anterior. Falso si los que siguen ya no tienen lugar.
    const auto puntuarNivel = [&](int nivel, std::vector<Candidato>& candidatos) {
        size_t hecho = 0;
        size_t paso = std::max<size_t>(2 * k, 64);
        while (hecho < candidatos.size()) {
            const size_t hasta = std::min(candidatos.size(), hecho + paso);
            if (hasta < candidatos.size())
                std::nth_element(candidatos.begin() + qsizetype(hecho), candidatos.begin() + qsizetype(hasta),
                                 candidatos.end());
            std::sort(candidatos.begin() + qsizetype(hecho), candidatos.begin() + qsizetype(hasta));
            if (sinLugar(nivel, candidatos[hecho].rango)) return false;
            tanda.clear();
            for (size_t x = hecho; x < hasta; ++x)
                tanda.append(posiciones.at(candidatos[x].lugar));
            puntajes.clear();
            puntajesRelevanciaTramo_(indice, tanda, c, memoria, puntajes);
            for (size_t x = hecho; x < hasta; ++x) {
                const Puntuado nuevo{puntajes.at(qsizetype(x - hecho)), candidatos[x].rango, candidatos[x].lugar};
                assert(nuevo.puntaje <= nivel);
                if (pagina.size() < k) {
                    pagina.push_back(nuevo);
                    std::push_heap(pagina.begin(), pagina.end(), mejor);
                } else if (mejor(nuevo, pagina.front())) {
                    std::pop_heap(pagina.begin(), pagina.end(), mejor);
                    pagina.back() = nuevo;
                    std::push_heap(pagina.begin(), pagina.end(), mejor);
                }
            }
            hecho = hasta;
            paso *= 2;
        }
        return true;
    };
    // Los dos niveles del nombre igual solo tienen de los de `nombreEsQ`: si ya se apartaron
    // todos, no queda ninguno de rango alto que buscar en lo hallado.
    const bool quedanConNombre = nombreEsQ.size() > bajos[0].size() + bajos[1].size();
    for (size_t nivel = 0; nivel < niveles.size(); ++nivel) {
        if (sinLugar(niveles[nivel], 0)) break;
        if (!puntuarNivel(niveles[nivel], bajos[nivel]) || sinLugar(niveles[nivel], quint32(corte))) continue;
        if (nivel < 2 && !quedanConNombre) continue;
        std::vector<Candidato> resto = altos(nivel);
        puntuarNivel(niveles[nivel], resto);
    }
    std::sort(pagina.begin(), pagina.end(), mejor);
    std::vector<qsizetype> lugares;
    lugares.reserve(pagina.size());
    for (const Puntuado& x : pagina)
        lugares.push_back(qsizetype(x.lugar));
    return lugares;
}

namespace {
void unirOrdenadas(std::vector<quint32>& a, std::span<const quint32> b) {
    std::vector<quint32> u;
    u.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(u));
    a.swap(u);
}
} // namespace

BusquedaArticulosService::CandidatasVocabulario
BusquedaArticulosService::candidatasVocabulario_(IndiceBusquedaArticulos::Datos& d, const TokenPreparado& a,
                                                 const MemoToken& m) {
    CandidatasVocabulario r;
    const auto& trios = d.trios();
    const auto deA = trios.menor(a.a);
    if (!deA) return r;
    r.deTramos.assign(deA->begin(), deA->end());
    for (const QString& v : m.largasLetras) {
        const auto deV = trios.menor(v);
        if (!deV) return r;
        unirOrdenadas(r.deTramos, *deV);
    }
    unirOrdenadas(r.deTramos, trios.otras);
    // Las palabras a una letra de distancia que están en el vocabulario: todas las variantes
    // se escriben seguidas y se buscan juntas (ver TablaTextos::paraCadaHallado).
    std::u16string letras;
    std::vector<std::pair<size_t, size_t>> trozos; // dónde empieza cada una y su largo
    const auto agregar = [&](std::initializer_list<QStringView> partes) {
        const size_t desde = letras.size();
        for (QStringView p : partes)
            letras.append(p.utf16(), size_t(p.size()));
        trozos.emplace_back(desde, letras.size() - desde);
    };
    static constexpr std::u16string_view kSimbolos = u"abcdefghijklmnopqrstuvwxyz0123456789";
    const QStringView aa(a.a);
    const qsizetype largo = aa.size();
    agregar({aa});
    for (qsizetype n = std::max<qsizetype>(3, largo - 2); n < largo; ++n)
        agregar({aa.left(n)});
    const QStringView hueco(u" ");
    for (const QString& v : m.cortas) {
        agregar({v});
        for (char16_t ch : kSimbolos) { // una más al final
            agregar({v, hueco});
            letras.back() = ch;
        }
    }
    if (!a.estricta && largo >= 4) {
        for (qsizetype p = 0; p < largo; ++p) // una cambiada
            for (char16_t ch : kSimbolos)
                if (ch != aa.at(p).unicode()) {
                    agregar({aa});
                    letras[letras.size() - size_t(largo - p)] = ch;
                }
        if (largo >= 5)
            for (qsizetype p = 0; p < largo; ++p) // una de menos
                agregar({aa.left(p), aa.mid(p + 1)});
        for (qsizetype p = 0; p <= largo; ++p) // una de más
            for (char16_t ch : kSimbolos) {
                agregar({aa.left(p), hueco, aa.mid(p)});
                letras[letras.size() - size_t(largo - p) - 1] = ch;
            }
    }
    std::vector<QStringView> variantes;
    variantes.reserve(trozos.size());
    for (const auto& [desde, cuantas] : trozos)
        variantes.emplace_back(letras.data() + desde, qsizetype(cuantas));
    std::vector<quint32> sueltas;
    d.idPalabra.paraCadaHallado(variantes, [&](int id) { sueltas.push_back(quint32(id)); });
    std::sort(sueltas.begin(), sueltas.end());
    sueltas.erase(std::unique(sueltas.begin(), sueltas.end()), sueltas.end());
    r.dePalabras.assign(deA->begin(), deA->end());
    unirOrdenadas(r.dePalabras, sueltas);
    unirOrdenadas(r.dePalabras, trios.otras);
    r.hay = true;
    return r;
}

// Una consulta de palabras sobre un índice con vocabulario: lo decidido por palabra de la
// consulta, los artículos que dejan las listas al revés y la prueba final de cada uno de ellos.
// Los tramos del catálogo que se deciden a la vez comparten todo esto; lo recordado por palabra
// se escribe celda por celda (ver TablaRecordada) y lo demás solo se lee mientras se recorre.
struct BusquedaArticulosService::RecorridoTexto {
    struct Acierto {
        quint8 tramo;
        quint32 palabra; // su lugar en la lista al revés del tramo
    };
    struct Parte {
        std::vector<Acierto> aciertos;
        size_t volumen = 0;
    };

    IndiceBusquedaArticulos::Datos& d;
    const IndiceBusquedaArticulos::Datos::Compacto& c;
    EquipoBusqueda& equipo;
    const QString& q;
    const QStringList& tokens;
    const QList<QStringList>& grupos;
    const QList<TokenPreparado>& preparados;
    const bool incluirDescripcion;
    const qsizetype limite;
    const qsizetype n;
    const IndiceBusquedaArticulos::Datos::Articulos textos;
    std::vector<MemoToken> memos;
    // Sin megapíxeles, marcas estrictas ni variantes con otros signos, las pruebas de una
    // palabra de la consulta se reducen a lo memorizado por palabra del catálogo: se leen
    // del arreglo contiguo. Lo demás va por las pruebas completas del artículo.
    std::vector<char> directo;
    MemoFlexible flexible;
    // Los artículos cuya clave SAT es la consulta; casi nunca hay: sin ellos queda vacío, sin
    // pedir ni llenar un arreglo del tamaño del catálogo en cada consulta.
    std::vector<char> conClave;
    // Una consulta de solo letras y dígitos está en un campo si está en uno de sus tramos: lo
    // primero de la prueba final se decide por palabra del catálogo, sin leer el artículo.
    const bool qEnTramos;
    const quint64 mq;
    TablaRecordada tramoConQ;
    size_t palabrasInversas = 0;
    size_t idsPorArticulo = 1;
    // Las palabras ya decididas por sus listas, y cuántas listas tiene cada artículo (el
    // escalón): solo los que llegan a `pasos` pueden coincidir.
    std::vector<char> porListas;
    // El escalón es de la reserva del índice: pedir en cada consulta un arreglo nuevo del tamaño
    // del catálogo era pedirle al sistema páginas nuevas y esperar a que las limpie.
    std::vector<quint8> escalon;
    quint8 pasos = 0;
    size_t quedan = 0;
    // De los que llegaron al último escalón, los que aún no se saben hallados (kFinalSabido).
    size_t porDecidir = 0;
    std::optional<ConsultaPorTramos> porTramos;
    // Una consulta de una sola palabra directa, sin signos (la palabra es la consulta entera):
    // un artículo de la lista al revés de un tramo de nombre, clave o clave del proveedor (o
    // descripción, si cuenta) cuya palabra contiene la consulta ya coincide, sin leerlo: tiene la
    // palabra y la consulta entera en ese campo. Su escalón queda en kFinalSabido.
    static constexpr quint8 kFinalSabido = 255;
    bool finalPorListas = false;
    bool hayFinalSabido = false;

    RecorridoTexto(IndiceBusquedaArticulos::Datos& datos, EquipoBusqueda& e, const QString& consulta,
                   const QStringList& palabras, const QList<QStringList>& variantes,
                   const QList<TokenPreparado>& listas, bool conDescripcion, qsizetype hasta)
        : d(datos)
        , c(datos.compacto(conDescripcion))
        , equipo(e)
        , q(consulta)
        , tokens(palabras)
        , grupos(variantes)
        , preparados(listas)
        , incluirDescripcion(conDescripcion)
        , limite(hasta)
        , n(datos.campos.size())
        , textos(datos.textos(conDescripcion))
        , memos(prepararMemos(listas, datos))
        , flexible(variantes, datos.mascaras, datos.reservaTablas)
        , qEnTramos(soloLetrasYDigitos(consulta))
        , mq(mascaraLetras(consulta))
        , tramoConQ(qEnTramos ? size_t(datos.palabras.size()) : 0, 1, datos.reservaTablas) {
        flexible.iniciales = &datos.iniciales;
        for (size_t k = 0; k < memos.size(); ++k)
            directo.push_back(PruebasContiguas::directa(preparados.at(qsizetype(k)), memos[k]));
        if (const auto it = c.porClaveSat.constFind(q); it != c.porClaveSat.constEnd())
            for (qsizetype i : *it) {
                if (conClave.empty()) conClave.assign(size_t(n), 0);
                conClave[size_t(i)] = 1;
            }
        for (const auto& inv : c.inversos)
            palabrasInversas += inv.palabras.size();
        idsPorArticulo = n > 0 ? c.numeros / size_t(n) + 1 : 1;
        porListas.assign(memos.size(), 0);
        finalPorListas = limite < 0 && qEnTramos && preparados.size() == 1 && directo.front() &&
                         preparados.front().a == q;
    }
    ~RecorridoTexto() {
        if (!escalon.empty()) d.reservaTablas->devolverPorArticulo(std::move(escalon));
    }
    RecorridoTexto(const RecorridoTexto&) = delete;
    RecorridoTexto& operator=(const RecorridoTexto&) = delete;

    static std::vector<MemoToken> prepararMemos(const QList<TokenPreparado>& preparados,
                                                IndiceBusquedaArticulos::Datos& d) {
        std::vector<MemoToken> memos;
        for (const TokenPreparado& a : preparados) {
            memos.push_back(prepararMemo_(a, &d.palabras, &d));
            memos.back().mascaras = &d.mascaras;
            memos.back().iniciales = &d.iniciales;
        }
        return memos;
    }

    // Probar una palabra en un artículo lee cada número suyo y salta con él a una tabla del
    // tamaño del vocabulario; decidirla en el catálogo lee seguidas las letras de cada palabra
    // de las listas al revés. Medido en un catálogo de 200 000, lo primero cuesta unas ocho
    // veces más por número que lo segundo por palabra, salvo con una palabra de una o dos
    // letras o dígitos: buena parte del vocabulario tiene sus letras (dos dígitos están en casi
    // cada clave) y hay que decidirla en todas esas; «micro sd 64» tardaba el triple. Con un
    // límite (si algo coincide) el recorrido de artículos para en cuanto lo llena: no se pondera.
    size_t costoPorArticulo(size_t k) const {
        constexpr size_t kCostoPorNumeroDeArticulo = 8;
        return limite < 0 && preparados.at(qsizetype(k)).a.size() >= 3
                   ? idsPorArticulo * kCostoPorNumeroDeArticulo
                   : idsPorArticulo;
    }

    // Las palabras de la lista `tramo` en los lugares que da `recorrer` que pasan la prueba de
    // la palabra k. Cada clase de prueba (de palabra o de clave, por tramo o por palabra)
    // recuerda en su propia tabla; las piezas de una misma clase la comparten.
    template <class R>
    Parte decidirLugares(size_t k, quint8 tramo, const std::vector<quint64>& mascarasCortas,
                         const R& recorrer) {
        const TokenPreparado& a = preparados.at(qsizetype(k));
        MemoToken& m = memos[k];
        const quint64 ma = m.mascaraA;
        const auto subconjunto = [](quint64 x, quint64 y) { return (x & ~y) == 0; };
        Parte parte;
        const size_t campo = tramo / 2;
        const bool dePalabras = tramo % 2 == 1;
        const bool esCodigo = campo == 1 || campo == 2;
        const auto& inv = c.inversos[tramo];
        TablaRecordada& tabla =
            esCodigo ? (dePalabras ? m.codigo : m.tramoCodigo) : (dePalabras ? m.palabra : m.tramoPalabra);
        const auto decide = esCodigo ? (dePalabras ? decideCodigo_ : decideTramoCodigo_)
                                     : (dePalabras ? decidePalabra_ : decideTramoPalabra_);
        // Lo que cada prueba exige de las letras de la palabra del catálogo (mx).
        const auto puede = [&](quint64 mx) {
            if (!dePalabras) {
                if (subconjunto(ma, mx)) return true;
                return !esCodigo && std::any_of(m.mascarasLargas.begin(), m.mascarasLargas.end(),
                                                [&](quint64 mv) { return subconjunto(mv, mx); });
            }
            if (subconjunto(ma, mx) || subconjunto(mx, ma)) return true;
            if (esCodigo) return false;
            return !masDeBits(ma & ~mx, 1) || std::any_of(mascarasCortas.begin(), mascarasCortas.end(),
                                                          [&](quint64 mv) { return subconjunto(mv, mx); });
        };
        recorrer([&](size_t w) {
            if (!puede(inv.mascaras[w])) return;
            const int id = inv.palabras[w];
            if (!memorizado(tabla, id, [&] { return decide(a, m, id); })) return;
            parte.aciertos.push_back({tramo, quint32(w)});
            parte.volumen += inv.desde[w + 1] - inv.desde[w];
        });
        return parte;
    }

    // Las palabras de las listas al revés que pasan la prueba de la palabra k (en el orden de
    // los tramos y de sus palabras), y cuántos artículos suman sus listas.
    size_t decidirVocabulario(size_t k, const CandidatasVocabulario& cand, std::vector<Acierto>& aciertos) {
        std::vector<quint64> mascarasCortas;
        for (const QString& v : std::as_const(memos[k].cortas))
            mascarasCortas.push_back(mascaraLetras(v));
        size_t volumen = 0;
        const auto juntar = [&](const Parte& parte) {
            aciertos.insert(aciertos.end(), parte.aciertos.begin(), parte.aciertos.end());
            volumen += parte.volumen;
        };
        if (cand.hay) {
            for (quint8 tramo = 0; tramo < quint8(c.inversos.size()); ++tramo) {
                const auto& inv = c.inversos[tramo];
                const std::vector<quint32>& ids = tramo % 2 == 1 ? cand.dePalabras : cand.deTramos;
                juntar(decidirLugares(k, tramo, mascarasCortas, [&](const auto& probar) {
                    for (quint32 id : ids)
                        if (const qint64 w = inv.lugar(id); w >= 0) probar(size_t(w));
                }));
            }
            return volumen;
        }
        const auto decidirPieza = [&](quint8 tramo, size_t desde, size_t hasta) {
            return decidirLugares(k, tramo, mascarasCortas, [&](const auto& probar) {
                for (size_t w = desde; w < hasta; ++w)
                    probar(w);
            });
        };
        for (const Parte& parte : porPiezasDeListas(equipo, c.inversos, decidirPieza))
            juntar(parte);
        return volumen;
    }

    // Un escalón más para los artículos de las listas de `aciertos` que tenían todos los anteriores.
    // Con `conFinalSabido` (el primer escalón de la única palabra), los de un tramo que contiene
    // la consulta quedan de una vez en kFinalSabido (ya coinciden), sin volver a sus listas.
    void subir(const std::vector<Acierto>& aciertos, bool conFinalSabido = false) {
        if (escalon.empty()) {
            escalon = d.reservaTablas->tomarPorArticulo();
            escalon.assign(size_t(n), 0);
        }
        Q_ASSERT(!conFinalSabido || pasos == 0);
        const size_t campos = incluirDescripcion ? 4 : 3;
        const quint8 de = pasos;
        size_t suben = 0, sabidos = 0;
        for (const Acierto& x : aciertos) {
            const auto& inv = c.inversos[x.tramo];
            const int id = inv.palabras[x.palabra];
            const bool sabido = conFinalSabido && x.tramo % 2 == 0 && size_t(x.tramo / 2) < campos &&
                                memorizado(tramoConQ, id, [&] { return tramoContieneQ(id); });
            if (sabido) hayFinalSabido = true;
            const size_t desde = inv.desde[x.palabra], hasta = inv.desde[x.palabra + 1];
            if (sabido)
                inv.articulos.enTabla(desde, hasta, escalon.data(), [&suben, &sabidos, de](quint8& e) {
                    if (e == de) ++suben;
                    if (e == de || e == de + 1) {
                        e = kFinalSabido;
                        ++sabidos;
                    }
                });
            else
                inv.articulos.enTabla(desde, hasta, escalon.data(), [&suben, de](quint8& e) {
                    if (e == de) {
                        ++suben;
                        e = quint8(de + 1);
                    }
                });
        }
        ++pasos;
        quedan = suben;
        porDecidir = suben - sabidos;
    }

    // Los artículos con las palabras directas salen de las listas al revés: de una palabra
    // de la consulta se deciden las palabras del catálogo (las que por sus letras no pueden
    // coincidir ni se prueban) y se visitan los artículos de las que coinciden. La primera
    // (la más larga, casi siempre la que menos coincide) marca a los suyos; cada una de las
    // siguientes sube un escalón a los que ya tenían las anteriores, si eso cuesta menos que
    // probarla en los artículos que quedan; si no, se prueba en ellos.
    void marcarDirectas() {
        std::vector<size_t> directas;
        for (size_t k = 0; k < memos.size(); ++k)
            if (directo[k]) directas.push_back(k);
        std::stable_sort(directas.begin(), directas.end(), [&](size_t x, size_t y) {
            return preparados.at(qsizetype(x)).a.size() > preparados.at(qsizetype(y)).a.size();
        });
        for (size_t k : directas) {
            // Probar una palabra en un artículo lee sus palabras; decidirla en el catálogo lee
            // cada palabra que puede pasar (o todas, sin tríos) una vez por lista, y marcar, cada
            // artículo de sus listas.
            if (pasos > 0 && pasos == 254) continue;
            const CandidatasVocabulario cand =
                candidatasVocabulario_(d, preparados.at(qsizetype(k)), memos[k]);
            const size_t costoVocabulario =
                cand.hay ? cand.size() * (c.inversos.size() / 2) : palabrasInversas;
            if (pasos > 0 && quedan * costoPorArticulo(k) < costoVocabulario) continue;
            std::vector<Acierto> aciertos;
            const size_t volumen = decidirVocabulario(k, cand, aciertos);
            if (pasos > 0 && volumen > quedan * costoPorArticulo(k)) continue;
            subir(aciertos, finalPorListas && pasos == 0);
            porListas[k] = 1;
        }
    }

    // Un artículo que tiene, para cada palabra de la consulta, una de sus variantes (ella misma
    // u otra de su grupo) tal cual entre las palabras de su nombre, su clave o su clave del
    // proveedor ya coincide, sin leerlo: cada prueba de palabra halla la suya (las pruebas aceptan
    // sus variantes en el nombre y en lo de «unido», que tiene las claves) y en la comparación
    // flexible cada grupo ocupa la suya. Para que esas sean palabras distintas, ninguna variante
    // puede estar en dos grupos; así las variantes de cada palabra son las de su grupo. Si dos
    // grupos comparten alguna, cada palabra cuenta solo tal cual; con dos palabras iguales en la
    // consulta se decide como siempre.
    // Las palabras de la comparación flexible son las de esos tres campos seguidos; solo al
    // juntarlos un número al final de uno y un sufijo de megapíxeles al principio del siguiente
    // se vuelven una palabra, que empieza con el número (y lo sigue ocupando): por eso no cuenta
    // una variante que sea un sufijo.
    // Los artículos se marcan recorriendo las listas de las variantes de cada palabra, de la que
    // menos artículos suma a la que más: cada una sube un escalón provisional a los que tenían
    // las anteriores; la última los deja en kFinalSabido y los que se quedaron a medias vuelven
    // a `pasos`.
    void marcarFinalPorPalabras() {
        const size_t m = size_t(tokens.size());
        if (limite >= 0 || pasos == 0 || porDecidir == 0 || m == 0 || size_t(grupos.size()) != m ||
            size_t(preparados.size()) != m || size_t(pasos) + m >= kFinalSabido)
            return;
        constexpr std::array<quint8, 3> kListas{1, 3, 5}; // las palabras del nombre y de las claves
        struct Lista {
            quint8 cual;
            quint32 w;
        };
        struct Paso {
            std::vector<Lista> listas;
            size_t volumen = 0;
        };
        for (size_t k = 0; k < m; ++k) {
            const QString& t = tokens.at(qsizetype(k));
            if (t.isEmpty() || preparados.at(qsizetype(k)).a != t || tokens.indexOf(t) != qsizetype(k)) return;
        }
        std::vector<Paso> pasosFinal;
        size_t volumen = 0;
        // Con `conVariantes`, cada palabra cuenta con las de su grupo; si no, solo consigo misma
        // (que debe estar en su grupo). Falso si así no se puede decidir nada.
        const auto armar = [&](bool conVariantes) {
            pasosFinal.assign(m, Paso());
            volumen = 0;
            QSet<QString> vistas;
            for (size_t k = 0; k < m; ++k) {
                const QString& t = tokens.at(qsizetype(k));
                const QStringList& grupo = grupos.at(qsizetype(k));
                if (!conVariantes && !grupo.contains(t)) return false;
                QSet<QString> propias;
                for (const QString& v : conVariantes ? grupo : QStringList{t}) {
                    // También es variante de otra palabra, u otra palabra de la consulta.
                    if (vistas.contains(v) || (v != t && tokens.contains(v))) return false;
                    propias.insert(v);
                    if (v.isEmpty() || esSufijoMegapixel_(v)) continue;
                    const auto it = d.idPalabra.constFind(v);
                    if (it == d.idPalabra.constEnd()) continue;
                    for (const quint8 cual : kListas) {
                        const auto& inv = c.inversos[cual];
                        const qint64 w = inv.lugar(quint32(*it));
                        if (w < 0) continue;
                        pasosFinal[k].listas.push_back({cual, quint32(w)});
                        pasosFinal[k].volumen += inv.desde[size_t(w) + 1] - inv.desde[size_t(w)];
                    }
                }
                vistas.unite(propias);
                if (pasosFinal[k].volumen == 0) return false;
                volumen += pasosFinal[k].volumen;
            }
            return true;
        };
        if (!armar(true) && (m == 1 || !armar(false))) return;
        std::stable_sort(pasosFinal.begin(), pasosFinal.end(),
                         [](const Paso& x, const Paso& y) { return x.volumen < y.volumen; });
        // Recorrer las listas cuesta por artículo de ellas; decidir cada uno de los que quedan,
        // leer sus palabras.
        // Los que ya se saben hallados no cambian: solo cuentan los demás.
        if (volumen + (m > 1 ? pasosFinal.front().volumen : 0) > porDecidir * costoPorArticulo(0)) return;
        const auto visitar = [&](const Paso& p, auto&& cambiar) {
            for (const Lista& l : p.listas) {
                const auto& inv = c.inversos[l.cual];
                inv.articulos.enTabla(inv.desde[l.w], inv.desde[l.w + 1], escalon.data(), cambiar);
            }
        };
        const quint8 tope = quint8(pasos + m);
        // Cuántos subió la primera y cuántos llegaron: todos los que llegan subieron con ella.
        size_t subieron = 0, llegaron = 0;
        for (size_t k = 0; k + 1 < m; ++k) {
            const quint8 de = quint8(pasos + k);
            visitar(pasosFinal[k], [de, &subieron, primera = k == 0](quint8& e) {
                if (e != de) return;
                e = quint8(de + 1);
                if (primera) ++subieron;
            });
        }
        visitar(pasosFinal.back(), [&llegaron, tope](quint8& e) {
            if (e != tope - 1) return;
            e = kFinalSabido;
            ++llegaron;
        });
        if (llegaron > 0) hayFinalSabido = true;
        // Los que subieron sin llegar están todos en las listas de la primera; si llegaron
        // todos, no queda ninguno que bajar.
        if (m > 1 && llegaron < subieron)
            visitar(pasosFinal.front(), [de = pasos, tope](quint8& e) {
                if (e > de && e < tope) e = de;
            });
    }

    bool tramoContieneQ(int id) const {
        const QString& r = d.palabras.at(id);
        return (mq & ~d.mascaras[size_t(id)]) == 0 && r.size() >= q.size() && r.contains(q);
    }

    // Una palabra que no es directa (una marca estricta, un número de megapíxeles) se prueba
    // artículo por artículo con sus textos, pero esa prueba solo acepta un artículo que tenga
    // un tramo o una palabra que por sí solo ya cuente: un tramo que la contenga (o una de sus
    // variantes largas) o una forma de megapíxeles, una palabra igual, cercana o corta como una
    // variante, o con su número y un sufijo de megapíxeles. Los tramos y palabras de «unido»
    // son los del nombre y los suyos, así que las diez listas al revés los cubren todos. Esas
    // se deciden una vez en el vocabulario y sus listas descartan a los demás antes de la
    // prueba, que sigue decidiendo igual en los que quedan.
    void marcarNoDirectas() {
        for (size_t k = 0; k < memos.size(); ++k) {
            const TokenPreparado& a = preparados.at(qsizetype(k));
            const MemoToken& m = memos[k];
            if (directo[k] || a.a.isEmpty() || !m.usable || !m.largasOtras.isEmpty() ||
                (a.megapixel && !m.megapixelPorPalabra))
                continue;
            if (pasos == 254) continue;
            // Las palabras que cuentan son de las que pueden pasar las pruebas de palabra y de
            // clave (las candidatas del vocabulario) o, con megapíxeles, de las que tienen una
            // de sus formas o son un sufijo: no se recorren todas las de las listas.
            CandidatasVocabulario cand = candidatasVocabulario_(d, a, m);
            if (cand.hay && a.megapixel) cand.hay = agregarMegapixel(cand, a);
            const size_t costoVocabulario = cand.hay ? cand.size() * (c.inversos.size() / 2) : palabrasInversas;
            if (pasos > 0 && quedan * costoPorArticulo(k) < costoVocabulario) continue;
            subir(aceptadasSinSerDirecta(k, cand.hay ? &cand : nullptr));
        }
    }

    // Agrega a `cand` las palabras en que una palabra de megapíxeles puede contar sin pasar las
    // pruebas de palabra: un tramo con una de sus formas (su número y un sufijo), una palabra
    // que empieza con una de ellas o que es un sufijo (también uno mal escrito o que empieza con
    // «megapix»). Las que tienen una forma o «megapix» están en la lista de uno de sus tríos;
    // los sufijos se buscan uno por uno. Falso si eso no se puede saber así.
    bool agregarMegapixel(CandidatasVocabulario& cand, const TokenPreparado& a) {
        const auto& trios = d.trios();
        std::vector<quint32> conForma;
        for (const QString& f : a.formasMegapixel) {
            const auto deF = trios.menor(f);
            if (!deF) return false;
            unirOrdenadas(conForma, *deF);
        }
        unirOrdenadas(cand.deTramos, conForma);
        const auto megapix = trios.menor(u"megapix");
        if (!megapix) return false;
        unirOrdenadas(conForma, *megapix);
        std::vector<quint32> sufijos;
        for (const QStringList* l : {&sufijosMegapixel(), &erroresMegapixel()})
            for (const QString& x : *l)
                if (const auto it = d.idPalabra.constFind(x); it != d.idPalabra.constEnd())
                    sufijos.push_back(quint32(*it));
        std::sort(sufijos.begin(), sufijos.end());
        sufijos.erase(std::unique(sufijos.begin(), sufijos.end()), sufijos.end());
        unirOrdenadas(conForma, sufijos);
        unirOrdenadas(cand.dePalabras, conForma);
        return true;
    }

    // Las palabras de las listas al revés con que la palabra k (no directa) puede contar. Con
    // `cand`, solo se miran las candidatas (en orden de número, como están en las listas).
    std::vector<Acierto> aceptadasSinSerDirecta(size_t k, const CandidatasVocabulario* cand = nullptr) {
        const TokenPreparado& a = preparados.at(qsizetype(k));
        const MemoToken& m = memos[k];
        std::vector<quint64> mascarasCortas;
        for (const QString& v : std::as_const(m.cortas))
            mascarasCortas.push_back(mascaraLetras(v));
        const bool mp = a.megapixel.has_value();
        const quint64 mascaraMp = mascaraLetras(u"mp"), mascaraMega = mascaraLetras(u"mega");
        // Sin leer nada de lo recordado por artículo ni escribir en lo compartido: las piezas de
        // las listas, cada una en un hilo.
        const auto cuenta = [&](bool deTramo, int id, quint64 mx) {
            const auto rasgos = [&] {
                // Cada forma y cada sufijo de megapíxeles tiene las letras de «mp» o las de «mega».
                return mp && ((mascaraMp & ~mx) == 0 || (mascaraMega & ~mx) == 0)
                           ? rasgosMegapixel(d.palabras.at(id), *a.megapixel, a.formasMegapixel)
                           : static_cast<signed char>(0);
            };
            if (deTramo)
                return (m.puedeCoincidirPalabra(mx, false, mascarasCortas) &&
                        decideTramoPalabra_(a, m, id)) ||
                       (rasgos() & tramoConForma) != 0;
            return (m.puedeCoincidirPalabra(mx, true, mascarasCortas) &&
                    (decidePalabra_(a, m, id) || decideCodigo_(a, m, id))) ||
                   (rasgos() & palabraConSufijo) != 0;
        };
        if (cand) {
            std::vector<Acierto> todas;
            for (quint8 tramo = 0; tramo < quint8(c.inversos.size()); ++tramo) {
                const auto& inv = c.inversos[tramo];
                const bool deTramo = tramo % 2 == 0;
                for (quint32 id : deTramo ? cand->deTramos : cand->dePalabras)
                    if (const qint64 w = inv.lugar(id); w >= 0 && cuenta(deTramo, int(id), inv.mascaras[size_t(w)]))
                        todas.push_back({tramo, quint32(w)});
            }
            return todas;
        }
        const auto aceptadas =
            porPiezasDeListas(equipo, c.inversos, [&](quint8 tramo, size_t desde, size_t hasta) {
                std::vector<Acierto> r;
                const auto& inv = c.inversos[tramo];
                for (size_t w = desde; w < hasta; ++w)
                    if (cuenta(tramo % 2 == 0, inv.palabras[w], inv.mascaras[w]))
                        r.push_back({tramo, quint32(w)});
                return r;
            });
        std::vector<Acierto> todas;
        for (const std::vector<Acierto>& parte : aceptadas)
            todas.insert(todas.end(), parte.begin(), parte.end());
        return todas;
    }

    // Si el artículo i (ya puesto en `pc`) tiene todas las palabras de la consulta.
    bool todasLasPalabras(PruebasContiguas& pc, qsizetype i) {
        for (size_t k = 0; k < memos.size(); ++k) {
            const TokenPreparado& a = preparados.at(qsizetype(k));
            if (a.a.isEmpty()) continue;
            MemoToken& m = memos[k];
            bool hallada = true;
            if (!directo[k])
                hallada = tokenHallado_(textos[size_t(i)], a, &m);
            else if (!porListas[k])
                hallada = pc.palabra(0, a, m) || pc.codigo(1, a, m) || pc.codigo(2, a, m) ||
                          pc.palabra(3, a, m) || pc.palabra(4, a, m);
            if (!hallada) return false;
        }
        return true;
    }

    // Si el artículo i coincide, ya sabido que tiene todas las palabras: la consulta entera en
    // un campo, o la comparación flexible (lo mismo que coincideTextoFinal_, leído del índice sin
    // armar el artículo).
    // Con `alFlexible`, cuenta ahí si llegó a la comparación flexible.
    bool coincideFinal(PruebasContiguas& pc, qsizetype i, size_t* alFlexible = nullptr) {
        const size_t campos = incluirDescripcion ? 4 : 3;
        if (qEnTramos) {
            for (size_t t = 0; t < campos; ++t)
                if (pc.algunTramo(int(t), tramoConQ, [&](int id) { return tramoContieneQ(id); })) return true;
        } else {
            for (size_t t = 0; t < campos; ++t)
                if (porTramos->contiene(textos.textoLigero(size_t(i), t), q, mq)) return true;
        }
        // Ningún campo contiene q: queda la comparación flexible, que solo lee el texto y las
        // palabras de ella.
        if (alFlexible) ++*alFlexible;
        const std::span<const int> ids = textos.idsBase(size_t(i));
        return coincideBusquedaFlexible_(textos.texto(size_t(i), 5), VistaPalabras{&d.palabras, &ids}, tokens,
                                         grupos, &ids, &flexible);
    }

    // Si los hallados de cada tramo pueden quedar solo marcados en el escalón, para juntarlos
    // después todos de una vez (juntarHallados): hace falta que haya escalón y que no haya límite.
    bool puedeJuntarDespues() const { return pasos > 0 && limite < 0; }

    // Cada artículo de [desde, hasta) se decide solo, en orden; con un límite, hasta llenarlo.
    // Con `juntarDespues` (ver puedeJuntarDespues) los hallados solo quedan marcados.
    void recorrer(qsizetype desde, qsizetype hasta, QList<qsizetype>& hallados, bool juntarDespues = false) {
        Q_ASSERT(!juntarDespues || puedeJuntarDespues());
        PruebasContiguas pc{c};
        // Cuántos llegaron a la prueba final y cuántos de ellos a la comparación flexible.
        size_t alFinal = 0, alFlexible = 0;
        // Con artículos que ya coinciden por sus listas (solo sin límite), los que se deciden
        // aquí quedan en su escalón como ellos: al final se juntan todos, en orden, de una sola
        // lectura del escalón. El tramo es solo de este hilo: nadie más escribe en él.
        const bool marcarDecididos = hayFinalSabido || juntarDespues;
        const auto hallado = [&](qsizetype i) {
            if (marcarDecididos)
                escalon[size_t(i)] = kFinalSabido;
            else
                hallados.append(i);
        };
        // Falso si ya no hace falta ver más.
        const auto decidir = [&](qsizetype i) {
            if (limite >= 0 && hallados.size() >= limite) return false;
            if (!conClave.empty() && conClave[size_t(i)]) {
                hallado(i); // la clave SAT igual a la consulta basta
                return true;
            }
            if (pasos > 0 && escalon[size_t(i)] != pasos) return true;
            pc.en(i);
            if (!todasLasPalabras(pc, i)) return true;
            ++alFinal;
            if (coincideFinal(pc, i, &alFlexible)) hallado(i);
            return true;
        };
        if (pasos == 0) {
            for (qsizetype i = desde; i < hasta; ++i)
                if (!decidir(i)) return;
            return;
        }
        // Los que dejaron las listas (y los de la clave SAT), en orden, decididos adelantando
        // a la memoria los que siguen.
        std::vector<qsizetype> quedanTramo;
        if (conClave.empty()) {
            paraCadaIgual(desde, hasta, pasos, [&](qsizetype i) { quedanTramo.push_back(i); });
        } else {
            for (qsizetype i = desde; i < hasta; ++i)
                if (escalon[size_t(i)] == pasos ||
                    (conClave[size_t(i)] && escalon[size_t(i)] != kFinalSabido))
                    quedanTramo.push_back(i);
        }
        // La comparación flexible lee de cada palabra del artículo su celda recordada y sus
        // letras, al azar en tablas del tamaño del vocabulario: mientras a ella llegue uno de
        // cada cuatro de los que llegan a la prueba final (o aún ninguno llegó a esta), se piden
        // a la memoria unos lugares antes, ya llegados los números del artículo.
        const auto cerca = [&](qsizetype i) {
            if (alFlexible * 4 < alFinal) return;
            for (int id : textos.idsBase(size_t(i)))
                flexible.adelantar(size_t(id));
        };
        recorrerAdelantando(
            quedanTramo, [&](qsizetype i, bool lejos) { adelantarHallado(pc, textos, nullptr, i, lejos); },
            cerca, decidir);
        if (marcarDecididos && !juntarDespues) juntarHallados(desde, hasta, hallados);
    }

    // Agrega a `hallados` los de [desde, hasta) marcados como hallados en el escalón, en orden,
    // escritos en su lugar: son decenas de miles y agregarlos de a uno pedía memoria varias veces.
    void juntarHallados(qsizetype desde, qsizetype hasta, QList<qsizetype>& hallados) const {
        qsizetype cuantos = 0;
        bloquesIguales(desde, hasta, kFinalSabido,
                       [&](qsizetype, quint64 iguales) { cuantos += std::popcount(iguales); });
        const qsizetype antes = hallados.size();
        hallados.resize(antes + cuantos);
        qsizetype* destino = hallados.data() + antes;
        paraCadaIgual(desde, hasta, kFinalSabido, [&](qsizetype j) { *destino++ = j; });
        Q_ASSERT(destino == hallados.data() + hallados.size());
    }

    // Los escalones de [desde, hasta) de 64 en 64: f(i, bits) con el bit k encendido si el
    // escalón de i + k es `valor` (el último bloque, con ceros desde `hasta`).
    template <class F> void bloquesIguales(qsizetype desde, qsizetype hasta, quint8 valor, F f) const {
        const quint8* e = escalon.data();
        qsizetype i = desde;
        for (; i + 64 <= hasta; i += 64)
            f(i, igualesEn64(e + i, valor));
        if (i < hasta) f(i, igualesUnoPorUno(e + i, hasta - i, valor));
    }
    // De los `cuantos` bytes (hasta 64) desde p, un bit por cada uno igual a `valor`.
    static quint64 igualesUnoPorUno(const quint8* p, qsizetype cuantos, quint8 valor) {
        quint64 bits = 0;
        for (qsizetype k = 0; k < cuantos; ++k)
            bits |= quint64(p[k] == valor) << k;
        return bits;
    }
    // De los 64 bytes desde p, un bit por cada uno igual a `valor`.
    static quint64 igualesEn64(const quint8* p, quint8 valor) {
#if defined(__SSE2__)
        const __m128i v = _mm_set1_epi8(char(valor));
        quint64 bits = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            bits |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(x, v)))) << (16 * k);
        }
        return bits;
#else
        return igualesUnoPorUno(p, 64, valor);
#endif
    }
    // Cada artículo de [desde, hasta), en orden, cuyo escalón es `valor`: casi nunca son más
    // que unos pocos de cada 64, y solo esos se visitan.
    template <class F> void paraCadaIgual(qsizetype desde, qsizetype hasta, quint8 valor, F f) const {
        bloquesIguales(desde, hasta, valor, [&](qsizetype i, quint64 iguales) {
            for (; iguales; iguales &= iguales - 1)
                f(i + qsizetype(std::countr_zero(iguales)));
        });
    }
};

// Lo mismo que coincideCodigoPreparado_ artículo por artículo; con vocabulario, leído de las
// tablas de códigos.
QList<qsizetype> BusquedaArticulosService::indicesPorCodigo_(IndiceBusquedaArticulos::Datos& d,
                                                             const QString& q, qsizetype limite) {
    QList<qsizetype> salida;
    const qsizetype n = d.campos.size();
    const auto lleno = [&] { return limite >= 0 && salida.size() >= limite; };
    const QString codigo = compactarCodigoModeloArticulo(q);
    QString qSinBlancos;
    for (QChar c : q)
        if (!c.isSpace()) qSinBlancos.append(c);
    const bool modelo = esCodigoModeloArticulo(q);
    if (!d.conVocabulario || qSinBlancos.isEmpty()) {
        const auto& codigos = d.codigosPreparados();
        for (qsizetype i = 0; i < n && !lleno(); ++i)
            if (coincideCodigoPreparado_(codigos[size_t(i)], codigo, q, qSinBlancos, modelo))
                salida.append(i);
        return salida;
    }
    const IndiceBusquedaArticulos::Datos::TodosPorCodigo& tablas = d.todosPorCodigo();
    // Lo hallado son unos pocos artículos: se juntan, se ordenan y se quitan los repetidos,
    // sin marcar en un arreglo del tamaño del catálogo ni volver a recorrerlo.
    std::vector<qsizetype> hallados;
    const auto marcar = [&](const IndiceBusquedaArticulos::Datos::ListasPorClave& h, const QString& k) {
        h.paraCada(k, [&](qsizetype i) { hallados.push_back(i); });
    };
    if (q.size() == 8 && soloDigitos(q)) marcar(tablas.sat, q);
    marcar(tablas.exacto, q);
    marcar(tablas.exacto, qSinBlancos);
    if (!codigo.isEmpty()) {
        marcar(tablas.compacto, codigo);
        if (modelo) {
            const quint64 mc = mascaraLetras(codigo), pc = mascaraPares(codigo);
            const quint64* letras = tablas.mascarasNombre.data();
            const quint64* pares = tablas.paresNombre.data();
            for (qsizetype i = 0; i < n; ++i)
                if ((mc & ~letras[i]) == 0 && (pc & ~pares[i]) == 0 &&
                    tablas.nombreCompactoContiene(size_t(i), codigo))
                    hallados.push_back(i);
        }
    }
    std::sort(hallados.begin(), hallados.end());
    hallados.erase(std::unique(hallados.begin(), hallados.end()), hallados.end());
    if (limite >= 0 && qsizetype(hallados.size()) > limite) hallados.resize(size_t(limite));
    return QList<qsizetype>(hallados.begin(), hallados.end());
}

QList<qsizetype> BusquedaArticulosService::indicesCoincidentes_(const IndiceBusquedaArticulos& indice,
                                                                const QString& consulta,
                                                                bool incluirDescripcion, qsizetype limite,
                                                                std::optional<QList<int>>* puntajes,
                                                                PrimeraPagina* primera) const {
    QList<qsizetype> salida;
    if (!indice.d_ || limite == 0) return salida;
    IndiceBusquedaArticulos::Datos& d = *indice.d_;
    const std::lock_guard bloqueo(d.uso);
    const qsizetype n = d.campos.size();
    const QString q = normalizarTexto(consulta);
    if (q.isEmpty()) {
        const qsizetype hasta = limite >= 0 ? std::min(n, limite) : n;
        salida.reserve(hasta);
        for (qsizetype i = 0; i < hasta; ++i)
            salida.append(i);
        return salida;
    }
    if (esBusquedaPorCodigoUnico(consulta)) return indicesPorCodigo_(d, q, limite);
    // En un catálogo grande, los ayudantes despiertan mientras se prepara la consulta.
    EquipoBusqueda equipo;
    if (d.conVocabulario && limite < 0 && n >= 2 * kMinimoArticulosPorTramoParalelo) equipo.pedir();
    const QStringList tokens = tokenizarTexto(q);
    const QList<QStringList> grupos = expandirTokens(tokens);
    const QList<TokenPreparado> preparados = prepararTokens_(tokens);
    const auto& textos = d.textos(incluirDescripcion);
    if (!d.conVocabulario) {
        // Sin vocabulario el índice guarda sus artículos ya preparados: se leen sin copiarlos.
        const std::vector<ArticuloPreparado>& propios = *textos.propios;
        for (qsizetype i = 0; i < n && (limite < 0 || salida.size() < limite); ++i)
            if (coincideTexto_(propios[size_t(i)], q, tokens, preparados, grupos, incluirDescripcion))
                salida.append(i);
        return salida;
    }
    d.compacto(incluirDescripcion);
    // Con los puntajes pedidos, cada tramo del catálogo puntúa lo que halla en su mismo hilo,
    // sin esperar a los demás tramos ni arrancar otros hilos para puntuar después. Lo que el
    // puntaje arma la primera vez se arma antes de todo lo recordado por palabra, que se
    // dimensiona con el vocabulario.
    ConsultaRelevancia relevancia;
    std::shared_ptr<MemoriaPuntajes> memoriaPuntajes;
    // Con la primera página pedida solo se puntúa lo que puede llegar a ella.
    const bool soloPrimera = primera && primera->rangos && primera->cuantos > 0 &&
                             qsizetype(primera->rangos->size()) == n;
    const bool conRelevancia = (puntajes || soloPrimera) && limite < 0 && !tokens.isEmpty();
    if (conRelevancia) {
        d.textos(false);
        d.compacto(false);
        d.existencias();
        relevancia = prepararConsultaRelevancia_(q, tokens, grupos);
        // Con solo la primera página, lo recordado del puntaje se pide ya soltado lo del
        // recorrido: toma de la reserva del índice las tablas que este devolvió. Pedidas a la
        // vez, las de una consulta de tres palabras pasaban de las que la reserva guarda y en
        // cada consulta se pedían y llenaban de nuevo, del tamaño del vocabulario.
        if (!soloPrimera) memoriaPuntajes = nuevaMemoriaPuntajes_(relevancia, d);
    }
    std::optional<RecorridoTexto> recorrido;
    recorrido.emplace(d, equipo, q, tokens, grupos, preparados, incluirDescripcion, limite);
    recorrido->marcarDirectas();
    recorrido->marcarNoDirectas();
    recorrido->marcarFinalPorPalabras();
    recorrido->porTramos.emplace(q, d);
    if (limite >= 0) {
        recorrido->recorrer(0, n, salida);
        return salida;
    }
    // Cada artículo se decide solo: el catálogo se recorre por tramos a la vez, todos sobre lo
    // mismo recordado por palabra (copiarlo por tramo costaba más que decidirlo). Si ningún
    // tramo puntúa lo suyo, los hallados quedan marcados y se juntan al final de una vez, sin
    // copiar después las listas de todos los tramos en una.
    const bool juntarAlFinal = !memoriaPuntajes && recorrido->puedeJuntarDespues();
    const auto partes =
        enTramosParalelos(equipo, n, kMinimoArticulosPorTramoParalelo, [&](qsizetype desde, qsizetype hasta) {
            std::pair<QList<qsizetype>, QList<int>> parte;
            recorrido->recorrer(desde, hasta, parte.first, juntarAlFinal);
            if (memoriaPuntajes)
                puntajesRelevanciaTramo_(indice, parte.first, relevancia, *memoriaPuntajes, parte.second);
            return parte;
        });
    if (juntarAlFinal) recorrido->juntarHallados(0, n, salida);
    recorrido.reset();
    const bool conPuntajes = conRelevancia && !soloPrimera;
    if (conPuntajes) puntajes->emplace();
    qsizetype total = 0;
    for (const auto& parte : partes)
        total += parte.first.size();
    salida.reserve(total);
    if (conPuntajes) (*puntajes)->reserve(total);
    for (const auto& [hallados, suyos] : partes) {
        salida.append(hallados);
        if (conPuntajes) (*puntajes)->append(suyos);
    }
    if (conRelevancia && soloPrimera && !salida.isEmpty()) {
        memoriaPuntajes = nuevaMemoriaPuntajes_(relevancia, d);
        primera->lugares =
            primerosPorTope_(indice, salida, relevancia, *memoriaPuntajes, *primera->rangos, primera->cuantos);
    }
    return salida;
}

} // namespace nuvra
