#pragma once

#include "core/escaner/prellenado_alta_escaneo.h"
#include "marco/controlador.h"
#include "models/articulo_lista_item.h"
#include "models/categoria_articulo.h"
#include "models/grupo_etiqueta.h"
#include "models/resultado_busqueda_imagen.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_formulario.h"
#include "modulos/articulos/listar_articulos/models/arbol_etiquetas_filtro.h"
#include "modulos/articulos/listar_articulos/models/etiquetas_filtro_seleccion_util.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_models.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QMap>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

class QWidget;
class PruebaEtiquetasEmpresa;

namespace nuvra {

class ApiArticuloService;

// Un chip de un filtro activo: su texto y cómo se quita.
struct ChipFiltroActivoArticulo {
    QString texto;
    std::function<void()> onQuitar;
};

// El controlador del inventario de artículos (y de la pestaña de productos del shell de
// ventas). Pide al servidor una página a la vez con la búsqueda, los filtros, el orden y
// las etiquetas; sin red muestra el catálogo guardado en el equipo, y cuando el servidor
// no encuentra un texto largo lo vuelve a buscar en el equipo con la búsqueda tolerante.
// En esos dos casos (lista local) el equipo filtra, cuenta, ordena y pagina por su cuenta.
//
// Este encabezado es el contrato de todas sus unidades: listar_articulos_controller.cpp (ciclo
// de vida y cambio de empresa), _carga (páginas del servidor, del catálogo y del respaldo),
// _orden_local (filtro y orden en el equipo), _filtros (filtros, orden, chips y contadores),
// _etiquetas (etiquetas, categorías, grupos y departamentos), _acciones (relacionados,
// descripción, acciones de un renglón, escaneo, detalle y alta), _carrito y _sugerencias.
class ListarArticulosController : public Controlador {
    Q_OBJECT
public:
    explicit ListarArticulosController(QObject* parent = nullptr);
    ~ListarArticulosController() override;

    void onInit() override;
    void onClose() override;

    // --- Lo cargado ---
    // Con paginación del servidor, la página; con lista local, toda la lista. Tras buscar en
    // el catálogo descargado, el catálogo entero: lo hallado se lee con articulosFiltrados()
    // y articulosPagina().
    QProperty<QList<ArticuloListaItem>> articulos;
    QProperty<bool> paginacionServidor{true};
    QProperty<bool> cargando{false};
    QProperty<qint64> totalRegistros{0};
    QProperty<qint64> totalPaginasServidor{1};
    QProperty<qint64> conteoTodos{0};
    QProperty<qint64> conteoAgotados{0};
    QProperty<qint64> conteoNegativos{0};
    QProperty<qint64> conteoBajos{0};
    QProperty<qint64> conteoSatError{0};
    QProperty<qint64> conteoSinCosto{0};
    // Sube cada vez que se reemplaza o se suelta el catálogo completo.
    QProperty<int> versionCatalogo{0};

    // --- Búsqueda, filtros, orden y página ---
    QProperty<QString> busqueda;
    // Lo escrito en el campo de búsqueda (el campo lo sigue con el cursor al final).
    QProperty<QString> textoBuscador;
    QProperty<bool> buscarEnDescripcion{false};
    QProperty<QString> filtroEstado{QStringLiteral("todos")};
    QProperty<QString> filtroPrecio{QStringLiteral("todos")};
    QProperty<QString> filtroDepartamento{QStringLiteral("todos")};
    QProperty<QString> orden{QStringLiteral("recien_agregados")};
    QProperty<int> paginaActual{1};
    QProperty<int> porPagina{50};
    QProperty<bool> buscandoPorImagen{false};

    // --- Filtro por etiquetas ---
    QProperty<QList<CategoriaArticulo>> categoriasFiltro;
    QProperty<QList<GrupoEtiqueta>> gruposEtiquetasFiltro;
    // Sin repetidos, en el orden en que se eligieron (el de la petición).
    QProperty<ConjuntoIdsEtiquetas> etiquetasFiltroAplicadas;
    // Lo marcado en el diálogo de etiquetas y aún no aplicado.
    QProperty<ConjuntoIdsEtiquetas> etiquetasFiltroPendientes;
    QProperty<QString> busquedaChipsEtiquetas;
    QProperty<bool> panelEtiquetasVisible{false};
    // Id de departamento por nombre recortado en minúsculas.
    QHash<QString, qint64> idsDepartamentoPorNombre;

    // --- Sugerencias del cuadro de búsqueda ---
    QProperty<QStringList> frasesSugeridas;
    QProperty<std::optional<ArticuloListaItem>> productoSugerido;
    QProperty<QMap<QString, ArticuloListaItem>> productosSugeridosPorFrase;

    // --- Panel del artículo elegido ---
    QProperty<std::optional<qint64>> idArticuloSeleccionado;
    QProperty<QList<qint64>> idsRelacionadosSeleccionado;

    bool listaLocalActiva() const { return listaLocalActiva_; }
    bool cargaEnCurso() const { return cargaEnCurso_; }
    bool modoServidor() const { return paginacionServidor.value() && !listaLocalActiva_; }
    const QList<ArticuloListaItem>& catalogoCompleto() const { return catalogoCompleto_; }
    const IndiceBusquedaArticulos& indiceCatalogo() const { return indiceCatalogo_; }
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

    // --- Sugerencias, búsquedas recientes y lo aprendido ---
    // Lo escrito en el cuadro: se guarda y las sugerencias se calculan tras una pausa.
    void cambiarBusqueda(const QString& texto);
    void confirmarBusquedaDesdeCampo();
    QString consultaBusquedaVisible() const { return busqueda.value().trimmed(); }
    // El primero de la lista filtrada, cuando sobresale por relevancia sobre el siguiente.
    bool esMejorCoincidenciaDestacada(const ArticuloListaItem& articulo) const;
    QStringList busquedasRecientes() const;
    void aplicarBusquedaReciente(const QString& texto);
    int totalTokensAprendidos() const;
    int totalSinonimosAprendidos() const;
    // Lee el catálogo completo en silencio solo si aún no lo hay.
    void asegurarCatalogoParaCompatibles();
    // El catálogo de las sugerencias: el completo si ya llegó, si no la página.
    const QList<ArticuloListaItem>& catalogoSugerencias() const;

    // --- Búsqueda por imagen ---
    // Nada si ya hay una en curso o si falló (el aviso ya se mostró).
    QCoro::Task<std::optional<ResultadoBusquedaImagen>> buscarPorImagen(QByteArray bytes, QString tipoMedio,
                                                                        QString nombreArchivo);
    void aplicarCoincidenciaImagen(const CoincidenciaImagenArticulo& coincidencia);

    void aplicarProductoSugerido(const ArticuloListaItem& articulo);
    void aplicarFraseSugerida(const QString& frase);
    // El texto confirmado en el campo de búsqueda se aplica ya.
    void aplicarBusquedaInmediata(const QString& texto);

    void paginaSiguiente();
    void paginaAnterior();
    void cambiarPorPagina(int valor);
    void cambiarBuscarEnDescripcion(bool valor);
    void limpiarFiltros();

    // --- Filtros y orden ---
    void cambiarFiltrosEstado(const QString& estado);
    // "todos" → "0-100" → "101-500" → "501+" → "todos".
    void cambiarRangoPrecio();
    void cambiarFiltroDepartamento(const QString& departamento);
    void cambiarOrden(const QString& orden);

    bool hayFiltrosActivos() const;
    QList<ChipFiltroActivoArticulo> chipsFiltrosActivos() const;
    QStringList departamentosFiltroDisponibles() const;
    QList<std::pair<QString, QString>> opcionesOrdenDisponibles() const;
    static QString etiquetaFiltroEstado(const QString& clave);
    bool puedeVerFiltroSinCosto() const;
    qint64 totalArticulos() const;
    qint64 totalAgotados() const;
    qint64 totalNegativos() const;
    qint64 totalBajos() const;
    qint64 totalSatError() const;
    qint64 totalSinCosto() const;
    qint64 totalFiltradoVisible() const;
    QString textoResumenContexto() const;
    std::optional<ArticuloListaItem> articuloSeleccionadoPanel() const;
    // El catálogo completo (o la lista cargada) con las filas de la página encima: lo
    // recién cambiado se ve con sus datos nuevos en las vistas de compatibles.
    QList<ArticuloListaItem> catalogoFusionadoConPaginaActual() const;
    bool vistaCompacta() const;
    QCoro::Task<> alternarVistaCompacta();
    bool compartirMostrarDisponibilidad() const;
    bool compartirMostrarDescripcion() const;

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

    // --- Cambio de empresa (antes y después) ---
    void prepararCambioEmpresa();
    QCoro::Task<> reiniciarAlCambiarEmpresa();

    // --- Acciones de un renglón ---
    QCoro::Task<bool> ocultarArticulo(ArticuloListaItem articulo);
    QCoro::Task<> compartirArticulo(ArticuloListaItem articulo,
                                    std::optional<QString> imagenUrl = std::nullopt);
    void mostrarSelectorCantidadRapida(const ArticuloListaItem& articulo);
    bool puedeMostrarCompatibles() const;
    QCoro::Task<> mostrarCompatiblesRapido(ArticuloListaItem articulo);
    bool puedeAbrirGaleria() const;
    QCoro::Task<> abrirGaleriaProducto(ArticuloListaItem articulo);
    bool puedeCompartir() const;

    // --- Filtro por etiquetas ---
    // Las categorías y los grupos del filtro de departamento; solo la carga más nueva pone
    // su respuesta. No recarga la lista.
    QCoro::Task<> cargarGruposEtiquetasFiltro();
    ArbolEtiquetasFiltro arbolEtiquetasBase() const;
    ArbolEtiquetasFiltro arbolEtiquetasSidebar() const;
    bool sidebarEtiquetasVisible() const;
    void alternarPanelEtiquetas();
    void cerrarPanelEtiquetas();
    void limpiarBusquedaChipsEtiquetas();
    bool etiquetaFiltroEstaSeleccionada(qint64 idEtiqueta) const;
    void alternarEtiquetaFiltro(qint64 idEtiqueta);
    void alternarGrupoEtiquetasFiltro(const GrupoEtiqueta& grupo);
    void alternarCategoriaEtiquetasFiltro(const RamaCategoriaEtiquetasFiltro& rama);
    void alternarDepartamentoEtiquetasFiltro(const RamaDepartamentoEtiquetasFiltro& rama);
    void alternarEtiquetaFiltroPendiente(qint64 idEtiqueta);
    void alternarGrupoEtiquetasFiltroPendiente(const GrupoEtiqueta& grupo);
    void alternarCategoriaEtiquetasFiltroPendiente(const RamaCategoriaEtiquetasFiltro& rama);
    void alternarDepartamentoEtiquetasFiltroPendiente(const RamaDepartamentoEtiquetasFiltro& rama);
    EstadoSeleccionEtiquetasFiltro estadoSeleccionGrupoFiltro(const GrupoEtiqueta& grupo,
                                                              bool pendientes = false) const;
    EstadoSeleccionEtiquetasFiltro estadoSeleccionCategoriaFiltro(const RamaCategoriaEtiquetasFiltro& rama,
                                                                  bool pendientes = false) const;
    EstadoSeleccionEtiquetasFiltro
    estadoSeleccionDepartamentoFiltro(const RamaDepartamentoEtiquetasFiltro& rama,
                                      bool pendientes = false) const;
    void sincronizarEtiquetasPendientesDesdeAplicadas();
    bool hayCambiosEtiquetasPendientes() const;
    void aplicarFiltrosEtiquetasPendientes();
    void limpiarEtiquetasPendientes();
    void limpiarSoloFiltrosEtiquetas();
    void filtrarPorEtiquetaDesdeChip(qint64 idEtiqueta);
    void quitarEtiquetaFiltro(qint64 idEtiqueta);
    QCoro::Task<> agregarEtiquetaRapidaEnGrupo(GrupoEtiqueta grupo, bool enPendientes = false);
    ConjuntoIdsEtiquetas idsEtiquetasArticuloSeleccionado() const;
    bool etiquetaPerteneceArticuloSeleccionado(qint64 idEtiqueta) const;
    // Las pruebas y las pantallas que preguntan a su modo ponen aquí el nombre de la
    // etiqueta nueva; vacío: la página del programa.
    using PedirNombreEtiqueta = std::function<QCoro::Task<std::optional<QString>>(QString nombreGrupo)>;
    void fijarPedirNombreEtiqueta(PedirNombreEtiqueta f) { pedirNombreEtiqueta_ = std::move(f); }

    // --- Escaneo, detalle y alta ---
    QCoro::Task<> procesarEscaneo(QString codigo);
    void aplicarBusquedaEscaneada(const QString& codigo);
    QCoro::Task<> abrirDetalleArticulo(ArticuloListaItem articulo);
    QCoro::Task<>
    mostrarAgregarArticulo(std::optional<PrellenadoAltaEscaneo> prellenadoEscaneo = std::nullopt);
    // Dónde se abren los diálogos del escaneo y de qué ancho es la pantalla (la pantalla
    // de la lista se pone aquí al mostrarse).
    void fijarContextoVista(QWidget* vista);
    QWidget* contextoVista() const;

    // --- Carrito local ---
    // Una pieza para `destino`; rechazada, el aviso "Carrito".
    bool agregarAlCarrito(const ArticuloListaItem& articulo, DestinoCarrito destino);
    void destellarAppBarCarritoAgregado();
    void notificarAnimacionCarritoAgregado();
    int totalCarrito() const;
    int totalEnCarritoPorArticulo(qint64 idArticulo) const;
    void moverCarritoFabConDelta(QSizeF tamano, QMarginsF margenes, double dx, double dy);
    // Sin el módulo de pedidos, los controles de pedido por artículo no se muestran.
    bool puedeAgregarAPedidoProveedor() const;
    QCoro::Task<> mostrarAgregarAPedidoProveedor(ArticuloListaItem articulo);
    // Los renglones de la hoja: con un documento abierto en el editor, la segunda cuenta es
    // lo que ese documento ya tiene de cada artículo.
    QList<CarritoArticuloResumen> resumenCarrito() const;
    // La hoja del carrito; la pone la vista del carrito al cargarse.
    using AbrirHojaCarrito = std::function<QCoro::Task<>(ListarArticulosController&)>;
    static void ponerAbrirHojaCarrito(AbrirHojaCarrito abrir);
    QCoro::Task<> abrirCarritoLocal();
    QCoro::Task<> abrirEditorTextoCarrito(CarritoArticuloResumen fila);
    QCoro::Task<> abrirEditorCostoCarrito(CarritoArticuloResumen fila);

    // --- Entrada rápida de existencias ---
    QCoro::Task<> mostrarIngresoStockRapido(ArticuloListaItem articulo);
    // Guarda lo confirmado en el diálogo, avisa en "Inventario" y, si algo se escribió (o
    // quedó en el equipo), vuelve a leer la página.
    QCoro::Task<> registrarIngresoStockRapido(IngresoStockRapidoConfirmacion confirmacion);

private:
    friend class ::PruebaEtiquetasEmpresa;
    ApiArticuloService& api_() const;
    BusquedaArticulosService& buscador_() const;

    QCoro::Task<> cargarPagina_(bool permitirAjuste);
    // Lee la página del servidor y la pone (o, si no halla el texto, lo hallado en el catálogo);
    // cargarPagina_ decide qué hacer si falla.
    QCoro::Task<> leerYPonerPagina_(bool permitirAjuste, QString consulta);
    // Lo que una búsqueda en el catálogo halló: posiciones en `catalogo` (y en su índice), la
    // consulta y, si se puntuó todo, el puntaje de cada una para esa búsqueda.
    struct HalladosEnCatalogo {
        QList<ArticuloListaItem> catalogo;
        QList<qsizetype> posiciones;
        QString consulta;
        QList<int> puntajes;
        // Los lugares (en `posiciones`) de la primera página por relevancia, ya en orden.
        std::vector<qsizetype> primeros;
    };
    // Nada si llegó tarde: otra empresa, la lista cerrada, otro catálogo u otra tecla después.
    QCoro::Task<std::optional<HalladosEnCatalogo>> busquedaEnCliente_(QString consulta);
    void ponerHallados_(HalladosEnCatalogo hallados);
    // true si mostró el catálogo guardado.
    QCoro::Task<bool> respaldoOffline_(QString consulta);
    void ajustarPaginaSiExcedeTotal_();
    void recargarTrasCambioFiltro_();
    void limpiarSugerenciasBusqueda_();
    void actualizarSugerenciasBusqueda_(const QString& texto);
    void calcularSugerenciasPendientes_();
    QCoro::Task<> calcularSugerencias_();
    QCoro::Task<> cargarCatalogoCompletoSilencioso_();
    // Lee y pone el catálogo completo con su índice; false si llegó tarde (otra empresa, lista cerrada).
    QCoro::Task<bool> leerCatalogoCompleto_();
    void notificarActualizacionCatalogoCompatibles_();
    void cargarPreferenciaPorPagina_();
    void leerArgumentosRuta_();
    bool puedeAgregarArticulo_() const;
    void engancharCambioEmpresa_();

    // Los totales de la lista local: el catálogo completo si lo hay, si no lo cargado.
    const QList<ArticuloListaItem>& itemsParaConteosYDepartamentos_() const;
    qint64 contarLocal_(const QString& filtro) const;
    QString etiquetaOrden_() const;

    QCoro::Task<> cargarCategoriasParaFiltro_(quint64 generacion);
    QCoro::Task<> cargarIdsDepartamentos_();
    std::optional<qint64> idDepartamentoDesdeFiltroActual_() const;
    void alternarEtiquetasFiltroPorIds_(const ConjuntoIdsEtiquetas& ids, bool enPendientes);
    // El primer grupo cargado con ese id.
    std::optional<GrupoEtiqueta> grupoEtiquetaFiltroPorId_(qint64 idGrupoEtiqueta) const;

    bool articuloCumpleFiltroEtiquetas_(const ArticuloListaItem& articulo) const;
    // Las posiciones en `cargados` de lo que pasa los filtros, en su orden.
    std::vector<qsizetype> filtrarLocal_(const QList<ArticuloListaItem>& cargados) const;
    qsizetype cantidadFiltradaLocal_() const;
    // Las primeras `cuantos` de articulosFiltrados(), sin copiar las demás.
    QList<ArticuloListaItem> primerosFiltrados_(qsizetype cuantos) const;
    // Las posiciones en `cargados` de lo que pasa los filtros, ya ordenadas (con `hasta` no
    // negativo, por relevancia basta que estén en orden las primeras `hasta`).
    const std::vector<qsizetype>& ordenLocal_(const QList<ArticuloListaItem>& cargados, qsizetype hasta = -1) const;
    std::vector<qsizetype> ordenLocalSinMemo_(const QList<ArticuloListaItem>& cargados, qsizetype hasta) const;
    // Ordena `lista` (posiciones en `cargados`); con `indexadas`, `cargados` son las filas
    // halladas en el catálogo y se puntúan con su índice.
    void ordenarListaLocal_(const QList<ArticuloListaItem>& cargados, std::vector<qsizetype>& lista,
                            bool indexadas, const QString& consultaNormalizada, bool hayConsulta,
                            const QStringList& tokens, const QList<QStringList>& grupos,
                            qsizetype hasta = -1) const;

    // El índice del buscador va con el catálogo: se rehace solo cuando este se reemplaza.
    void ponerCatalogoCompleto_(QList<ArticuloListaItem> catalogo, IndiceBusquedaArticulos indice,
                                std::shared_ptr<const std::vector<quint32>> rangos);
    // El lugar de cada artículo de `catalogo` en el orden de «recién agregados» (0 el primero).
    static std::shared_ptr<const std::vector<quint32>> armarRangosRecientes_(const QList<ArticuloListaItem>& catalogo);
    // Los lugares de los primeros `cuantos` de lo hallado por relevancia (puntaje y, en empate,
    // «recién agregados» según `rangos`), en orden; vacío sin rangos de ese catálogo.
    static std::vector<qsizetype> primerosPorRelevancia_(const QList<qsizetype>& posiciones,
                                                         const QList<int>& puntajes,
                                                         const std::vector<quint32>* rangos, qsizetype cuantos);

    std::optional<bool> compartirMostrarDisponibilidadArg_;
    std::optional<bool> compartirMostrarDescripcionArg_;
    QList<ArticuloListaItem> catalogoCompleto_;
    IndiceBusquedaArticulos indiceCatalogo_;
    // Tras una búsqueda en el catálogo, `articulos` es el catálogo entero (compartido, sin
    // copia) y estas son las posiciones de lo hallado, que son también las del índice.
    // Mientras las filas cargadas sean esas mismas, filtro, orden y página leen solo esas.
    QList<qsizetype> posicionesHalladas_;
    // Los puntajes de lo hallado (a la par de las posiciones), para la búsqueda que lo halló
    // (`consultaHallados_`). La búsqueda solo puntúa lo que puede llegar a la primera página
    // (todo, si hay un filtro puesto): los de lo demás se sacan fuera de la ventana en cuanto
    // se pone lo hallado, una vez por búsqueda, y lo que los pida antes los espera.
    mutable QList<int> puntajesHallados_;
    QString consultaHallados_;
    // Si la búsqueda solo puntuó lo de la primera página y aún faltan los demás.
    bool puntajesPendientes_() const {
        return puntajesHallados_.isEmpty() && !primerosHallados_.empty() &&
               qsizetype(primerosHallados_.size()) < posicionesHalladas_.size();
    }
    // puntajesHallados_ de todo lo hallado, sacados aquí si aún no están.
    const QList<int>& puntajesDeHallados_() const;
    // Si faltan los puntajes de lo hallado y son tantos que sacarlos en la ventana pasaría de
    // un cuadro: entonces se sacan fuera de ella.
    bool puntuarFueraDeLaVentana_() const;
    // Si ir a la página `pagina` de lo hallado pide puntuar lo que aún no se puntuó.
    bool paginaPidePuntajes_(int pagina) const;
    // Un filtro, otro orden u otra página que piden los puntajes (`pidePuntajes`) mientras
    // faltan, o que llegan cuando otros ya esperan, quedan en `trasPuntuar_` y se aplican en
    // el orden en que llegaron en cuanto estén los puntajes: ninguno se pierde, lo que queda a
    // la vista es lo del último y la ventana nunca muestra una página a medio filtrar. true si
    // `cambio` quedó en espera (si no, quien llama lo aplica ya).
    bool esperarPuntajes_(bool pidePuntajes, std::function<void()> cambio);
    // Arranca puntuarHallados_ si faltan los puntajes y no corre ya.
    void empezarPuntuacionHallados_();
    // Puntúa lo hallado fuera de la ventana, por tramos, mientras falte; luego aplica lo que
    // esperaba. Una búsqueda nueva corta la puntuación en curso (no espera el índice tras ella).
    QCoro::Task<> puntuarHallados_();
    void cortarPuntuacionHallados_();
    bool puntuandoHallados_ = false;
    std::shared_ptr<std::atomic_bool> cortePuntuacion_;
    std::vector<std::function<void()>> trasPuntuar_;
    void quitarFiltroPrecio_();
    // La primera página de lo hallado, ordenada fuera de la ventana (ver HalladosEnCatalogo).
    std::vector<qsizetype> primerosHallados_;
    // Los de armarRangosRecientes_ del catálogo entero, armados fuera de la ventana con su índice:
    // el desempate del orden por relevancia no lee la fecha de cada renglón.
    std::shared_ptr<const std::vector<quint32>> rangosRecientes_;
    bool filasSonHalladas_(const QList<ArticuloListaItem>& cargados) const;
    // Sube cuando cambia lo hallado sin que cambie la lista (el mismo catálogo).
    QProperty<quint64> generacionHallados_{0};
    bool listaLocalActiva_ = false;
    bool cargaEnCurso_ = false;
    bool recargaPendiente_ = false;
    bool recargaPendienteConIndicador_ = false;
    QHash<qint64, QList<qint64>> cacheRelacionados_;
    QTimer temporizadorSugerencias_;
    QString textoSugerenciasPendiente_;
    // Sube cada vez que lo sugerido se borra: unas sugerencias que llegan después no se ponen.
    quint64 generacionSugerencias_ = 0;
    // Sube en cada cambio de empresa: lo que llega de antes se descarta.
    quint64 generacionEmpresa_ = 0;
    // Sube en cada carga de grupos (y con la empresa): solo la más nueva pone su respuesta.
    quint64 generacionGrupos_ = 0;
    quint64 generacionDepartamentos_ = 0;
    PedirNombreEtiqueta pedirNombreEtiqueta_;
    // El último orden local y con qué se hizo.
    struct MemoOrdenLocal {
        bool valido = false;
        QList<ArticuloListaItem> filas;
        QList<qsizetype> posiciones;
        QList<GrupoEtiqueta> grupos;
        QString estado, precio, depto, orden, busqueda;
        ConjuntoIdsEtiquetas etiquetas;
        bool local = false;
        // Hasta dónde está ordenado el resultado por relevancia (negativo: todo).
        qsizetype hasta = -1;
        std::vector<qsizetype> resultado;
    };
    mutable MemoOrdenLocal memoOrden_;
    // Los contadores y departamentos de la lista base, mientras sea la misma.
    struct MemoBaseLocal {
        QList<ArticuloListaItem> base;
        std::optional<std::array<qint64, 6>> conteos;
        std::optional<QStringList> departamentos;
        // La última página comparada con la base y si cada fila suya ya está en ella igual.
        std::optional<QList<ArticuloListaItem>> paginaFusionada;
        bool paginaEnCatalogo = false;
    };
    mutable MemoBaseLocal memoBase_;
    // El catálogo con sus copias compartidas y su índice, para soltarlos juntos en otro hilo.
    struct CatalogoSoltado {
        QList<ArticuloListaItem> lista, completo, orden, base;
        std::optional<QList<ArticuloListaItem>> pagina;
        IndiceBusquedaArticulos indice;
    };
    MemoBaseLocal& memoBaseActual_() const;
    // Si poner `pagina` sobre `base` deja `base` igual (cada fila ya está en su lugar, igual).
    bool paginaYaEnCatalogo_(const QList<ArticuloListaItem>& base, const QList<ArticuloListaItem>& pagina) const;
    QPointer<QWidget> contextoVista_;
};

} // namespace nuvra
