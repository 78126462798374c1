#pragma once

#include "marco/controlador.h"
#include "marco/json/json_fwd.h"

#include <QList>
#include <QMap>
#include <QProperty>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <span>
#include <utility>
#include <vector>

namespace nuvra {

struct ArticuloListaItem;
struct ResultadoSugerenciasBusqueda;

// Los campos de un artículo que lee el buscador. Cualquier renglón con miembros de estos
// nombres se puede pasar a las plantillas de abajo; el buscador no necesita más.
struct CamposBusquedaArticulo {
    QString nombre;
    QString sku;
    QString skuProveedor;
    QString codigoBarras;
    QString claveProdServ;
    std::optional<QString> descripcion; // HTML o texto plano
    double stock = 0;
};

namespace busqueda_detalle {
inline QString textoDe(const QString& t) {
    return t;
}
inline QString textoDe(const std::optional<QString>& t) {
    return t.value_or(QString());
}

template <class T> CamposBusquedaArticulo camposDe(const T& a) {
    return {textoDe(a.nombre),           textoDe(a.sku),
            textoDe(a.skuProveedor),     textoDe(a.codigoBarras),
            textoDe(a.claveProdServ),    std::optional<QString>(textoDe(a.descripcion)),
            static_cast<double>(a.stock)};
}
inline const CamposBusquedaArticulo& camposDe(const CamposBusquedaArticulo& a) {
    return a;
}

// Los artículos de los que se arma un índice, sin copiarlos: la lista de quien lo arma
// (compartida, como se comparte cualquier QList) y cómo leer de cada uno sus campos.
struct FuenteCampos {
    std::shared_ptr<const void> lista;
    qsizetype cuantos = 0;
    CamposBusquedaArticulo (*campos)(const void* lista, qsizetype i) = nullptr;
};
template <class T> FuenteCampos fuenteDe(const QList<T>& articulos) {
    return {std::make_shared<const QList<T>>(articulos), articulos.size(),
            [](const void* lista, qsizetype i) -> CamposBusquedaArticulo {
                return camposDe(static_cast<const QList<T>*>(lista)->at(i));
            }};
}
} // namespace busqueda_detalle

// Un catálogo preparado una sola vez para el buscador: los textos de cada artículo ya
// normalizados y partidos. Buscar sobre él da exactamente lo mismo que buscar artículo por
// artículo; solo se ahorra repetir ese trabajo en cada consulta. Copiarlo es barato.
class IndiceBusquedaArticulos {
public:
    qsizetype size() const;
    // Lo que guarda, parte por parte, en bytes (para medirlo); no arma nada.
    std::vector<std::pair<const char*, double>> desgloseMemoria() const;

private:
    friend class BusquedaArticulosService;
    struct Datos;
    std::shared_ptr<Datos> d_;
};

// Buscador de artículos que ya están en el equipo: normaliza textos, parte la consulta en
// palabras, las ensancha con sinónimos y errores de dedo, y dice qué artículos coinciden y
// qué tan bien. Todo se compara por unidad de código UTF-16, nunca según el idioma.
class BusquedaArticulosService : public Servicio {
    Q_OBJECT
public:
    explicit BusquedaArticulosService(QObject* parent = nullptr);

    // Un buscador suelto con lo aprendido de este hasta ahora, para buscar y sugerir fuera
    // del hilo de la ventana: lo que este aprenda después no lo cambia a medio buscar. Quien
    // lo pide lo suelta en el hilo de la ventana.
    std::shared_ptr<const BusquedaArticulosService> copiaParaOtroHilo() const;

    // Registrado, sigue a la empresa activa: sus búsquedas recientes son las de esa empresa
    // desde que nace y cambian con cada cambio de empresa.
    void onInit() override;
    void onClose() override;

    // Las últimas búsquedas de la empresa activa, la más nueva primero (a lo más cinco).
    QProperty<QStringList> busquedasRecientes;

    // Pone la búsqueda al frente (sin repetirla, sin importar mayúsculas) y la guarda sin
    // esperar; con menos de dos caracteres no hace nada.
    void registrarBusquedaReciente(const QString& texto);
    QCoro::Task<> cargarBusquedasRecientes();
    QCoro::Task<> cambiarContextoEmpresa(int idEmpresa);
    int idEmpresaActiva() const { return idEmpresaActiva_; }
    // El texto recortado, si no queda vacío, va a `accion`.
    static void aplicarBusquedaReciente(const QString& texto, const std::function<void(const QString&)>& accion);

    // --- Lo aprendido de las búsquedas de los usuarios ---
    // Limpia en el servidor lo aprendido que no sirve y vuelve a leer lo demás; cualquier
    // fallo lo termina en silencio.
    QCoro::Task<> ejecutarMantenimientoBusquedaAutomatico();
    // Lee lo aprendido del servidor; si falla, el mapa queda vacío.
    QCoro::Task<> refrescarResumenAprendizajeLegacy();
    int totalTokensAprendidos() const;
    int totalSinonimosAprendidos() const;
    QMap<QString, QSet<QString>> sinonimosAprendidosPorTermino() const { return sinonimosAprendidos_; }
    // Una línea por término con sinónimos: «término → a, b», todo en orden de texto.
    static QStringList formatearLineasSinonimosAprendidos(const QMap<QString, QSet<QString>>& mapa);

    // --- Sugerencias del cuadro de búsqueda ---
    // El primero de una lista por relevancia sobresale: 120 puntos o más y, si hay otro, 35
    // o más sobre el segundo.
    static bool primeroSobresale(int puntajePrimero, std::optional<int> puntajeSegundo);
    // Las palabras que la tabla de sinónimos relaciona con una palabra ya normalizada, en su orden.
    static QStringList palabrasRelacionadas(const QString& palabraNormalizada);
    // Las marcas que el buscador no ensancha, en orden de texto.
    static QStringList marcasBusquedaEstricta();
    // Con `indice` (preparado de ese mismo `catalogo`) los recorridos del catálogo lo usan.
    ResultadoSugerenciasBusqueda calcularSugerenciasBusqueda(const QStringList& recientes,
                                                             const QList<ArticuloListaItem>& catalogo,
                                                             bool incluirDescripcion, const QString& consulta,
                                                             const IndiceBusquedaArticulos* indice = nullptr) const;

    // Texto recortado, en minúsculas y sin diacríticos; la puntuación se queda.
    static QString normalizarTexto(const QString& texto);
    // Pedazos de solo a-z y 0-9, con los pares número + sufijo de megapíxeles unidos.
    static QStringList tokenizarTexto(const QString& texto);
    // Tres o cuatro dígitos ganan una «p» (720 → 720p), como los guarda el aprendizaje.
    static QString normalizarTokenAprendizaje(const QString& token);
    QList<QStringList> expandirTokens(const QStringList& tokens) const;

    static QString compactarCodigoModeloArticulo(const QString& texto);
    static bool esBusquedaPorCodigoUnico(const QString& consulta);
    static bool esCodigoModeloArticulo(const QString& texto);

    // Los artículos que coinciden con la consulta, en su orden de entrada.
    template <class T>
    QList<T> filtrarCatalogoPorTexto(const QList<T>& articulos, const QString& consulta,
                                     bool incluirDescripcion = false) const {
        QList<CamposBusquedaArticulo> campos;
        campos.reserve(articulos.size());
        for (const T& a : articulos)
            campos.append(busqueda_detalle::camposDe(a));
        const QList<qsizetype> indices = indicesCoincidentes(campos, consulta, incluirDescripcion);
        QList<T> salida;
        salida.reserve(indices.size());
        for (qsizetype i : indices)
            salida.append(articulos.at(i));
        return salida;
    }

    // Lo mismo sobre un índice preparado de `articulos` (con prepararIndice de esa misma lista).
    template <class T>
    QList<T> filtrarCatalogoPorTexto(const QList<T>& articulos, const IndiceBusquedaArticulos& indice,
                                     const QString& consulta, bool incluirDescripcion = false) const {
        const QList<qsizetype> indices = indicesCoincidentes(indice, consulta, incluirDescripcion);
        QList<T> salida;
        salida.reserve(indices.size());
        for (qsizetype i : indices)
            salida.append(articulos.at(i));
        return salida;
    }

    // El índice guarda la lista (compartida, sin copiarla) y lee de ella lo que prepara.
    template <class T> static IndiceBusquedaArticulos prepararIndice(const QList<T>& articulos) {
        return prepararIndiceFuente_(busqueda_detalle::fuenteDe(articulos));
    }
    static IndiceBusquedaArticulos prepararIndiceCampos(const QList<CamposBusquedaArticulo>& articulos);

    // Puntaje para ordenar lo que un filtro ya dejó; tokens y grupos van a la par.
    template <class T>
    int puntajeRelevancia(const T& articulo, const QString& consulta, const QStringList& tokens,
                          const QList<QStringList>& grupos) const {
        return puntajeRelevanciaCampos(busqueda_detalle::camposDe(articulo), consulta, tokens, grupos);
    }

    // El puntaje de cada artículo de la lista, igual que puntajeRelevancia uno por uno, con
    // la consulta preparada una sola vez.
    template <class T>
    QList<int> puntajesRelevancia(const QList<T>& articulos, const QString& consulta,
                                  const QStringList& tokens, const QList<QStringList>& grupos) const {
        const ConsultaRelevancia c = prepararConsultaRelevancia_(consulta, tokens, grupos);
        QList<int> salida;
        salida.reserve(articulos.size());
        for (const T& a : articulos)
            salida.append(puntajeRelevanciaPreparado_(busqueda_detalle::camposDe(a), c));
        return salida;
    }

    // Los mismos puntajes para artículos de un índice, dados por su posición en él.
    QList<int> puntajesRelevancia(const IndiceBusquedaArticulos& indice, const QList<qsizetype>& posiciones,
                                  const QString& consulta, const QStringList& tokens,
                                  const QList<QStringList>& grupos) const;
    // Los mismos, con la consulta tal como se escribió (la que halló esas posiciones): se
    // normaliza, se parte en palabras y se expande como en la búsqueda misma.
    QList<int> puntajesDeConsulta(const IndiceBusquedaArticulos& indice, const QList<qsizetype>& posiciones,
                                  const QString& consulta) const;
    // Lo mismo, para puntuar fuera de la ventana lo que una búsqueda nueva puede dejar sin uso:
    // si `corte` se pone mientras, deja de puntuar a los pocos artículos (suelta el índice para
    // esa búsqueda sin terminar lo que tenía) y da una lista vacía.
    QList<int> puntajesDeConsulta(const IndiceBusquedaArticulos& indice, const QList<qsizetype>& posiciones,
                                  const QString& consulta, const std::atomic_bool& corte) const;

    // indicesCoincidentes y, de lo hallado, puntajesRelevancia con la consulta normalizada,
    // sus palabras y sus grupos (vacíos sin palabras), en un solo recorrido: cada tramo del
    // catálogo puntúa lo suyo en cuanto lo halla, sin volver a leerlo después.
    std::pair<QList<qsizetype>, QList<int>> coincidentesConPuntajes(const IndiceBusquedaArticulos& indice,
                                                                    const QString& consulta,
                                                                    bool incluirDescripcion = false) const;

    // Lo hallado de una consulta y su primera página por relevancia: el puntaje y, en empate, el
    // menor de `rangos` (un lugar distinto por artículo del índice). `primeros` son los lugares
    // en `posiciones` de los `cuantos` primeros, en orden. Los puntajes vienen a la par de las
    // posiciones solo si hubo que puntuar todo lo hallado; si no, vacíos: de los demás ya se
    // sabe, por lo más que pueden puntuar, que no llegan a la página. Sin `rangos` de este
    // índice, o con una consulta de código, vienen los puntajes de todo y `primeros` vacío.
    struct HalladosConPrimeros {
        QList<qsizetype> posiciones;
        QList<int> puntajes;
        std::vector<qsizetype> primeros;
    };
    HalladosConPrimeros coincidentesConPrimeros(const IndiceBusquedaArticulos& indice, const QString& consulta,
                                                bool incluirDescripcion, const std::vector<quint32>* rangos,
                                                qsizetype cuantos) const;

    // Posiciones (en orden) de los artículos que coinciden; base de filtrarCatalogoPorTexto.
    QList<qsizetype> indicesCoincidentes(const QList<CamposBusquedaArticulo>& articulos,
                                         const QString& consulta, bool incluirDescripcion = false) const;
    QList<qsizetype> indicesCoincidentes(const IndiceBusquedaArticulos& indice, const QString& consulta,
                                         bool incluirDescripcion = false) const;
    // Si algún artículo coincide: lo mismo que !indicesCoincidentes(...).isEmpty(), sin
    // recorrer el resto del catálogo después del primero.
    bool hayCoincidencia(const IndiceBusquedaArticulos& indice, const QString& consulta,
                         bool incluirDescripcion = false) const;
    int puntajeRelevanciaCampos(const CamposBusquedaArticulo& articulo, const QString& consulta,
                                const QStringList& tokens, const QList<QStringList>& grupos) const;

private:
    // Lo de abajo vive en una parte del buscador por archivo: la capa de texto y las consultas de
    // código (busqueda_articulos_texto), el índice (_indice), las pruebas de coincidencia
    // (_coincidencia), el recorrido de una consulta (_consulta), la relevancia (_relevancia) y los
    // candidatos y el producto de las sugerencias (_sugerencias_indice; las sugerencias mismas, en
    // _sugerencias, y lo aprendido, en _aprendizaje); lo que comparten, en las cabeceras internas
    // _texto, _preparados, _tablas, _indice y _recorrido.
    friend class PruebaBusquedaArticulos;
    friend class PruebaSinonimosAprendidos;
    friend class IndiceBusquedaArticulos;

    struct VistaPalabras;
    struct TextoPreparado;
    struct ArticuloPreparado;
    struct TokenPreparado;
    struct CodigosPreparados;
    struct ConsultaRelevanciaDatos;
    // Lo decidido de cada palabra del índice frente a cada grupo en la comparación flexible.
    struct MemoFlexible;
    // Lo decidido en una consulta de cada palabra del vocabulario.
    struct TablaRecordada;
    struct ConsultaRelevancia {
        std::shared_ptr<const ConsultaRelevanciaDatos> d;
    };

    // Capa de texto.
    QStringList variantesTokenBusqueda_(const QString& token) const;
    static QString resolverTokenCanonico_(const QString& token);
    static int distanciaLevenshtein_(const QString& a, const QString& b);
    static bool esMarcaBusquedaEstricta_(const QString& texto);
    static std::optional<QString> numeroTokenMegapixel_(const QString& texto);
    static QStringList variantesMegapixelToken_(const QString& texto);
    static QString normalizarSufijoMegapixel_(const QString& texto);
    static bool esSufijoMegapixel_(const QString& texto);
    static QStringList fusionarTokensMegapixel_(const QStringList& tokens);

    // Coincidencia de texto.
    bool articuloCoincideTodosTokensEnTextoPrincipal_(const QString& descripcion, const QString& nombre,
                                                      const QString& sku, const QString& skuProveedor,
                                                      const QStringList& tokensConsulta) const;
    bool
    tokenCoincideEnTextoPrincipal_(const QString& token, const QString& texto,
                                   const std::optional<QStringList>& tokensConsulta = std::nullopt) const;
    bool tokenCoincideEnSku_(const QString& token, const QString& sku,
                             const QStringList& tokensConsulta) const;
    static bool varianteApareceEnTexto_(const QString& texto, const QString& variante);
    QStringList variantesCoincidenciaCategoria_(const QString& token,
                                                const std::optional<QStringList>& tokensConsulta) const;
    static bool tokenCoincideMegapixelEnTexto_(const QString& token, const QString& texto);
    static bool coincideBusquedaFlexible_(const QString& textoCompleto, const VistaPalabras& tokensArticulo,
                                          const QStringList& tokensConsulta, const QList<QStringList>& grupos,
                                          const std::span<const int>* idsArticulo = nullptr,
                                          MemoFlexible* memo = nullptr);
    static bool coincideTokenFuzzy_(const QString& a, const QString& b);
    struct CandidatosFlexibles;
    static int maximoMatchesAsignandoTokensUnicos_(const CandidatosFlexibles& candidatos,
                                                   int totalTokensArticulo);
    static bool coincideMultiplesTokensEnTextoContinuo_(int requeridos, const QString& textoCompleto,
                                                        const QStringList& tokensConsulta);
    static bool coincideCodigoExacto_(const CamposBusquedaArticulo& articulo, const QString& codigo,
                                      const QString& consultaNormalizada);

    // Las mismas pruebas sobre textos ya normalizados y partidos una sola vez por consulta.
    TokenPreparado prepararToken_(const QString& token,
                                  const std::optional<QStringList>& tokensConsulta) const;
    // Cada palabra de la consulta preparada frente a todas ellas.
    QList<TokenPreparado> prepararTokens_(const QStringList& tokens) const;
    static bool pruebaPalabra_(const TokenPreparado& a, const TextoPreparado& t);
    static bool pruebaCampoCodigo_(const TokenPreparado& a, const TextoPreparado& s);
    // Las mismas pruebas con lo ya decidido para cada palabra del catálogo (sin memoria, o
    // con un texto que no viene del índice, las de arriba).
    struct MemoToken;
    // Con `d`, sus tablas se toman de las que guarda el índice.
    static MemoToken prepararMemo_(const TokenPreparado& a, const QStringList* palabras,
                                   IndiceBusquedaArticulos::Datos* d = nullptr);
    // Las mismas pruebas leídas del arreglo contiguo del índice, sin tocar el artículo.
    struct PruebasContiguas;
    // Lo que se decide de cada palabra o tramo del catálogo (el número es su lugar en el índice).
    static bool tokenHallado_(const ArticuloPreparado& art, const TokenPreparado& a, MemoToken* m);
    // Las palabras del vocabulario en que conviene decidir una palabra directa de la consulta.
    struct CandidatasVocabulario;
    static CandidatasVocabulario candidatasVocabulario_(IndiceBusquedaArticulos::Datos& d, const TokenPreparado& a,
                                                        const MemoToken& m);
    // Si un texto del índice contiene una consulta con signos, decidido primero por sus tramos.
    struct ConsultaPorTramos;
    static bool coincideTextoFinal_(const ArticuloPreparado& art, const QString& q, const QStringList& tokens,
                                    const QList<QStringList>& grupos, bool incluirDescripcion,
                                    MemoFlexible* memoFlexible = nullptr,
                                    ConsultaPorTramos* porTramos = nullptr);
    static bool decideTramoPalabra_(const TokenPreparado& a, const MemoToken& m, int id);
    static bool decidePalabra_(const TokenPreparado& a, const MemoToken& m, int id);
    static bool decideTramoCodigo_(const TokenPreparado& a, const MemoToken& m, int id);
    static bool decideCodigo_(const TokenPreparado& a, const MemoToken& m, int id);
    // Con `soloTramos`/`soloTokens`, solo esas palabras del texto (las que no descartó ya otra prueba).
    static bool pruebaPalabraMemo_(const TokenPreparado& a, MemoToken* m, const TextoPreparado& t,
                                   const std::span<const int>* soloTramos = nullptr,
                                   const std::span<const int>* soloTokens = nullptr);
    static bool pruebaCampoCodigoMemo_(const TokenPreparado& a, MemoToken* m, const TextoPreparado& s);
    static bool pruebaMegapixel_(const TokenPreparado& a, const TextoPreparado& t);
    static bool pruebaMegapixelMemo_(const TokenPreparado& a, MemoToken* m, const TextoPreparado& t);
    // Los primeros `limite` de indicesCoincidentes (todos con un límite negativo). Con
    // `puntajes`, si el recorrido los puede dar (todos, sin límite), pone en él los de
    // coincidentesConPuntajes; si no, lo deja vacío.
    // Con `primera` (y sus rangos de este índice), en lugar de puntuar todo pone en ella la
    // primera página, como coincidentesConPrimeros; si no la pudo dar así, la deja vacía.
    struct PrimeraPagina {
        const std::vector<quint32>* rangos = nullptr;
        qsizetype cuantos = 0;
        std::vector<qsizetype> lugares;
    };
    QList<qsizetype> indicesCoincidentes_(const IndiceBusquedaArticulos& indice, const QString& consulta,
                                          bool incluirDescripcion, qsizetype limite,
                                          std::optional<QList<int>>* puntajes = nullptr,
                                          PrimeraPagina* primera = nullptr) const;
    // indicesCoincidentes_ de una consulta de código (`q` ya normalizada).
    static QList<qsizetype> indicesPorCodigo_(IndiceBusquedaArticulos::Datos& d, const QString& q, qsizetype limite);
    // indicesCoincidentes_ de una consulta de palabras sobre un índice con vocabulario.
    struct RecorridoTexto;
    bool coincideTexto_(const ArticuloPreparado& art, const QString& q, const QStringList& tokens,
                        const QList<TokenPreparado>& preparados, const QList<QStringList>& grupos,
                        bool incluirDescripcion, std::vector<MemoToken>* memos = nullptr) const;

    // La consulta y sus palabras preparadas una vez para puntuar muchos artículos.
    ConsultaRelevancia prepararConsultaRelevancia_(const QString& consulta, const QStringList& tokens,
                                                   const QList<QStringList>& grupos) const;
    int puntajeRelevanciaPreparado_(const CamposBusquedaArticulo& articulo,
                                    const ConsultaRelevancia& c) const;
    int puntajeArticuloPreparado_(const ArticuloPreparado& p, double stock, const ConsultaRelevancia& c,
                                  std::vector<MemoToken>* memos = nullptr,
                                  std::vector<TablaRecordada>* memoGrupos = nullptr,
                                  ConsultaPorTramos* porTramos = nullptr) const;
    // puntajesRelevancia sobre un tramo de las posiciones, con su propia memoria por palabra.
    struct MemoriaPuntajes;
    static std::shared_ptr<MemoriaPuntajes> nuevaMemoriaPuntajes_(const ConsultaRelevancia& c,
                                                                  IndiceBusquedaArticulos::Datos& d);
    // Los lugares en `posiciones` (lo hallado) de los `cuantos` primeros por puntaje y rango:
    // se puntúan en orden de lo más que pueden puntuar (y de rango) hasta que lo que queda ya
    // no puede pasar al último de la página.
    std::vector<qsizetype> primerosPorTope_(const IndiceBusquedaArticulos& indice,
                                            const QList<qsizetype>& posiciones, const ConsultaRelevancia& c,
                                            MemoriaPuntajes& memoria, const std::vector<quint32>& rangos,
                                            qsizetype cuantos) const;
    void puntajesRelevanciaTramo_(const IndiceBusquedaArticulos& indice, const QList<qsizetype>& posiciones,
                                  const ConsultaRelevancia& c, MemoriaPuntajes& memoria,
                                  QList<int>& salida) const;
    // puntajesRelevancia con un corte (ver puntajesDeConsulta); sin él, nullptr.
    QList<int> puntajesRelevancia_(const IndiceBusquedaArticulos& indice, const QList<qsizetype>& posiciones,
                                   const QString& consulta, const QStringList& tokens,
                                   const QList<QStringList>& grupos, const std::atomic_bool* corte) const;
    void puntajesUnaPalabra_(IndiceBusquedaArticulos::Datos& d, const QList<qsizetype>& posiciones,
                             const ConsultaRelevancia& consulta, MemoriaPuntajes& memoria,
                             QList<int>& salida) const;
    void puntajesPalabrasDirectas_(IndiceBusquedaArticulos::Datos& d, const QList<qsizetype>& posiciones,
                                   const ConsultaRelevancia& consulta, std::vector<MemoToken>& memos,
                                   std::vector<TablaRecordada>& memoGrupos,
                                   ConsultaPorTramos& porTramos, QList<int>& salida,
                                   const std::atomic_bool* corte = nullptr) const;
    static int valorPalabraGrupo_(const QString& x, const QStringList& grupo);
    static ArticuloPreparado prepararArticulo_(const CamposBusquedaArticulo& a, bool incluirDescripcion);
    static IndiceBusquedaArticulos prepararIndiceFuente_(busqueda_detalle::FuenteCampos fuente);
    static bool coincideCodigoPreparado_(const CodigosPreparados& c, const QString& codigo, const QString& q,
                                         const QString& qSinBlancos, bool consultaEsCodigoModelo);

    // Pone lo que el backend aprendió («sinonimosPorTermino») en lugar de lo anterior, con el
    // mismo filtro que la recarga. Cualquier cosa ilegible deja el mapa vacío.
    void aplicarSinonimosAprendidos_(const Json& sinonimosPorTermino);
    static QMap<QString, QSet<QString>>
    filtrarSinonimosAprendidosValidos_(const QMap<QString, QSet<QString>>& mapa);
    void fusionarSinonimosAprendidosBajoTokenCanonico_(const QMap<QString, QSet<QString>>& mapa);
    static bool tokensSonAprendiblesComoSinonimos_(const QString& a, const QString& b);

    // Pasos de las sugerencias (posiciones en el catálogo).
    std::optional<qsizetype> buscarProductoPorCodigo_(const QList<ArticuloListaItem>& catalogo,
                                                      const QString& consultaNormalizada) const;
    // Lo mismo sobre un índice de ese catálogo, sin recorrerlo.
    static std::optional<qsizetype> buscarProductoPorCodigo_(const IndiceBusquedaArticulos& indice,
                                                             const QString& consultaNormalizada);
    std::optional<qsizetype> sugerirProductoCasiExacto_(const QList<ArticuloListaItem>& catalogo,
                                                        const IndiceBusquedaArticulos& indice,
                                                        const QString& consulta,
                                                        const QString& consultaNormalizada,
                                                        bool incluirDescripcion,
                                                        const QStringList& tokens) const;
    // El producto casi exacto cuando ya se sabe sin hallar ni puntuar cada coincidencia: sin
    // producto (nullopt dentro) o su posición; nullopt si no se sabe así.
    std::optional<std::optional<qsizetype>>
    productoCasiExactoSinPuntuarTodos_(const IndiceBusquedaArticulos& indice, const QString& consulta,
                                       const QString& consultaNormalizada, bool incluirDescripcion,
                                       const QStringList& tokens, const QList<QStringList>& grupos) const;
    // Lo más que puede puntuar con la consulta un artículo del índice cuyo nombre no es igual a
    // ella; los que sí, en orden, en `nombreEsQ` (vacía si no se pueden enumerar: entonces el
    // tope también vale para ellos). `porTramos` es el de la misma consulta.
    int topePuntajeRelevancia_(IndiceBusquedaArticulos::Datos& d, const ConsultaRelevancia& c,
                               std::vector<qsizetype>& nombreEsQ, ConsultaPorTramos& porTramos) const;
    // Si el nombre de algún artículo del índice contiene `q` (la consulta normalizada).
    static bool algunNombreContiene_(IndiceBusquedaArticulos::Datos& d, const QString& q,
                                     ConsultaPorTramos& porTramos);
    // La primera palabra de la consulta que ningún artículo del índice tiene en texto alguno,
    // sin que la clave SAT de alguno sea la consulta: entonces ninguno coincide con ella (y,
    // si es la primera, ninguno es candidato de las sugerencias). nullopt si no se sabe así.
    std::optional<qsizetype> palabraQueNingunoTiene_(const IndiceBusquedaArticulos& indice,
                                                     const QString& consultaNormalizada,
                                                     const QStringList& tokens,
                                                     bool incluirDescripcion) const;
    // Los artículos en que aparece cada palabra de la consulta (en el nombre, la clave o la
    // clave del proveedor); si ninguno, en cuyo nombre aparece la primera. A lo más `limite`.
    QList<qsizetype> articulosCandidatosParaSugerencias_(const IndiceBusquedaArticulos& indice,
                                                         const QStringList& tokens, qsizetype limite) const;
    // Desde `desde`, el escalón de cada artículo: cuántas de las palabras directas `ks` tiene en
    // alguno de los primeros `campos` campos (nombre, clave, clave del proveedor), y cuántas son.
    static std::pair<std::vector<quint8>, quint8>
    marcarConListasSugerencias_(IndiceBusquedaArticulos::Datos& d, const QList<TokenPreparado>& preparados,
                                std::vector<MemoToken>& memos, const std::vector<qsizetype>& ks, int campos,
                                qsizetype desde);
    static std::optional<QString> tokenParcialAlFinal_(const QString& consulta);
    // hayCoincidencia (sin descripción) de una búsqueda reciente, recordado en el índice
    // mientras lo aprendido sea el mismo.
    bool recienteHallaAlgo_(const IndiceBusquedaArticulos& indice, const QString& reciente) const;
    // Las palabras de nombre, clave y clave del proveedor de cada artículo de `posiciones`
    // (las de tokenizarTexto de los tres unidos por un blanco), leídas del índice; `visitar`
    // recibe el lugar en `posiciones`, un número que solo esa palabra tiene y la palabra.
    static void palabrasParaSugerencias_(const IndiceBusquedaArticulos& indice,
                                         const QList<qsizetype>& posiciones,
                                         const std::function<void(qsizetype, int, const QString&)>& visitar);
    // Las frases y sus artículos (el resultado sin producto).
    ResultadoSugerenciasBusqueda sugerirFrasesBusqueda_(const QStringList& recientes,
                                                        const QList<ArticuloListaItem>& catalogo,
                                                        const IndiceBusquedaArticulos& indice,
                                                        const QString& consulta,
                                                        const QString& consultaNormalizada,
                                                        const QStringList& tokens, bool sinCandidatos) const;

    QCoro::Task<> guardarBusquedasRecientes_();
    QString claveBusquedasRecientes_() const;

    QMap<QString, QSet<QString>> sinonimosAprendidos_;
    int idEmpresaActiva_ = 0;
};

} // namespace nuvra
