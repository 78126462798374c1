#pragma once

// Los textos, palabras y consultas ya preparados con que trabajan todas las partes del
// buscador (índice, coincidencia, relevancia y sugerencias), y las tablas en que una consulta
// recuerda lo decidido por palabra del vocabulario. Solo lo incluyen los archivos del buscador.

#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/busqueda_articulos_texto.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace nuvra {

// Las palabras de un texto preparado: en el índice, números de palabra leídos en su
// vocabulario (ninguna cadena por palabra y por artículo); fuera de él, su propia lista.
struct BusquedaArticulosService::VistaPalabras {
    const QStringList* lista = nullptr;
    const std::span<const int>* ids = nullptr; // con ids, `lista` es el vocabulario

    qsizetype size() const { return ids ? qsizetype(ids->size()) : lista->size(); }
    bool isEmpty() const { return size() == 0; }
    const QString& at(qsizetype k) const { return ids ? lista->at((*ids)[size_t(k)]) : lista->at(k); }

    struct iterator {
        using iterator_category = std::forward_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = const QString*;
        using reference = const QString&;
        const VistaPalabras* v = nullptr;
        qsizetype k = 0;
        reference operator*() const { return v->at(k); }
        pointer operator->() const { return &v->at(k); }
        iterator& operator++() {
            ++k;
            return *this;
        }
        iterator operator++(int) {
            iterator r = *this;
            ++k;
            return r;
        }
        bool operator==(const iterator& o) const { return k == o.k; }
        bool operator!=(const iterator& o) const { return k != o.k; }
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }
};

struct BusquedaArticulosService::TextoPreparado {
    // En el índice, una vista a las letras que el índice guarda de todos sus artículos: vive
    // lo que vive el índice, y quien la guarde para después (en un resultado) la copia.
    QString texto;
    // Fuera del índice, las palabras; en él quedan vacías y se leen de `vocabulario`.
    QStringList tokens;
    const QStringList* vocabulario = nullptr;
    // En el índice: el número de cada palabra y de cada tramo de letras y dígitos del texto
    // (los tramos son las palabras antes de unir número y sufijo de megapíxeles). Son vistas
    // a los arreglos de números que el índice guarda para todos los artículos juntos.
    std::span<const int> idsTokens, idsTramos;
    bool conIds = false;
    quint64 mascara = 0; // mascaraLetras(texto)

    VistaPalabras palabras() const {
        return vocabulario ? VistaPalabras{vocabulario, &idsTokens} : VistaPalabras{&tokens, nullptr};
    }

    static TextoPreparado de(const QString& crudo) {
        TextoPreparado p;
        p.texto = normalizarTexto(crudo);
        p.tokens = fusionarTokensMegapixel_(partirAlfanumerico(p.texto));
        p.mascara = mascaraLetras(p.texto);
        return p;
    }
    // texto.contains(q), sin buscar si al texto le falta alguna letra de q (`mq` es su máscara).
    bool contiene(const QString& q, quint64 mq) const { return contiene(texto, mascara, q, mq); }
    static bool contiene(const QString& texto, quint64 mascara, const QString& q, quint64 mq) {
        return texto.size() >= q.size() && (mq & ~mascara) == 0 && contieneTexto(texto, q);
    }
};

struct BusquedaArticulosService::TokenPreparado {
    QString a;
    QStringList variantes; // las que pueden ocupar su lugar en esta consulta
    std::optional<QString> megapixel;
    QStringList formasMegapixel;
    bool estricta = false;
};

namespace busqueda_interno {
// Las celdas de una tabla recordada: viven en el índice entre consultas.
struct CeldasRecordadas {
    std::vector<quint8> celdas;
    // Ninguna celda pasa de tope - 1 (leída como byte entero): una vuelta nueva, con valores
    // de cualquier cantidad de bits, empieza más allá de lo que cualquiera de ellas diga, sin
    // llenarlas. 1 al llenarse (todas en cero).
    quint16 tope = 1;
    int bits = 0; // los del valor de la última consulta que las usó
};

// Las tablas libres de un índice: cada consulta toma de aquí las suyas y al irse las devuelve,
// hasta unas cuantas (las de una consulta de varias palabras con sus puntajes).
class ReservaTablas {
public:
    // Una de valores de `bits` bits si hay (otra habría que llenarla).
    std::unique_ptr<CeldasRecordadas> tomar(int bits) {
        const std::lock_guard l(candado_);
        if (libres_.empty()) return std::make_unique<CeldasRecordadas>();
        auto it =
            std::find_if(libres_.rbegin(), libres_.rend(), [&](const auto& c) { return c->bits == bits; });
        auto c = std::move(it != libres_.rend() ? *it : libres_.back());
        libres_.erase(it != libres_.rend() ? std::next(it).base() : libres_.end() - 1);
        return c;
    }
    void devolver(std::unique_ptr<CeldasRecordadas> c) {
        const std::lock_guard l(candado_);
        if (libres_.size() < kMaximoLibres) libres_.push_back(std::move(c));
    }
    // Un arreglo de un byte por artículo que dejó otra consulta (su contenido no importa), o
    // uno vacío; quien lo toma lo dimensiona y lo llena, y al terminar lo devuelve.
    std::vector<quint8> tomarPorArticulo() {
        const std::lock_guard l(candado_);
        return std::exchange(porArticulo_, {});
    }
    void devolverPorArticulo(std::vector<quint8> v) {
        const std::lock_guard l(candado_);
        if (v.capacity() > porArticulo_.capacity()) porArticulo_ = std::move(v);
    }

private:
    static constexpr size_t kMaximoLibres = 24;
    std::mutex candado_;
    std::vector<std::unique_ptr<CeldasRecordadas>> libres_;
    std::vector<quint8> porArticulo_;
};
} // namespace busqueda_interno

// Lo decidido en una consulta de cada palabra del vocabulario (un valor de 0 a 127), que se
// vacía sin llenarse: cada celda guarda con su valor la vuelta en que se escribió, en los bits
// que el valor no usa, y vaciarla es pasar a una vuelta mayor que la de toda celda escrita,
// aunque lo fuera con valores de otro tamaño; solo cuando se acaban las vueltas se llena.
// Llenar en cada tecla varias tablas del tamaño del vocabulario costaba lo que crece el
// catálogo. Los hilos de una misma consulta la comparten: cada valor depende solo de la
// palabra, así que dos que lo calculen a la vez guardan lo mismo, y la celda se lee y se
// escribe entera.
struct BusquedaArticulosService::TablaRecordada {
    TablaRecordada() = default;
    // Vacía, para `n` palabras y valores de `bits` bits (1 a 7); con `reserva`, sus celdas
    // son de allá y vuelven allá al irse.
    TablaRecordada(size_t n, int bits, std::shared_ptr<ReservaTablas> reserva = nullptr)
        : reserva_(std::move(reserva))
        , c_(reserva_ ? reserva_->tomar(bits) : std::make_unique<CeldasRecordadas>())
        , bits_(bits) {
        std::vector<quint8>& celdas = c_->celdas;
        const unsigned vueltas = (1u << (8 - bits)) - 1;
        // La primera vuelta que ninguna celda escrita (con valores de este tamaño o de otro)
        // se lee como vigente.
        unsigned vuelta = (unsigned(c_->tope - 1) >> bits) + 1;
        if (vuelta > vueltas) {
            std::fill(celdas.begin(), celdas.end(), 0);
            c_->tope = 1;
            vuelta = 1;
        }
        if (celdas.size() < n) celdas.resize(n, 0);
        c_->bits = bits;
        // Lo que se escriba en esta vuelta queda por debajo de la siguiente.
        c_->tope = quint16((vuelta + 1) << bits);
        vuelta_ = quint8(vuelta);
    }
    TablaRecordada(TablaRecordada&&) = default;
    TablaRecordada& operator=(TablaRecordada&& o) noexcept {
        if (this != &o) {
            soltar();
            reserva_ = std::move(o.reserva_);
            c_ = std::move(o.c_);
            bits_ = o.bits_;
            vuelta_ = o.vuelta_;
        }
        return *this;
    }
    ~TablaRecordada() { soltar(); }

    template <class F> signed char valor(size_t id, F calcular) {
        std::atomic_ref<quint8> celda(c_->celdas[id]);
        const quint8 x = celda.load(std::memory_order_relaxed);
        const quint8 mascara = quint8((1u << bits_) - 1);
        if ((x >> bits_) == vuelta_) return static_cast<signed char>(x & mascara);
        const signed char v = static_cast<signed char>(calcular());
        Q_ASSERT(v >= 0 && v <= mascara);
        celda.store(quint8((vuelta_ << bits_) | (quint8(v) & mascara)), std::memory_order_relaxed);
        return v;
    }

    // Pide a la memoria, sin esperarla, la celda de `id`.
    void adelantar(size_t id) const { __builtin_prefetch(c_->celdas.data() + id); }

private:
    void soltar() {
        if (reserva_ && c_) reserva_->devolver(std::move(c_));
    }
    std::shared_ptr<ReservaTablas> reserva_;
    std::unique_ptr<CeldasRecordadas> c_;
    int bits_ = 1;
    quint8 vuelta_ = 0;
};

// Lo decidido para una palabra de la consulta frente a cada palabra del catálogo: cada
// prueba depende solo de las dos, así que se calcula una vez por palabra distinta y no una
// vez por artículo.
struct BusquedaArticulosService::MemoToken {
    const QStringList* palabras = nullptr;
    // De cada palabra del catálogo, su máscara de letras y su primera letra: deciden casi
    // todas las pruebas sin leer las letras de la palabra, que están dispersas en memoria.
    const std::vector<quint64>* mascaras = nullptr;
    const std::vector<char16_t>* iniciales = nullptr;
    quint64 mascaraA = 0;
    std::vector<quint64> mascarasLargas;
    bool usable = false;
    QStringList largasLetras; // variantes de más de 3, solo letras y dígitos: caben en un tramo
    QStringList largasOtras;  // las demás de más de 3: se buscan en el texto entero
    QStringList cortas;       // variantes de hasta 3: se comparan palabra por palabra
    TablaRecordada tramoPalabra, tramoCodigo, palabra, codigo;
    // Con un número de megapíxeles de solo dígitos, su prueba también se arma palabra por
    // palabra: los rasgos de cada una (rasgosMegapixel), -1 sin calcular.
    bool megapixelPorPalabra = false;
    TablaRecordada megapixel;

    quint64 mascaraDe(int id) const { return mascaras ? (*mascaras)[size_t(id)] : ~quint64(0); }
    // Falso solo si una palabra (o un tramo, sin `dePalabras`) del catálogo con las letras
    // `mx` seguro no pasa la prueba de palabra; `mascarasCortas` son las de `cortas`.
    bool puedeCoincidirPalabra(quint64 mx, bool dePalabras,
                               const std::vector<quint64>& mascarasCortas) const {
        const auto subconjunto = [](quint64 x, quint64 y) { return (x & ~y) == 0; };
        const auto algunaCabe = [&](const std::vector<quint64>& ms) {
            return std::any_of(ms.begin(), ms.end(), [&](quint64 mv) { return subconjunto(mv, mx); });
        };
        if (!dePalabras) return subconjunto(mascaraA, mx) || algunaCabe(mascarasLargas);
        return subconjunto(mascaraA, mx) || subconjunto(mx, mascaraA) || !masDeBits(mascaraA & ~mx, 1) ||
               algunaCabe(mascarasCortas);
    }
    // Falso solo si la palabra seguro no empieza con `c`.
    bool puedeEmpezarCon(int id, QChar c) const {
        return !iniciales || (*iniciales)[size_t(id)] == c.unicode();
    }
};

struct BusquedaArticulosService::MemoFlexible {
    // Por grupo de la consulta, si cada palabra del vocabulario puede ocupar su lugar (-1 sin
    // calcular).
    std::vector<TablaRecordada> porGrupo;
    // Con dos a seis grupos, en lugar de una tabla por grupo, una sola con un bit por grupo: de
    // cada palabra de un artículo basta una lectura de la tabla (del tamaño del vocabulario,
    // lejos en memoria) para saber lo de todos los grupos.
    static constexpr qsizetype kMaximoGruposJuntos = 6;
    bool conJuntos = false;
    TablaRecordada juntos;
    // Las letras de cada palabra del vocabulario y, por grupo, las de cada variante: bastan
    // para descartar casi todas las palabras sin leer las suyas, dispersas en memoria.
    const std::vector<quint64>* mascaras = nullptr;
    std::vector<std::vector<quint64>> mascarasGrupo;
    // La primera letra de cada palabra del vocabulario, si se da: una variante de una sola letra
    // se decide con ella y el largo, sin leer la palabra.
    const std::vector<char16_t>* iniciales = nullptr;

    // Lo que la comparación leerá de la palabra `id` del vocabulario (sus celdas y sus letras),
    // pedido a la memoria sin esperarlo.
    void adelantar(size_t id) const {
        __builtin_prefetch(mascaras->data() + id);
        if (conJuntos) {
            juntos.adelantar(id);
            return;
        }
        for (const TablaRecordada& t : porGrupo)
            t.adelantar(id);
    }

    MemoFlexible(const QList<QStringList>& grupos, const std::vector<quint64>& mascarasVocabulario,
                 const std::shared_ptr<ReservaTablas>& reserva)
        : mascaras(&mascarasVocabulario) {
        conJuntos = grupos.size() >= 2 && grupos.size() <= kMaximoGruposJuntos;
        if (conJuntos)
            juntos = TablaRecordada(mascarasVocabulario.size(), int(grupos.size()), reserva);
        else
            for (qsizetype g = 0; g < grupos.size(); ++g)
                porGrupo.emplace_back(mascarasVocabulario.size(), 1, reserva);
        for (const QStringList& g : grupos) {
            std::vector<quint64> ms;
            for (const QString& v : g)
                ms.push_back(mascaraLetras(v));
            mascarasGrupo.push_back(std::move(ms));
        }
    }
};

struct BusquedaArticulosService::ArticuloPreparado {
    TextoPreparado nombre, sku, skuProveedor, descripcion, unido;
    QString claveProdServ;
    // El texto y las palabras de la comparación flexible (en el índice, el texto es una vista
    // como los de arriba).
    QString base;
    QStringList tokensBase;
    // Las palabras y tramos de «unido» que no están en el nombre: cuando el nombre ya no
    // coincidió, son las únicas que pueden hacer coincidir a «unido».
    std::span<const int> unidoTramosSinNombre, unidoTokensSinNombre;
    std::span<const int> idsTokensBase;
    // En el índice, tokensBase queda vacía y sus palabras se leen del vocabulario; casi
    // siempre son las de «unido» y ni sus números se copian.
    const QStringList* vocabulario = nullptr;
    bool idsBaseSonDeUnido = false;
    const std::span<const int>& idsBase() const {
        return idsBaseSonDeUnido ? unido.idsTokens : idsTokensBase;
    }
    VistaPalabras palabrasBase() const {
        return vocabulario ? VistaPalabras{vocabulario, &idsBase()} : VistaPalabras{&tokensBase, nullptr};
    }
};

struct BusquedaArticulosService::CodigosPreparados {
    QString sat, barras, sku, skuProveedor, skuCompacto, skuProveedorCompacto, nombreCompacto;

    static CodigosPreparados de(const CamposBusquedaArticulo& a) {
        CodigosPreparados c;
        c.sat = normalizarTexto(a.claveProdServ);
        c.barras = normalizarTexto(a.codigoBarras);
        c.sku = normalizarTexto(a.sku);
        c.skuProveedor = normalizarTexto(a.skuProveedor);
        c.skuCompacto = compactarCodigoModeloArticulo(c.sku);
        c.skuProveedorCompacto = compactarCodigoModeloArticulo(c.skuProveedor);
        c.nombreCompacto = compactarCodigoModeloArticulo(a.nombre);
        return c;
    }
};

struct BusquedaArticulosService::ConsultaRelevanciaDatos {
    QString q;
    quint64 mascaraQ = 0;
    QStringList tokens;
    QList<QStringList> grupos;
    QList<TokenPreparado> preparados;
    QList<qsizetype> largos;
    std::vector<std::vector<quint64>> mascarasGrupos; // las letras de cada variante de cada grupo

    // valorPalabraGrupo_ de la palabra `id` del vocabulario frente al grupo g, sin leer sus
    // letras si ninguna variante puede valer algo con ella.
    int valorPalabra(const QStringList& palabras, const std::vector<quint64>& mascaras, int id,
                     qsizetype g) const;
};

} // namespace nuvra
