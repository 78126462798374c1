#include "modulos/articulos/services/busqueda_articulos_service.h"

#include "core/formato/codigo_articulo.h"
#include "core/html/documento_html.h"
#include "core/ui/app_textfield_redondeado.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/repartir.h"
#include "services/empresa_contexto_service.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QThread>
#include <QThreadPool>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <limits>
#include <mutex>
#include <span>
#include <string_view>
#include <utility>

namespace nuvra {

namespace {

struct FilaSinonimos {
    const char16_t* clave;
    std::array<const char16_t*, 4> sinonimos; // nullptr de relleno
};

// El orden importa: el primer renglón gana los empates de la distancia de edición y el
// índice inverso se arma siguiendo este orden.
const std::array<FilaSinonimos, 23>& tablaSinonimos() {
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

const QStringList& sufijosMegapixel() {
    static const QStringList s{QStringLiteral("mp"),        QStringLiteral("mpx"),
                               QStringLiteral("mpix"),      QStringLiteral("mega"),
                               QStringLiteral("megapixel"), QStringLiteral("megapixels")};
    return s;
}

const QStringList& erroresMegapixel() {
    static const QStringList s{QStringLiteral("megapixeles"), QStringLiteral("megapixele"),
                               QStringLiteral("megapixles"), QStringLiteral("megapixels")};
    return s;
}

const QSet<QString>& marcasEstrictas() {
    static const QSet<QString> s{
        QStringLiteral("dahua"),    QStringLiteral("hikvision"), QStringLiteral("hik"),
        QStringLiteral("axis"),     QStringLiteral("bosch"),     QStringLiteral("samsung"),
        QStringLiteral("tplink"),   QStringLiteral("ubiquiti"),  QStringLiteral("kenwood"),
        QStringLiteral("motorola"), QStringLiteral("baofeng"),   QStringLiteral("icom")};
    return s;
}

bool esDigito(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
bool esLetraMinuscula(QChar c) {
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}
bool esAlfanumerico(QChar c) {
    return esDigito(c) || esLetraMinuscula(c);
}

// Qué letras a-z y dígitos aparecen en un texto, un bit cada uno: una palabra no puede estar
// dentro de otra que no tenga todas sus letras.
quint64 mascaraLetras(QStringView t) {
    quint64 m = 0;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            m |= quint64(1) << (u - u'a');
        else if (u >= u'0' && u <= u'9')
            m |= quint64(1) << (26 + (u - u'0'));
        else
            m |= quint64(1) << 63;
    }
    return m;
}

// Qué pares de caracteres seguidos aparecen en un texto, cada par a uno de 64 bits: un texto
// no puede estar dentro de otro que no tenga todos sus pares. Más fino que las letras para
// códigos como "cat6", cuyas letras tiene casi cualquier nombre.
quint64 mascaraPares(QStringView t) {
    const auto simbolo = [](char16_t u) -> unsigned {
        if (u >= u'a' && u <= u'z') return unsigned(u - u'a');
        if (u >= u'0' && u <= u'9') return 26 + unsigned(u - u'0');
        return 36;
    };
    quint64 m = 0;
    for (qsizetype k = 1; k < t.size(); ++k)
        m |= quint64(1) << ((simbolo(t[k - 1].unicode()) * 37 + simbolo(t[k].unicode())) % 64);
    return m;
}

// Si `m` tiene más de `n` bits encendidos; sin contarlos todos.
bool masDeBits(quint64 m, int n) {
    for (int i = 0; i <= n; ++i) {
        if (m == 0) return false;
        m &= m - 1;
    }
    return true;
}

bool soloDigitos(QStringView t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!esDigito(c)) return false;
    return true;
}

bool tieneDigito(QStringView t) {
    return std::any_of(t.begin(), t.end(), esDigito);
}
bool tieneLetra(QStringView t) {
    return std::any_of(t.begin(), t.end(), esLetraMinuscula);
}

// "^\d+(?:\.\d+)?$"
bool esNumeroDecimal(QStringView t) {
    const qsizetype punto = t.indexOf(u'.');
    if (punto < 0) return soloDigitos(t);
    return soloDigitos(t.left(punto)) && soloDigitos(t.mid(punto + 1));
}

bool tieneEspacio(const QString& t) {
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isSpace(); });
}

bool tienePuntuacionCodigo(const QString& t) {
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u == u'-' || u == u'_' || u == u'.' || u == u'(' || u == u')') return true;
    }
    return false;
}

// Ya normalizado: cortar en cada tramo que no sea a-z0-9.
QStringList partirAlfanumerico(const QString& t) {
    QStringList salida;
    qsizetype inicio = -1;
    for (qsizetype i = 0; i <= t.size(); ++i) {
        const bool dentro = i < t.size() && esAlfanumerico(t.at(i));
        if (dentro && inicio < 0) inicio = i;
        if (!dentro && inicio >= 0) {
            salida.append(t.mid(inicio, i - inicio));
            inicio = -1;
        }
    }
    return salida;
}

// Las comparaciones de cada palabra del catálogo: casi siempre las decide el primer
// carácter, y así no se llama a la comparación completa.
bool mismoTexto(const QString& x, const QString& v) {
    return x.size() == v.size() && (x.isEmpty() || x.front() == v.front()) && x == v;
}
bool empiezaCon(const QString& x, const QString& v) {
    if (!v.isEmpty() && (x.isEmpty() || x.front() != v.front())) return false;
    return x.startsWith(v);
}

// x.contains(v), con la búsqueda de la biblioteca estándar (el primer carácter y luego el
// resto): la de Qt prepara una suma por cada llamada, y un código se busca así en cada
// nombre del catálogo.
bool contieneTexto(const QString& x, const QString& v) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(x.utf16()), size_t(x.size()))
               .find(std::u16string_view(reinterpret_cast<const char16_t*>(v.utf16()), size_t(v.size()))) !=
           std::u16string_view::npos;
}

void agregarUnico(QStringList& lista, const QString& v) {
    if (!lista.contains(v)) lista.append(v);
}

int umbralFuzzy(qsizetype largoMayor) {
    if (largoMayor <= 4) return 1;
    if (largoMayor <= 8) return 2;
    return 3;
}

// Texto plano de una descripción que puede venir en HTML.
QString htmlATextoPlano(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QString();
    static const QRegularExpression etiqueta(QStringLiteral("<\\s*/?\\s*[A-Za-z][^>]*>"));
    if (!etiqueta.match(t).hasMatch()) return t;
    return QTextDocumentFragment::fromHtml(htmlConProfundidadAcotada(t)).toPlainText().trimmed();
}

} // namespace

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

namespace {
// Las celdas de una tabla recordada con su vuelta vigente: viven en el índice entre consultas.
struct CeldasRecordadas {
    std::vector<quint8> celdas;
    quint8 vuelta = 0; // la última dada; 0 al llenarse
    int bits = 0;      // los del valor de la última consulta que las usó
};

// Las tablas libres de un índice: cada consulta toma de aquí las suyas y al irse las devuelve,
// hasta unas cuantas (las de una consulta de varias palabras con sus puntajes).
class ReservaTablas {
public:
    // Una de valores de `bits` bits si hay (otra habría que llenarla).
    std::unique_ptr<CeldasRecordadas> tomar(int bits) {
        const std::lock_guard l(candado_);
        if (libres_.empty()) return std::make_unique<CeldasRecordadas>();
        auto it = std::find_if(libres_.rbegin(), libres_.rend(), [&](const auto& c) { return c->bits == bits; });
        auto c = std::move(it != libres_.rend() ? *it : libres_.back());
        libres_.erase(it != libres_.rend() ? std::next(it).base() : libres_.end() - 1);
        return c;
    }
    void devolver(std::unique_ptr<CeldasRecordadas> c) {
        const std::lock_guard l(candado_);
        if (libres_.size() < kMaximoLibres) libres_.push_back(std::move(c));
    }

private:
    static constexpr size_t kMaximoLibres = 24;
    std::mutex candado_;
    std::vector<std::unique_ptr<CeldasRecordadas>> libres_;
};
} // namespace

// Lo decidido en una consulta de cada palabra del vocabulario (un valor de 0 a 127), que se
// vacía sin llenarse: cada celda guarda con su valor la vuelta en que se escribió, en los bits
// que el valor no usa, y vaciarla es pasar a la vuelta siguiente; solo cuando se acaban las
// vueltas se llena. Llenar en cada tecla varias tablas del tamaño del vocabulario costaba lo
// que crece el catálogo. Los hilos de una misma consulta la comparten: cada valor depende solo
// de la palabra, así que dos que lo calculen a la vez guardan lo mismo, y la celda se lee y se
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
        const quint8 vueltas = quint8((1u << (8 - bits)) - 1);
        // Celdas de otra clase de valores (o de antes de llenarse) se leerían como vigentes.
        if (c_->vuelta >= vueltas || c_->bits != bits) {
            std::fill(celdas.begin(), celdas.end(), 0);
            c_->vuelta = 0;
            c_->bits = bits;
        }
        if (celdas.size() < n) celdas.resize(n, 0);
        vuelta_ = ++c_->vuelta;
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
    bool puedeCoincidirPalabra(quint64 mx, bool dePalabras, const std::vector<quint64>& mascarasCortas) const {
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
    // Las letras de cada palabra del vocabulario y, por grupo, las de cada variante: bastan
    // para descartar casi todas las palabras sin leer las suyas, dispersas en memoria.
    const std::vector<quint64>* mascaras = nullptr;
    std::vector<std::vector<quint64>> mascarasGrupo;

    MemoFlexible(const QList<QStringList>& grupos, const std::vector<quint64>& mascarasVocabulario,
                 const std::shared_ptr<ReservaTablas>& reserva)
        : mascaras(&mascarasVocabulario) {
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

namespace {
// Los artículos de un índice, leídos uno a uno de la lista de quien lo armó: el índice no
// guarda otra copia de sus campos. Cada lectura da los campos por valor (sus textos son los
// de la lista, compartidos).
class CamposIndice {
public:
    CamposIndice& operator=(const QList<CamposBusquedaArticulo>& lista) {
        fuente_ = busqueda_detalle::fuenteDe(lista);
        return *this;
    }
    CamposIndice& operator=(busqueda_detalle::FuenteCampos fuente) {
        fuente_ = std::move(fuente);
        return *this;
    }
    qsizetype size() const { return fuente_.cuantos; }
    CamposBusquedaArticulo at(qsizetype i) const { return fuente_.campos(fuente_.lista.get(), i); }

    struct iterator {
        const CamposIndice* c = nullptr;
        qsizetype i = 0;
        CamposBusquedaArticulo operator*() const { return c->at(i); }
        iterator& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const iterator& o) const { return i != o.i; }
    };
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

private:
    busqueda_detalle::FuenteCampos fuente_;
};

// Letras guardadas en trozos que no se mueven: las vistas a ellas siguen valiendo mientras se
// agregan más. Cada palabra de un vocabulario pedía su propio bloque de memoria.
class LetrasFijas {
public:
    // Una vista a la copia de `x`; vive lo que vive este objeto.
    QString guardar(QStringView x) {
        if (x.isEmpty()) return QString();
        const size_t largo = size_t(x.size());
        if (trozos_.empty() || usadas_ + largo > largoTrozo_) {
            largoTrozo_ = std::max(kLargoTrozo, largo);
            trozos_.push_back(std::make_unique_for_overwrite<char16_t[]>(largoTrozo_));
            usadas_ = 0;
        }
        char16_t* destino = trozos_.back().get() + usadas_;
        std::copy(x.utf16(), x.utf16() + largo, destino);
        usadas_ += largo;
        return QString::fromRawData(reinterpret_cast<const QChar*>(destino), x.size());
    }

private:
    static constexpr size_t kLargoTrozo = size_t(1) << 15;
    std::vector<std::unique_ptr<char16_t[]>> trozos_;
    size_t usadas_ = 0, largoTrozo_ = 0;
};

// Textos distintos numerados en el orden en que llegan (0, 1, 2…), para hallar el número de
// uno: de cada texto, una vista y su lugar en una tabla abierta de números. Un QHash pedía por
// texto un nodo con su QString, cerca de 50 bytes; en un catálogo grande son millones. Se lee
// como un QHash (constFind, constEnd, el número con *). Las letras de cada texto guardado no
// son suyas: deben vivir lo que vive la tabla, sin moverse. Si quien la tiene ya guarda sus
// textos en una lista, en el orden de sus números, la tabla los lee de ahí y no guarda vistas.
template <class V> class TablaTextos {
public:
    TablaTextos() = default;
    // El texto número k es claves->at(k); cada uno se agrega a la lista antes que a la tabla.
    explicit TablaTextos(const QStringList* claves)
        : claves_(claves) {}
    struct Hallado {
        qint64 lugar = -1;
        V operator*() const { return V(lugar); }
        bool operator==(const Hallado&) const = default;
    };
    Hallado constFind(QStringView k) const {
        if (ranuras_.empty()) return {};
        for (size_t r = primeraRanura(k);; r = siguiente(r)) {
            const quint32 s = ranuras_[r];
            if (s == 0) return {};
            if (clave(s - 1) == k) return {qint64(s - 1)};
        }
    }
    Hallado constEnd() const { return {}; }
    qsizetype size() const { return claves_ ? cuantos_ : qsizetype(largos_.size()); }
    // `k` aún no está y `v` es su número, el siguiente (size()).
    void insert(QStringView k, V v) {
        Q_ASSERT(qint64(v) == qint64(size()) && constFind(k) == constEnd());
        Q_UNUSED(v);
        if ((size_t(size()) + 1) * 2 > ranuras_.size()) crecer();
        if (claves_) {
            Q_ASSERT(claves_->size() > cuantos_ && QStringView(claves_->at(cuantos_)) == k);
            ++cuantos_;
        } else {
            letras_.push_back(k.data());
            largos_.push_back(quint32(k.size()));
        }
        poner(size_t(size()) - 1);
    }
    // Ya sin agregar más, suelta lo que sobró al crecer. Al crecer se deja la mitad de las
    // ranuras libres, para armarla rápido; una vez armada se busca poco en ella (unas pocas
    // palabras por consulta) y tres cuartos llenos bastan.
    void ajustar() {
        letras_.shrink_to_fit();
        largos_.shrink_to_fit();
        const size_t justas = std::max<size_t>(16, size_t(size()) * 4 / 3 + 1);
        if (justas < ranuras_.size()) {
            std::vector<quint32>(justas, 0).swap(ranuras_);
            for (size_t k = 0; k < size_t(size()); ++k)
                poner(k);
        }
    }

private:
    QStringView clave(size_t lugar) const {
        if (claves_) return QStringView((*claves_)[qsizetype(lugar)]);
        return QStringView(letras_[lugar], qsizetype(largos_[lugar]));
    }
    // Las ranuras no son una potencia de dos: la primera de un texto sale de multiplicar su
    // número de dispersión por cuántas hay (sin dividir).
    size_t primeraRanura(QStringView k) const {
        const quint64 h = quint64(qHash(k));
        return size_t((quint64(quint32(h ^ (h >> 32))) * quint64(ranuras_.size())) >> 32);
    }
    size_t siguiente(size_t r) const { return r + 1 == ranuras_.size() ? 0 : r + 1; }
    void poner(size_t lugar) {
        size_t r = primeraRanura(clave(lugar));
        while (ranuras_[r] != 0)
            r = siguiente(r);
        ranuras_[r] = quint32(lugar + 1);
    }
    void crecer() {
        ranuras_.assign(std::max<size_t>(16, ranuras_.size() * 2), 0);
        for (size_t k = 0; k < size_t(size()); ++k)
            poner(k);
    }

    std::vector<quint32> ranuras_; // 0 vacía; si no, 1 + el número del texto
    std::vector<const QChar*> letras_;
    std::vector<quint32> largos_;
    const QStringList* claves_ = nullptr;
    qsizetype cuantos_ = 0;
};
} // namespace

namespace {
// Las palabras del vocabulario que tienen cada trío de letras o dígitos seguidos, en orden
// de número: las que contienen una palabra de tres o más son parte de las de cualquiera de
// sus tríos, así que basta la lista del trío que menos tienen. Se arma cuando una consulta
// lo pide y de nuevo si el vocabulario creció (al armarse lo de la descripción).
struct Trios {
    static constexpr quint32 kSimbolos = 36; // a-z y 0-9: todo carácter de una palabra
    static constexpr quint32 kTrios = kSimbolos * kSimbolos * kSimbolos;
    size_t palabras = 0; // las del vocabulario cuando se armó
    std::vector<quint32> desde; // la lista del trío t va de desde[t] a desde[t + 1]
    std::vector<quint32> ids;
    // Las de algún carácter fuera de a-z y 0-9 (ninguna, al partir los textos así): van
    // con cualquier lista.
    std::vector<quint32> otras;

    static int simbolo(char16_t u) {
        if (u >= u'a' && u <= u'z') return int(u - u'a');
        if (u >= u'0' && u <= u'9') return 26 + int(u - u'0');
        return -1;
    }
    // Los tríos de x (con repetidos), o falso si tiene algún carácter de fuera.
    template <class F> static bool paraCadaTrio(QStringView x, F f) {
        for (QChar c : x)
            if (simbolo(c.unicode()) < 0) return false;
        for (qsizetype k = 0; k + 3 <= x.size(); ++k)
            f(quint32(simbolo(x[k].unicode())) * kSimbolos * kSimbolos +
              quint32(simbolo(x[k + 1].unicode())) * kSimbolos + quint32(simbolo(x[k + 2].unicode())));
        return true;
    }
    void armar(const QStringList& vocabulario) {
        palabras = size_t(vocabulario.size());
        desde.assign(kTrios + 1, 0);
        ids.clear();
        otras.clear();
        std::vector<quint32> ultimo(kTrios, quint32(-1));
        const auto recorrer = [&](auto visitar) {
            std::fill(ultimo.begin(), ultimo.end(), quint32(-1));
            for (qsizetype w = 0; w < vocabulario.size(); ++w) {
                const bool propias = paraCadaTrio(vocabulario.at(w), [&](quint32 t) {
                    if (ultimo[t] == quint32(w)) return; // repetido en la misma palabra
                    ultimo[t] = quint32(w);
                    visitar(t, quint32(w));
                });
                if (!propias) visitar(kTrios, quint32(w));
            }
        };
        recorrer([&](quint32 t, quint32 w) {
            if (t == kTrios)
                otras.push_back(w);
            else
                ++desde[t + 1];
        });
        for (quint32 t = 0; t < kTrios; ++t)
            desde[t + 1] += desde[t];
        ids.resize(desde[kTrios]);
        std::vector<quint32> siguiente(desde.begin(), desde.end() - 1);
        recorrer([&](quint32 t, quint32 w) {
            if (t != kTrios) ids[siguiente[t]++] = w;
        });
    }
    // La lista más corta de los tríos de x (de tres o más a-z0-9), o nullopt si no se puede.
    std::optional<std::span<const quint32>> menor(QStringView x) const {
        if (x.size() < 3) return std::nullopt;
        std::optional<std::span<const quint32>> r;
        const bool propias = paraCadaTrio(x, [&](quint32 t) {
            const std::span<const quint32> l(ids.data() + desde[t], desde[t + 1] - desde[t]);
            if (!r || l.size() < r->size()) r = l;
        });
        if (!propias) return std::nullopt;
        return r;
    }
};
} // namespace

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
    std::pair<std::vector<int>, std::vector<int>> numerar(BusquedaArticulosService::TextoPreparado& t) {
        std::vector<int> tramos, tokens;
        tokens.reserve(size_t(t.tokens.size()));
        for (const QString& x : t.tokens)
            tokens.push_back(idDe(x));
        t.tokens = QStringList();
        t.vocabulario = &palabras;
        for (const QString& r : partirAlfanumerico(t.texto))
            tramos.push_back(idDe(r));
        t.conIds = true;
        return {std::move(tramos), std::move(tokens)};
    }
    // Armado cada juego de textos (con o sin descripción). Solo un índice sin vocabulario guarda
    // aquí sus artículos preparados; uno con vocabulario guarda de cada uno su Fila y los arma
    // al leerlos (ver Articulos).
    std::optional<std::vector<BusquedaArticulosService::ArticuloPreparado>> sinDescripcion;
    std::optional<std::vector<BusquedaArticulosService::ArticuloPreparado>> conDescripcion;
    std::optional<std::vector<BusquedaArticulosService::CodigosPreparados>> codigos;
    struct Lugar;
    struct Fila;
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
    };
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

    // Dónde quedó cada texto de un artículo en Numeros::letras.
    struct Lugar {
        quint32 desde = 0, largo = 0;
    };
    using LugaresTextos = std::array<Lugar, 6>;
    // Lo que el índice guarda de cada artículo además de sus números y sus letras: un artículo
    // preparado completo (sus textos, listas y vistas) pesaba cerca de 700 bytes sin una sola
    // letra; se arma de esto al leerlo, sin pedir memoria.
    struct alignas(16) Fila {
        // La máscara y el lugar del nombre, juntos al principio: algunos recorridos solo leen el
        // nombre de cada artículo, y así lo hallan en una sola línea de memoria.
        quint64 mascaraNombre = 0;
        LugaresTextos lugares;           // los de textosDe
        std::array<quint64, 4> mascaras; // clave, clave del proveedor, descripción, unido
        quint32 claveSat = 0;            // su lugar en clavesSat
        bool idsBaseSonDeUnido = false;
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
                                       BusquedaArticulosService::ArticuloPreparado& p) {
        LugaresTextos l;
        const auto t = textosDe(p);
        const QString& unido = *t[4];
        const QString& base = *t[5];
        l[4] = anexar(letras, unido);
        l[5] = base == unido ? l[4] : anexar(letras, base);
        for (size_t k = 0; k < 4; ++k) {
            const QString& x = *t[k];
            if (x.isEmpty()) continue;
            if (const qsizetype en = unido.indexOf(x); en >= 0)
                l[k] = {l[4].desde + quint32(en), quint32(x.size())};
            else if (const qsizetype enBase = base.indexOf(x); enBase >= 0)
                l[k] = {l[5].desde + quint32(enBase), quint32(x.size())};
            else
                l[k] = anexar(letras, x);
        }
        for (QString* x : t)
            *x = QString();
        return l;
    }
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
            return propios ? (*propios)[i].nombre.texto : vistaLetras(num->letras, num->filas[i].lugares[0]);
        }
        // Lo mismo que el texto k de textosDe((*this)[i]) (0 nombre, 1 clave, 2 clave del
        // proveedor, 5 el de la comparación flexible), sin armar el artículo.
        QString texto(size_t i, size_t k) const {
            if (!propios) return vistaLetras(num->letras, num->filas[i].lugares[k]);
            auto p = (*propios)[i];
            return *textosDe(p)[k];
        }
        // Lo mismo que (*this)[i].idsBase(), solo con vocabulario (sin él, vacío).
        std::span<const int> idsBase(size_t i) const {
            if (propios) return {};
            const Fila& f = num->filas[i];
            const quint32* r = num->cortesResto.data() + i * 3;
            if (!f.idsBaseSonDeUnido) return vistaNumeros(num->resto, r + 2);
            const quint32* c = num->cortes.data() + i * 10;
            const quint8 mismo = num->mismos[i];
            const std::span<const int> tramosUnido =
                mismo & Numeros::kTramosUnidoEnCompactos
                    ? std::span<const int>(num->compactos.data() + c[0], size_t(c[8] - c[0]))
                    : vistaNumeros(num->resto, r);
            return mismo & Numeros::kMismosUnido ? tramosUnido : vistaNumeros(num->resto, r + 1);
        }
        // Pide a la memoria, sin esperarlo, lo que la prueba final y el puntaje leen del
        // artículo i: `lejos`, lo que no depende de leer otra cosa antes (su fila); si no, con
        // la fila ya llegada, sus letras y los números de la comparación flexible. Armar el
        // artículo para esto esperaría justo lo que se quiere adelantar.
        void adelantar(size_t i, bool lejos) const {
            if (propios) {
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
            for (size_t k : {size_t(0), size_t(1), size_t(2), size_t(4), size_t(5)})
                if (f.lugares[k].largo) __builtin_prefetch(num->letras.data() + f.lugares[k].desde);
            // Las palabras de la comparación flexible (ver articulo()): las que están en
            // `compactos` ya las pidió quien adelanta los números del artículo.
            const quint8 mismo = num->mismos[i];
            const quint32* r = num->cortesResto.data() + i * 3;
            if (!f.idsBaseSonDeUnido)
                __builtin_prefetch(num->resto.data() + r[2]);
            else if (!(mismo & Numeros::kMismosUnido))
                __builtin_prefetch(num->resto.data() + r[1]);
            else if (!(mismo & Numeros::kTramosUnidoEnCompactos))
                __builtin_prefetch(num->resto.data() + r[0]);
        }
        bool nombreContiene(size_t i, const QString& q, quint64 mq) const {
            if (propios) return (*propios)[i].nombre.contiene(q, mq);
            const Fila& f = num->filas[i];
            return BusquedaArticulosService::TextoPreparado::contiene(vistaLetras(num->letras, f.lugares[0]),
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
    BusquedaArticulosService::ArticuloPreparado articulo(const Numeros& num, size_t i) const {
        BusquedaArticulosService::ArticuloPreparado p;
        const Fila& f = num.filas[i];
        const quint32* c = num.cortes.data() + i * 10;
        const quint8 mismo = num.mismos[i];
        const std::array<BusquedaArticulosService::TextoPreparado*, 5> ts{&p.nombre, &p.sku, &p.skuProveedor,
                                                                          &p.descripcion, &p.unido};
        for (size_t k = 0; k < ts.size(); ++k) {
            ts[k]->vocabulario = &palabras;
            ts[k]->conIds = true;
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
        p.unido.idsTokens =
            mismo & Numeros::kMismosUnido ? p.unido.idsTramos : vistaNumeros(num.resto, r + 1);
        p.idsTokensBase = vistaNumeros(num.resto, r + 2);
        p.vocabulario = &palabras;
        p.idsBaseSonDeUnido = f.idsBaseSonDeUnido;
        const auto t = textosDe(p);
        for (size_t k = 0; k < t.size(); ++k)
            *t[k] = vistaLetras(num.letras, f.lugares[k]);
        // También una vista: copiar la clave compartida tocaría su cuenta de referencias desde
        // cada hilo que recorre el catálogo.
        if (f.claveSat) {
            const QString& k = clavesSat.at(qsizetype(f.claveSat));
            p.claveProdServ = QString::fromRawData(k.constData(), k.size());
        }
        return p;
    }

    Articulos textos(bool incluirDescripcion) {
        auto& destino = incluirDescripcion ? conDescripcion : sinDescripcion;
        Numeros& num = incluirDescripcion ? numerosCon : numerosSin;
        if (!destino) {
            destino.emplace();
            if (conVocabulario) {
                num.filas.reserve(size_t(campos.size()));
                num.cortes.reserve(size_t(campos.size()) * 10 + 1);
                num.cortesResto.reserve(size_t(campos.size()) * 3 + 1);
                num.mismos.reserve(size_t(campos.size()));
            } else {
                destino->reserve(size_t(campos.size()));
            }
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
                f.idsBaseSonDeUnido = base == n[4].second;
                f.claveSat = idClave(p.claveProdServ);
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
                for (size_t k = 0; k < 4; ++k)
                    agregarPar(num.compactos, num.cortes, n[k].first, n[k].second, quint8(1u << k));
                agregarPar(num.compactos, num.cortes, sinNombre(n[4].first, n[0].first),
                           sinNombre(n[4].second, n[0].second), quint8(1u << 4));
                const quint32* c = num.cortes.data() + num.cortes.size() - 10;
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
                agregar(num.resto, num.cortesResto, f.idsBaseSonDeUnido ? std::vector<int>() : base);
                f.lugares = guardarLetras(num.letras, p);
                num.filas.push_back(f);
            }
            if (conVocabulario) {
                num.cortes.push_back(quint32(num.compactos.size()));
                num.cortesResto.push_back(quint32(num.resto.size()));
                num.compactos.shrink_to_fit();
                num.resto.shrink_to_fit();
                num.mismos.shrink_to_fit();
                num.letras.shrink_to_fit();
                // El vocabulario solo vuelve a crecer si se arma el otro juego de textos.
                idPalabra.ajustar();
                palabras.squeeze();
                mascaras.shrink_to_fit();
                iniciales.shrink_to_fit();
            }
        }
        return {this, &num, conVocabulario ? nullptr : &*destino};
    }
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
        QHash<QString, std::vector<qsizetype>> porClaveSat;
        // El mismo arreglo al revés, uno por cada uno de los diez tramos: las palabras que
        // aparecen en él y, de cada una, los artículos (en orden, sin repetir) que la tienen.
        // Una palabra de la consulta se decide frente a cada palabra del catálogo una vez y
        // solo se visitan los artículos de las que sí coinciden.
        struct Inverso {
            std::vector<int> palabras;
            std::vector<quint64> mascaras; // las de palabras[k], seguidas en memoria
            std::vector<quint32> desde;    // la lista de palabras[k] va de desde[k] a desde[k + 1]
            std::vector<quint32> articulos;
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

        void invertir(size_t totalArticulos, const std::vector<quint64>& mascarasPalabras) {
            const size_t vocabulario = mascarasPalabras.size();
            std::vector<quint32> cuenta(vocabulario);
            std::vector<qint64> ultimo(vocabulario);
            std::vector<quint32> lugar(vocabulario);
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
                    if (!cuenta[w]) continue;
                    inv.palabras.push_back(int(w));
                    inv.mascaras.push_back(mascarasPalabras[w]);
                    inv.desde.push_back(total);
                    lugar[w] = total;
                    total += cuenta[w];
                }
                inv.desde.push_back(total);
                inv.articulos.resize(total);
                std::fill(ultimo.begin(), ultimo.end(), -1);
                recorrer([&](size_t w, size_t i) { inv.articulos[lugar[w]++] = quint32(i); });
                if (s % 2 == 1 && inv == inversos.propios[s - 1]) {
                    inv = Inverso();
                    inversos.de[s] = quint8(s - 1);
                } else {
                    inv.marcar(vocabulario);
                }
            }
        }
    };
    std::optional<Compacto> compactoSin, compactoCon;

    const Compacto& compacto(bool incluirDescripcion) {
        auto& destino = incluirDescripcion ? compactoCon : compactoSin;
        if (!destino) {
            const auto& arts = textos(incluirDescripcion);
            Numeros& num = incluirDescripcion ? numerosCon : numerosSin;
            destino.emplace();
            // Los números ya están en el orden que recorre el catálogo: se leen ahí mismo.
            destino->ids = num.compactos;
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
            destino->vacios.reserve(arts.size() * 5);
            for (size_t i = 0; i < arts.size(); ++i) {
                const auto& p = arts[i];
                for (const auto* t : {&p.nombre, &p.sku, &p.skuProveedor, &p.descripcion})
                    destino->vacios.push_back(t->texto.isEmpty() ? 1 : 0);
                destino->vacios.push_back(p.unido.texto.isEmpty() ? 1 : 0);
                if (!p.claveProdServ.isEmpty()) destino->porClaveSat[p.claveProdServ].push_back(qsizetype(i));
            }
            destino->invertir(arts.size(), mascaras);
        }
        return *destino;
    }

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

    const std::vector<BusquedaArticulosService::CodigosPreparados>& codigosPreparados() {
        if (!codigos) {
            codigos.emplace();
            codigos->reserve(size_t(campos.size()));
            // Con vocabulario, las claves y la clave SAT normalizadas son las de los textos sin
            // descripción (vistas a las letras del índice): así las tablas de códigos, que solo
            // guardan vistas, no dependen de estas copias, que se sueltan al armarlas.
            std::optional<Articulos> sinDescripcionListos;
            if (sinDescripcion || conVocabulario) sinDescripcionListos = textos(false);
            for (qsizetype i = 0; i < campos.size(); ++i) {
                auto c = BusquedaArticulosService::CodigosPreparados::de(campos.at(i));
                // Lo que ya normalizaron los textos se comparte en lugar de guardarse dos veces.
                const auto compartir = [](QString& copia, const QString& original) {
                    if (copia == original) copia = original;
                };
                if (sinDescripcionListos) {
                    const auto t = (*sinDescripcionListos)[size_t(i)];
                    compartir(c.sku, t.sku.texto);
                    compartir(c.skuProveedor, t.skuProveedor.texto);
                    compartir(c.sat, t.claveProdServ);
                }
                compartir(c.skuCompacto, c.sku);
                compartir(c.skuProveedorCompacto, c.skuProveedor);
                codigos->push_back(std::move(c));
            }
        }
        return *codigos;
    }

    // Los artículos (en orden, sin repetir) de cada clave, todas las listas en un solo arreglo
    // de enteros: un catálogo grande tiene casi una clave distinta por artículo.
    struct ListasPorClave {
        TablaTextos<quint32> lugar; // la clave → su lista (las claves son vistas a textos del índice)
        std::vector<quint32> desde; // la lista l va de desde[l] a desde[l + 1]
        std::vector<quint32> articulos;
        std::vector<std::pair<quint32, quint32>> pendientes; // (lista, artículo) mientras se arma

        // Los artículos llegan en orden.
        void poner(const QString& k, qsizetype i) {
            if (k.isEmpty()) return;
            const auto it = lugar.constFind(k);
            const quint32 l = it != lugar.constEnd() ? *it : quint32(lugar.size());
            if (it == lugar.constEnd()) lugar.insert(k, l);
            pendientes.emplace_back(l, quint32(i));
        }
        void cerrar() {
            lugar.ajustar();
            const size_t listas = size_t(lugar.size());
            std::vector<quint32> cuenta(listas + 1, 0);
            std::vector<qint64> ultimo(listas, -1);
            std::vector<std::pair<quint32, quint32>> unicos;
            unicos.reserve(pendientes.size());
            for (const auto& [l, i] : pendientes) {
                if (ultimo[l] == qint64(i)) continue; // la misma clave dos veces en un artículo
                ultimo[l] = qint64(i);
                unicos.emplace_back(l, i);
                ++cuenta[l + 1];
            }
            pendientes = {};
            desde.assign(listas + 1, 0);
            for (size_t l = 0; l < listas; ++l)
                desde[l + 1] = desde[l] + cuenta[l + 1];
            articulos.resize(unicos.size());
            std::vector<quint32> siguiente(desde.begin(), desde.end() - 1);
            for (const auto& [l, i] : unicos)
                articulos[siguiente[l]++] = i;
        }
        template <class F> void paraCada(const QString& k, F f) const {
            if (const auto it = lugar.constFind(k); !k.isEmpty() && it != lugar.constEnd())
                for (quint32 j = desde[*it]; j < desde[*it + 1]; ++j)
                    f(qsizetype(articulos[j]));
        }
        std::optional<qsizetype> primero(const QString& k) const {
            if (const auto it = lugar.constFind(k); !k.isEmpty() && it != lugar.constEnd())
                return qsizetype(articulos[desde[*it]]);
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
        // Las letras de los códigos compactados que no son ya parte de un texto del índice: las
        // claves de las tablas son vistas a ellas.
        std::vector<char16_t> letras;
        // Un nombre compactado (compactarCodigoModeloArticulo) solo tiene a-z y 0-9: sus letras,
        // de un byte cada una, y dónde está el de cada artículo.
        std::vector<char> letrasNombres;
        std::vector<Lugar> lugaresNombres;

        // contieneTexto(nombre compactado del artículo i, x).
        bool nombreCompactoContiene(size_t i, const QString& x) const {
            const Lugar l = lugaresNombres[i];
            const char* desde = letrasNombres.data() + l.desde;
            const char* hasta = desde + l.largo;
            const auto* u = reinterpret_cast<const char16_t*>(x.utf16());
            return x.isEmpty() || std::search(desde, hasta, u, u + x.size(), [](char a, char16_t b) {
                                      return char16_t(uchar(a)) == b;
                                  }) != hasta;
        }
    };
    std::optional<TodosPorCodigo> todosCodigo;
    const TodosPorCodigo& todosPorCodigo() {
        if (!todosCodigo) {
            todosCodigo.emplace();
            const auto& cs = codigosPreparados();
            todosCodigo->mascarasNombre.reserve(cs.size());
            todosCodigo->paresNombre.reserve(cs.size());
            todosCodigo->lugaresNombres.reserve(cs.size());
            // Los códigos que no son iguales a otro texto del mismo artículo pasan a
            // `letras`; el arreglo se reserva entero antes, para que las vistas no se muevan.
            const auto propias = [](const BusquedaArticulosService::CodigosPreparados& c) {
                std::array<const QString*, 3> r{&c.barras, &c.skuCompacto, &c.skuProveedorCompacto};
                // Igual a la clave sin compactar: esa ya tiene su memoria.
                if (c.skuCompacto == c.sku) r[1] = nullptr;
                if (c.skuProveedorCompacto == c.skuProveedor) r[2] = nullptr;
                return r;
            };
            size_t total = 0, totalNombres = 0;
            for (const auto& c : cs) {
                for (const QString* x : propias(c))
                    if (x) total += size_t(x->size());
                totalNombres += size_t(c.nombreCompacto.size());
            }
            todosCodigo->letrasNombres.reserve(totalNombres);
            std::vector<char16_t>& letras = todosCodigo->letras;
            letras.reserve(total);
            const auto vista = [&](const QString* x, const QString& siNo) {
                return x ? vistaLetras(letras, anexar(letras, *x)) : siNo;
            };
            for (size_t i = 0; i < cs.size(); ++i) {
                const auto& c = cs[i];
                const auto p = propias(c);
                const QString barras = vista(p[0], c.barras);
                const QString skuCompacto = vista(p[1], c.sku);
                const QString skuProveedorCompacto = vista(p[2], c.skuProveedor);
                for (const QString* k : {&barras, &c.sku, &c.skuProveedor})
                    todosCodigo->exacto.poner(*k, qsizetype(i));
                todosCodigo->sat.poner(c.sat, qsizetype(i));
                for (const QString* k : {&skuCompacto, &skuProveedorCompacto})
                    todosCodigo->compacto.poner(*k, qsizetype(i));
                todosCodigo->mascarasNombre.push_back(mascaraLetras(c.nombreCompacto));
                todosCodigo->paresNombre.push_back(mascaraPares(c.nombreCompacto));
                std::vector<char>& ln = todosCodigo->letrasNombres;
                todosCodigo->lugaresNombres.push_back({quint32(ln.size()), quint32(c.nombreCompacto.size())});
                for (QChar x : c.nombreCompacto) {
                    Q_ASSERT(x.unicode() < 0x80);
                    ln.push_back(char(x.unicode()));
                }
            }
            for (ListasPorClave* l : {&todosCodigo->exacto, &todosCodigo->sat, &todosCodigo->compacto})
                l->cerrar();
            // Con las tablas, una búsqueda de código en el índice ya no lee los códigos de cada
            // artículo más que el nombre compactado: los demás quedan solo como claves.
            if (conVocabulario) codigos.reset();
        }
        return *todosCodigo;
    }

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

qsizetype IndiceBusquedaArticulos::size() const {
    return d_ ? d_->campos.size() : 0;
}

namespace {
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
qsizetype hilosDeBusqueda() {
    constexpr qsizetype kMaximoHilos = 16;
    return std::clamp<qsizetype>(QThread::idealThreadCount() - 1, 1, kMaximoHilos);
}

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

// Los ayudantes de una búsqueda: se piden la primera vez que una fase se reparte, o antes
// (pedir()) para que despierten mientras se prepara la consulta.
class EquipoBusqueda {
public:
    EquipoDeHilos& pedir() {
        if (!equipo_) equipo_.emplace(*grupoDeBusqueda(), hilosDeBusqueda() - 1);
        return *equipo_;
    }

private:
    std::optional<EquipoDeHilos> equipo_;
};

// Corre trabajo(desde, hasta) sobre tramos seguidos de [0, n), varios a la vez con el equipo
// (uno en este hilo), y da sus resultados en orden. Cada tramo lleva
// al menos `minimoPorTramo`. El trabajo solo lee lo compartido y escribe en lo suyo; no toma
// el candado del índice (lo tiene quien llama).
template <class F> auto enTramosParalelos(EquipoBusqueda& equipo, qsizetype n, qsizetype minimoPorTramo, F trabajo) {
    using R = decltype(trabajo(qsizetype(0), qsizetype(0)));
    const qsizetype tramos =
        std::clamp<qsizetype>(n / std::max<qsizetype>(1, minimoPorTramo), 1, kTramosPorHilo * hilosDeBusqueda());
    std::vector<R> resultados;
    resultados.resize(size_t(tramos));
    const auto tramo = [&](qsizetype t) { resultados[size_t(t)] = trabajo(n * t / tramos, n * (t + 1) / tramos); };
    if (tramos > 1)
        equipo.pedir().repartir(tramos, tramo);
    else
        tramo(0);
    return resultados;
}

// Corre visitar(lista, desde, hasta) sobre las palabras de las listas al revés, por piezas de
// cada lista repartidas en el equipo, y da sus resultados en el orden de las listas y de sus
// palabras. Con pocas palabras en todas, cada lista es una pieza y todas corren en este hilo.
template <class Inversos, class F> auto porPiezasDeListas(EquipoBusqueda& equipo, const Inversos& inversos, F visitar) {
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

bool soloLetrasYDigitos(const QString& t) {
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), esAlfanumerico);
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
// la memoria lo de los que siguen con `adelantar(lugar, lejos)`.
template <class L, class A, class V> void recorrerAdelantando(const L& lugares, A adelantar, V visitar) {
    const size_t total = size_t(lugares.size());
    for (size_t k = 0; k < total; ++k) {
        if (k + 2 * kArticulosAdelantados < total) adelantar(lugares[k + 2 * kArticulosAdelantados], true);
        if (k + kArticulosAdelantados < total) adelantar(lugares[k + kArticulosAdelantados], false);
        if (!visitar(lugares[k])) return;
    }
}

template <class Tabla, class F> bool memorizado(Tabla& tabla, int id, F calcular) {
    return tabla.valor(size_t(id), [&] { return calcular() ? 1 : 0; }) == 1;
}
} // namespace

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

BusquedaArticulosService::BusquedaArticulosService(QObject* parent)
    : Servicio(parent) {}

std::shared_ptr<const BusquedaArticulosService> BusquedaArticulosService::copiaParaOtroHilo() const {
    auto copia = std::make_shared<BusquedaArticulosService>();
    copia->sinonimosAprendidos_ = sinonimosAprendidos_;
    copia->idEmpresaActiva_ = idEmpresaActiva_;
    return copia;
}

// ---------------------------------------------------------------------------------------
// Búsquedas recientes

namespace {
constexpr qsizetype maximoBusquedasRecientes = 5;
// Una búsqueda reciente es una frase corta que se vuelve a tocar, no un texto pegado: se
// guarda de una línea y corta, para que las preferencias no carguen con él en cada guardado.
constexpr int largoMaximoBusquedaReciente = 100;

QString busquedaRecienteLimpia(const QString& texto) {
    return textoDeUnaLinea(texto, largoMaximoBusquedaReciente).trimmed();
}
} // namespace

QString BusquedaArticulosService::claveBusquedasRecientes_() const {
    const QString base = QStringLiteral("busquedas_recientes_articulos");
    return idEmpresaActiva_ > 0 ? base + u'_' + QString::number(idEmpresaActiva_) : base;
}

void BusquedaArticulosService::registrarBusquedaReciente(const QString& texto) {
    const QString t = busquedaRecienteLimpia(texto);
    if (t.size() < 2) return;
    QStringList lista = busquedasRecientes.value();
    const QString minusculas = t.toLower();
    lista.removeIf([&](const QString& e) { return e.toLower() == minusculas; });
    lista.prepend(t);
    while (lista.size() > maximoBusquedasRecientes)
        lista.removeLast();
    busquedasRecientes = lista;
    // Si el disco falla, la lista en memoria se queda como quedó y el error va a la consola.
    lanzar(guardarBusquedasRecientes_(),
           QStringLiteral("BusquedaArticulosService.registrarBusquedaReciente"));
}

QCoro::Task<> BusquedaArticulosService::guardarBusquedasRecientes_() {
    const QStringList lista = busquedasRecientes.value();
    AlmacenPreferencias::actual().escribir(claveBusquedasRecientes_(), QVariant(lista));
    co_return;
}

QCoro::Task<> BusquedaArticulosService::cargarBusquedasRecientes() {
    const std::optional<QVariant> guardado = AlmacenPreferencias::actual().leer(claveBusquedasRecientes_());
    // Las guardadas antes de este límite también se leen cortas; el siguiente guardado las deja así.
    QStringList lista;
    for (const QString& e : guardado ? guardado->toStringList() : QStringList()) {
        if (lista.size() >= maximoBusquedasRecientes) break;
        if (const QString t = busquedaRecienteLimpia(e); !t.isEmpty()) lista.append(t);
    }
    busquedasRecientes = lista;
    co_return;
}

QCoro::Task<> BusquedaArticulosService::cambiarContextoEmpresa(int idEmpresa) {
    idEmpresaActiva_ = idEmpresa;
    busquedasRecientes = QStringList();
    co_await cargarBusquedasRecientes();
}

namespace {
QCoro::Task<> busquedaAlCambiarEmpresa(qint64 idEmpresa) {
    if (auto* b = buscarSiExiste<BusquedaArticulosService>())
        co_await b->cambiarContextoEmpresa(int(idEmpresa));
}
} // namespace

void BusquedaArticulosService::onInit() {
    auto* empresa = buscarSiExiste<EmpresaContextoService>();
    if (!empresa) return;
    empresa->ponerPaso(PasoEmpresa::busquedaArticulos, &busquedaAlCambiarEmpresa);
    // Nace después del cambio de empresa (es perezoso): toma la activa de una vez.
    if (const qint64 id = empresa->idEmpresaActiva.value(); id > 0)
        lanzar(cambiarContextoEmpresa(int(id)),
               QStringLiteral("BusquedaArticulosService.cambiarContextoEmpresa"));
}

void BusquedaArticulosService::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::busquedaArticulos);
}

// ---------------------------------------------------------------------------------------
// Capa de texto

QString BusquedaArticulosService::normalizarTexto(const QString& texto) {
    return textoNormalizadoArticulo(texto);
}

QString BusquedaArticulosService::normalizarTokenAprendizaje(const QString& token) {
    const QString t = normalizarTexto(token);
    if (t.isEmpty()) return QString();
    if ((t.size() == 3 || t.size() == 4) && soloDigitos(t)) return t + u'p';
    return t;
}

QStringList BusquedaArticulosService::tokenizarTexto(const QString& texto) {
    const QString t = normalizarTexto(texto);
    if (t.isEmpty()) return {};
    return fusionarTokensMegapixel_(partirAlfanumerico(t));
}

QString BusquedaArticulosService::normalizarSufijoMegapixel_(const QString& texto) {
    const QString t = normalizarTexto(texto);
    if (sufijosMegapixel().contains(t)) return t;
    if (erroresMegapixel().contains(t)) return QStringLiteral("megapixel");
    if (t.startsWith(QStringLiteral("megapix"))) return QStringLiteral("megapixel");
    return t;
}

bool BusquedaArticulosService::esSufijoMegapixel_(const QString& texto) {
    return sufijosMegapixel().contains(normalizarSufijoMegapixel_(texto));
}

namespace {
// esSufijoMegapixel_ para una palabra ya normalizada (las de un texto preparado): sin copias.
bool esSufijoMegapixelNormalizado(QStringView x) {
    return sufijosMegapixel().contains(x) || erroresMegapixel().contains(x) || x.startsWith(u"megapix");
}

// Si numeroTokenMegapixel_ da un número para una palabra ya normalizada, sin copias.
bool esTokenMegapixelNormalizado(QStringView t) {
    qsizetype i = 0;
    while (i < t.size() && esDigito(t.at(i)))
        ++i;
    if (i == 0) return false;
    if (i < t.size() && t.at(i) == u'.') {
        qsizetype j = i + 1;
        while (j < t.size() && esDigito(t.at(j)))
            ++j;
        if (j == i + 1) return false;
        i = j;
    }
    const QStringView letras = t.mid(i);
    if (letras.isEmpty() || !std::all_of(letras.begin(), letras.end(), esLetraMinuscula)) return false;
    return esSufijoMegapixelNormalizado(letras);
}
} // namespace

QStringList BusquedaArticulosService::fusionarTokensMegapixel_(const QStringList& tokens) {
    QStringList salida;
    salida.reserve(tokens.size());
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens.at(i);
        if (i + 1 < tokens.size() && esNumeroDecimal(t) && esSufijoMegapixel_(tokens.at(i + 1))) {
            salida.append(t + normalizarSufijoMegapixel_(tokens.at(i + 1)));
            ++i;
        } else {
            salida.append(t);
        }
    }
    return salida;
}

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
    for (const QString& s : sufijosMegapixel())
        salida.append(*n + s);
    return salida;
}

bool BusquedaArticulosService::esMarcaBusquedaEstricta_(const QString& texto) {
    return marcasEstrictas().contains(normalizarTexto(texto));
}

namespace {
// La tabla de la distancia de edición fila por fila; con `tope`, deja de llenar en cuanto
// toda una fila pasa del tope (las filas nunca bajan), y entonces devuelve tope + 1.
int distanciaEdicion(const QString& a, const QString& b, int tope) {
    // Se llama por cada palabra de cada artículo: las filas viven en la pila.
    QVarLengthArray<int, 64> filaA(b.size() + 1), filaB(b.size() + 1);
    int* previa = filaA.data();
    int* actual = filaB.data();
    for (qsizetype j = 0; j <= b.size(); ++j)
        previa[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        actual[0] = int(i);
        int minimo = actual[0];
        const QChar ca = a.at(i - 1);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int costo = ca == b.at(j - 1) ? 0 : 1;
            actual[j] = std::min({previa[j] + 1, actual[j - 1] + 1, previa[j - 1] + costo});
            minimo = std::min(minimo, actual[j]);
        }
        if (minimo > tope) return tope + 1;
        std::swap(previa, actual);
    }
    return previa[b.size()];
}
} // namespace

int BusquedaArticulosService::distanciaLevenshtein_(const QString& a, const QString& b) {
    if (a == b) return 0;
    if (a.isEmpty()) return int(b.size());
    if (b.isEmpty()) return int(a.size());
    return distanciaEdicion(a, b, std::numeric_limits<int>::max() - 1);
}

QString BusquedaArticulosService::resolverTokenCanonico_(const QString& token) {
    const QString t = normalizarTexto(token);
    if (t.isEmpty()) return QString();
    const TablasSinonimos& tabla = sinonimos();
    if (tabla.filas.contains(t)) return normalizarTokenAprendizaje(t);
    int mejor = 99;
    QString mejorClave;
    for (const QString& clave : tabla.claves) {
        const int d = distanciaLevenshtein_(t, clave);
        if (d < mejor) {
            mejor = d;
            mejorClave = clave;
        }
    }
    if (mejor <= 1 || (t.size() >= 7 && mejor <= 2)) return normalizarTokenAprendizaje(mejorClave);
    return normalizarTokenAprendizaje(t);
}

QStringList BusquedaArticulosService::variantesTokenBusqueda_(const QString& token) const {
    const QString t = normalizarTexto(token);
    if (t.isEmpty()) return {};
    QStringList v;
    v.append(t);
    const QString l = normalizarTokenAprendizaje(t);
    agregarUnico(v, l);
    const QString c = resolverTokenCanonico_(t);
    agregarUnico(v, c);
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
    if (!estricta) {
        const auto& inversos = sinonimosInversosBusqueda();
        auto inv = inversos.constFind(c);
        if (inv == inversos.cend()) inv = inversos.constFind(t);
        if (inv != inversos.cend()) agregarNormalizados(*inv);

        auto aprendidos = sinonimosAprendidos_.constFind(c);
        if (aprendidos == sinonimosAprendidos_.cend() || aprendidos->isEmpty())
            aprendidos = sinonimosAprendidos_.constFind(t);
        if (aprendidos != sinonimosAprendidos_.cend()) {
            // Orden estable entre corridas: el conjunto no tiene orden propio.
            QStringList ordenados = aprendidos->values();
            std::sort(ordenados.begin(), ordenados.end());
            agregarNormalizados(ordenados);
        }
    }
    if (t.endsWith(u's') && t.size() >= 4) agregarUnico(v, t.chopped(1));
    for (const QString& m : variantesMegapixelToken_(t))
        agregarUnico(v, m);
    return v;
}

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
    const QString t = texto.trimmed().toLower();
    if (t.isEmpty()) return false;
    const QString c = compactarCodigoModeloArticulo(t);
    if (c.size() < 4) return false;
    if (c.size() == 8 && soloDigitos(c)) return false;
    if (!tieneLetra(c) || !tieneDigito(c)) return false;
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    for (const QString& palabra : t.split(blancos, Qt::SkipEmptyParts)) {
        const QString cp = compactarCodigoModeloArticulo(palabra);
        if (cp.size() >= 3 && !tieneDigito(cp)) return false;
    }
    return true;
}

bool BusquedaArticulosService::esBusquedaPorCodigoUnico(const QString& consulta) {
    const QString r = consulta.trimmed();
    const QString q = normalizarTexto(consulta);
    if (q.isEmpty()) return false;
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
    if (soloDigitos(c)) return c.size() >= 3;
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
    return coincideCodigoPreparado_(CodigosPreparados::de(articulo), codigo, q, qSinBlancos,
                                    esCodigoModeloArticulo(q));
}

bool BusquedaArticulosService::coincideCodigoPreparado_(const CodigosPreparados& c, const QString& codigo,
                                                        const QString& q, const QString& qSinBlancos,
                                                        bool consultaEsCodigoModelo) {
    if (!c.sat.isEmpty() && q.size() == 8 && soloDigitos(q) && c.sat == q) return true;
    if (!c.barras.isEmpty() && (c.barras == q || c.barras == qSinBlancos)) return true;
    if (!q.isEmpty()) {
        if (c.sku == q || c.sku == qSinBlancos || c.skuProveedor == q || c.skuProveedor == qSinBlancos)
            return true;
    }
    // Un código vacío «estaría» en cualquier SKU vacío o nombre: nunca es coincidencia.
    if (codigo.isEmpty()) return false;
    if (c.skuCompacto == codigo || c.skuProveedorCompacto == codigo) return true;
    if (!consultaEsCodigoModelo) return false;
    return c.nombreCompacto.contains(codigo);
}

// ---------------------------------------------------------------------------------------
// Coincidencia de texto

QStringList BusquedaArticulosService::variantesCoincidenciaCategoria_(
    const QString& token, const std::optional<QStringList>& tokensConsulta) const {
    const QString a = normalizarTexto(token);
    QStringList variantes = variantesTokenBusqueda_(a);
    if (!tokensConsulta || tokensConsulta->size() < 2) return variantes;
    QSet<QString> otros;
    for (const QString& t : *tokensConsulta) {
        const QString n = normalizarTexto(t);
        if (!n.isEmpty()) otros.insert(n);
    }
    variantes.removeIf([&](const QString& v) { return v != a && otros.contains(v); });
    return variantes;
}

QList<BusquedaArticulosService::TokenPreparado>
BusquedaArticulosService::prepararTokens_(const QStringList& tokens) const {
    QList<TokenPreparado> preparados;
    preparados.reserve(tokens.size());
    for (const QString& t : tokens)
        preparados.append(prepararToken_(t, tokens));
    return preparados;
}

BusquedaArticulosService::TokenPreparado
BusquedaArticulosService::prepararToken_(const QString& token,
                                         const std::optional<QStringList>& tokensConsulta) const {
    TokenPreparado p;
    p.a = normalizarTexto(token);
    if (p.a.isEmpty()) return p;
    p.variantes = variantesCoincidenciaCategoria_(p.a, tokensConsulta);
    p.megapixel = numeroTokenMegapixel_(p.a);
    p.formasMegapixel = variantesMegapixelToken_(p.a);
    p.estricta = esMarcaBusquedaEstricta_(p.a);
    return p;
}

bool BusquedaArticulosService::varianteApareceEnTexto_(const QString& texto, const QString& variante) {
    const QString v = normalizarTexto(variante);
    const TextoPreparado t = TextoPreparado::de(texto);
    if (v.isEmpty() || t.texto.isEmpty()) return false;
    if (v.size() <= 3) {
        for (const QString& x : t.tokens)
            if (x == v || (x.startsWith(v) && x.size() == v.size() + 1)) return true;
        return false;
    }
    if (t.texto.contains(v)) return true;
    for (const QString& x : t.tokens)
        if (x.startsWith(v)) return true;
    return false;
}

namespace {
template <class Palabras>
bool varianteEnPreparado(const QString& v, const QString& texto, const Palabras& tokens) {
    if (v.isEmpty() || texto.isEmpty()) return false;
    if (v.size() <= 3) {
        for (const QString& x : tokens)
            if (mismoTexto(x, v) || (x.size() == v.size() + 1 && empiezaCon(x, v))) return true;
        return false;
    }
    // Una palabra que empieza con v ya hace que el texto la contenga.
    return texto.contains(v);
}

// Distancia de edición a lo más 1 (iguales, una letra cambiada, sobrante o faltante), sin
// llenar la tabla: es la prueba de cada palabra de cada artículo.
bool distanciaHastaUno(const QString& a, const QString& b) {
    const qsizetype na = a.size(), nb = b.size();
    if (std::abs(na - nb) > 1) return false;
    const QString& corto = na <= nb ? a : b;
    const QString& largo = na <= nb ? b : a;
    qsizetype i = 0;
    while (i < corto.size() && corto.at(i) == largo.at(i))
        ++i;
    if (i == corto.size()) return true; // iguales, o sobra la última del largo
    if (corto.size() == largo.size()) return QStringView(corto).mid(i + 1) == QStringView(largo).mid(i + 1);
    return QStringView(corto).mid(i) == QStringView(largo).mid(i + 1);
}

bool prefijoCercano(const QString& a, const QString& x) {
    return a.size() >= 3 && x.size() >= 3 && std::abs(a.size() - x.size()) <= 2 &&
           (empiezaCon(x, a) || empiezaCon(a, x));
}
} // namespace

bool BusquedaArticulosService::pruebaMegapixel_(const TokenPreparado& a, const TextoPreparado& t) {
    if (!a.megapixel) return false;
    for (const QString& f : a.formasMegapixel)
        if (t.texto.contains(f)) return true;
    const QString& n = *a.megapixel;
    const VistaPalabras palabras = t.palabras();
    const bool conNumero =
        std::any_of(palabras.begin(), palabras.end(), [&](const QString& x) { return empiezaCon(x, n); });
    if (!conNumero && !t.texto.contains(n)) return false;
    for (const QString& x : t.palabras()) {
        if (esSufijoMegapixelNormalizado(x)) return true;
        if (empiezaCon(x, n)) {
            const QStringView resto = QStringView(x).mid(n.size());
            if (sufijosMegapixel().contains(resto)) return true;
            for (const QString& s : sufijosMegapixel())
                if (resto.startsWith(s)) return true;
        }
    }
    return false;
}

bool BusquedaArticulosService::pruebaPalabra_(const TokenPreparado& a, const TextoPreparado& t) {
    if (a.a.isEmpty() || t.texto.isEmpty()) return false;
    if (t.texto.contains(a.a)) return true;
    for (const QString& v : a.variantes)
        if (v != a.a && varianteEnPreparado(v, t.texto, t.palabras())) return true;
    for (const QString& x : t.palabras()) {
        if (a.megapixel && esTokenMegapixelNormalizado(x)) continue;
        if (mismoTexto(x, a.a) || prefijoCercano(a.a, x)) return true;
        if (!a.estricta && a.a.size() >= 4 && x.size() >= 4 && std::abs(a.a.size() - x.size()) <= 1 &&
            distanciaHastaUno(a.a, x))
            return true;
    }
    return pruebaMegapixel_(a, t);
}

bool BusquedaArticulosService::pruebaCampoCodigo_(const TokenPreparado& a, const TextoPreparado& s) {
    if (a.a.isEmpty() || s.texto.isEmpty()) return false;
    if (s.texto.contains(a.a)) return true;
    if (pruebaMegapixel_(a, s)) return true;
    if (a.estricta) return pruebaPalabra_(a, s);
    for (const QString& x : s.palabras())
        if (mismoTexto(x, a.a) || prefijoCercano(a.a, x)) return true;
    return false;
}

BusquedaArticulosService::MemoToken BusquedaArticulosService::prepararMemo_(const TokenPreparado& a,
                                                                            const QStringList* palabras,
                                                                            IndiceBusquedaArticulos::Datos* d) {
    MemoToken m;
    m.palabras = palabras;
    // Un texto contiene una palabra de solo letras y dígitos si y solo si uno de sus tramos
    // la contiene; con cualquier otra cosa se usan las pruebas de siempre.
    m.usable = palabras && soloLetrasYDigitos(a.a);
    if (!m.usable) return m;
    for (const QString& v : a.variantes) {
        if (v == a.a || v.isEmpty()) continue;
        if (v.size() <= 3)
            m.cortas.append(v);
        else if (soloLetrasYDigitos(v))
            m.largasLetras.append(v);
        else
            m.largasOtras.append(v);
    }
    m.mascaraA = mascaraLetras(a.a);
    for (const QString& v : m.largasLetras)
        m.mascarasLargas.push_back(mascaraLetras(v));
    const size_t n = size_t(palabras->size());
    const std::shared_ptr<ReservaTablas> reserva = d ? d->reservaTablas : nullptr;
    m.tramoPalabra = TablaRecordada(n, 1, reserva);
    m.tramoCodigo = TablaRecordada(n, 1, reserva);
    m.palabra = TablaRecordada(n, 1, reserva);
    m.codigo = TablaRecordada(n, 1, reserva);
    m.megapixelPorPalabra = a.megapixel && soloDigitos(*a.megapixel);
    if (m.megapixelPorPalabra) m.megapixel = TablaRecordada(n, 4, reserva);
    return m;
}

namespace {
// Lo que la prueba de megapíxeles mira de cada palabra o tramo de un texto, para el número
// `n` (solo dígitos) y sus formas «n + sufijo»: como todo es de letras y dígitos, que el
// texto contenga algo es que lo contenga alguno de sus tramos.
enum RasgoMegapixel : signed char {
    tramoConForma = 1,    // contiene una de las formas
    tramoConNumero = 2,   // contiene el número
    palabraConNumero = 4, // empieza con el número
    palabraConSufijo = 8, // es un sufijo, o el número seguido de uno
};

signed char rasgosMegapixel(const QString& x, const QString& n, const QStringList& formas) {
    int r = 0;
    if (std::any_of(formas.begin(), formas.end(), [&](const QString& f) { return x.contains(f); }))
        r |= tramoConForma;
    if (x.contains(n)) r |= tramoConNumero;
    bool conSufijo = esSufijoMegapixelNormalizado(x);
    if (empiezaCon(x, n)) {
        r |= palabraConNumero;
        const QStringView resto = QStringView(x).mid(n.size());
        if (sufijosMegapixel().contains(resto)) conSufijo = true;
        for (const QString& s : sufijosMegapixel())
            if (resto.startsWith(s)) conSufijo = true;
    }
    if (conSufijo) r |= palabraConSufijo;
    return static_cast<signed char>(r);
}
} // namespace

// pruebaMegapixel_ con los rasgos recordados de cada palabra del catálogo.
bool BusquedaArticulosService::pruebaMegapixelMemo_(const TokenPreparado& a, MemoToken* m,
                                                    const TextoPreparado& t) {
    if (!a.megapixel) return false;
    if (!m || !m->megapixelPorPalabra || !t.conIds) return pruebaMegapixel_(a, t);
    const auto rasgos = [&](int id) {
        return m->megapixel.valor(size_t(id), [&] {
            return rasgosMegapixel(m->palabras->at(id), *a.megapixel, a.formasMegapixel);
        });
    };
    int deTramos = 0, dePalabras = 0;
    for (int id : t.idsTramos)
        deTramos |= rasgos(id);
    if (deTramos & tramoConForma) return true;
    for (int id : t.idsTokens)
        dePalabras |= rasgos(id);
    const bool conNumero = (dePalabras & palabraConNumero) || (deTramos & tramoConNumero);
    return conNumero && (dePalabras & palabraConSufijo);
}

bool BusquedaArticulosService::decideTramoPalabra_(const TokenPreparado& a, const MemoToken& m, int id) {
    // Un tramo más corto, o al que le falta alguna letra, no puede contener la palabra: se
    // ahorra la búsqueda.
    const QString& r = m.palabras->at(id);
    const quint64 mr = m.mascaraDe(id);
    const auto cabe = [&](const QString& v, quint64 mv) {
        return (mv & ~mr) == 0 && r.size() >= v.size() && r.contains(v);
    };
    if (cabe(a.a, m.mascaraA)) return true;
    for (qsizetype k = 0; k < m.largasLetras.size(); ++k)
        if (cabe(m.largasLetras.at(k), m.mascarasLargas[size_t(k)])) return true;
    return false;
}

bool BusquedaArticulosService::decidePalabra_(const TokenPreparado& a, const MemoToken& m, int id) {
    const QString& x = m.palabras->at(id);
    for (const QString& v : m.cortas)
        if (m.puedeEmpezarCon(id, v.front()) &&
            (mismoTexto(x, v) || (x.size() == v.size() + 1 && empiezaCon(x, v))))
            return true;
    // Una palabra de megapíxeles empieza con un dígito.
    if (a.megapixel && (!m.iniciales || esDigito((*m.iniciales)[size_t(id)])) &&
        esTokenMegapixelNormalizado(x))
        return false;
    // Igual o prefijo, con la misma primera letra.
    if (m.puedeEmpezarCon(id, a.a.front()) && (mismoTexto(x, a.a) || prefijoCercano(a.a, x))) return true;
    if (a.estricta || a.a.size() < 4) return false;
    // A una letra de distancia, a cada una le sobra a lo más una letra que la otra no tiene (lo
    // primero: las máscaras están juntas en memoria y las palabras no).
    const quint64 mx = m.mascaraDe(id);
    if (masDeBits(m.mascaraA & ~mx, 1) || masDeBits(mx & ~m.mascaraA, 1)) return false;
    if (x.size() < 4 || std::abs(a.a.size() - x.size()) > 1) return false;
    return distanciaHastaUno(a.a, x);
}

bool BusquedaArticulosService::decideTramoCodigo_(const TokenPreparado& a, const MemoToken& m, int id) {
    const QString& r = m.palabras->at(id);
    const quint64 mr = m.mascaraDe(id);
    return (m.mascaraA & ~mr) == 0 && r.size() >= a.a.size() && r.contains(a.a);
}

bool BusquedaArticulosService::decideCodigo_(const TokenPreparado& a, const MemoToken& m, int id) {
    const QString& x = m.palabras->at(id);
    return m.puedeEmpezarCon(id, a.a.front()) && (mismoTexto(x, a.a) || prefijoCercano(a.a, x));
}

bool BusquedaArticulosService::pruebaPalabraMemo_(const TokenPreparado& a, MemoToken* m,
                                                  const TextoPreparado& t,
                                                  const std::span<const int>* soloTramos,
                                                  const std::span<const int>* soloTokens) {
    if (!m || !m->usable || !t.conIds) return pruebaPalabra_(a, t);
    if (a.a.isEmpty() || t.texto.isEmpty()) return false;
    for (int id : soloTramos ? *soloTramos : t.idsTramos)
        if (memorizado(m->tramoPalabra, id, [&] { return decideTramoPalabra_(a, *m, id); })) return true;
    for (const QString& v : std::as_const(m->largasOtras))
        if (t.texto.contains(v)) return true;
    for (int id : soloTokens ? *soloTokens : t.idsTokens)
        if (memorizado(m->palabra, id, [&] { return decidePalabra_(a, *m, id); })) return true;
    return pruebaMegapixelMemo_(a, m, t);
}

bool BusquedaArticulosService::pruebaCampoCodigoMemo_(const TokenPreparado& a, MemoToken* m,
                                                      const TextoPreparado& s) {
    if (!m || !m->usable || !s.conIds) return pruebaCampoCodigo_(a, s);
    if (a.a.isEmpty() || s.texto.isEmpty()) return false;
    for (int id : s.idsTramos)
        if (memorizado(m->tramoCodigo, id, [&] { return decideTramoCodigo_(a, *m, id); })) return true;
    if (pruebaMegapixelMemo_(a, m, s)) return true;
    if (a.estricta) return pruebaPalabraMemo_(a, m, s);
    for (int id : s.idsTokens)
        if (memorizado(m->codigo, id, [&] { return decideCodigo_(a, *m, id); })) return true;
    return false;
}

bool BusquedaArticulosService::tokenCoincideEnTextoPrincipal_(
    const QString& token, const QString& texto, const std::optional<QStringList>& tokensConsulta) const {
    return pruebaPalabra_(prepararToken_(token, tokensConsulta), TextoPreparado::de(texto));
}

bool BusquedaArticulosService::tokenCoincideEnSku_(const QString& token, const QString& sku,
                                                   const QStringList& tokensConsulta) const {
    return pruebaCampoCodigo_(prepararToken_(token, tokensConsulta), TextoPreparado::de(sku));
}

bool BusquedaArticulosService::tokenCoincideMegapixelEnTexto_(const QString& token, const QString& texto) {
    TokenPreparado a;
    a.a = normalizarTexto(token);
    a.megapixel = numeroTokenMegapixel_(a.a);
    a.formasMegapixel = variantesMegapixelToken_(a.a);
    return pruebaMegapixel_(a, TextoPreparado::de(texto));
}

bool BusquedaArticulosService::articuloCoincideTodosTokensEnTextoPrincipal_(
    const QString& descripcion, const QString& nombre, const QString& sku, const QString& skuProveedor,
    const QStringList& tokensConsulta) const {
    if (tokensConsulta.isEmpty()) return true;
    const TextoPreparado n = TextoPreparado::de(nombre), s = TextoPreparado::de(sku),
                         sp = TextoPreparado::de(skuProveedor), d = TextoPreparado::de(descripcion);
    QString unido = nombre + u' ' + sku + u' ' + skuProveedor;
    if (!descripcion.isEmpty()) unido += u' ' + descripcion;
    const TextoPreparado u = TextoPreparado::de(unido);
    for (const QString& token : tokensConsulta) {
        const TokenPreparado a = prepararToken_(token, tokensConsulta);
        if (a.a.isEmpty()) continue;
        const bool hallado = pruebaPalabra_(a, n) || pruebaCampoCodigo_(a, s) || pruebaCampoCodigo_(a, sp) ||
                             (!d.texto.isEmpty() && pruebaPalabra_(a, d)) || pruebaPalabra_(a, u);
        if (!hallado) return false;
    }
    return true;
}

namespace {
// Falso solo si coincideTokenFuzzy_ de dos palabras con estas letras y largos es falso
// (repite sus descartes, de la máscara y el largo de cada una, sin leer sus letras): igual,
// prefijo o contenida exige que las letras de una estén en la otra; lo demás, lo que pide la
// distancia.
bool puedeCoincidirFuzzy(quint64 ma, qsizetype la, quint64 mb, qsizetype lb) {
    if ((ma & ~mb) == 0 || (mb & ~ma) == 0) return true;
    const int umbral = umbralFuzzy(std::max(la, lb));
    return std::abs(la - lb) <= umbral && !masDeBits(ma & ~mb, umbral) && !masDeBits(mb & ~ma, umbral);
}
} // namespace

bool BusquedaArticulosService::coincideTokenFuzzy_(const QString& a, const QString& b) {
    if (mismoTexto(a, b)) return true;
    if (a.isEmpty() || b.isEmpty()) return false;
    if (empiezaCon(b, a) || empiezaCon(a, b)) return true;
    const QString& corto = a.size() <= b.size() ? a : b;
    const QString& largo = a.size() <= b.size() ? b : a;
    const qsizetype minimo = std::max<qsizetype>(4, qsizetype(0.72 * double(largo.size())));
    if (corto.size() >= minimo && largo.contains(corto)) return true;
    const int umbral = umbralFuzzy(largo.size());
    // La distancia nunca es menor que la diferencia de largos, ni que las letras de una que
    // no están en la otra (cada edición pone o quita a lo más una): ahorran el cálculo.
    if (largo.size() - corto.size() > umbral) return false;
    const quint64 ma = mascaraLetras(a), mb = mascaraLetras(b);
    if (masDeBits(ma & ~mb, umbral) || masDeBits(mb & ~ma, umbral)) return false;
    return distanciaEdicion(a, b, umbral) <= umbral;
}

// Las palabras del artículo que puede ocupar cada grupo de la consulta: las del grupo i van
// de posiciones[cortes[i]] a posiciones[cortes[i + 1]]; en la pila, sin una lista por grupo.
struct BusquedaArticulosService::CandidatosFlexibles {
    QVarLengthArray<int, 32> posiciones;
    QVarLengthArray<int, 9> cortes{0};
};

int BusquedaArticulosService::maximoMatchesAsignandoTokensUnicos_(const CandidatosFlexibles& candidatos,
                                                                  int totalTokensArticulo) {
    const int total = int(candidatos.cortes.size()) - 1;
    if (total < 1 || totalTokensArticulo < 1) return 0;
    QVarLengthArray<bool, 32> usado(totalTokensArticulo);
    std::fill(usado.begin(), usado.end(), false);
    int mejor = 0;
    const auto explorar = [&](const auto& seguir, int i, int pares) -> void {
        if (mejor >= pares + (total - i)) return;
        if (i == total) {
            mejor = std::max(mejor, pares);
            return;
        }
        for (int k = candidatos.cortes[i]; k < candidatos.cortes[i + 1]; ++k) {
            const int c = candidatos.posiciones[k];
            if (c < 0 || c >= totalTokensArticulo || usado[c]) continue;
            usado[c] = true;
            seguir(seguir, i + 1, pares + 1);
            usado[c] = false;
        }
        seguir(seguir, i + 1, pares);
    };
    explorar(explorar, 0, 0);
    return mejor;
}

bool BusquedaArticulosService::coincideMultiplesTokensEnTextoContinuo_(int requeridos,
                                                                       const QString& textoCompleto,
                                                                       const QStringList& tokensConsulta) {
    if (tokensConsulta.isEmpty()) return false;
    const QString t = normalizarTexto(textoCompleto);
    int hallados = 0;
    for (const QString& token : tokensConsulta) {
        const QString n = normalizarTexto(token);
        if (!n.isEmpty() && t.contains(n)) ++hallados;
    }
    return hallados >= requeridos;
}

bool BusquedaArticulosService::coincideBusquedaFlexible_(
    const QString& textoCompleto, const VistaPalabras& tokensArticulo, const QStringList& tokensConsulta,
    const QList<QStringList>& grupos, const std::span<const int>* idsArticulo, MemoFlexible* memo) {
    const int g = int(grupos.size());
    if (g == 0 || tokensConsulta.size() != g || tokensArticulo.isEmpty()) return false;
    CandidatosFlexibles candidatos;
    // Con los números de las palabras del artículo, lo decidido por palabra se recuerda.
    const bool conMemo = memo && idsArticulo && qsizetype(idsArticulo->size()) == tokensArticulo.size();
    for (int gi = 0; gi < g; ++gi) {
        const QStringList& grupo = grupos.at(gi);
        if (grupo.isEmpty()) return false;
        for (int j = 0; j < tokensArticulo.size(); ++j) {
            const QString& x = tokensArticulo.at(j);
            const auto decide = [&] {
                return std::any_of(grupo.begin(), grupo.end(),
                                   [&](const QString& v) { return coincideTokenFuzzy_(v, x); });
            };
            const auto decideConMascaras = [&](int id) {
                const quint64 mx = (*memo->mascaras)[size_t(id)];
                const std::vector<quint64>& mv = memo->mascarasGrupo[size_t(gi)];
                for (qsizetype k = 0; k < grupo.size(); ++k)
                    if (puedeCoincidirFuzzy(mv[size_t(k)], grupo.at(k).size(), mx, x.size()) &&
                        coincideTokenFuzzy_(grupo.at(k), x))
                        return true;
                return false;
            };
            const int id = conMemo ? (*idsArticulo)[size_t(j)] : -1;
            const bool coincide =
                conMemo ? memorizado(memo->porGrupo[size_t(gi)], id, [&] { return decideConMascaras(id); })
                        : decide();
            if (!coincide) continue;
            // Con un solo grupo, una palabra que lo ocupe basta.
            if (g == 1) return true;
            candidatos.posiciones.append(j);
        }
        if (candidatos.posiciones.size() == candidatos.cortes.back()) return false; // ninguna
        candidatos.cortes.append(int(candidatos.posiciones.size()));
    }
    if (maximoMatchesAsignandoTokensUnicos_(candidatos, int(tokensArticulo.size())) >= g) return true;
    return coincideMultiplesTokensEnTextoContinuo_(g, textoCompleto, tokensConsulta);
}

bool BusquedaArticulosService::tokenHallado_(const ArticuloPreparado& art, const TokenPreparado& a,
                                             MemoToken* m) {
    return pruebaPalabraMemo_(a, m, art.nombre) || pruebaCampoCodigoMemo_(a, m, art.sku) ||
           pruebaCampoCodigoMemo_(a, m, art.skuProveedor) ||
           (!art.descripcion.texto.isEmpty() && pruebaPalabraMemo_(a, m, art.descripcion)) ||
           pruebaPalabraMemo_(a, m, art.unido, &art.unidoTramosSinNombre, &art.unidoTokensSinNombre);
}

bool BusquedaArticulosService::coincideTexto_(const ArticuloPreparado& art, const QString& q,
                                              const QStringList& tokens,
                                              const QList<TokenPreparado>& preparados,
                                              const QList<QStringList>& grupos, bool incluirDescripcion,
                                              std::vector<MemoToken>* memos) const {
    if (!art.claveProdServ.isEmpty() && art.claveProdServ == q) return true;
    for (qsizetype k = 0; k < preparados.size(); ++k) {
        const TokenPreparado& a = preparados.at(k);
        if (a.a.isEmpty()) continue;
        if (!tokenHallado_(art, a, memos ? &(*memos)[size_t(k)] : nullptr)) return false;
    }
    return coincideTextoFinal_(art, q, tokens, grupos, incluirDescripcion);
}

// Con todas las palabras halladas: la consulta entera en un campo, o la comparación flexible.
bool BusquedaArticulosService::coincideTextoFinal_(const ArticuloPreparado& art, const QString& q,
                                                   const QStringList& tokens,
                                                   const QList<QStringList>& grupos, bool incluirDescripcion,
                                                   MemoFlexible* memoFlexible, ConsultaPorTramos* porTramos) {
    const quint64 mq = mascaraLetras(q);
    const auto contiene = [&](const TextoPreparado& t) {
        return porTramos ? porTramos->contiene(t, q, mq) : t.contiene(q, mq);
    };
    if (contiene(art.nombre) || contiene(art.sku) || contiene(art.skuProveedor) ||
        (incluirDescripcion && contiene(art.descripcion)))
        return true;
    return coincideBusquedaFlexible_(art.base, art.palabrasBase(), tokens, grupos,
                                     memoFlexible ? &art.idsBase() : nullptr, memoFlexible);
}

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
    p.tokensBase = p.unido.tokens; // tokenizarTexto(base) es justo eso
    if (!p.descripcion.texto.isEmpty()) p.unido = TextoPreparado::de(p.base + u' ' + p.descripcion.texto);
    if (incluirDescripcion) p.base += u' ' + p.descripcion.texto;
    return p;
}

IndiceBusquedaArticulos
BusquedaArticulosService::prepararIndiceCampos(const QList<CamposBusquedaArticulo>& articulos) {
    return prepararIndiceFuente_(busqueda_detalle::fuenteDe(articulos));
}

IndiceBusquedaArticulos
BusquedaArticulosService::prepararIndiceFuente_(busqueda_detalle::FuenteCampos fuente) {
    IndiceBusquedaArticulos indice;
    indice.d_ = std::make_shared<IndiceBusquedaArticulos::Datos>();
    indice.d_->campos = std::move(fuente);
    // Se prepara aquí (quien llama lo hace fuera del hilo de la ventana) lo que usa cualquier
    // búsqueda sin descripción; de otro modo la primera búsqueda lo pagaría en la ventana.
    // Lo de la descripción se prepara cuando se busca en ella por primera vez.
    indice.d_->compacto(false);
    indice.d_->todosPorCodigo();
    indice.d_->existencias();
    return indice;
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
    std::pair<QList<qsizetype>, QList<int>> r;
    std::optional<QList<int>> puntajes;
    r.first = indicesCoincidentes_(indice, consulta, incluirDescripcion, -1, &puntajes);
    if (puntajes) {
        r.second = std::move(*puntajes);
        return r;
    }
    // Un código, o un índice sin vocabulario: se puntúa después lo hallado.
    const QString q = normalizarTexto(consulta);
    const QStringList tokens = tokenizarTexto(q);
    if (!r.first.isEmpty() && !tokens.isEmpty())
        r.second = puntajesRelevancia(indice, r.first, q, tokens, expandirTokens(tokens));
    return r;
}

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
    std::vector<quint32> sueltas;
    const auto buscar = [&](QStringView x) {
        if (const auto it = d.idPalabra.constFind(x); it != d.idPalabra.constEnd()) sueltas.push_back(quint32(*it));
    };
    static constexpr std::u16string_view kSimbolos = u"abcdefghijklmnopqrstuvwxyz0123456789";
    const QStringView aa(a.a);
    const qsizetype largo = aa.size();
    buscar(aa);
    for (qsizetype n = std::max<qsizetype>(3, largo - 2); n < largo; ++n)
        buscar(aa.left(n));
    QString x;
    for (const QString& v : m.cortas) {
        buscar(v);
        x = v + u' ';
        for (char16_t ch : kSimbolos) {
            x[x.size() - 1] = QChar(ch);
            buscar(x);
        }
    }
    if (!a.estricta && largo >= 4) {
        x = a.a;
        for (qsizetype p = 0; p < largo; ++p) { // una cambiada
            const QChar antes = x.at(p);
            for (char16_t ch : kSimbolos)
                if (ch != antes.unicode()) {
                    x[p] = QChar(ch);
                    buscar(x);
                }
            x[p] = antes;
        }
        if (largo >= 5)
            for (qsizetype p = 0; p < largo; ++p) // una de menos
                buscar(aa.left(p).toString().append(aa.mid(p + 1)));
        for (qsizetype p = 0; p <= largo; ++p) { // una de más
            x = aa.left(p).toString().append(u' ').append(aa.mid(p));
            for (char16_t ch : kSimbolos) {
                x[p] = QChar(ch);
                buscar(x);
            }
        }
    }
    std::sort(sueltas.begin(), sueltas.end());
    sueltas.erase(std::unique(sueltas.begin(), sueltas.end()), sueltas.end());
    r.dePalabras.assign(deA->begin(), deA->end());
    unirOrdenadas(r.dePalabras, sueltas);
    unirOrdenadas(r.dePalabras, trios.otras);
    r.hay = true;
    return r;
}

QList<qsizetype> BusquedaArticulosService::indicesCoincidentes_(const IndiceBusquedaArticulos& indice,
                                                                const QString& consulta,
                                                                bool incluirDescripcion, qsizetype limite,
                                                                std::optional<QList<int>>* puntajes) const {
    QList<qsizetype> salida;
    if (!indice.d_ || limite == 0) return salida;
    IndiceBusquedaArticulos::Datos& d = *indice.d_;
    const std::lock_guard bloqueo(d.uso);
    const qsizetype n = d.campos.size();
    const auto lleno = [&] { return limite >= 0 && salida.size() >= limite; };
    const QString q = normalizarTexto(consulta);
    if (q.isEmpty()) {
        const qsizetype hasta = limite >= 0 ? std::min(n, limite) : n;
        salida.reserve(hasta);
        for (qsizetype i = 0; i < hasta; ++i)
            salida.append(i);
        return salida;
    }
    if (esBusquedaPorCodigoUnico(consulta)) {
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
        // Lo mismo que coincideCodigoPreparado_ artículo por artículo, leído de las tablas.
        const IndiceBusquedaArticulos::Datos::TodosPorCodigo& tablas = d.todosPorCodigo();
        std::vector<char> coincide(size_t(n), 0);
        const auto marcar = [&](const IndiceBusquedaArticulos::Datos::ListasPorClave& h, const QString& k) {
            h.paraCada(k, [&](qsizetype i) { coincide[size_t(i)] = 1; });
        };
        if (q.size() == 8 && soloDigitos(q)) marcar(tablas.sat, q);
        marcar(tablas.exacto, q);
        marcar(tablas.exacto, qSinBlancos);
        if (!codigo.isEmpty()) {
            marcar(tablas.compacto, codigo);
            if (modelo) {
                const quint64 mc = mascaraLetras(codigo), pc = mascaraPares(codigo);
                for (qsizetype i = 0; i < n; ++i)
                    if (!coincide[size_t(i)] && (mc & ~tablas.mascarasNombre[size_t(i)]) == 0 &&
                        (pc & ~tablas.paresNombre[size_t(i)]) == 0 &&
                        tablas.nombreCompactoContiene(size_t(i), codigo))
                        coincide[size_t(i)] = 1;
            }
        }
        for (qsizetype i = 0; i < n && !lleno(); ++i)
            if (coincide[size_t(i)]) salida.append(i);
        return salida;
    }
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
        for (qsizetype i = 0; i < n && !lleno(); ++i)
            if (coincideTexto_(propios[size_t(i)], q, tokens, preparados, grupos, incluirDescripcion))
                salida.append(i);
        return salida;
    }
    const IndiceBusquedaArticulos::Datos::Compacto& c = d.compacto(incluirDescripcion);
    // Con los puntajes pedidos, cada tramo del catálogo puntúa lo que halla en su mismo hilo,
    // sin esperar a los demás tramos ni arrancar otros hilos para puntuar después. Lo que el
    // puntaje arma la primera vez se arma antes de todo lo recordado por palabra, que se
    // dimensiona con el vocabulario.
    ConsultaRelevancia relevancia;
    std::shared_ptr<MemoriaPuntajes> memoriaPuntajes;
    if (puntajes && limite < 0 && !tokens.isEmpty()) {
        d.textos(false);
        d.compacto(false);
        d.existencias();
        relevancia = prepararConsultaRelevancia_(q, tokens, grupos);
        memoriaPuntajes = nuevaMemoriaPuntajes_(relevancia, d);
    }
    std::vector<MemoToken> memos;
    for (const TokenPreparado& a : preparados) {
        memos.push_back(prepararMemo_(a, &d.palabras, &d));
        memos.back().mascaras = &d.mascaras;
        memos.back().iniciales = &d.iniciales;
    }
    // Sin megapíxeles, marcas estrictas ni variantes con otros signos, las pruebas de una
    // palabra de la consulta se reducen a lo memorizado por palabra del catálogo: se leen
    // del arreglo contiguo. Lo demás va por las pruebas completas del artículo.
    std::vector<char> directo;
    for (size_t k = 0; k < memos.size(); ++k)
        directo.push_back(PruebasContiguas::directa(preparados.at(qsizetype(k)), memos[k]));
    MemoFlexible flexible(grupos, d.mascaras, d.reservaTablas);
    std::vector<char> conClave(size_t(n), 0);
    if (const auto it = c.porClaveSat.constFind(q); it != c.porClaveSat.constEnd())
        for (qsizetype i : *it)
            conClave[size_t(i)] = 1;
    // Una consulta de solo letras y dígitos está en un campo si está en uno de sus tramos: lo
    // primero de la prueba final se decide por palabra del catálogo, sin leer el artículo.
    const bool qEnTramos = soloLetrasYDigitos(q);
    const quint64 mq = mascaraLetras(q);
    TablaRecordada tramoConQ(qEnTramos ? size_t(d.palabras.size()) : 0, 1, d.reservaTablas);
    // Los artículos con las palabras directas salen de las listas al revés: de una palabra
    // de la consulta se deciden las palabras del catálogo (las que por sus letras no pueden
    // coincidir ni se prueban) y se visitan los artículos de las que coinciden. La primera
    // (la más larga, casi siempre la que menos coincide) marca a los suyos; cada una de las
    // siguientes sube un escalón a los que ya tenían las anteriores, si eso cuesta menos que
    // probarla en los artículos que quedan; si no, se prueba en ellos.
    size_t palabrasInversas = 0;
    for (const auto& inv : c.inversos)
        palabrasInversas += inv.palabras.size();
    const size_t idsPorArticulo = n > 0 ? c.numeros / size_t(n) + 1 : 1;
    // Probar una palabra en un artículo lee cada número suyo y salta con él a una tabla del
    // tamaño del vocabulario; decidirla en el catálogo lee seguidas las letras de cada palabra
    // de las listas al revés. Medido en un catálogo de 200 000, lo primero cuesta unas ocho
    // veces más por número que lo segundo por palabra, salvo con una palabra de una o dos
    // letras o dígitos: buena parte del vocabulario tiene sus letras (dos dígitos están en casi
    // cada clave) y hay que decidirla en todas esas; «micro sd 64» tardaba el triple. Con un límite
    // (si algo coincide) el recorrido de artículos para en cuanto lo llena: no se pondera.
    const auto costoPorArticulo = [&](size_t k) {
        constexpr size_t kCostoPorNumeroDeArticulo = 8;
        return limite < 0 && preparados.at(qsizetype(k)).a.size() >= 3
                   ? idsPorArticulo * kCostoPorNumeroDeArticulo
                   : idsPorArticulo;
    };
    struct Acierto {
        quint8 tramo;
        quint32 palabra; // su lugar en la lista al revés del tramo
    };
    const auto candidatas = [&](size_t k) { return candidatasVocabulario_(d, preparados.at(qsizetype(k)), memos[k]); };
    const auto decidirVocabulario = [&](size_t k, const CandidatasVocabulario& cand, std::vector<Acierto>& aciertos) {
        const TokenPreparado& a = preparados.at(qsizetype(k));
        MemoToken& m = memos[k];
        const quint64 ma = m.mascaraA;
        std::vector<quint64> mascarasCortas;
        for (const QString& v : std::as_const(m.cortas))
            mascarasCortas.push_back(mascaraLetras(v));
        const auto subconjunto = [](quint64 x, quint64 y) { return (x & ~y) == 0; };
        struct Parte {
            std::vector<Acierto> aciertos;
            size_t volumen = 0;
        };
        // Las palabras de la lista `tramo` en los lugares que da `recorrer`. Cada clase de prueba
        // (de palabra o de clave, por tramo o por palabra) recuerda en su propia tabla; las
        // piezas de una misma clase la comparten.
        const auto decidirLugares = [&](quint8 tramo, const auto& recorrer) {
            Parte parte;
            const size_t campo = tramo / 2;
            const bool dePalabras = tramo % 2 == 1;
            const bool esCodigo = campo == 1 || campo == 2;
            const auto& inv = c.inversos[tramo];
            TablaRecordada& tabla = esCodigo ? (dePalabras ? m.codigo : m.tramoCodigo)
                                                       : (dePalabras ? m.palabra : m.tramoPalabra);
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
                return !masDeBits(ma & ~mx, 1) ||
                       std::any_of(mascarasCortas.begin(), mascarasCortas.end(),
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
        };
        // Lo hallado se junta en el orden de los tramos y de sus palabras.
        size_t volumen = 0;
        const auto juntar = [&](const Parte& parte) {
            aciertos.insert(aciertos.end(), parte.aciertos.begin(), parte.aciertos.end());
            volumen += parte.volumen;
        };
        if (cand.hay) {
            for (quint8 tramo = 0; tramo < quint8(c.inversos.size()); ++tramo) {
                const auto& inv = c.inversos[tramo];
                const std::vector<quint32>& ids = tramo % 2 == 1 ? cand.dePalabras : cand.deTramos;
                juntar(decidirLugares(tramo, [&](const auto& probar) {
                    for (quint32 id : ids)
                        if (const qint64 w = inv.lugar(id); w >= 0) probar(size_t(w));
                }));
            }
            return volumen;
        }
        const auto decidirPieza = [&](quint8 tramo, size_t desde, size_t hasta) {
            return decidirLugares(tramo, [&](const auto& probar) {
                for (size_t w = desde; w < hasta; ++w)
                    probar(w);
            });
        };
        for (const Parte& parte : porPiezasDeListas(equipo, c.inversos, decidirPieza))
            juntar(parte);
        return volumen;
    };
    std::vector<size_t> directas;
    for (size_t k = 0; k < memos.size(); ++k)
        if (directo[k]) directas.push_back(k);
    std::stable_sort(directas.begin(), directas.end(), [&](size_t x, size_t y) {
        return preparados.at(qsizetype(x)).a.size() > preparados.at(qsizetype(y)).a.size();
    });
    std::vector<char> porListas(memos.size(), 0);
    std::vector<quint8> escalon(directas.empty() ? 0 : size_t(n), 0);
    quint8 pasos = 0;
    size_t quedan = 0;
    // Un escalón más para los artículos de las listas de `aciertos` que tenían todos los anteriores.
    const auto subir = [&](const std::vector<Acierto>& aciertos) {
        size_t suben = 0;
        for (const Acierto& x : aciertos) {
            const auto& inv = c.inversos[x.tramo];
            for (quint32 j = inv.desde[x.palabra]; j < inv.desde[x.palabra + 1]; ++j) {
                quint8& e = escalon[inv.articulos[j]];
                if (e == pasos) {
                    e = quint8(pasos + 1);
                    ++suben;
                }
            }
        }
        ++pasos;
        quedan = suben;
    };
    for (size_t k : directas) {
        // Probar una palabra en un artículo lee sus palabras; decidirla en el catálogo lee
        // cada palabra que puede pasar (o todas, sin tríos) una vez por lista, y marcar, cada
        // artículo de sus listas.
        if (pasos > 0 && pasos == 254) continue;
        const CandidatasVocabulario cand = candidatas(k);
        const size_t costoVocabulario = cand.hay ? cand.size() * (c.inversos.size() / 2) : palabrasInversas;
        if (pasos > 0 && quedan * costoPorArticulo(k) < costoVocabulario) continue;
        std::vector<Acierto> aciertos;
        const size_t volumen = decidirVocabulario(k, cand, aciertos);
        if (pasos > 0 && volumen > quedan * costoPorArticulo(k)) continue;
        subir(aciertos);
        porListas[k] = 1;
    }
    // Una palabra que no es directa (una marca estricta, un número de megapíxeles) se prueba
    // artículo por artículo con sus textos, pero esa prueba solo acepta un artículo que tenga
    // un tramo o una palabra que por sí solo ya cuente: un tramo que la contenga (o una de sus
    // variantes largas) o una forma de megapíxeles, una palabra igual, cercana o corta como una
    // variante, o con su número y un sufijo de megapíxeles. Los tramos y palabras de «unido»
    // son los del nombre y los suyos, así que las diez listas al revés los cubren todos. Esas
    // se deciden una vez en el vocabulario y sus listas descartan a los demás antes de la
    // prueba, que sigue decidiendo igual en los que quedan.
    const quint64 mascaraMp = mascaraLetras(u"mp"), mascaraMega = mascaraLetras(u"mega");
    for (size_t k = 0; k < memos.size(); ++k) {
        const TokenPreparado& a = preparados.at(qsizetype(k));
        const MemoToken& m = memos[k];
        if (directo[k] || a.a.isEmpty() || !m.usable || !m.largasOtras.isEmpty() ||
            (a.megapixel && !m.megapixelPorPalabra))
            continue;
        if (pasos > 0 && (pasos == 254 || quedan * costoPorArticulo(k) < palabrasInversas)) continue;
        std::vector<quint64> mascarasCortas;
        for (const QString& v : std::as_const(m.cortas))
            mascarasCortas.push_back(mascaraLetras(v));
        const bool mp = a.megapixel.has_value();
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
        const auto aceptadas = porPiezasDeListas(equipo, c.inversos, [&](quint8 tramo, size_t desde, size_t hasta) {
            std::vector<Acierto> r;
            const auto& inv = c.inversos[tramo];
            for (size_t w = desde; w < hasta; ++w)
                if (cuenta(tramo % 2 == 0, inv.palabras[w], inv.mascaras[w])) r.push_back({tramo, quint32(w)});
            return r;
        });
        std::vector<Acierto> todas;
        for (const std::vector<Acierto>& parte : aceptadas)
            todas.insert(todas.end(), parte.begin(), parte.end());
        if (escalon.empty()) escalon.assign(size_t(n), 0);
        subir(todas);
    }
    // Cada artículo se decide solo: el catálogo se recorre por tramos a la vez, todos sobre lo
    // mismo recordado por palabra (copiarlo por tramo costaba más que decidirlo). Con un
    // límite, de corrido hasta llenarlo.
    ConsultaPorTramos porTramos(q, d);
    const auto recorrer = [&](qsizetype desde, qsizetype hasta, QList<qsizetype>& hallados) {
        PruebasContiguas pc{c};
        const auto tramoContieneQ = [&](int id) {
            const QString& r = d.palabras.at(id);
            return (mq & ~d.mascaras[size_t(id)]) == 0 && r.size() >= q.size() && r.contains(q);
        };
        const auto lleno = [&] { return limite >= 0 && hallados.size() >= limite; };
        // Lo de abajo para el artículo i; falso si ya no hace falta ver más.
        const auto decidir = [&](qsizetype i) {
            if (lleno()) return false;
            if (conClave[size_t(i)]) {
                hallados.append(i); // la clave SAT igual a la consulta basta
                return true;
            }
            if (pasos > 0 && escalon[size_t(i)] != pasos) return true;
            pc.en(i);
            bool todos = true;
            for (size_t k = 0; k < memos.size() && todos; ++k) {
                const TokenPreparado& a = preparados.at(qsizetype(k));
                if (a.a.isEmpty()) continue;
                MemoToken& m = memos[k];
                if (!directo[k])
                    todos = tokenHallado_(textos[size_t(i)], a, &m);
                else if (!porListas[k])
                    todos = pc.palabra(0, a, m) || pc.codigo(1, a, m) || pc.codigo(2, a, m) ||
                            pc.palabra(3, a, m) || pc.palabra(4, a, m);
            }
            if (!todos) return true;
            if (qEnTramos &&
                (pc.algunTramo(0, tramoConQ, tramoContieneQ) || pc.algunTramo(1, tramoConQ, tramoContieneQ) ||
                 pc.algunTramo(2, tramoConQ, tramoContieneQ) ||
                 (incluirDescripcion && pc.algunTramo(3, tramoConQ, tramoContieneQ)))) {
                hallados.append(i);
                return true;
            }
            // Ningún tramo contiene q, así que tampoco los textos: queda la comparación flexible,
            // que solo lee el texto y las palabras de ella (sin armar el artículo).
            if (qEnTramos) {
                const std::span<const int> ids = textos.idsBase(size_t(i));
                if (coincideBusquedaFlexible_(textos.texto(size_t(i), 5), VistaPalabras{&d.palabras, &ids}, tokens,
                                              grupos, &ids, &flexible))
                    hallados.append(i);
                return true;
            }
            if (coincideTextoFinal_(textos[size_t(i)], q, tokens, grupos, incluirDescripcion, &flexible, &porTramos))
                hallados.append(i);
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
        for (qsizetype i = desde; i < hasta; ++i)
            if (conClave[size_t(i)] || escalon[size_t(i)] == pasos) quedanTramo.push_back(i);
        recorrerAdelantando(
            quedanTramo, [&](qsizetype i, bool lejos) { adelantarHallado(pc, textos, nullptr, i, lejos); },
            decidir);
    };
    if (limite >= 0) {
        recorrer(0, n, salida);
        return salida;
    }
    const auto partes =
        enTramosParalelos(equipo, n, kMinimoArticulosPorTramoParalelo, [&](qsizetype desde, qsizetype hasta) {
            std::pair<QList<qsizetype>, QList<int>> parte;
            recorrer(desde, hasta, parte.first);
            if (memoriaPuntajes)
                puntajesRelevanciaTramo_(indice, parte.first, relevancia, *memoriaPuntajes, parte.second);
            return parte;
        });
    if (memoriaPuntajes) puntajes->emplace();
    for (const auto& [hallados, suyos] : partes) {
        salida.append(hallados);
        if (memoriaPuntajes) (*puntajes)->append(suyos);
    }
    return salida;
}

// ---------------------------------------------------------------------------------------
// Relevancia

// Lo recordado por palabra del vocabulario al puntuar lo hallado de una consulta: uno para
// todos los tramos que la puntúan a la vez.
struct BusquedaArticulosService::MemoriaPuntajes {
    std::vector<MemoToken> memos;
    // El valor de cada palabra frente a cada grupo (valorPalabraGrupo_, a lo más 80: cabe en
    // un byte, y la tabla de un vocabulario grande cabe en la memoria cercana de cada núcleo,
    // que es donde se lee al azar una vez por palabra de cada nombre hallado).
    std::vector<TablaRecordada> grupos;
    ConsultaPorTramos porTramos;
    // Con una sola palabra q: si cada palabra la contiene y si es ella.
    TablaRecordada conQ, esQ;

    MemoriaPuntajes(const ConsultaRelevancia& c, IndiceBusquedaArticulos::Datos& d)
        : porTramos(c.d->q, d) {
        for (qsizetype g = 0; g < c.d->grupos.size(); ++g)
            grupos.emplace_back(size_t(d.palabras.size()), 7, d.reservaTablas);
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

std::shared_ptr<BusquedaArticulosService::MemoriaPuntajes>
BusquedaArticulosService::nuevaMemoriaPuntajes_(const ConsultaRelevancia& c,
                                                IndiceBusquedaArticulos::Datos& d) {
    return std::make_shared<MemoriaPuntajes>(c, d);
}

int BusquedaArticulosService::puntajeRelevanciaCampos(const CamposBusquedaArticulo& articulo,
                                                      const QString& consulta, const QStringList& tokens,
                                                      const QList<QStringList>& grupos) const {
    return puntajeRelevanciaPreparado_(articulo, prepararConsultaRelevancia_(consulta, tokens, grupos));
}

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
    for (const QString& token : tokens) {
        d->preparados.append(prepararToken_(token, std::nullopt));
        d->largos.append(normalizarTexto(token).size());
    }
    return ConsultaRelevancia{std::move(d)};
}

int BusquedaArticulosService::puntajeRelevanciaPreparado_(const CamposBusquedaArticulo& articulo,
                                                          const ConsultaRelevancia& c) const {
    return puntajeArticuloPreparado_(prepararArticulo_(articulo, false), articulo.stock, c);
}

QList<int> BusquedaArticulosService::puntajesRelevancia(const IndiceBusquedaArticulos& indice,
                                                        const QList<qsizetype>& posiciones,
                                                        const QString& consulta, const QStringList& tokens,
                                                        const QList<QStringList>& grupos) const {
    QList<int> salida;
    if (!indice.d_) return salida;
    const std::lock_guard bloqueo(indice.d_->uso);
    const ConsultaRelevancia c = prepararConsultaRelevancia_(consulta, tokens, grupos);
    // Lo que el índice arma la primera vez se arma aquí: los tramos de abajo solo lo leen.
    indice.d_->textos(false);
    if (indice.d_->conVocabulario) indice.d_->compacto(false);
    indice.d_->existencias();
    // Cada artículo se puntúa solo; lo recordado por palabra lo comparten los tramos.
    MemoriaPuntajes memoria(c, *indice.d_);
    EquipoBusqueda equipo;
    const auto partes =
        enTramosParalelos(equipo, posiciones.size(), kMinimoPorTramoParalelo, [&](qsizetype desde, qsizetype hasta) {
            QList<int> parte;
            puntajesRelevanciaTramo_(indice, posiciones.sliced(desde, hasta - desde), c, memoria, parte);
            return parte;
        });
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
    if (indice.d_->conVocabulario && c.d->preparados.size() == 1 && c.d->preparados.first().a == c.d->q &&
        soloLetrasYDigitos(c.d->q) && PruebasContiguas::directa(c.d->preparados.first(), memos.front())) {
        puntajesUnaPalabra_(*indice.d_, posiciones, c, memoria, salida);
        return;
    }
    ConsultaPorTramos& porTramos = memoria.porTramos;
    bool directas = indice.d_->conVocabulario && !c.d->preparados.isEmpty();
    for (qsizetype k = 0; k < c.d->preparados.size() && directas; ++k) {
        const TokenPreparado& a = c.d->preparados.at(k);
        directas = !a.a.isEmpty() && PruebasContiguas::directa(a, memos[size_t(k)]);
    }
    if (directas) {
        puntajesPalabrasDirectas_(*indice.d_, posiciones, c, memos, memoGrupos, porTramos, salida);
        return;
    }
    // El puntaje solo mira si hay existencias.
    const std::vector<char>& existencias = indice.d_->existencias();
    recorrerAdelantando(
        posiciones,
        [&](qsizetype i, bool lejos) {
            textos.adelantar(size_t(i), lejos);
            if (lejos) __builtin_prefetch(existencias.data() + i);
        },
        [&](qsizetype i) {
            salida.append(puntajeArticuloPreparado_(textos[size_t(i)], existencias[size_t(i)] ? 1.0 : 0.0, c,
                                                    &memos, &memoGrupos, &porTramos));
            return true;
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
    const auto contieneQ = [&](int id) {
        const QString& r = d.palabras.at(id);
        return (mq & ~d.mascaras[size_t(id)]) == 0 && r.size() >= q.size() && r.contains(q);
    };
    // Dos palabras iguales tienen las mismas letras: la máscara descarta sin leer la palabra.
    const auto igualQ = [&](int id) {
        return d.mascaras[size_t(id)] == mq && mismoTexto(d.palabras.at(id), q);
    };
    std::vector<char> conClave;
    if (const auto it = c.porClaveSat.constFind(q); it != c.porClaveSat.constEnd()) {
        conClave.assign(size_t(d.campos.size()), 0);
        for (qsizetype i : *it)
            conClave[size_t(i)] = 1;
    }
    const qsizetype pares = std::min<qsizetype>(1, grupos.size());
    const bool largo = consulta.d->largos.at(0) >= 4;
    PruebasContiguas pc{c};
    // Los hallados están dispersos en el catálogo: se piden a la memoria unos lugares antes.
    const auto adelantar = [&](qsizetype i, bool lejos) {
        adelantarHallado(pc, textos, existencias.data(), i, lejos);
    };
    recorrerAdelantando(posiciones, adelantar, [&](qsizetype i) {
        pc.en(i);
        // Los textos solo se leen si un tramo es q (sin armar el artículo).
        int puntaje = 0;
        if (pc.algunTramo(0, esQ, igualQ) && textos.texto(size_t(i), 0) == q)
            puntaje += 600;
        else if (pc.algunTramo(0, conQ, contieneQ))
            puntaje += 480;
        if ((pc.algunTramo(1, esQ, igualQ) && textos.texto(size_t(i), 1) == q) ||
            (pc.algunTramo(2, esQ, igualQ) && textos.texto(size_t(i), 2) == q))
            puntaje += 380;
        if (!conClave.empty() && conClave[size_t(i)]) puntaje += 360;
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
                mejor = std::max<int>(mejor, tabla.valor(size_t(*id), [&] {
                                          return consulta.d->valorPalabra(d.palabras, d.mascaras, *id, 0);
                                      }));
            }
            if (largo && mejor >= 55) mejor += 8;
            puntaje += mejor;
        }
        puntaje += existencias[size_t(i)] ? 50 : -30;
        salida.append(puntaje);
        return true;
    });
}

// puntajeArticuloPreparado_ para una consulta cuyas palabras son todas directas: lo de la
// consulta entera se compara con los textos del artículo, como allí; lo de cada palabra y cada
// grupo se lee del arreglo contiguo, sin recorrer las listas de palabras de cada texto.
void BusquedaArticulosService::puntajesPalabrasDirectas_(
    IndiceBusquedaArticulos::Datos& d, const QList<qsizetype>& posiciones, const ConsultaRelevancia& consulta,
    std::vector<MemoToken>& memos, std::vector<TablaRecordada>& memoGrupos,
    ConsultaPorTramos& porTramos, QList<int>& salida) const {
    const QString& q = consulta.d->q;
    const quint64 mq = consulta.d->mascaraQ;
    const QList<TokenPreparado>& preparados = consulta.d->preparados;
    const QList<QStringList>& grupos = consulta.d->grupos;
    const auto& textos = d.textos(false);
    const IndiceBusquedaArticulos::Datos::Compacto& c = d.compacto(false);
    const std::vector<char>& existencias = d.existencias();
    const qsizetype pares = std::min(consulta.d->tokens.size(), grupos.size());
    PruebasContiguas pc{c};
    // Los hallados están dispersos en el catálogo: se piden a la memoria unos lugares antes.
    const auto adelantar = [&](qsizetype i, bool lejos) {
        adelantarHallado(pc, textos, existencias.data(), i, lejos);
    };
    recorrerAdelantando(posiciones, adelantar, [&](qsizetype i) {
        pc.en(i);
        const ArticuloPreparado& p = textos[size_t(i)];
        int puntaje = 0;
        if (p.nombre.texto == q)
            puntaje += 600;
        else if (porTramos.contiene(p.nombre, q, mq))
            puntaje += 480;
        if (p.sku.texto == q || p.skuProveedor.texto == q) puntaje += 380;
        if (!p.claveProdServ.isEmpty() && p.claveProdServ == q) puntaje += 360;
        bool todosEnNombre = true;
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
        const auto [desde, hasta] = pc.palabras(0);
        for (qsizetype g = 0; g < pares; ++g) {
            TablaRecordada& tabla = memoGrupos[size_t(g)];
            int mejor = 0;
            for (const int* id = desde; id != hasta; ++id) {
                mejor = std::max<int>(mejor, tabla.valor(size_t(*id), [&] {
                                          return consulta.d->valorPalabra(d.palabras, d.mascaras, *id, g);
                                      }));
            }
            if (consulta.d->largos.at(g) >= 4 && mejor >= 55) mejor += 8;
            puntaje += mejor;
        }
        puntaje += existencias[size_t(i)] ? 50 : -30;
        salida.append(puntaje);
        return true;
    });
}

int BusquedaArticulosService::ConsultaRelevanciaDatos::valorPalabra(const QStringList& palabras,
                                                                    const std::vector<quint64>& mascaras,
                                                                    int id, qsizetype g) const {
    const QString& x = palabras.at(id);
    const QStringList& grupo = grupos.at(g);
    const std::vector<quint64>& mv = mascarasGrupos[size_t(g)];
    const quint64 mx = mascaras[size_t(id)];
    for (qsizetype k = 0; k < grupo.size(); ++k)
        if (puedeCoincidirFuzzy(mv[size_t(k)], grupo.at(k).size(), mx, x.size()))
            return valorPalabraGrupo_(x, grupo);
    return 0;
}

// El mejor valor de una palabra del nombre frente a un grupo de la consulta: depende solo de
// los dos.
int BusquedaArticulosService::valorPalabraGrupo_(const QString& x, const QStringList& grupo) {
    int mejor = 0;
    for (const QString& v : grupo) {
        int valor = 0;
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
    if (!sat.isEmpty() && sat == q) puntaje += 360;

    bool todosEnNombre = true;
    bool hayToken = false;
    for (qsizetype k = 0; k < c.d->preparados.size(); ++k) {
        const TokenPreparado& a = c.d->preparados.at(k);
        if (a.a.isEmpty()) continue;
        MemoToken* m = memos ? &(*memos)[size_t(k)] : nullptr;
        hayToken = true;
        if (pruebaPalabraMemo_(a, m, nombre)) {
            puntaje += 130;
            continue;
        }
        todosEnNombre = false;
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
        if (memoGrupos && nombre.conIds) {
            TablaRecordada& tabla = (*memoGrupos)[size_t(i)];
            const VistaPalabras palabras = nombre.palabras();
            for (qsizetype j = 0; j < palabras.size(); ++j) {
                mejor = std::max<int>(mejor, tabla.valor(size_t(nombre.idsTokens[size_t(j)]),
                                                       [&] { return valorPalabra(palabras.at(j)); }));
            }
        } else {
            for (const QString& x : nombre.palabras())
                mejor = std::max(mejor, valorPalabra(x));
        }
        if (c.d->largos.at(i) >= 4 && mejor >= 55) mejor += 8;
        puntaje += mejor;
    }

    puntaje += stock > 0 ? 50 : -30;
    return puntaje;
}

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
    // Desde `desde`, los artículos que tienen cada palabra directa de `ks` en alguno de los
    // primeros `campos` campos: de cada palabra se deciden las del catálogo (las que por sus
    // letras no pueden coincidir ni se prueban) y se marcan los artículos de las que coinciden.
    const auto marcarConListas = [&](const std::vector<qsizetype>& ks, int campos, qsizetype desde) {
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
    };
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
        const auto [escalon, pasos] = marcarConListas({*k}, campos, corte);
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

QStringList BusquedaArticulosService::palabrasRelacionadas(const QString& palabraNormalizada) {
    return sinonimos().filas.value(palabraNormalizada);
}

QStringList BusquedaArticulosService::marcasBusquedaEstricta() {
    QStringList marcas = marcasEstrictas().values();
    std::sort(marcas.begin(), marcas.end());
    return marcas;
}

// Solo formas de una misma palabra: una empieza con la otra o difieren en pocas letras.
bool BusquedaArticulosService::tokensSonAprendiblesComoSinonimos_(const QString& a, const QString& b) {
    const QString x = normalizarTexto(a);
    const QString y = normalizarTexto(b);
    if (x.isEmpty() || y.isEmpty() || x == y) return false;
    if (x.startsWith(y) || y.startsWith(x)) return true;
    return distanciaLevenshtein_(x, y) <= umbralFuzzy(std::max(x.size(), y.size()));
}

// ---------------------------------------------------------------------------------------
// Producto casi exacto de las sugerencias

namespace {
// Los primeros artículos del catálogo que se puntúan en busca de dos cerca del tope: con una
// consulta común están entre ellos y no hace falta hallar ni puntuar el resto.
constexpr qsizetype kArticulosParaDescartarProducto = 4096;
} // namespace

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
    // Un nombre igual a q se parte en justo las palabras de q: se buscan en los artículos de la
    // más rara de ellas. Falso si no se pueden enumerar (q sin palabras).
    const auto nombresIgualesAQ = [&] {
        const QStringList deQ = fusionarTokensMegapixel_(partirAlfanumerico(q));
        if (deQ.isEmpty()) return false;
        std::optional<size_t> rara;
        for (const QString& x : deQ) {
            const std::optional<size_t> w = enNombre(x);
            if (!w) return true;
            const auto largo = [&](size_t k) { return delNombre.desde[k + 1] - delNombre.desde[k]; };
            if (!rara || largo(*w) < largo(*rara)) rara = w;
        }
        const auto& textos = d.textos(false);
        for (quint32 j = delNombre.desde[*rara]; j < delNombre.desde[*rara + 1]; ++j)
            if (textos.nombre(delNombre.articulos[j]) == q) nombreEsQ.push_back(delNombre.articulos[j]);
        return true;
    };
    // Un nombre que contiene q tiene un tramo que contiene q (si q es un solo tramo) o que
    // empieza con su último tramo (antes de él, en q y en el nombre, va otro carácter). Si q
    // empieza y acaba con letra o dígito, también uno que acaba con su primer tramo: se
    // recorren los artículos del lado con menos, y los tramos seguidos del nombre (en el
    // arreglo contiguo, sin leer el artículo) descartan casi todos antes de buscar q en sus
    // letras. Con «cam hik» ningún tramo de un nombre acaba en «cam», y los miles de nombres
    // con «hikvision» ni se visitan.
    const auto tramosDelNombre = [&](quint32 i) {
        const quint32* corte = comp.cortes.data() + size_t(i) * 10;
        return std::span<const int>(comp.ids.data() + corte[0], size_t(corte[1] - corte[0]));
    };
    const auto algunNombreContieneQ = [&] {
        const QStringList tramos = partirAlfanumerico(q);
        if (tramos.isEmpty()) return true;
        const bool unTramo = tramos.size() == 1;
        const QString& x = unTramo ? tramos.first() : tramos.last();
        const quint64 mq = mascaraLetras(q);
        const IndiceBusquedaArticulos::Datos::Compacto::Inverso& tramosNombre = comp.inversos[0];
        const auto& textos = d.textos(false);
        // Los lugares en `tramosNombre` de las palabras que cumplen `cumple` (con las letras
        // `m`), y cuántos artículos suman sus listas.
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
        const auto palabrasQue = [&](const QString& parte, auto cumple) {
            const quint64 m = mascaraLetras(parte);
            std::vector<size_t> ws;
            size_t articulos = 0;
            recorrerCon(parte, [&](size_t w) {
                if ((m & ~tramosNombre.mascaras[w]) != 0 || !cumple(tramosNombre.palabras[w])) return true;
                ws.push_back(w);
                articulos += tramosNombre.desde[w + 1] - tramosNombre.desde[w];
                return true;
            });
            if (!d.trios().otras.empty()) std::sort(ws.begin(), ws.end());
            return std::make_pair(std::move(ws), articulos);
        };
        // La primera letra, seguida en memoria, descarta sin leer la palabra.
        const auto empiezaConX = [&](int id) {
            return d.iniciales[size_t(id)] == x.front().unicode() && empiezaCon(d.palabras.at(id), x);
        };
        if (!unTramo && porTramos.aplica) {
            const auto [conUltimo, articulosUltimo] = palabrasQue(x, empiezaConX);
            const QString& primero = porTramos.primero;
            const auto [conPrimero, articulosPrimero] =
                palabrasQue(primero, [&](int id) { return d.palabras.at(id).endsWith(primero); });
            const bool porPrimero = articulosPrimero < articulosUltimo;
            for (size_t w : porPrimero ? conPrimero : conUltimo)
                for (quint32 j = tramosNombre.desde[w]; j < tramosNombre.desde[w + 1]; ++j) {
                    const quint32 i = tramosNombre.articulos[j];
                    const std::span<const int> deI = tramosDelNombre(i);
                    const bool puede = porPrimero ? porTramos.puede(deI)
                                                  : porTramos.puedeAcabandoEn(deI, tramosNombre.palabras[w]);
                    if (puede && textos[i].nombre.contiene(q, mq)) return true;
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
    };
    int tope = !nombresIgualesAQ() ? 600 : !nombreEsQ.empty() || algunNombreContieneQ() ? 480 : 0;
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
    // 80 pide una palabra del nombre igual a una variante; sin ella, a lo más 55.
    const qsizetype pares = std::min(c.d->tokens.size(), c.d->grupos.size());
    for (qsizetype g = 0; g < pares; ++g) {
        const QStringList& grupo = c.d->grupos.at(g);
        const bool igual = std::any_of(grupo.cbegin(), grupo.cend(),
                                       [&](const QString& v) { return enNombre(v).has_value(); });
        tope += (igual ? 80 : 55) + (c.d->largos.at(g) >= 4 ? 8 : 0);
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
    QList<qsizetype> primeros;
    for (qsizetype i = 0; i < d.campos.size() && primeros.size() < kArticulosParaDescartarProducto; ++i)
        if (!std::binary_search(nombreEsQ.begin(), nombreEsQ.end(), i)) primeros.append(i);
    puntajes.clear();
    puntajesRelevanciaTramo_(indice, primeros, c, memoria, puntajes);
    for (qsizetype k = 0; k < primeros.size(); ++k)
        if (puntajes.at(k) + 35 > tope) tomar(primeros.at(k), puntajes.at(k));
    // Lo que falta puntuar no pasa del tope. Si el primero le saca 35, lo que falte no cambia
    // nada; si no sobresale del segundo, solo lo haría uno que le sacara 35 a él; y nadie
    // llega a 120 si ni el primero ni el tope llegan.
    const std::optional<qsizetype> ninguno;
    if (primero && tope + 35 <= *primero) return primeroSobresale(*primero, segundo) ? mejor : ninguno;
    if (segundo && *primero - *segundo < 35 && tope < *primero + 35) return ninguno;
    if (tope < 120 && (!primero || *primero < 120)) return ninguno;
    return std::nullopt;
}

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
        bool alguna = false;
        for (size_t id = 0; id < d.mascaras.size() && !alguna; ++id) {
            const quint64 mx = d.mascaras[id];
            const int i = int(id);
            alguna = (m.puedeCoincidirPalabra(mx, false, mascarasCortas) &&
                      (decideTramoPalabra_(a, m, i) || decideTramoCodigo_(a, m, i))) ||
                     (m.puedeCoincidirPalabra(mx, true, mascarasCortas) &&
                      (decidePalabra_(a, m, i) || decideCodigo_(a, m, i)));
        }
        if (!alguna) return k;
    }
    return std::nullopt;
}

} // namespace nuvra
