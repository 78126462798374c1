#pragma once

#include "core/platform/selector_imagen_galeria.h"
#include "models/articulo_lista_item.h"
#include "models/categoria_articulo.h"
#include "models/datos_etiqueta_articulo.h"
#include "models/departamento.h"
#include "models/grupo_compatibilidad.h"
#include "models/grupo_etiqueta.h"
#include "models/subcategoria_articulo.h"
#include "models/subgrupo.h"
#include "modulos/articulos/compartido/filtro_ingreso_articulo_util.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"
#include "modulos/articulos/ingreso_rapido/articulo_ingreso_rapido_service.h"
#include "modulos/articulos/ingreso_rapido/ingreso_stock_rapido_formulario.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiArticuloService;
class ApiCategoriaArticuloService;
class ApiDepartamentoService;
class ApiGrupoCompatibilidadService;
class ApiGrupoEtiquetaService;
class ApiSubCategoriaArticuloService;
class ApiSubGrupoService;
class ArticuloValidacionSkuHelper;

// Los campos de texto de la entrada rápida.
enum class CampoIngreso {
    sku,
    skuProveedor,
    codigoBarras,
    claveProdServ,
    claveUnidad,
    nombre,
    notasInternas,
    urlWeb,
    precioVenta,
    precioCompra,
    cantidad,
    stockObjetivo,
    stockMinimo,
    ubicacion,
};
inline constexpr int kCamposIngreso = 14;

// Una foto de la tira: guardada (recurso y dirección) o elegida aquí y aún sin subir.
struct FotoIngreso {
    std::optional<qint64> idRecurso{};
    std::optional<QString> url{};
    std::optional<QString> rutaNueva{};
    std::optional<ArchivoElegido> archivo{};
    QByteArray bytes{};
    std::optional<QString> mime{};
};

// El estado y la lógica de la página de entrada rápida de un artículo: lo que carga, lo que
// el usuario escribe y elige, cómo se valida y lo que devuelve al guardar. No guarda nada
// salvo las fotos nuevas; quien la abrió guarda el resto con el resultado. La vista lee de
// aquí y redibuja con `cambio`; los textos que cambian desde el código llegan con
// `textoCambiado`.
class IngresoStockRapidoController : public QObject {
    Q_OBJECT
public:
    static constexpr int maxFotos = 20;

    // Lo que la vista pone para preguntar al usuario; sin ellos se usan los diálogos del kit.
    struct Dialogos {
        std::function<QCoro::Task<bool>(QString texto)> confirmarSugerenciaSat;
        std::function<QCoro::Task<bool>()> permisoGaleria;
    };

    explicit IngresoStockRapidoController(ArticuloListaItem fila, QObject* parent = nullptr);
    ~IngresoStockRapidoController() override;

    // Arranca la carga inicial y las comprobaciones de SKU (la vista lo llama una vez mostrada).
    void iniciar();
    void fijarDialogos(Dialogos dialogos);
    // Sobre qué pantalla se abren las páginas de creación al vuelo.
    void fijarContextoDialogos(QWidget* contexto);
    // Lo leído al abrir pasa a la página; falso si falta lo indispensable (se muestra el
    // error). Con datos ya puestos, iniciar() no vuelve a leerlos.
    bool mostrarDatosCargados(const IngresoStockRapidoDatosDialogo& datos);
    void fijarSelectorImagenes(SelectorImagenes* selector) { selectorImagenes_ = selector; }
    ArticuloValidacionSkuHelper& validacionSku() { return *validacionSku_; }

    // --- Textos ---
    QString texto(CampoIngreso campo) const { return textos_[static_cast<size_t>(campo)]; }
    // Lo que escribió el usuario (o puso la vista); dispara las reglas de ese campo.
    void ponerTexto(CampoIngreso campo, const QString& valor);

    // --- Estado que lee la vista ---
    const ArticuloListaItem& item() const { return itemCompleto_ ? *itemCompleto_ : fila_; }
    const ArticuloListaItem& fila() const { return fila_; }
    bool cargando() const { return cargando_; }
    const std::optional<QString>& errorCarga() const { return errorCarga_; }
    bool guardando() const { return guardando_; }
    bool cerrado() const { return cerrado_; }
    const std::optional<IngresoStockRapidoConfirmacion>& resultado() const { return resultado_; }
    ModoInventarioIngresoRapido modo() const { return modo_; }
    const QList<ProveedorIngreso>& proveedores() const { return proveedores_; }
    const std::optional<ProveedorIngreso>& proveedor() const { return proveedor_; }
    bool precioVentaConIva() const { return precioVentaConIva_; }
    bool precioCompraConIva() const { return precioCompraConIva_; }
    bool excluirMasVendidos() const { return excluirMasVendidos_; }
    const QString& descripcionHtml() const { return descripcionHtml_; }
    const QString& objetoImp() const { return objetoImp_; }
    int versionCamposSat() const { return versionCamposSat_; }
    bool sugiriendoSku() const { return sugiriendoSku_; }
    bool sugiriendoClaveSat() const { return sugiriendoClaveSat_; }
    const std::optional<QString>& avisoCodigoBarras() const { return avisoCodigoBarras_; }
    bool ubicacionCargada() const { return ubicacionCargada_; }

    bool verPrecioCompra() const;
    bool verProveedor() const;
    bool puedeVerUrlWeb() const;
    bool puedeVerNotasInternas() const;
    bool mostrarPrecioCompra() const;
    bool mostrarSkuProveedor() const;
    bool mostrarUrlWeb() const;
    bool mostrarNotasInternas() const;
    bool puedeListarProveedores() const { return ArticuloIngresoRapidoService::puedeListarProveedores(); }
    // Sin servicio de capacidades no se imprime: nadie comprobó el permiso.
    bool puedeImprimirEtiquetas() const;
    std::optional<double> precioVentaNetoCapturado() const;
    std::optional<double> precioCompraNetoCapturado() const;
    double margenGanancia() const;
    double margenPorcentaje() const;
    bool stockObjetivoEsMayorQueActual() const;
    bool mostrarSelectorProveedor() const;
    bool puedeSugerirSku() const;
    bool puedeSugerirClaveSat() const;
    DatosEtiquetaArticulo datosEtiqueta() const;

    // --- Acciones ---
    QCoro::Task<> confirmar();
    void cancelar();
    void cambiarModoInventario(ModoInventarioIngresoRapido modo);
    void actualizarDescripcionHtml(const QString& html);
    void ponerPrecioVentaConIva(bool valor);
    void ponerPrecioCompraConIva(bool valor);
    void ponerExcluirMasVendidos(bool valor);
    void ponerObjetoImp(const QString& codigo);
    void ponerProveedor(qint64 idProveedor);
    void ponerAvisoCodigoBarras(std::optional<QString> aviso);
    // Lo que el usuario escribe en la ubicación cuenta aunque el artículo llegue después.
    void ubicacionEditada(const QString& valor);
    // Lee y valida la página; nada si algo no pasa (ya avisado) o si no hay nada que guardar.
    std::optional<IngresoStockRapidoFormulario> leerFormulario();

    // --- SKU e IA ---
    QCoro::Task<> sugerirSkuConIa();
    QCoro::Task<> sugerirClaveSatConIa();

    // --- Fotos ---
    const QList<FotoIngreso>& fotos() const { return fotos_; }
    bool fotosModificadas() const { return fotosModificadas_; }
    QCoro::Task<> seleccionarImagen(int indice);
    QCoro::Task<> agregarImagenes();
    void limpiarHuecoImagen(int indice);
    bool hayFotosNuevasParaSubir() const;

    // --- Relacionados ---
    const QList<ArticuloListaItem>& catalogoRelacionados() const { return catalogoRelacionados_; }
    const QList<qint64>& idsRelacionados() const { return idsRelacionados_; }
    const QHash<qint64, std::optional<qint64>>& grupoPorRelacionado() const { return grupoPorRelacionado_; }
    const QHash<qint64, std::optional<qint64>>& grupoInversoPorRelacionado() const {
        return grupoInversoPorRelacionado_;
    }
    const QList<GrupoCompatibilidad>& gruposCompatibilidad() const { return gruposCompatibilidad_; }
    void agregarRelacionado(const ArticuloListaItem& articulo);
    void quitarRelacionado(qint64 idArticulo);
    void asignarGrupoRelacionado(qint64 idArticulo, std::optional<qint64> idGrupo);
    void asignarGrupoInversoRelacionado(qint64 idArticulo, std::optional<qint64> idGrupo);
    QCoro::Task<QList<ArticuloListaItem>> buscarParaRelacionados(QString texto);

    // --- Clasificación ---
    const QList<Departamento>& departamentos() const { return departamentos_; }
    std::optional<qint64> idDepartamento() const { return idDepartamento_; }
    const QList<CategoriaArticulo>& categorias() const { return categorias_; }
    std::optional<qint64> idCategoriaArticulo() const { return idCategoriaArticulo_; }
    bool cargandoCategorias() const { return cargandoCategorias_; }
    const QList<SubCategoriaArticulo>& subCategorias() const { return subCategorias_; }
    std::optional<qint64> idSubCategoriaArticulo() const { return idSubCategoriaArticulo_; }
    const QList<GrupoEtiqueta>& gruposEtiquetas() const { return gruposEtiquetas_; }
    bool cargandoGrupos() const { return cargandoGrupos_; }
    std::optional<qint64> idGrupoFiltro() const { return idGrupoFiltro_; }
    const QList<SubGrupo>& subGrupos() const { return subGrupos_; }
    std::optional<qint64> idSubGrupoFiltro() const { return idSubGrupoFiltro_; }
    NivelAsignacionArticulo nivelAsignacion() const { return nivelAsignacion_; }
    bool incluirChipsGlobalesSerie() const { return incluirChipsGlobalesSerie_; }
    bool incluirChipsGlobalesSubGrupo() const { return incluirChipsGlobalesSubGrupo_; }
    const ConjuntoIdsEtiquetas& etiquetasSeleccionadasIds() const { return etiquetasSeleccionadasIds_; }
    bool categoriaElegida() const;
    QList<GrupoEtiqueta> gruposEtiquetasVisibles() const;
    QList<GrupoEtiqueta> gruposFiltroOpcional() const;
    std::optional<qint64> idCategoriaParaGuardar() const;

    QCoro::Task<> elegirDepartamento(std::optional<qint64> id);
    QCoro::Task<> elegirCategoria(std::optional<qint64> id);
    QCoro::Task<> elegirSubCategoria(std::optional<qint64> id);
    QCoro::Task<> elegirGrupo(std::optional<qint64> id);
    void elegirSubGrupo(std::optional<qint64> id);
    void ponerNivelAsignacion(NivelAsignacionArticulo nivel);
    void ponerIncluirChipsGlobalesSerie(bool valor);
    void ponerIncluirChipsGlobalesSubGrupo(bool valor);
    void alternarEtiqueta(const GrupoEtiqueta& grupo, qint64 idEtiqueta);
    void alternarGrupoAsignacion(const GrupoEtiqueta& grupo);

    QCoro::Task<> agregarDepartamentoRapido();
    QCoro::Task<> agregarCategoriaRapida();
    QCoro::Task<> agregarSubCategoriaRapida();
    QCoro::Task<> agregarGrupoEtiquetaRapido();
    QCoro::Task<> agregarSubGrupoRapidoEnGrupo(GrupoEtiqueta grupo);
    QCoro::Task<> agregarEtiquetaRapidaEnGrupo(GrupoEtiqueta grupo, std::optional<qint64> idSubGrupo);
    QCoro::Task<> agregarEtiquetaRapidaEnDirectorio();

Q_SIGNALS:
    // El estado cambió: la vista se redibuja.
    void cambio();
    // El código cambió un texto: la vista lo copia a su campo.
    void textoCambiado(nuvra::CampoIngreso campo);
    void aviso(const QString& mensaje, const QString& titulo);
    void insigniaIa(const QString& motor, const QString& nombreMotor, const QString& prefijo);
    // La página se cierra; `resultado()` dice con qué.
    void cerrar();

private:
    // a mano: es un QObject de su página, no un Controlador: sus corrutinas no se ligan a un
    // alcance, y tras cada espera miran que la página no se haya cerrado.
    bool vivo_() const { return !cerrado_; }
    void redibujar_();
    void mostrarAviso_(const QString& mensaje, const QString& titulo = QStringLiteral(u"Validación"));
    void cerrar_(std::optional<IngresoStockRapidoConfirmacion> resultado);
    void ponerTextoDesdeCodigo_(CampoIngreso campo, const QString& valor);
    void alCambiarTexto_(CampoIngreso campo);

    QCoro::Task<> cargarDatosIniciales_();
    // Los datos del diálogo y, tras ellos, la clasificación y los relacionados.
    QCoro::Task<> cargarDatosYCatalogos_();
    // La sugerencia de claves SAT pedida, confirmada y puesta en el formulario.
    QCoro::Task<> sugerirYAplicarClaveSat_(QString titulo);
    void aplicarItemCompleto_(const ArticuloListaItem& a);
    void ajustarDepartamentoSeleccionado_();
    std::optional<double> leerPrecio_(const QString& texto) const;
    std::optional<double> leerCantidadTexto_(const QString& texto) const;
    QList<ImagenArticulo> listaFotos_(const QList<std::optional<qint64>>& ids,
                                      const QList<std::optional<QString>>& urls) const;

    void inicializarFotosDesdeItem_(const ArticuloListaItem& a);
    QCoro::Task<bool> permisoGaleriaOk_();
    QCoro::Task<bool> subirFotosNuevasSiHay_(QList<std::optional<qint64>>& ids,
                                             QList<std::optional<QString>>& urls);

    QCoro::Task<> cargarRelacionadosYCatalogo_();
    QCoro::Task<> leerRelacionadosYCatalogo_();
    QList<ArticuloRelacionAgrupada>
    relacionesDesde_(const QList<qint64>& ids, const QHash<qint64, std::optional<qint64>>& grupos,
                     const QHash<qint64, std::optional<qint64>>& inversos) const;

    QCoro::Task<> cargarCategoriasArticulo_();
    QCoro::Task<> cargarSubCategoriasArticulo_();
    QCoro::Task<> cargarGruposEtiquetas_();
    QCoro::Task<> cargarSubGruposArticulo_();
    void limpiarFiltrosJerarquia_();
    void aplicarSubCategoriaDesdeEtiquetasSeleccionadas_();

    ArticuloListaItem fila_;
    std::array<QString, kCamposIngreso> textos_{};
    std::optional<QString> avisoCodigoBarras_;
    bool sugiriendoSku_ = false;
    bool sugiriendoClaveSat_ = false;
    int versionCamposSat_ = 0;
    QString descripcionHtml_;
    QString objetoImp_ = QStringLiteral("02");
    bool ubicacionCargada_ = false;
    ModoInventarioIngresoRapido modo_ = ModoInventarioIngresoRapido::ingresarCantidad;
    bool excluirMasVendidos_ = false;
    bool precioVentaConIva_ = false;
    bool precioCompraConIva_ = false;
    std::optional<ProveedorIngreso> proveedor_;
    bool cargando_ = true;
    std::optional<QString> errorCarga_;
    std::optional<ArticuloListaItem> itemCompleto_;
    QList<ProveedorIngreso> proveedores_;
    bool guardando_ = false;
    bool cerrado_ = false;
    bool iniciado_ = false;
    std::optional<IngresoStockRapidoConfirmacion> resultado_;

    QList<FotoIngreso> fotos_;
    bool fotosModificadas_ = false;

    QList<ArticuloListaItem> catalogoRelacionados_;
    QList<qint64> idsRelacionados_;
    QList<qint64> idsRelacionadosOriginales_;
    QHash<qint64, std::optional<qint64>> grupoPorRelacionado_;
    QHash<qint64, std::optional<qint64>> grupoPorRelacionadoOriginal_;
    QHash<qint64, std::optional<qint64>> grupoInversoPorRelacionado_;
    QHash<qint64, std::optional<qint64>> grupoInversoPorRelacionadoOriginal_;
    QList<GrupoCompatibilidad> gruposCompatibilidad_;

    QList<Departamento> departamentos_;
    std::optional<qint64> idDepartamento_;
    QList<CategoriaArticulo> categorias_;
    std::optional<qint64> idCategoriaArticulo_;
    bool cargandoCategorias_ = false;
    QList<SubCategoriaArticulo> subCategorias_;
    std::optional<qint64> idSubCategoriaArticulo_;
    QList<GrupoEtiqueta> gruposEtiquetas_;
    bool cargandoGrupos_ = false;
    std::optional<qint64> idGrupoFiltro_;
    QList<SubGrupo> subGrupos_;
    std::optional<qint64> idSubGrupoFiltro_;
    NivelAsignacionArticulo nivelAsignacion_ = NivelAsignacionArticulo::etiqueta;
    bool incluirChipsGlobalesSerie_ = false;
    bool incluirChipsGlobalesSubGrupo_ = false;
    ConjuntoIdsEtiquetas etiquetasSeleccionadasIds_;

    ApiGrupoEtiquetaService* apiGruposEtiquetas_ = nullptr;
    ApiCategoriaArticuloService* apiCategorias_ = nullptr;
    ApiSubCategoriaArticuloService* apiSubCategorias_ = nullptr;
    ApiSubGrupoService* apiSubGrupos_ = nullptr;
    ApiDepartamentoService* apiDepartamento_ = nullptr;
    ArticuloIngresoRapidoService* ingresoRapidoService_ = nullptr;
    ApiArticuloService* apiArticulo_ = nullptr;
    ApiGrupoCompatibilidadService* apiGruposCompatibilidad_ = nullptr;
    SelectorImagenes* selectorImagenes_ = nullptr;
    Dialogos dialogos_;
    QPointer<QWidget> contextoDialogos_;
    std::unique_ptr<ArticuloValidacionSkuHelper> validacionSku_;
};

} // namespace nuvra
