#pragma once

// Lo que guarda un índice del buscador (IndiceBusquedaArticulos::Datos): el vocabulario
// numerado, los textos de cada artículo como vistas a letras y números guardados juntos, las
// listas al revés de cada tramo y las tablas de códigos. Cada parte se arma la primera vez que
// una consulta la pide, con el candado `uso` tomado; después solo se lee. Solo lo incluyen los
// archivos del buscador.

#include "marco/asignador_paginas.h"
#include "modulos/articulos/services/busqueda_articulos_preparados.h"
#include "modulos/articulos/services/busqueda_articulos_tablas.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <array>
#include <bit>
#include <compare>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace nuvra {

namespace busqueda_interno {
// Números de artículo de las listas al revés: de cada uno, sus 16 bits bajos en un arreglo y,
// si el catálogo pasa de 65 536, los 8 siguientes en otro. Se lee por posición como un arreglo
// de quint32, sin armar nada y sin más cuentas que juntar las dos partes (las recorre lo más
// caliente de la búsqueda): las listas pesaban 4 bytes por número y estas 2 o 3. Un catálogo
// de más de 16 millones los guarda enteros.
class NumerosArticulos {
public:
    // `cuantos` números en cero, ninguno mayor que `mayor`.
    void asignar(size_t cuantos, quint32 mayor) {
        enteros_.clear();
        bajos_.clear();
        altos_.clear();
        if (mayor >> 24) {
            enteros_.assign(cuantos, 0);
            return;
        }
        bajos_.assign(cuantos, 0);
        // Sin bits altos, todos se leen del único elemento (cero).
        indice_ = (mayor >> 16) ? ~size_t(0) : 0;
        altos_.assign((mayor >> 16) ? cuantos : 1, 0);
    }
    void poner(size_t j, quint32 v) {
        if (!enteros_.empty()) {
            enteros_[j] = v;
            return;
        }
        Q_ASSERT(j < bajos_.size() && (indice_ || v < 65536));
        bajos_[j] = quint16(v);
        altos_[j & indice_] = quint8(v >> 16);
    }
    quint32 operator[](size_t j) const {
        if (!enteros_.empty()) [[unlikely]]
            return enteros_[j];
        return quint32(bajos_[j]) | (quint32(altos_[j & indice_]) << 16);
    }
    size_t size() const { return enteros_.empty() ? bajos_.size() : enteros_.size(); }
    // cambiar(tabla[x]) para cada número x de [desde, hasta), en orden. Los arreglos se leen
    // desde aquí, sin volver a la clase en cada número: escribir un byte de la tabla obligaría
    // a releerla. (Pedir antes a la memoria el lugar de unos números más adelante no ayudaba:
    // los números van en orden y la memoria ya los sigue sola.)
    template <class T, class F>
    void enTabla(size_t desde, size_t hasta, T* tabla, F&& cambiar) const {
        if (!enteros_.empty()) [[unlikely]] {
            const quint32* e = enteros_.data();
            for (size_t j = desde; j < hasta; ++j)
                cambiar(tabla[e[j]]);
            return;
        }
        const quint16* b = bajos_.data();
        const quint8* a = altos_.data();
        const size_t m = indice_;
        for (size_t j = desde; j < hasta; ++j)
            cambiar(tabla[quint32(b[j]) | (quint32(a[j & m]) << 16)]);
    }
    // Para recorrer o buscar (std::lower_bound) dentro de una lista; da cada número por valor.
    struct iterator {
        using iterator_category = std::random_access_iterator_tag;
        using value_type = quint32;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = quint32;
        const NumerosArticulos* x = nullptr;
        difference_type j = 0;
        quint32 operator*() const { return (*x)[size_t(j)]; }
        quint32 operator[](difference_type k) const { return (*x)[size_t(j + k)]; }
        iterator& operator++() { ++j; return *this; }
        iterator operator++(int) { iterator r = *this; ++j; return r; }
        iterator& operator--() { --j; return *this; }
        iterator operator--(int) { iterator r = *this; --j; return r; }
        iterator& operator+=(difference_type k) { j += k; return *this; }
        iterator& operator-=(difference_type k) { j -= k; return *this; }
        friend iterator operator+(iterator a, difference_type k) { return a += k; }
        friend iterator operator+(difference_type k, iterator a) { return a += k; }
        friend iterator operator-(iterator a, difference_type k) { return a -= k; }
        friend difference_type operator-(const iterator& a, const iterator& b) { return a.j - b.j; }
        friend bool operator==(const iterator& a, const iterator& b) { return a.j == b.j; }
        friend auto operator<=>(const iterator& a, const iterator& b) { return a.j <=> b.j; }
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, std::ptrdiff_t(size())}; }
    size_t bytes() const {
        return bajos_.capacity() * sizeof(quint16) + altos_.capacity() + enteros_.capacity() * sizeof(quint32);
    }
    bool operator==(const NumerosArticulos&) const = default;

private:
    std::vector<quint16> bajos_;
    std::vector<quint8> altos_; // uno por número, o uno solo (cero) si ninguno pasa de 16 bits
    size_t indice_ = 0;         // todos los bits, o ninguno si `altos_` tiene uno solo
    std::vector<quint32> enteros_;
};

// Dónde está un texto en un arreglo de letras.
struct LugarTexto {
    quint32 desde = 0, largo = 0;
};
using LugaresTexto = std::array<LugarTexto, 6>;

// Los lugares de los seis textos de un artículo, cuyas letras están seguidas desde `desde`: de
// cada uno basta dónde empieza a partir de ahí y su largo, en 16 bits (28 bytes en vez de 48).
// Un texto sin letras no guarda lugar (se lee en `desde`, con largo cero).
struct LugaresCortos {
    quint32 desde = 0;
    std::array<std::array<quint16, 2>, 6> partes{};
    // Falso, sin cambiar nada, si alguno no cabe en 16 bits o empieza antes de `desde`.
    bool poner(quint32 desdeArticulo, const LugaresTexto& l) {
        std::array<std::array<quint16, 2>, 6> p{};
        for (size_t k = 0; k < l.size(); ++k) {
            if (l[k].largo == 0) continue;
            if (l[k].desde < desdeArticulo || l[k].desde - desdeArticulo > 0xffff || l[k].largo > 0xffff)
                return false;
            p[k] = {quint16(l[k].desde - desdeArticulo), quint16(l[k].largo)};
        }
        desde = desdeArticulo;
        partes = p;
        return true;
    }
    LugarTexto operator[](size_t k) const { return {desde + partes[k][0], partes[k][1]}; }
};

// Textos distintos numerados en el orden en que llegan (0, 1, 2…), para hallar el número de
// uno, como TablaTextos, pero sin guardar los textos: cada uno se lee, cuando hace falta, de
// `leerCon` (en el índice, del artículo que lo tiene). Cada ranura lleva además seis bits de su
// número de dispersión, así que casi nunca se lee un texto que no es el buscado, y dos bits que
// da quien lo agrega y recibe su lector. Una vista por texto eran 12 bytes, y las letras de los
// que no estaban en otro lado, más. Ya armada, el número de cada texto se puede cambiar por
// otro valor cualquiera (ver cambiarValores).
class TablaClaves {
public:
    // El texto del número (o valor) dado, con los dos bits con que se agregó.
    using Lector = std::function<QString(quint32 valor, quint8 bits)>;
    struct Hallado {
        qint64 lugar = -1;
        quint32 operator*() const { return quint32(lugar); }
        bool operator==(const Hallado&) const = default;
    };
    // De dónde leer cada texto; se puede cambiar por otro que dé los mismos textos.
    void leerCon(Lector lector) { lector_ = std::move(lector); }
    Hallado constFind(QStringView k) const {
        if (ranuras_.empty()) return {};
        const quint64 h = dispersion(k);
        for (size_t r = primeraRanura(h);; r = siguiente(r)) {
            const quint32 s = ranuras_[r];
            if (s == 0) return {};
            if ((etiquetas_[r] & ~3u) == etiqueta(h) && lector_(s - 1, etiquetas_[r] & 3u) == k)
                return {qint64(s - 1)};
        }
    }
    Hallado constEnd() const { return {}; }
    qsizetype size() const { return qsizetype(cuantos_); }
    // `k` aún no está, su número es el siguiente (size()) y el lector ya lo da.
    void insert(QStringView k, quint32 v, quint8 bits = 0) {
        Q_ASSERT(!valoresPropios_ && v == cuantos_ && bits < 4 && constFind(k) == constEnd());
        Q_UNUSED(v);
        if ((size_t(cuantos_) + 1) * 2 > ranuras_.size()) rehacer(std::max<size_t>(16, ranuras_.size() * 2));
        const quint64 h = dispersion(k);
        dispersiones_.push_back(h);
        poner(++cuantos_, quint8(etiqueta(h) | bits), h);
    }
    // Lugar para `cuantos` textos sin crecer.
    void reservar(size_t cuantos) {
        dispersiones_.reserve(cuantos);
        if (cuantos * 2 > ranuras_.size()) rehacer(cuantos * 2);
    }
    // Ya sin agregar más: tres cuartos llenos bastan (ver TablaTextos::ajustar).
    void ajustar() {
        const size_t justas = std::max<size_t>(16, size_t(cuantos_) * 4 / 3 + 1);
        if (justas < ranuras_.size()) rehacer(justas);
        decltype(dispersiones_)().swap(dispersiones_);
    }
    // Ya ajustada, el número de cada texto pasa a ser nuevo(número), menor que 2^32 - 1; desde
    // entonces el lector recibe ese valor y no se agregan más.
    template <class F> void cambiarValores(F nuevo) {
        for (quint32& s : ranuras_)
            if (s) s = nuevo(s - 1) + 1;
        valoresPropios_ = true;
    }
    // Lo que ocupa en memoria, sin las letras de sus textos (para medirlo).
    size_t bytes() const {
        return ranuras_.capacity() * sizeof(quint32) + etiquetas_.capacity() + dispersiones_.capacity() * sizeof(quint64);
    }

private:
    static quint64 dispersion(QStringView k) { return quint64(qHash(k)); }
    // La ranura sale de la parte alta (ver TablaTextos::primeraRanura); la etiqueta, de otros bits.
    static quint8 etiqueta(quint64 h) { return quint8(h >> 8) & quint8(~3u); }
    size_t primeraRanura(quint64 h) const {
        return size_t((quint64(quint32(h ^ (h >> 32))) * quint64(ranuras_.size())) >> 32);
    }
    size_t siguiente(size_t r) const { return r + 1 == ranuras_.size() ? 0 : r + 1; }
    void poner(quint32 s, quint8 e, quint64 h) {
        size_t r = primeraRanura(h);
        while (ranuras_[r] != 0)
            r = siguiente(r);
        ranuras_[r] = s;
        etiquetas_[r] = e;
    }
    void rehacer(size_t ranuras) {
        Q_ASSERT(!valoresPropios_);
        decltype(ranuras_) antes(ranuras, 0);
        decltype(etiquetas_) etiquetasAntes(ranuras, 0);
        antes.swap(ranuras_);
        etiquetasAntes.swap(etiquetas_);
        for (size_t r = 0; r < antes.size(); ++r)
            if (antes[r]) {
                const quint32 k = antes[r] - 1;
                poner(antes[r], etiquetasAntes[r],
                      k < dispersiones_.size() ? dispersiones_[k] : dispersion(lector_(k, etiquetasAntes[r] & 3u)));
            }
    }

    // Crecen al doble mientras se arma: lo que sueltan va directo al sistema.
    std::vector<quint32, AsignadorPaginas<quint32>> ranuras_; // 0 vacía; si no, 1 + el número (o el valor) del texto
    std::vector<quint8, AsignadorPaginas<quint8>> etiquetas_;
    // La dispersión de cada texto, por número, mientras se arma: crecer no lee los textos.
    std::vector<quint64, AsignadorPaginas<quint64>> dispersiones_;
    Lector lector_;
    quint32 cuantos_ = 0;
    bool valoresPropios_ = false;
};
} // namespace busqueda_interno

// Cada parte se arma la primera vez que una consulta la necesita: una búsqueda de código no
// paga por partir nombres, ni una sin descripción por leer el HTML de las descripciones.
struct IndiceBusquedaArticulos::Datos {
    CamposIndice campos;
    // Las consultas corren fuera del hilo de la ventana y lo que se prepara la primera vez
    // que hace falta (lo de la descripción, que además alarga el vocabulario) cambia el
    // índice: una consulta a la vez sobre él. Quien consulta el mismo índice de nuevo dentro
    // de una consulta (las sugerencias buscan y puntúan) ya lo tiene.
    std::recursive_mutex uso;
    // Solo un índice que se guarda numera las palabras; uno de una sola búsqueda no lo amortiza.
    bool conVocabulario = true;
    // Las letras de las palabras, en trozos fijos: las de `palabras` e `idPalabra` son vistas
    // a ellas (quien guarde una para después, la copia).
    LetrasFijas letrasPalabras;
    QStringList palabras;
    TablaTextos<int> idPalabra{&palabras}; // sus textos son los de `palabras`
    std::vector<quint64> mascaras;
    std::vector<char16_t> iniciales;

    int idDe(const QString& palabra) {
        const auto it = idPalabra.constFind(palabra);
        if (it != idPalabra.constEnd()) return *it;
        const int id = int(palabras.size());
        palabras.append(letrasPalabras.guardar(palabra));
        mascaras.push_back(mascaraLetras(palabra));
        iniciales.push_back(palabra.isEmpty() ? u'\0' : palabra.front().unicode());
        idPalabra.insert(palabras.back(), id);
        return id;
    }
    // Los números de los tramos y de las palabras de un texto; desde entonces sus palabras se
    // leen del vocabulario.
    std::pair<std::vector<int>, std::vector<int>> numerar(BusquedaArticulosService::TextoPreparado& t);
    // Armado cada juego de textos (con o sin descripción). Solo un índice sin vocabulario guarda
    // aquí sus artículos preparados; uno con vocabulario guarda de cada uno su Fila y los arma
    // al leerlos (ver Articulos).
    std::optional<std::vector<BusquedaArticulosService::ArticuloPreparado>> sinDescripcion;
    std::optional<std::vector<BusquedaArticulosService::ArticuloPreparado>> conDescripcion;
    std::optional<std::vector<BusquedaArticulosService::CodigosPreparados>> codigos;
    struct Fila;
    struct ListasPorClave;
    // Dónde quedó cada texto de un artículo en Numeros::letras.
    using Lugar = busqueda_interno::LugarTexto;
    using LugaresTextos = busqueda_interno::LugaresTexto;
    // Los números de palabra de cada juego de textos, de todos sus artículos en dos arreglos:
    // un vector por texto y por artículo costaba más en cabeceras y reservas que en números.
    // En `compactos`, por artículo, los diez tramos que recorre el catálogo entero (ver
    // Compacto), con sus `cortes`; en `resto`, los de «unido» y los de la comparación flexible.
    // Los textos guardan vistas a ellos, así que no cambian una vez armados.
    struct Numeros {
        std::vector<int> compactos, resto;
        std::vector<quint32> cortes;
        // Por artículo, dónde empiezan sus tres tramos de `resto` (más el final).
        std::vector<quint32> cortesResto;
        // Casi ningún texto une número y sufijo de megapíxeles, así que sus palabras suelen ser
        // sus mismos tramos: entonces no se guardan dos veces. Por artículo, el bit k (k < 5)
        // dice que las palabras del texto k de `compactos` son sus tramos (su lugar queda vacío)
        // y el bit 5, lo mismo de las de «unido» en `resto`. «Unido» junta nombre, claves y
        // descripción con blancos, así que sus tramos suelen ser los de ellos, ya seguidos en
        // `compactos` si sus palabras no se guardaron: el bit 6 dice que se leen de ahí.
        std::vector<quint8> mismos;
        static constexpr quint8 kMismosUnido = 1u << 5;
        static constexpr quint8 kTramosUnidoEnCompactos = 1u << 6;
        // Las letras de los textos normalizados de todos los artículos, seguidas: los textos
        // del índice no tienen memoria propia, son vistas a este arreglo (ver guardarLetras).
        std::vector<char16_t> letras;
        std::vector<Fila> filas;
        std::vector<LugaresTextos> lugaresAparte; // los de las filas con Fila::kLugaresAparte
        Lugar lugar(size_t i, size_t k) const { return filas[i].lugar(k, lugaresAparte); }
        // Pone en `f` los lugares de sus textos (ya en `letras`, a partir de `desde`).
        void ponerLugares(Fila& f, quint32 desde, const LugaresTextos& l);
        // Por artículo, un resumen de su nombre normalizado (ver resumenNombre).
        std::vector<quint32> resumenesNombre;
        // Los artículos por su resumen (y, con el mismo, por posición): los de nombre igual a
        // la consulta se hallan sin recorrer los artículos de ninguna palabra, y solo se leen
        // las letras de los de su mismo resumen.
        std::vector<quint32> porResumen;
    };
    static quint32 resumenNombre(QStringView nombre) { return quint32(qHash(nombre, size_t(0))); }
    // Las claves SAT se repiten en miles de artículos: una sola copia de cada una, y cada
    // artículo guarda solo su número (0 es la vacía).
    QStringList clavesSat{QString()};
    QHash<QString, quint32> idClaveSat;
    quint32 idClave(const QString& k) {
        if (k.isEmpty()) return 0;
        const auto it = idClaveSat.constFind(k);
        if (it != idClaveSat.constEnd()) return *it;
        const quint32 id = quint32(clavesSat.size());
        clavesSat.append(k);
        idClaveSat.insert(k, id);
        return id;
    }

    // Lo que el índice guarda de cada artículo además de sus números y sus letras: un artículo
    // preparado completo (sus textos, listas y vistas) pesaba cerca de 700 bytes sin una sola
    // letra; se arma de esto al leerlo, sin pedir memoria. Un artículo con más letras de las que
    // caben en LugaresCortos (una descripción enorme) guarda sus lugares enteros aparte
    // (Numeros::lugaresAparte) y `lugares.desde` dice en qué lugar de esa lista.
    struct Fila {
        // La máscara y el lugar del nombre, juntos al principio: algunos recorridos solo leen el
        // nombre de cada artículo, y así casi siempre lo hallan en una sola línea de memoria.
        quint64 mascaraNombre = 0;
        quint32 banderas = 0;                 // su lugar en clavesSat y los dos bits de abajo
        busqueda_interno::LugaresCortos lugares; // los de textosDe
        std::array<quint64, 4> mascaras;      // clave, clave del proveedor, descripción, unido
        static constexpr quint32 kIdsBaseSonDeUnido = quint32(1) << 31;
        static constexpr quint32 kLugaresAparte = quint32(1) << 30;
        quint32 claveSat() const { return banderas & ~(kIdsBaseSonDeUnido | kLugaresAparte); }
        bool idsBaseSonDeUnido() const { return banderas & kIdsBaseSonDeUnido; }
        Lugar lugar(size_t k, const std::vector<LugaresTextos>& aparte) const {
            if (banderas & kLugaresAparte) [[unlikely]]
                return aparte[lugares.desde][k];
            return lugares[k];
        }
    };
    static std::array<QString*, 6> textosDe(BusquedaArticulosService::ArticuloPreparado& p) {
        return {&p.nombre.texto,      &p.sku.texto,   &p.skuProveedor.texto,
                &p.descripcion.texto, &p.unido.texto, &p.base};
    }
    static Lugar anexar(std::vector<char16_t>& letras, const QString& x) {
        const Lugar l{quint32(letras.size()), quint32(x.size())};
        const auto* u = reinterpret_cast<const char16_t*>(x.constData());
        letras.insert(letras.end(), u, u + x.size());
        return l;
    }
    // Pasa los textos del artículo al final de `letras` y los deja vacíos. «unido» lleva el
    // nombre y las claves tal cual, así que casi siempre esos quedan como partes de él y no
    // se guardan dos veces (cualquier aparición sirve: solo cuentan sus letras).
    static LugaresTextos guardarLetras(std::vector<char16_t>& letras,
                                       BusquedaArticulosService::ArticuloPreparado& p);
    // Un texto que mira `largo` letras de `letras` sin copiarlas; vive lo que vive el índice.
    static QString vistaLetras(const std::vector<char16_t>& letras, Lugar l) {
        if (l.largo == 0) return QString();
        return QString::fromRawData(reinterpret_cast<const QChar*>(letras.data() + l.desde),
                                    qsizetype(l.largo));
    }
    Numeros numerosSin, numerosCon;

    // Los artículos preparados de un juego de textos, por posición. Con vocabulario, cada uno
    // se arma al pedirlo de su Fila (vistas a las letras y números del índice, sin pedir
    // memoria): quien lo lee lo tiene por valor y lo que guarde para después lo copia, como
    // cualquier texto del índice.
    struct Articulos {
        const Datos* d = nullptr;
        const Numeros* num = nullptr;
        const std::vector<BusquedaArticulosService::ArticuloPreparado>* propios = nullptr; // sin vocabulario

        size_t size() const { return propios ? propios->size() : num->filas.size(); }
        BusquedaArticulosService::ArticuloPreparado operator[](size_t i) const {
            return propios ? (*propios)[i] : d->articulo(*num, i);
        }
        // Lo mismo que (*this)[i].nombre.texto y (*this)[i].nombre.contiene(q, mq), sin armar
        // el artículo entero.
        QString nombre(size_t i) const {
            return propios ? (*propios)[i].nombre.texto : vistaLetras(num->letras, num->lugar(i, 0));
        }
        // Lo mismo que el texto k de textosDe((*this)[i]) (0 nombre, 1 clave, 2 clave del
        // proveedor, 5 el de la comparación flexible), sin armar el artículo.
        QString texto(size_t i, size_t k) const {
            if (!propios) return vistaLetras(num->letras, num->lugar(i, k));
            auto p = (*propios)[i];
            return *textosDe(p)[k];
        }
        // Lo mismo que (*this)[i].idsBase(), solo con vocabulario (sin él, vacío).
        std::span<const int> idsBase(size_t i) const;
        // Pide a la memoria, sin esperarlo, lo que la prueba final y el puntaje leen del
        // artículo i: `lejos`, lo que no depende de leer otra cosa antes (su fila); si no, con
        // la fila ya llegada, sus letras y los números de la comparación flexible. Armar el
        // artículo para esto esperaría justo lo que se quiere adelantar.
        void adelantar(size_t i, bool lejos) const;
        // Lo que ConsultaPorTramos::contiene lee del texto k del artículo i (0 nombre, 1 clave,
        // 2 clave del proveedor, 3 descripción): su texto, sus letras y sus tramos, sin armar el
        // artículo (solo con vocabulario).
        struct TextoLigero {
            QString texto;
            quint64 mascara = 0;
            bool conIds = true;
            std::span<const int> idsTramos;
        };
        TextoLigero textoLigero(size_t i, size_t k) const {
            const Fila& f = num->filas[i];
            return {vistaLetras(num->letras, f.lugar(k, num->lugaresAparte)), k == 0 ? f.mascaraNombre : f.mascaras[k - 1],
                    true, vistaNumeros(num->compactos, num->cortes.data() + i * 10, num->mismos[i], 2 * k)};
        }
        // La clave SAT normalizada del artículo i (solo con vocabulario; vacía si no tiene).
        const QString& claveSat(size_t i) const { return d->clavesSat.at(qsizetype(num->filas[i].claveSat())); }
        // f(i) para cada artículo i con nombre(i) == q, dado resumenNombre(q), en orden (solo
        // con vocabulario).
        template <class F> void conNombreIgual(const QString& q, quint32 resumenQ, F f) const {
            Q_ASSERT(!propios);
            const auto& r = num->resumenesNombre;
            const auto desde = std::partition_point(num->porResumen.begin(), num->porResumen.end(),
                                                    [&](quint32 i) { return r[i] < resumenQ; });
            for (auto it = desde; it != num->porResumen.end() && r[*it] == resumenQ; ++it)
                if (nombre(*it) == q) f(size_t(*it));
        }
        bool nombreContiene(size_t i, const QString& q, quint64 mq) const {
            if (propios) return (*propios)[i].nombre.contiene(q, mq);
            const Fila& f = num->filas[i];
            return BusquedaArticulosService::TextoPreparado::contiene(vistaLetras(num->letras, f.lugar(0, num->lugaresAparte)),
                                                                      f.mascaraNombre, q, mq);
        }
    };

    static std::span<const int> vistaNumeros(const std::vector<int>& a, const quint32* c) {
        return std::span<const int>(a.data() + c[0], size_t(c[1] - c[0]));
    }
    // Dónde empieza y termina el tramo s (de los diez de `compactos`) de un artículo, dados sus
    // cortes y sus bits de Numeros::mismos.
    static std::pair<quint32, quint32> limites(const quint32* c, quint8 mismo, size_t s) {
        if (s % 2 == 1 && (mismo >> (s / 2)) & 1) return {c[s - 1], c[s]};
        return {c[s], c[s + 1]};
    }
    static std::span<const int> vistaNumeros(const std::vector<int>& a, const quint32* c, quint8 mismo,
                                             size_t s) {
        const auto [desde, hasta] = limites(c, mismo, s);
        return std::span<const int>(a.data() + desde, size_t(hasta - desde));
    }
    BusquedaArticulosService::ArticuloPreparado articulo(const Numeros& num, size_t i) const;

    Articulos textos(bool incluirDescripcion);
    // Los mismos números de palabra de todos los artículos en un solo arreglo, por artículo
    // diez tramos seguidos (tramos y palabras de nombre, clave, clave del proveedor,
    // descripción y lo de «unido» que no está en el nombre) y cinco banderas de texto vacío:
    // recorrer el catálogo entero lee memoria contigua.
    struct Compacto {
        std::span<const int> ids;        // Numeros::compactos del mismo juego de textos
        std::span<const quint32> cortes; // Numeros::cortes, también
        std::span<const quint8> mismos;  // Numeros::mismos, también
        // Cuántos números hay en los diez tramos de todos los artículos, los compartidos
        // contados en cada tramo que los lee.
        size_t numeros;
        std::pair<quint32, quint32> limites(size_t i, size_t s) const {
            return Datos::limites(cortes.data() + i * 10, mismos[i], s);
        }
        std::vector<quint8> vacios;
        // Los artículos (en orden) de cada clave SAT normalizada: los de una ListasPorClave, la
        // de las tablas de códigos (la misma clave de los mismos artículos) o, sin vocabulario,
        // una propia. Se lee como una tabla de la clave a sus artículos (constFind, constEnd,
        // contains; *it los recorre).
        // (Con constructores y no valores en la declaración, por lo mismo que Inversos.)
        struct PorClaveSat {
            const ListasPorClave* listas;
            PorClaveSat()
                : listas(nullptr) {}
            struct Hallado {
                const ListasPorClave* l;
                quint32 lista;
                Hallado()
                    : l(nullptr)
                    , lista(quint32(-1)) {}
                Hallado(const ListasPorClave* l, quint32 lista)
                    : l(l)
                    , lista(lista) {}
                bool operator==(const Hallado& o) const { return lista == o.lista; }
                std::span<const quint32> operator*() const;
            };
            Hallado constFind(const QString& k) const;
            Hallado constEnd() const { return {}; }
            bool contains(const QString& k) const { return constFind(k) != constEnd(); }
        };
        PorClaveSat porClaveSat;
        std::shared_ptr<ListasPorClave> satPropia;
        // El mismo arreglo al revés, uno por cada uno de los diez tramos: las palabras que
        // aparecen en él y, de cada una, los artículos (en orden, sin repetir) que la tienen.
        // Una palabra de la consulta se decide frente a cada palabra del catálogo una vez y
        // solo se visitan los artículos de las que sí coinciden.
        struct Inverso {
            std::vector<int> palabras;
            std::vector<quint64> mascaras; // las de palabras[k], seguidas en memoria
            std::vector<quint32> desde;    // la lista de palabras[k] va de desde[k] a desde[k + 1]
            busqueda_interno::NumerosArticulos articulos;
            // De cada palabra del vocabulario, si está en `palabras` y en qué lugar, sin buscarla:
            // un bit por palabra y, de cada 64, cuántas hay antes. Así una palabra de la consulta
            // se decide solo en las palabras que puede tener (ver Trios), no en toda la lista.
            std::vector<quint64> bits;
            std::vector<quint32> antes;
            qint64 lugar(quint32 id) const {
                const size_t b = size_t(id) >> 6;
                if (b >= bits.size()) return -1;
                const quint64 m = quint64(1) << (id & 63);
                if (!(bits[b] & m)) return -1;
                return qint64(antes[b]) + std::popcount(bits[b] & (m - 1));
            }
            void marcar(size_t vocabulario) {
                bits.assign((vocabulario + 63) / 64, 0);
                for (int w : palabras)
                    bits[size_t(w) >> 6] |= quint64(1) << (w & 63);
                antes.resize(bits.size());
                quint32 cuenta = 0;
                for (size_t b = 0; b < bits.size(); ++b) {
                    antes[b] = cuenta;
                    cuenta += quint32(std::popcount(bits[b]));
                }
            }
            bool operator==(const Inverso& o) const {
                return palabras == o.palabras && desde == o.desde && articulos == o.articulos;
            }
        };
        // Las palabras de una clave o de lo de «unido» casi nunca juntan número y megapíxeles:
        // su lista de palabras es la de sus tramos, y entonces se guarda una sola vez.
        struct Inversos {
            std::array<Inverso, 10> propios;
            std::array<quint8, 10> de; // cuál de `propios` es el de s
            // En el constructor y no en la declaración: dentro de Datos, aún incompleto, eso
            // dejaría a Compacto sin constructor por omisión.
            Inversos()
                : de{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} {}
            const Inverso& operator[](size_t s) const { return propios[de[s]]; }
            static constexpr size_t size() { return 10; }
            struct iterator {
                const Inversos* x = nullptr;
                size_t s = 0;
                const Inverso& operator*() const { return (*x)[s]; }
                iterator& operator++() {
                    ++s;
                    return *this;
                }
                bool operator!=(const iterator& o) const { return s != o.s; }
            };
            iterator begin() const { return {this, 0}; }
            iterator end() const { return {this, size()}; }
        };
        Inversos inversos;

        void invertir(size_t totalArticulos, const std::vector<quint64>& mascarasPalabras);
    };
    std::optional<Compacto> compactoSin, compactoCon;

    const Compacto& compacto(bool incluirDescripcion);

    // Si cada artículo tiene existencias, en un arreglo contiguo (lo lee el puntaje).
    std::optional<std::vector<char>> conExistencias;
    const std::vector<char>& existencias() {
        if (!conExistencias) {
            conExistencias.emplace();
            conExistencias->reserve(size_t(campos.size()));
            for (const CamposBusquedaArticulo& a : campos)
                conExistencias->push_back(a.stock > 0 ? 1 : 0);
        }
        return *conExistencias;
    }

    const std::vector<BusquedaArticulosService::CodigosPreparados>& codigosPreparados();

    // Los artículos (en orden, sin repetir) de cada clave, todas las listas en un solo arreglo
    // de enteros: un catálogo grande tiene casi una clave distinta por artículo.
    // Casi todas las claves son de un solo artículo: ese va en `unico` mismo, sin lista.
    struct ListasPorClave {
        // La clave → su lista. La tabla no guarda las claves: la de cada lista es un texto de su
        // primer artículo (ver leerClavesCon), y de cuál lo dicen los dos bits de su ranura.
        busqueda_interno::TablaClaves lugar;
        // De la lista l, su único artículo o, con kVarios, el número k de las de varios, que
        // van de articulos[desde[k]] a articulos[desde[k + 1]]. Cerrada con `enLaTabla`, eso
        // mismo queda en la ranura de su clave en lugar del número de la lista, y `unico` se suelta.
        std::vector<quint32> unico;
        static constexpr quint32 kVarios = quint32(1) << 31;
        std::vector<quint32> desde;
        std::vector<quint32> articulos;
        // Mientras se arma: (lista, artículo) y el primer artículo de cada lista.
        std::vector<std::pair<quint32, quint32>, AsignadorPaginas<std::pair<quint32, quint32>>> pendientes;
        std::vector<quint32, AsignadorPaginas<quint32>> primeros;
        bool enLaTabla;
        // En el constructor y no en la declaración, por lo mismo que Inversos.
        ListasPorClave()
            : enLaTabla(false) {}
        // El lector de las claves la lee a ella misma: no se copia ni se mueve.
        ListasPorClave(const ListasPorClave&) = delete;
        ListasPorClave& operator=(const ListasPorClave&) = delete;

        // La clave de cada lista es lector(su primer artículo, el `campo` con que llegó). Se da
        // antes de poner la primera y se puede cambiar por otro que dé los mismos textos.
        void leerClavesCon(std::function<QString(qsizetype articulo, quint8 campo)> lector) {
            lugar.leerCon([this, lector = std::move(lector)](quint32 valor, quint8 campo) {
                return lector(qsizetype(primerArticulo(valor)), campo);
            });
        }
        // Lugar para `claves` claves (y tantos artículos con ellas) sin crecer mientras se arma:
        // lo reservado y no usado no llega a ser memoria residente (ver AsignadorPaginas).
        void reservar(size_t claves) {
            lugar.reservar(claves);
            primeros.reserve(claves);
            pendientes.reserve(claves);
        }
        // Los artículos llegan en orden.
        void poner(const QString& k, qsizetype i, quint8 campo = 0) {
            if (k.isEmpty()) return;
            const auto it = lugar.constFind(k);
            const quint32 l = it != lugar.constEnd() ? *it : quint32(lugar.size());
            if (it == lugar.constEnd()) {
                primeros.push_back(quint32(i));
                lugar.insert(k, l, campo);
            }
            pendientes.emplace_back(l, quint32(i));
        }
        // Con `soltarUnico`, lo de cada lista pasa a la tabla (ver `unico`): las claves SAT no,
        // que PorClaveSat lee de `unico`.
        void cerrar(bool soltarUnico = false);
        // De lo que guarda la tabla para una clave (el número de su lista o, en la tabla, lo de `unico`).
        quint32 deLista(quint32 valor) const { return enLaTabla ? valor : unico[valor]; }
        quint32 primerArticulo(quint32 valor) const {
            if (!primeros.empty()) return primeros[valor];
            const quint32 u = deLista(valor);
            return u & kVarios ? articulos[desde[u & ~kVarios]] : u;
        }
        template <class F> void paraCada(const QString& k, F f) const {
            if (const auto it = lugar.constFind(k); !k.isEmpty() && it != lugar.constEnd()) {
                const quint32 u = deLista(*it);
                if (!(u & kVarios)) return f(qsizetype(u));
                for (quint32 j = desde[u & ~kVarios]; j < desde[(u & ~kVarios) + 1]; ++j)
                    f(qsizetype(articulos[j]));
            }
        }
        std::optional<qsizetype> primero(const QString& k) const {
            if (const auto it = lugar.constFind(k); !k.isEmpty() && it != lugar.constEnd())
                return qsizetype(primerArticulo(*it));
            return std::nullopt;
        }
    };

    // Todos los artículos (en orden) con cada código de barras, clave o clave del proveedor
    // normalizados, con cada clave SAT y con cada clave compactada; los vacíos no cuentan. De
    // cada nombre compactado, sus letras y sus pares: una búsqueda de código no recorre los
    // textos. El primero de cada lista es el primero del catálogo con ese código.
    struct TodosPorCodigo {
        ListasPorClave exacto, sat, compacto;
        std::vector<quint64> mascarasNombre, paresNombre;
        // Un nombre compactado (compactarCodigoModeloArticulo) solo tiene a-z y 0-9: sus letras,
        // de un byte cada una, seguidos en el orden del catálogo, y dónde empieza el de cada
        // artículo (más el final: el de i termina donde empieza el siguiente).
        std::vector<char> letrasNombres;
        std::vector<quint32> iniciosNombres;

        // contieneTexto(nombre compactado del artículo i, x).
        bool nombreCompactoContiene(size_t i, const QString& x) const {
            const char* desde = letrasNombres.data() + iniciosNombres[i];
            const char* hasta = letrasNombres.data() + iniciosNombres[i + 1];
            const auto* u = reinterpret_cast<const char16_t*>(x.utf16());
            return x.isEmpty() || std::search(desde, hasta, u, u + x.size(), [](char a, char16_t b) {
                                      return char16_t(uchar(a)) == b;
                                  }) != hasta;
        }
    };
    std::optional<TodosPorCodigo> todosCodigo;
    const TodosPorCodigo& todosPorCodigo();

    // Las tablas de lo decidido por palabra que dejaron las consultas anteriores.
    std::shared_ptr<ReservaTablas> reservaTablas = std::make_shared<ReservaTablas>();
    std::optional<Trios> triosArmados;
    const Trios& trios() {
        if (!triosArmados || triosArmados->palabras != size_t(palabras.size())) {
            if (!triosArmados) triosArmados.emplace();
            triosArmados->armar(palabras);
        }
        return *triosArmados;
    }

    // Si cada búsqueda reciente aún halla algo en este catálogo: las sugerencias lo preguntan
    // en cada tecla y ni ellas ni el catálogo cambian entre teclas. Lo aprendido sí puede
    // cambiar lo que halla una búsqueda: con otro, se olvida todo.
    struct RecientesDecididas {
        QMap<QString, QSet<QString>> sinonimos;
        QHash<QString, bool> hallan;
    };
    RecientesDecididas recientesDecididas;
};

} // namespace nuvra
