#pragma once

#include "marco/controlador.h"
#include "models/articulo_lista_item.h"
#include "models/grupo_etiqueta.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace nuvra {

class ApiArticuloService;

// El controlador del inventario de artículos (y de la pestaña de productos del shell de
// ventas). Pide al servidor una página a la vez con la búsqueda, los filtros, el orden y
// las etiquetas; sin red muestra el catálogo guardado en el equipo, y cuando el servidor
// no encuentra un texto largo lo vuelve a buscar en el equipo con la búsqueda tolerante.
// En esos dos casos (resultado local) el equipo filtra, ordena y pagina por su cuenta.
class ListarArticulosController : public Controlador {
    Q_OBJECT
public:
    explicit ListarArticulosController(QObject* parent = nullptr);
    ~ListarArticulosController() override;

    void onInit() override;
    void onClose() override;

    // --- Lo cargado ---
    QProperty<QList<ArticuloListaItem>> articulosCargados;
    QProperty<bool> paginacionServidor{true};
    QProperty<bool> cargando{false};
    QProperty<qint64> totalServidor{0};
    QProperty<qint64> totalPaginasServidor{1};
    QProperty<qint64> conteoTodos{0};
    QProperty<qint64> conteoAgotados{0};
    QProperty<qint64> conteoNegativos{0};
    QProperty<qint64> conteoBajos{0};
    QProperty<qint64> conteoSatError{0};
    QProperty<qint64> conteoSinCosto{0};
    // Sube cada vez que se reemplaza el catálogo completo.
    QProperty<int> versionCatalogoCompatibles{0};

    // --- Búsqueda, filtros, orden y página ---
    QProperty<QString> busqueda;
    QProperty<QString> busquedaEscrita;
    QProperty<bool> buscarEnDescripcion{false};
    QProperty<QString> filtroEstado{QStringLiteral("todos")};
    QProperty<QString> filtroPrecio{QStringLiteral("todos")};
    QProperty<QString> filtroDepartamento{QStringLiteral("todos")};
    QProperty<QList<GrupoEtiqueta>> gruposEtiquetasFiltro;
    // Sin repetidos, en el orden en que se eligieron.
    QProperty<QList<qint64>> idEtiquetasFiltro;
    QProperty<QString> orden{QStringLiteral("recien_agregados")};
    QProperty<int> paginaActual{1};
    QProperty<int> porPagina{50};

    // --- Sugerencias del cuadro de búsqueda ---
    QProperty<QStringList> frasesSugeridas;
    QProperty<std::optional<ArticuloListaItem>> productoSugerido;
    QProperty<QMap<QString, ArticuloListaItem>> productosSugeridosPorFrase;

    // --- Panel del artículo elegido ---
    QProperty<std::optional<qint64>> idArticuloSeleccionado;
    QProperty<QList<qint64>> idsRelacionadosSeleccionado;

    bool resultadoLocal() const { return resultadoLocal_; }
    bool cargaEnCurso() const { return cargaEnCurso_; }
    bool modoServidor() const { return paginacionServidor.value() && !resultadoLocal_; }
    const QList<ArticuloListaItem>& catalogoCompleto() const { return catalogoCompleto_; }
    const QHash<qint64, QList<qint64>>& cacheRelacionados() const { return cacheRelacionados_; }

    // --- Carga de páginas ---
    QCoro::Task<> cargarArticulos();
    // A lo más una carga a la vez: lo pedido mientras corre se junta en una sola más.
    QCoro::Task<> cargarPaginaCatalogo(bool mostrarIndicador = true);
    QCoro::Task<> recargarPaginaActual();
    int totalPaginas() const;
    QList<qint64> idEtiquetasFiltroParaApi() const;
    // Buscando con el orden de siempre, el servidor ordena por relevancia.
    QString ordenEfectivoParaUi() const;

    void aplicarProductoSugerido(const ArticuloListaItem& articulo);
    void aplicarFraseSugerida(const QString& frase);
    // El texto confirmado en el campo de búsqueda se aplica ya.
    void aplicarBusquedaInmediata(const QString& texto);

    void paginaSiguiente();
    void paginaAnterior();
    void cambiarPorPagina(int valor);
    void cambiarBuscarEnDescripcion(bool valor);
    void limpiarFiltros();

    // --- Filtro y orden en el equipo ---
    // Una lista nueva en cada lectura.
    QList<ArticuloListaItem> articulosFiltrados() const;
    QList<ArticuloListaItem> articulosPagina() const;
    // Negativo, cero o positivo; los números en orden total (NaN al final, −0 antes de 0).
    static int compararPorOrden(const ArticuloListaItem& a, const ArticuloListaItem& b, const QString& orden);
    static int compararRecienAgregados(const ArticuloListaItem& a, const ArticuloListaItem& b);

    // --- Relacionados y descripción ---
    void seleccionarArticuloParaPanel(qint64 idArticulo);
    QCoro::Task<> cargarRelacionadosArticuloSeleccionado();
    QCoro::Task<QList<qint64>> obtenerRelacionadosParaArticulo(qint64 idArticulo);
    void cachearRelacionados(qint64 idArticulo, const QList<qint64>& ids);
    void sincronizarRelacionadosTrasGuardar(qint64 idArticulo, const QList<qint64>& idsAnteriores,
                                            const QList<qint64>& idsNuevos);
    // "" cuando no hay o no se pudo leer.
    QCoro::Task<QString> cargarDescripcionArticulo(ArticuloListaItem articulo);

private:
    ApiArticuloService& api_() const;
    BusquedaArticulosService& buscador_() const;

    QCoro::Task<> cargarPagina_(bool permitirAjuste);
    QCoro::Task<> busquedaEnCliente_(QString consulta);
    // true si mostró el catálogo guardado.
    QCoro::Task<bool> respaldoOffline_(QString consulta);
    void ajustarPaginaSiExcedeTotal_();
    void recargarTrasCambioFiltro_();
    void limpiarSugerenciasBusqueda_();
    void notificarActualizacionCatalogoCompatibles_();
    void cargarPreferenciaPorPagina_();

    bool articuloCumpleFiltroEtiquetas_(const ArticuloListaItem& articulo) const;
    // Las posiciones en `cargados` de lo que pasa los filtros, ya ordenadas.
    std::vector<qsizetype> ordenLocal_(const QList<ArticuloListaItem>& cargados) const;
    // Ordena `lista` (posiciones en `cargados`); con `indexadas`, `cargados` son las filas
    // halladas en el catálogo y se puntúan con su índice.
    void ordenarListaLocal_(const QList<ArticuloListaItem>& cargados, std::vector<qsizetype>& lista,
                            bool indexadas, const QString& consultaNormalizada, bool hayConsulta,
                            const QStringList& tokens, const QList<QStringList>& grupos) const;

    // El índice del buscador va con el catálogo: se rehace solo cuando este se reemplaza.
    void ponerCatalogoCompleto_(QList<ArticuloListaItem> catalogo, IndiceBusquedaArticulos indice);

    QList<ArticuloListaItem> catalogoCompleto_;
    IndiceBusquedaArticulos indiceCatalogo_;
    // Lo hallado en el catálogo y dónde está cada uno en su índice: mientras las filas
    // cargadas sean esas mismas, el orden por relevancia reusa lo preparado.
    QList<ArticuloListaItem> filasHalladas_;
    QList<qsizetype> posicionesHalladas_;
    bool resultadoLocal_ = false;
    bool cargaEnCurso_ = false;
    bool recargaPendiente_ = false;
    bool recargaPendienteConIndicador_ = false;
    QHash<qint64, QList<qint64>> cacheRelacionados_;
    QTimer temporizadorSugerencias_;
};

} // namespace nuvra
