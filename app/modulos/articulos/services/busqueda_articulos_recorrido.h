#pragma once

// Cómo recorre el buscador un índice: el equipo de hilos que reparte una consulta, los
// recorridos que adelantan a la memoria lo que leerán, las pruebas de una palabra leídas del
// arreglo contiguo del índice, la consulta con signos decidida por tramos y lo que una
// consulta recuerda al puntuar. Solo lo incluyen los archivos del buscador.

#include "marco/repartir.h"
#include "modulos/articulos/services/busqueda_articulos_indice.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace nuvra {

namespace busqueda_interno {
// Unos miles de artículos por tramo: con menos, despertar a un hilo y preparar su memoria
// cuesta más de lo que ahorra. Al decidir si coinciden, casi todos se saltan por sus listas:
// cuentan los del catálogo.
constexpr qsizetype kMinimoPorTramoParalelo = 1500;
constexpr qsizetype kMinimoArticulosPorTramoParalelo = 3000;
// Las palabras de las listas al revés desde las que conviene decidir una palabra de la
// consulta en varios hilos, y cuántas decide cada pieza.
constexpr size_t kMinimoPalabrasParaDecidirAlaVez = 20000;
constexpr size_t kPalabrasPorPieza = 4096;
// Tramos por hilo: unos cuantos, para que uno caro (lo hallado se junta en una parte del
// catálogo) no deje a los demás esperando.
constexpr qsizetype kTramosPorHilo = 4;

// Cuántos hilos reparten una búsqueda, contando al que la corre: los núcleos que tiene el
// proceso menos uno, que queda para la ventana (en un equipo de dos núcleos, la búsqueda corre
// sola en el suyo).
qsizetype hilosDeBusqueda();

// Los ayudantes de una búsqueda: se piden la primera vez que una fase se reparte, o antes
// (pedir()) para que despierten mientras se prepara la consulta.
class EquipoBusqueda {
public:
    EquipoDeHilos& pedir();

private:
    std::optional<EquipoDeHilos> equipo_;
};

// Corre trabajo(desde, hasta) sobre tramos seguidos de [0, n), varios a la vez con el equipo
// (uno en este hilo), y da sus resultados en orden. Cada tramo lleva
// al menos `minimoPorTramo`. El trabajo solo lee lo compartido y escribe en lo suyo; no toma
// el candado del índice (lo tiene quien llama).
template <class F>
auto enTramosParalelos(EquipoBusqueda& equipo, qsizetype n, qsizetype minimoPorTramo, F trabajo) {
    using R = decltype(trabajo(qsizetype(0), qsizetype(0)));
    const qsizetype tramos = std::clamp<qsizetype>(n / std::max<qsizetype>(1, minimoPorTramo), 1,
                                                   kTramosPorHilo * hilosDeBusqueda());
    std::vector<R> resultados;
    resultados.resize(size_t(tramos));
    const auto tramo = [&](qsizetype t) {
        resultados[size_t(t)] = trabajo(n * t / tramos, n * (t + 1) / tramos);
    };
    if (tramos > 1)
        equipo.pedir().repartir(tramos, tramo);
    else
        tramo(0);
    return resultados;
}

// Corre visitar(lista, desde, hasta) sobre las palabras de las listas al revés, por piezas de
// cada lista repartidas en el equipo, y da sus resultados en el orden de las listas y de sus
// palabras. Con pocas palabras en todas, cada lista es una pieza y todas corren en este hilo.
template <class Inversos, class F>
auto porPiezasDeListas(EquipoBusqueda& equipo, const Inversos& inversos, F visitar) {
    using R = decltype(visitar(quint8(0), size_t(0), size_t(0)));
    size_t total = 0;
    for (const auto& inv : inversos)
        total += inv.palabras.size();
    const bool repartir = total >= kMinimoPalabrasParaDecidirAlaVez;
    struct Pieza {
        quint8 lista;
        size_t desde, hasta;
    };
    std::vector<Pieza> piezas;
    for (size_t l = 0; l < inversos.size(); ++l) {
        const size_t palabras = inversos[l].palabras.size();
        const size_t paso = repartir ? kPalabrasPorPieza : std::max<size_t>(1, palabras);
        for (size_t desde = 0; desde < palabras; desde += paso)
            piezas.push_back({quint8(l), desde, std::min(palabras, desde + paso)});
    }
    std::vector<R> resultados;
    resultados.resize(piezas.size());
    const auto pieza = [&](qsizetype p) {
        const Pieza& x = piezas[size_t(p)];
        resultados[size_t(p)] = visitar(x.lista, x.desde, x.hasta);
    };
    if (repartir) {
        equipo.pedir().repartir(qsizetype(piezas.size()), pieza);
    } else {
        for (qsizetype p = 0; p < qsizetype(piezas.size()); ++p)
            pieza(p);
    }
    return resultados;
}

// Tras las listas al revés quedan artículos sueltos, dispersos en memoria, y decidir o puntuar
// cada uno es sobre todo esperar a que lleguen sus textos: se piden unos lugares antes (sus
// cortes el doble de antes), para que varias esperas vayan a la vez y no una por artículo.
constexpr size_t kArticulosAdelantados = 8;

// Lo que leen de un artículo la prueba final y el puntaje: sus cortes y números del arreglo
// contiguo (`pc`), sus textos preparados, las palabras de la comparación flexible y, si se
// dan, sus existencias. `lejos`, solo lo que no depende de leer otra cosa antes; lo demás se
// pide con eso ya llegado.
template <class Pruebas, class Textos>
void adelantarHallado(const Pruebas& pc, const Textos& textos, const char* existencias, qsizetype i,
                      bool lejos) {
    if (lejos) {
        pc.adelantarCortes(i);
        textos.adelantar(size_t(i), true);
        if (existencias) __builtin_prefetch(existencias + i);
        return;
    }
    pc.adelantarNumeros(i);
    textos.adelantar(size_t(i), false);
}

// Recorre `lugares` en orden y, antes de dar cada uno a `visitar` (falso: ya no más), pide a
// la memoria lo de los que siguen con `adelantar(lugar, lejos)` y, ya llegado eso, lo que se
// lee a partir de ello con `cerca(lugar)`, unos lugares antes del que se visita.
template <class L, class A, class C, class V>
void recorrerAdelantando(const L& lugares, A adelantar, C cerca, V visitar) {
    constexpr size_t kCerca = kArticulosAdelantados / 2;
    const size_t total = size_t(lugares.size());
    for (size_t k = 0; k < total; ++k) {
        if (k + 2 * kArticulosAdelantados < total) adelantar(lugares[k + 2 * kArticulosAdelantados], true);
        if (k + kArticulosAdelantados < total) adelantar(lugares[k + kArticulosAdelantados], false);
        if (k + kCerca < total) cerca(lugares[k + kCerca]);
        if (!visitar(lugares[k])) return;
    }
}
template <class L, class A, class V> void recorrerAdelantando(const L& lugares, A adelantar, V visitar) {
    recorrerAdelantando(lugares, adelantar, [](const auto&) {}, visitar);
}

// Los números [desde, hasta) de una lista al revés, como lugares para recorrerAdelantando.
template <class Numeros> struct TramoDeLista {
    const Numeros& numeros;
    quint32 desde, hasta;
    size_t size() const { return hasta - desde; }
    quint32 operator[](size_t k) const { return numeros[desde + k]; }
};
template <class Numeros> TramoDeLista(const Numeros&, quint32, quint32) -> TramoDeLista<Numeros>;

template <class Tabla, class F> bool memorizado(Tabla& tabla, int id, F calcular) {
    return tabla.valor(size_t(id), [&] { return calcular() ? 1 : 0; }) == 1;
}

// Los valores que puede dar una palabra frente a un grupo de la consulta (valorPalabraGrupo_),
// de menor a mayor. La tabla de cada grupo guarda el lugar del valor en esta lista, en 4 bits,
// y no el valor, que pide 7: le quedan 15 vueltas para vaciarse sin llenarse, en lugar de
// llenar en cada consulta (y en cada tanda puntuada fuera de la ventana) una tabla del tamaño
// del vocabulario por grupo.
inline constexpr std::array<quint8, 9> kValoresPalabraGrupo{0, 8, 11, 17, 23, 29, 35, 55, 80};
constexpr int kBitsLugarValorGrupo = 4;
template <class Tabla, class F> int valorGrupoRecordado(Tabla& tabla, int id, F calcular) {
    const auto lugar = tabla.valor(size_t(id), [&] {
        const int v = calcular();
        const auto it = std::lower_bound(kValoresPalabraGrupo.begin(), kValoresPalabraGrupo.end(), v);
        Q_ASSERT(it != kValoresPalabraGrupo.end() && *it == v);
        return int(it - kValoresPalabraGrupo.begin());
    });
    return kValoresPalabraGrupo[size_t(lugar)];
}
} // namespace busqueda_interno

// Las pruebas de una palabra de la consulta sobre los tramos y palabras de un artículo tal
// como están en el arreglo contiguo del índice (campo t: 0 nombre, 1 clave, 2 clave del
// proveedor, 3 descripción, 4 lo de «unido» que no está en el nombre). Dan lo mismo que las
// pruebas con memoria sobre el texto preparado, para una palabra «directa»: de solo letras y
// dígitos, sin megapíxeles, sin marca estricta y sin variantes con otros signos.
struct BusquedaArticulosService::PruebasContiguas {
    const IndiceBusquedaArticulos::Datos::Compacto& c;
    const quint32* corte = nullptr;
    const quint8* vacio = nullptr;
    quint8 mismo = 0;

    void en(qsizetype i) {
        corte = c.cortes.data() + size_t(i) * 10;
        vacio = c.vacios.data() + size_t(i) * 5;
        mismo = c.mismos[size_t(i)];
    }
    std::pair<quint32, quint32> limites(int tramo) const {
        return IndiceBusquedaArticulos::Datos::limites(corte, mismo, size_t(tramo));
    }
    bool vacioEn(int t) const { return vacio[t] != 0; }
    // Lo que `en(i)` y las pruebas leerán del artículo i, pedido a la memoria sin esperarlo:
    // primero sus cortes; unos artículos después, ya con ellos, sus números.
    void adelantarCortes(qsizetype i) const {
        __builtin_prefetch(c.cortes.data() + size_t(i) * 10);
        __builtin_prefetch(c.vacios.data() + size_t(i) * 5);
    }
    void adelantarNumeros(qsizetype i) const { __builtin_prefetch(c.ids.data() + c.cortes[size_t(i) * 10]); }

    template <class D>
    bool alguno(int tramo, TablaRecordada& tabla, const TokenPreparado& a, const MemoToken& m,
                D decide) const {
        for (auto [j, hasta] = limites(tramo); j < hasta; ++j) {
            const int id = c.ids[j];
            if (memorizado(tabla, id, [&] { return decide(a, m, id); })) return true;
        }
        return false;
    }
    // pruebaPalabraMemo_ sobre el campo t.
    bool palabra(int t, const TokenPreparado& a, MemoToken& m) const {
        return !vacio[t] && (alguno(2 * t, m.tramoPalabra, a, m, decideTramoPalabra_) ||
                             alguno(2 * t + 1, m.palabra, a, m, decidePalabra_));
    }
    // pruebaCampoCodigoMemo_ sobre el campo t.
    bool codigo(int t, const TokenPreparado& a, MemoToken& m) const {
        return !vacio[t] && (alguno(2 * t, m.tramoCodigo, a, m, decideTramoCodigo_) ||
                             alguno(2 * t + 1, m.codigo, a, m, decideCodigo_));
    }
    // Con una palabra `q` de solo letras y dígitos: si alguno de los tramos del campo t cumple
    // `cumple` (recordado en `tabla` por número de palabra). Que un texto contenga q es que
    // alguno de sus tramos la contenga: q no puede cruzar un signo.
    template <class F> bool algunTramo(int t, TablaRecordada& tabla, F cumple) const {
        if (vacio[t]) return false;
        for (quint32 j = corte[2 * t]; j < corte[2 * t + 1]; ++j) {
            const int id = c.ids[j];
            if (memorizado(tabla, id, [&] { return cumple(id); })) return true;
        }
        return false;
    }
    // Los números de las palabras del campo t.
    std::pair<const int*, const int*> palabras(int t) const {
        const auto [desde, hasta] = limites(2 * t + 1);
        return {c.ids.data() + desde, c.ids.data() + hasta};
    }

    static bool directa(const TokenPreparado& a, const MemoToken& m) {
        return m.usable && !a.megapixel && !a.estricta && m.largasOtras.isEmpty();
    }
};

// Una consulta con signos entre sus tramos de letras y dígitos (como «caja registro») solo
// puede estar en un texto cuyos tramos seguidos sean: uno que termina con el primer tramo de
// la consulta, los de en medio tal cual y uno que empieza con el último. Eso se decide con
// los números de palabra del índice (recordando cada palabra) y solo si se cumple se busca la
// consulta en el texto. Una consulta que empieza o termina con un signo no se decide así.
struct BusquedaArticulosService::ConsultaPorTramos {
    bool aplica = false;
    bool imposible = false; // un tramo de en medio no está en el catálogo
    QString primero, ultimo;
    std::vector<int> deEnMedio;
    const QStringList* palabras = nullptr;
    TablaRecordada terminaConPrimero, empiezaConUltimo;

    ConsultaPorTramos(const QString& q, const IndiceBusquedaArticulos::Datos& d) {
        if (!d.conVocabulario || q.isEmpty() || !esAlfanumerico(q.front()) || !esAlfanumerico(q.back()))
            return;
        const QStringList tramos = partirAlfanumerico(q);
        if (tramos.size() < 2) return;
        aplica = true;
        primero = tramos.first();
        ultimo = tramos.last();
        for (qsizetype k = 1; k + 1 < tramos.size(); ++k) {
            const auto it = d.idPalabra.constFind(tramos.at(k));
            if (it == d.idPalabra.constEnd())
                imposible = true;
            else
                deEnMedio.push_back(*it);
        }
        palabras = &d.palabras;
        terminaConPrimero = TablaRecordada(size_t(d.palabras.size()), 1, d.reservaTablas);
        empiezaConUltimo = TablaRecordada(size_t(d.palabras.size()), 1, d.reservaTablas);
    }
    // Falso solo si los tramos `ids` (los de un texto, en orden) no pueden contener la consulta.
    bool puede(std::span<const int> ids) {
        if (imposible) return false;
        const size_t k = deEnMedio.size() + 2;
        for (size_t j = 0; j + k <= ids.size(); ++j) {
            if (!primeroYDeEnMedio(ids, j)) continue;
            const int u = ids[j + k - 1];
            if (memorizado(empiezaConUltimo, u, [&] { return palabras->at(u).startsWith(ultimo); }))
                return true;
        }
        return false;
    }
    // Lo mismo, sabiendo ya que la consulta, si está en el texto, acaba en el tramo `u` (uno
    // que empieza con el último de la consulta): solo se miran los lugares de `u`. Las claves y
    // modelos hacen un tramo distinto por artículo y preguntarle a cada uno si acaba con el
    // primero de la consulta costaba más que buscarla en las letras.
    bool puedeAcabandoEn(std::span<const int> ids, int u) {
        if (imposible) return false;
        const size_t k = deEnMedio.size() + 2;
        for (size_t j = 0; j + k <= ids.size(); ++j)
            if (ids[j + k - 1] == u && primeroYDeEnMedio(ids, j)) return true;
        return false;
    }
    // Si desde el tramo j están uno que acaba con el primero de la consulta y los de en medio.
    bool primeroYDeEnMedio(std::span<const int> ids, size_t j) {
        if (!memorizado(terminaConPrimero, ids[j], [&] { return palabras->at(ids[j]).endsWith(primero); }))
            return false;
        return std::equal(deEnMedio.begin(), deEnMedio.end(), ids.begin() + qsizetype(j + 1));
    }
    // TextoPreparado::contiene, con el texto del índice decidido antes por sus tramos.
    template <class Texto> bool contiene(const Texto& t, const QString& q, quint64 mq) {
        // Lo barato primero: el largo y las letras.
        if (t.texto.size() < q.size() || (mq & ~t.mascara) != 0) return false;
        if (aplica && t.conIds && !puede(t.idsTramos)) return false;
        return t.texto.contains(q);
    }
};

// Las palabras del vocabulario que pueden pasar las pruebas de una palabra directa de la
// consulta, sin recorrerlo: las que la contienen (o contienen una de sus variantes largas)
// están en la lista de uno de sus tríos; la misma, sus principios cercanos, las variantes
// cortas con una letra más y las que están a una letra de distancia se buscan una por una
// en la tabla de palabras (sus caracteres son a-z y 0-9). Una palabra de una o dos letras
// no tiene tríos: esa se decide en todo el vocabulario.
struct BusquedaArticulosService::CandidatasVocabulario {
    bool hay = false;
    std::vector<quint32> deTramos, dePalabras; // en orden de número, sin repetir
    size_t size() const { return deTramos.size() + dePalabras.size(); }
};

// Lo recordado por palabra del vocabulario al puntuar lo hallado de una consulta: uno para
// todos los tramos que la puntúan a la vez.
struct BusquedaArticulosService::MemoriaPuntajes {
    std::vector<MemoToken> memos;
    // El valor de cada palabra frente a cada grupo (valorPalabraGrupo_, por su lugar en
    // kValoresPalabraGrupo: cabe en un byte, y la tabla de un vocabulario grande cabe en la
    // memoria cercana de cada núcleo, que es donde se lee al azar una vez por palabra de cada
    // nombre hallado).
    std::vector<TablaRecordada> grupos;
    ConsultaPorTramos porTramos;
    // Con una sola palabra q: si cada palabra la contiene y si es ella.
    TablaRecordada conQ, esQ;
    // Si se pone, se deja de puntuar (ver puntajesDeConsulta).
    const std::atomic_bool* corte = nullptr;

    MemoriaPuntajes(const ConsultaRelevancia& c, IndiceBusquedaArticulos::Datos& d)
        : porTramos(c.d->q, d) {
        for (qsizetype g = 0; g < c.d->grupos.size(); ++g)
            grupos.emplace_back(size_t(d.palabras.size()), busqueda_interno::kBitsLugarValorGrupo, d.reservaTablas);
        for (const TokenPreparado& a : c.d->preparados) {
            memos.push_back(prepararMemo_(a, &d.palabras, &d));
            memos.back().mascaras = &d.mascaras;
            memos.back().iniciales = &d.iniciales;
        }
        if (c.d->preparados.size() == 1) {
            conQ = TablaRecordada(size_t(d.palabras.size()), 1, d.reservaTablas);
            esQ = TablaRecordada(size_t(d.palabras.size()), 1, d.reservaTablas);
        }
    }
};

namespace busqueda_interno {
// Si `corte` ya se puso, visto cada tantos artículos (`cuenta` lleva los de un recorrido): leerlo
// en cada uno costaría más que lo que se tarda en verlo así.
inline bool puntuacionCortada(const std::atomic_bool* corte, size_t& cuenta) {
    constexpr size_t kArticulosEntreVistas = 256;
    return corte && ++cuenta % kArticulosEntreVistas == 0 && corte->load(std::memory_order_relaxed);
}
} // namespace busqueda_interno

} // namespace nuvra
