/*
 * Keeps an article form's inputs in text editors, QProperty values and plain members, and offers
 * the operations that load, change and save them. An id in idArticulo is what turns a new article
 * into an edit. Anything that may wait, such as catalogue loads, suggestions, uploads and the
 * save, is a QCoro task, so control can return to the event loop halfway and the form can change
 * or close before the task resumes. Synchronous setters and getters work on the same members
 * between those pauses, which is why the tasks take their inputs by value and liveness has its own
 * check.
 */
#pragma once

#include "core/network/claves_en_duda.h"
#include "core/platform/selector_imagen_galeria.h"
#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
#include "models/categoria_articulo.h"
#include "models/datos_etiqueta_articulo.h"
#include "models/departamento.h"
#include "models/grupo_compatibilidad.h"
#include "models/grupo_etiqueta.h"
#include "models/subcategoria_articulo.h"
#include "models/subgrupo.h"
#include "modulos/articulos/agregar_articulos/articulo_borrador.h"
#include "modulos/articulos/compartido/filtro_ingreso_articulo_util.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// Used here only through a QPointer, so the declaration is enough and the widget header stays out
// of this one.
class QWidget;

namespace nuvra {

class ApiAlmacenService;
class ApiArticuloService;
class ApiCategoriaArticuloService;
class ApiDepartamentoService;
class ApiGrupoCompatibilidadService;
class ApiGrupoEtiquetaService;
class ApiSubCategoriaArticuloService;
class ApiSubGrupoService;
// Held by unique_ptr below, so any code that destroys the controller's members needs this type
// complete; the declaration alone is not enough there.
class ArticuloValidacionSkuHelper;
class SelectorImagenes;
// Stays incomplete here because shared_ptr records how to delete the object when it is created,
// not where a slot is destroyed.
struct ArchivoElegido;

// Un hueco de la tira de fotos: una imagen ya guardada (recurso y dirección) o una elegida
// aquí y aún sin subir (ruta, archivo, bytes y tipo).
struct HuecoImagenArticulo {
    std::optional<QString> rutaLocal{};
    // Copies of a slot share this one object, and const keeps one copy from changing the file
    // under another.
    std::shared_ptr<const ArchivoElegido> archivo{};
    QByteArray bytes{};
    std::optional<QString> mime{};
    std::optional<qint64> idRecurso{};
    std::optional<QString> urlRemota{};

    // Compares member by member: bytes by content but archivo by pointer, so the same picture
    // loaded twice gives two unequal slots. QProperty relies on this equality to skip
    // notifications when huecosImagen receives an equal list.
    bool operator==(const HuecoImagenArticulo&) const = default;
};

// El estado y las acciones del formulario de alta y edición de artículos, el mismo para la
// ruta "/agregar-articulo" y para el diálogo de pantalla completa. La vista lee de aquí:
// los textos de los campos, los valores observables y las señales de redibujo.
class AgregarArticulosController : public Controlador {
    Q_OBJECT
public:
    static constexpr int maxImagenes = 20;
    static inline const QString kRuta = QStringLiteral("/agregar-articulo");
    static inline const QString kEtiquetaDialogo = QStringLiteral("agregar_articulo_dialog");
    static inline const QString kTipoPendiente = QStringLiteral("agregar_articulo");

    // Lo que la vista pone para preguntar al usuario; sin ellos se usan los del kit.
    struct Dialogos {
        // The strings come by value because the task may still need them after the caller's own
        // strings are gone.
        std::function<QCoro::Task<bool>(QString titulo, QString texto)> confirmarSugerenciaSat;
        std::function<QCoro::Task<bool>()> permisoGaleria;
    };

    // Los argumentos de apertura; sin valor se leen de la ruta de arriba.
    explicit AgregarArticulosController(std::optional<QVariant> argumentos = std::nullopt);
    // Declared here so its body can sit where ArticuloValidacionSkuHelper is complete; a
    // destructor generated from this header alone could not delete validacionSku_.
    ~AgregarArticulosController() override;

    void onInit() override;
    void onClose() override;

    // --- Campos de texto ---
    TextoEditable nombreCtrl;
    TextoEditable notasInternasCtrl;
    TextoEditable urlWebCtrl;
    TextoEditable skuCtrl;
    TextoEditable skuProveedorCtrl;
    TextoEditable codigoBarrasCtrl;
    TextoEditable claveProdServCtrl;
    // Starts filled, as do the two stock texts below, so an untouched form is not an entirely
    // empty one. A test for user progress has to compare against these starting values.
    TextoEditable claveUnidadCtrl{QStringLiteral("H87")};
    TextoEditable precioCompraCtrl;
    TextoEditable precioVentaCtrl;
    // The quantity also exists as a number in stock. Both start at zero, and since nothing binds
    // them here, code that changes one has to keep the other in step.
    TextoEditable stockDecimalCtrl{QStringLiteral("0")};
    TextoEditable stockMinimoCtrl{QStringLiteral("0")};
    TextoEditable ubicacionCtrl;

    // --- Estado ---
    QProperty<std::optional<qint64>> idArticulo;
    // A plain string: writing it notifies nobody. Code that replaces the text from outside the
    // editor must also change versionDescripcion, or the editor keeps showing the old content.
    QString descripcionHtml;
    // Cambia cuando la descripción se reemplaza desde fuera del editor: el editor se rehace.
    QProperty<int> versionDescripcion{0};
    QProperty<std::optional<QString>> avisoCodigoBarras;
    QProperty<QString> objetoImp{QStringLiteral("02")};
    QProperty<double> stock{0};
    QProperty<QString> unidadMedida{QStringLiteral("PIEZA")};
    QProperty<bool> permiteDecimales{false};
    QProperty<bool> stockDecimalDisponible{false};
    QProperty<bool> separarGananciaInventario{false};
    QProperty<bool> esServicio{false};
    QProperty<bool> excluirMasVendidos{false};
    QProperty<bool> precioVentaIncluyeIva{false};
    QProperty<bool> precioCompraIncluyeIva{false};
    QProperty<bool> controlaSerie{false};
    // Ubicación, serie, unidad y decimales están al día y se mandan al actualizar.
    bool camposAlmacenEditados = true;
    QProperty<std::optional<qint64>> idProveedorPreferido;
    QProperty<bool> guardando{false};
    bool guardado = false;
    std::optional<ArticuloListaItem> articuloGuardado;
    bool modoDialogo = false;
    // Becomes null by itself when the widget is destroyed, so test it again after every co_await
    // before using it as a parent or context.
    QPointer<QWidget> contextoDialogo;
    std::function<void(bool)> alCerrarDialogo;

    // --- Relacionados ---
    QProperty<QList<qint64>> idsRelacionados;
    // Three cases can be told apart: no key, a key without a group, and a key with a group.
    // value(id) returns an empty optional for the first two, so use contains() where the
    // difference matters. To change an entry, copy the hash, edit the copy and assign it back;
    // otherwise observers are not notified.
    QProperty<QHash<qint64, std::optional<qint64>>> grupoRelacionado;
    QProperty<QHash<qint64, std::optional<qint64>>> grupoInversoRelacionado;
    QProperty<QList<GrupoCompatibilidad>> gruposCompatibilidad;
    QProperty<QList<ArticuloListaItem>> catalogoRelacionados;

    // --- SKU y claves SAT ---
    QProperty<bool> sugiriendoSku{false};
    // A stored flag, not a calculation, so it goes stale unless it is refreshed whenever the
    // inputs it depends on change.
    QProperty<bool> puedeSugerirSku{false};
    QProperty<bool> sugiriendoClaveSat{false};
    QProperty<bool> puedeSugerirClaveSat{false};
    // Los campos SAT de la vista se rehacen con la identidad "sat-" + este número.
    QProperty<int> versionClavesSat{0};
    bool validandoSku() const;
    // Has three answers: yes, no and not known. Writing if (skuDisponible()) only asks whether an
    // answer exists, so an optional holding false would pass; compare the contained value instead.
    std::optional<bool> skuDisponible() const;
    bool validandoSkuProveedor() const;
    std::optional<bool> skuProveedorDisponible() const;
    // Dereferences without a null test, so it may be called only while validacionSku_ holds an
    // object.
    ArticuloValidacionSkuHelper& validacionSku() { return *validacionSku_; }

    // --- Clasificación ---
    QProperty<QList<Departamento>> departamentos;
    QProperty<std::optional<qint64>> idDepartamento;
    QProperty<QList<CategoriaArticulo>> categorias;
    QProperty<std::optional<qint64>> idCategoriaArticulo;
    QProperty<QList<SubCategoriaArticulo>> subCategorias;
    QProperty<std::optional<qint64>> idSubCategoriaArticulo;
    QProperty<std::optional<qint64>> idGrupoFiltro;
    QProperty<QList<SubGrupo>> subGrupos;
    QProperty<std::optional<qint64>> idSubGrupoFiltro;
    QProperty<NivelAsignacionArticulo> nivelAsignacion{NivelAsignacionArticulo::etiqueta};
    QProperty<bool> incluirChipsGlobalesSerie{false};
    QProperty<bool> incluirChipsGlobalesSubGrupo{false};
    QProperty<QList<GrupoEtiqueta>> gruposEtiquetas;
    QProperty<ConjuntoIdsEtiquetas> etiquetasSeleccionadasIds;

    // --- Fotos ---
    QProperty<QList<HuecoImagenArticulo>> huecosImagen;
    bool imagenesModificadas = false;
    // The elements are optional so that a slot lacking this piece, such as a saved photo with no
    // local path, can still keep its position in the list.
    QList<std::optional<QString>> rutasImagenLocal() const;
    QList<std::optional<qint64>> idsRecursoImagen() const;
    QList<std::optional<QString>> urlsImagenRemota() const;
    int cantidadImagenes() const { return static_cast<int>(huecosImagen.value().size()); }
    // Counts slots, whether uploaded or not: with 19 slots one more fits, with 20 the answer is
    // false. A multiple selection therefore has to be limited to maxImagenes minus
    // cantidadImagenes().
    bool puedeAgregarImagenes() const { return cantidadImagenes() < maxImagenes; }

    // Replaces both functions at once: passing a struct with only permisoGaleria filled leaves
    // confirmarSugerenciaSat empty. If a function is a coroutine lambda with captures, those
    // captures live in the function object, so do not replace it while a question is open.
    void fijarDialogos(Dialogos dialogos) { dialogos_ = std::move(dialogos); }
    // Stores only the address, with no tracking of its lifetime, so the selector must outlive its
    // use here or be replaced with null first.
    void fijarSelectorImagenes(SelectorImagenes* selector) { selectorImagenes_ = selector; }

    // --- Apertura ---
    void configurarModoDialogo(std::function<void(bool)> alCerrar);
    void precargarDesdeTextoBusqueda(const QString& texto);
    void prellenarDesdeEscaneo(const std::optional<QString>& codigoBarras, const std::optional<QString>& nombre,
                               const std::optional<QString>& sku);
    void cargarArticuloParaEdicion(const ArticuloListaItem& articulo);

    // --- Valores derivados ---
    bool editando() const { return idArticulo.value().has_value(); }
    std::optional<double> precioCompraNeto() const;
    std::optional<double> precioVentaNeto() const;
    // Returns a plain number although either net price may be absent, so the result alone does not
    // reveal that a price is missing.
    double margenGanancia() const;
    double margenPorcentaje() const;
    bool advertenciaSepararSinMargen() const;
    QString ubicacionNormalizada() const;
    QList<qint64> idEtiquetasSeleccionadas() const { return etiquetasSeleccionadasIds.value(); }
    QString skuNormalizado() const;
    QString skuProveedorNormalizado() const;
    DatosEtiquetaArticulo etiquetaDelFormulario() const;

    // --- Lo que se muestra ---
    bool puedeMutarArticulo() const;
    bool puedeVerUrlWeb() const;
    bool puedeVerNotasInternas() const;
    bool puedeVerPrecioCompra() const;
    bool puedeVerSkuProveedor() const;
    bool mostrarPrecioCompra() const;
    bool mostrarSkuProveedor() const;
    bool mostrarUrlWeb() const;
    bool mostrarNotasInternas() const;

    // --- Acciones sencillas ---
    void alternarPrecioCompraIncluyeIva(bool valor);
    void alternarPrecioVentaIncluyeIva(bool valor);
    void actualizarDescripcionHtml(const QString& html);
    void limpiarCamposFormulario();
    void marcarCamposAlmacenEditados() { camposAlmacenEditados = true; }
    void cambiarPermiteDecimales(bool valor);
    void cambiarUnidadMedida(const std::optional<QString>& unidad);
    void incrementarStock();
    void decrementarStock();
    void capturarStockDecimal(const QString& texto);
    void cancelar();

    // --- Relacionados ---
    QCoro::Task<> cargarCatalogoParaRelacionados();
    QCoro::Task<> cargarRelacionadosParaEdicion(qint64 id);
    // The text is taken by value because the search can resume after the caller's string has been
    // destroyed.
    QCoro::Task<QList<ArticuloListaItem>> buscarParaRelacionados(QString texto);
    void agregarRelacionado(const ArticuloListaItem& articulo);
    void quitarRelacionado(qint64 id);
    void asignarGrupoRelacionado(const ArticuloListaItem& articulo, std::optional<qint64> idGrupo);
    void asignarGrupoInversoRelacionado(const ArticuloListaItem& articulo, std::optional<qint64> idGrupo);

    // --- SKU y claves SAT ---
    QCoro::Task<> sugerirSkuConIa();
    QCoro::Task<> sugerirClaveSatConIa();

    // --- Clasificación ---
    QCoro::Task<> cargarDepartamentos();
    QCoro::Task<> cargarCategoriasArticulo();
    QCoro::Task<> cargarSubCategoriasArticulo();
    QCoro::Task<> cargarGruposEtiquetas();
    QCoro::Task<> cargarSubGruposArticulo();
    // An empty id means no selection. A QCoro task starts running at the call and goes on even if
    // the returned object is dropped, so two quick selections can overlap; await the task when
    // later steps need its loaded lists.
    QCoro::Task<> seleccionarDepartamento(std::optional<qint64> id);
    QCoro::Task<> seleccionarCategoriaArticulo(std::optional<qint64> id);
    QCoro::Task<> seleccionarSubCategoriaArticulo(std::optional<qint64> id);
    QCoro::Task<> seleccionarGrupoFiltro(std::optional<qint64> id);
    // Only sets the property: it loads nothing and does not emit cambio(), unlike a selection that
    // returns a task to wait for.
    void seleccionarSubGrupoFiltro(std::optional<qint64> id) { idSubGrupoFiltro = id; }
    void seleccionarNivelAsignacionArticulo(NivelAsignacionArticulo nivel) { nivelAsignacion = nivel; }
    void alternarEtiqueta(const GrupoEtiqueta& grupo, qint64 idEtiqueta);
    void alternarGrupoAsignacion(const GrupoEtiqueta& grupo);
    void aplicarJerarquiaDesdeEtiquetasSeleccionadas();
    QList<GrupoEtiqueta> gruposEtiquetasVisibles() const;
    QList<GrupoEtiqueta> gruposFiltroOpcional() const;

    QCoro::Task<> agregarDepartamentoRapido();
    QCoro::Task<> agregarCategoriaRapida();
    QCoro::Task<> agregarSubCategoriaRapida();
    QCoro::Task<> agregarGrupoEtiquetaRapido();
    QCoro::Task<> agregarSubGrupoRapidoEnGrupo(GrupoEtiqueta grupo);
    // The group is copied into the task, so replacing gruposEtiquetas during the wait does not
    // invalidate it; the copy may be out of date by then.
    QCoro::Task<> agregarEtiquetaRapidaEnGrupo(GrupoEtiqueta grupo, std::optional<qint64> idSubGrupo = std::nullopt);
    QCoro::Task<> agregarEtiquetaRapidaEnDirectorio();

    // --- Fotos ---
    QCoro::Task<> seleccionarImagen(int indice);
    QCoro::Task<> agregarImagenes();
    void limpiarHuecoImagen(int indice);
    void limpiarImagenesHuecos();

    // --- Guardado ---
    QCoro::Task<> guardar();

    // --- Borradores y pendientes ---
    ArticuloBorradorDatos exportarBorradorPendiente() const;
    // Counterpart of exportarBorradorPendiente(): a field added to the draft has to be handled in
    // both, or its value is lost between saving and restoring.
    void aplicarBorradorPendiente(const ArticuloBorradorDatos& datos);
    bool tieneAvanceParaPendiente() const;
    // La tarjeta de la tarea pendiente que deja este formulario.
    QString tituloPendiente() const;
    QString subtituloPendiente() const;
    QString claveRecursoPendiente() const;
    QVariantMap argumentosPendiente() const;

    // --- Mensajes y cierre ---
    void _avisar(const QString& titulo, const QString& mensaje, std::optional<int> segundos = std::nullopt);
    // Static and given a QPointer so that a notice arriving after the controller is destroyed
    // finds null instead of a dangling this.
    static AvisoImagenElegida avisoImagen_(QPointer<AgregarArticulosController> yo);
    void _cerrarPresentacion(bool ok);

Q_SIGNALS:
    // Algo del estado cambió: la vista se redibuja.
    void cambio();
    void refrescarDescripcion();
    void refrescarMargen();
    // Cada mensaje que el formulario muestra, tal como se muestra.
    void aviso(const QString& titulo, const QString& mensaje);

private:
    // Check it after a co_await, before touching the form: it is false as soon as closing has
    // begun or finished. It reads members, so it cannot detect a destroyed controller; that case
    // needs a QPointer tested first.
    bool vivo_() const { return !cerrado() && !cerrando_; }
    // El texto técnico de una petición fallida, o el de la falla misma.
    static QString textoDeFalla_(const std::exception_ptr& error);
    void redibujar_();
    // Hands back its results through the two references, so the caller should initialise both
    // before the call.
    void leerArgumentos_(const QVariant& argumentos, bool& restaurar, std::optional<qint64>& idRestaurar);
    void actualizarPuedeSugerir_();
    void programarValidacionSku_();
    void programarValidacionSkuProveedor_();
    QCoro::Task<> cargarCompatibilidad_();
    // La sugerencia de claves SAT pedida, confirmada y puesta en el formulario.
    QCoro::Task<> sugerirYAplicarClaveSat_(QString titulo);
    QCoro::Task<> cargarStockDecimal_();
    void cargarArticuloParaEdicion_(const ArticuloListaItem& a, bool esCompleto);
    QCoro::Task<> prepararEdicionCompleta_(qint64 id);
    QCoro::Task<> completarClasificacionEdicion_();
    void aplicarRegistroCompleto_(const ArticuloListaItem& a, qint64 id);
    QCoro::Task<> restaurarBorradorPendiente_(std::optional<qint64> id);
    void cargarImagenesGuardadas_(const ArticuloListaItem& a);
    QCoro::Task<bool> permisoGaleriaOk_();
    void limpiarEtiquetas_();
    void limpiarFiltrosJerarquiaTrasCategoria_();
    void registrarGuardadoPendiente_();
    // The two lists are parallel: position i in both describes the same photo, so inserting,
    // removing or sorting must be done on both together.
    QList<ImagenArticulo> imagenesParaGuardar_(const QList<std::optional<qint64>>& ids,
                                              const QList<std::optional<QString>>& urls) const;
    // Takes references across suspensions, so the caller must keep both lists alive and await the
    // task to the end. It can write into them, so imagenesParaGuardar_() has to run afterwards to
    // see the uploaded photos.
    QCoro::Task<> subirFotosNuevasSiHay_(QList<std::optional<qint64>>& ids, QList<std::optional<QString>>& urls);
    QStringList camposQueNoViajanSinRed_(double stockMinimo) const;
    void limpiarPendienteYBorradorTrasGuardar_();
    QCoro::Task<> refrescarListadoSiVisible_();
    QCoro::Task<> guardarRelacionados_(qint64 id);
    // La escritura de guardar(), con o sin red: verdadero si llegó a su fin y dejó el formulario
    // como va (cerrado, limpio o de vuelta al inventario).
    QCoro::Task<bool> enviarGuardado_(QString nombre, QString sku, QString skuProveedor, QString codigoBarras,
                                      QString descripcion, QString notas, std::optional<QString> urlWeb,
                                      QString claveProdServ, QString claveUnidad, QString objeto,
                                      double precioVenta, double precioCompra, double stockMinimo,
                                      std::optional<qint64> categoria);
    // Takes the same arguments in the same order as enviarGuardado_(), with the sale price before
    // the purchase price, the reverse of the field order above. Neighbouring strings and doubles
    // can be swapped without a compile error. Being copies, they are unaffected by edits made in
    // the form during the wait.
    QCoro::Task<> guardarSinRed_(QString nombre, QString sku, QString skuProveedor, QString codigoBarras,
                                 QString descripcion, QString notas, std::optional<QString> urlWeb,
                                 QString claveProdServ, QString claveUnidad, QString objeto, double venta,
                                 double compra, double stockMinimo, std::optional<qint64> categoria);

    // The optional separates arguments that were not given, which are read from the route, from an
    // explicitly passed empty QVariant.
    std::optional<QVariant> argumentos_;
    // El artículo tal como se cargó para editar: contra él se ve qué cambió.
    std::optional<ArticuloListaItem> registroCargado_;
    // Se conserva mientras no se sepa si el alta anterior llegó al servidor.
    ClavesEnDuda clavesAlta_ = ClavesEnDuda::deSesion(QStringLiteral("articulo-alta"));
    bool cerrando_ = false;
    bool descripcionEditada_ = false;
    // This and the service pointers below start null and do not manage lifetime, so each must be
    // assigned before the first task that uses it.
    ApiArticuloService* apiArticulo_ = nullptr;
    ApiDepartamentoService* apiDepartamento_ = nullptr;
    ApiGrupoEtiquetaService* apiGruposEtiquetas_ = nullptr;
    ApiCategoriaArticuloService* apiCategorias_ = nullptr;
    ApiSubCategoriaArticuloService* apiSubCategorias_ = nullptr;
    ApiSubGrupoService* apiSubGrupos_ = nullptr;
    ApiGrupoCompatibilidadService* apiGruposCompatibilidad_ = nullptr;
    ApiAlmacenService* apiAlmacen_ = nullptr;
    SelectorImagenes* selectorImagenes_ = nullptr;
    Dialogos dialogos_;
    std::unique_ptr<ArticuloValidacionSkuHelper> validacionSku_;
    // Keeps the connection handles so they can be disconnected individually; a connection to a
    // lambda without a context object would otherwise last as long as its sender.
    QList<QMetaObject::Connection> conexiones_;
};

} // namespace nuvra
