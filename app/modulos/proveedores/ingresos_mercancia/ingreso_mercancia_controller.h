#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
#include "models/datos_etiqueta_articulo.h"
#include "models/ingreso_mercancia.h"
#include "models/precarga_compra.h"
#include "models/proveedor.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_compra_borrador_store.h"
#include "modulos/proveedores/ingresos_mercancia/precarga_compra_selector_archivos.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QProperty>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct ResultadoRevisionPrecarga;
struct PrecargaRevisionArgs;

// Una línea de la captura. Es un valor: cada edición la cambia por una copia.
struct LineaCapturaIngreso {
    qint64 clave = 0;
    qint64 idArticulo = 0;
    QString nombreArticulo;
    QString sku;
    std::optional<QString> imagenUrl;
    int cantidad = 0;
    double costoUnitario = 0;
    QString notaLinea;

    bool operator==(const LineaCapturaIngreso&) const = default;
};

// Las claves SAT que el documento del proveedor trajo para un artículo.
struct ClavesSatDocumento {
    std::optional<QString> claveProdServ;
    std::optional<QString> claveUnidad;

    bool operator==(const ClavesSatDocumento&) const = default;
};

// La respuesta del diálogo de claves SAT: producto, unidad y objeto de impuesto.
struct ClavesSatCapturadas {
    QString claveProdServ;
    QString claveUnidad;
    QString objetoImp;
};

// Lo que la captura deja guardado al quedar en pendientes y recupera al retomarse.
struct CapturaIngresoPendiente {
    QList<LineaCapturaIngreso> lineas;
    QString referencia;
    QString observaciones;
    std::optional<qint64> idProveedor;
    bool aCredito = false;
    QDateTime fechaIngreso;
    QSet<qint64> lineasSinEtiqueta;
    std::optional<PrecargaAplicada> precargaAplicada;
    QHash<qint64, ClavesSatDocumento> satDocumento;

    // Viaja con su tarea pendiente, así sobrevive a un reinicio. Lo que no se puede leer
    // lanza ErrorFormato.
    Json toJson() const;
    static CapturaIngresoPendiente fromJson(const Json& j);
};

// La captura de un ingreso de mercancía ("/ingreso-mercancia"): proveedor, fecha,
// referencia y las líneas con piezas y costo; al guardar, el servidor suma las piezas a
// las existencias (y el total a la deuda, a crédito).
class IngresoMercanciaController : public Controlador {
    Q_OBJECT
public:
    static constexpr int maximoNotaLinea = 250;
    static constexpr int maximoSugerencias = 15;
    static constexpr int maximoCopiasEtiqueta = 500;
    static inline const QString ruta = QStringLiteral("/ingreso-mercancia");
    static inline const QString tipoPendiente = QStringLiteral("ingreso_mercancia");
    static inline const QString clavePendiente = QStringLiteral("activo");
    // El argumento de la tarea que lleva la captura guardada.
    static inline const QString argumentoCaptura = QStringLiteral("captura");

    struct Opciones {
        // La galería arma la captura con datos de muestra, sin leer catálogos.
        bool cargarAlIniciar = true;
        // El argumento de la ruta; sin valor, el del navegador.
        std::optional<QVariant> argumentos;
    };

    IngresoMercanciaController();
    explicit IngresoMercanciaController(Opciones opciones);
    ~IngresoMercanciaController() override;

    void onInit() override;
    void onClose() override;

    QProperty<bool> cargando{false};
    QProperty<bool> guardando{false};
    QProperty<QSet<qint64>> articulosGuardandoSat;
    QProperty<QHash<qint64, ClavesSatDocumento>> satDocumento;
    QProperty<bool> leyendoPrecarga{false};
    QProperty<bool> aCredito{false};
    QProperty<std::optional<PrecargaAplicada>> precargaAplicada;
    PrecargaCompraBorradorStore borradorPrecarga;
    QProperty<QList<Proveedor>> proveedores;
    QProperty<QList<ArticuloListaItem>> articulos;
    QProperty<QList<LineaCapturaIngreso>> lineas;
    QProperty<int> revisionCostos{0};
    QProperty<std::optional<Proveedor>> proveedorSeleccionado;
    QProperty<QSet<qint64>> lineasSinEtiqueta;
    QProperty<std::optional<ArticuloListaItem>> articuloParaLinea;
    QProperty<QDateTime> fechaIngreso;
    QProperty<QString> estadoLecturaPrecarga{QStringLiteral(u"Leyendo documento…")};
    qint64 siguienteClaveLinea = 1;
    // Las sugerencias de artículos se redibujan solas con esta versión ("buscador").
    QProperty<quint64> versionBuscador{0};

    TextoEditable campoFecha;
    TextoEditable campoReferencia;
    TextoEditable campoObservaciones;
    TextoEditable campoBuscador;
    TextoEditable campoCantidad{QStringLiteral("1")};
    TextoEditable campoCosto{QStringLiteral("0")};
    TextoEditable campoNotaLinea;

    QCoro::Task<> cargarCatalogos();
    // Los artículos cuyo nombre, SKU, SKU del proveedor o descripción contienen el texto del
    // buscador, en el orden del catálogo; con límite, solo los primeros.
    QList<ArticuloListaItem> articulosFiltrados(int limite = -1) const;
    std::optional<ArticuloListaItem> articuloPorId(qint64 id) const;

    void elegirArticuloDesdeBusqueda(const ArticuloListaItem& articulo);
    QCoro::Task<> crearArticuloDesdeBusqueda();
    void limpiarArticuloParaLinea();
    void agregarLinea();

    TextoEditable& costoCtrlLinea(const LineaCapturaIngreso& linea);
    TextoEditable& notaCtrlLinea(const LineaCapturaIngreso& linea);
    bool aplicarEdicionLineaDesdeCampos(int indice);
    void incrementarCantidadLinea(int indice);
    void decrementarCantidadLinea(int indice);
    void eliminarLinea(int indice);
    void reordenarLinea(int desde, int hasta);
    void notificarCostoLineaEnEdicion();
    // El costo que la línea muestra: el del campo si se lee como número de 0 o más.
    double costoVivoLinea(const LineaCapturaIngreso& linea) const;

    qint64 totalPiezas() const;
    double totalCostoResumenVivo() const;

    void cambiarProveedor(const std::optional<Proveedor>& proveedor);
    void cambiarCredito(bool valor);
    void usarFechaActual();

    // Sin servicio de capacidades no se concede: nadie comprobó que el usuario pueda.
    static bool puedeListarProveedores();
    static bool puedeEditarSatArticulos();
    static bool puedeImprimirEtiquetas();
    static bool verPrecioCompra();
    bool etiquetasAlGuardar() const;
    QCoro::Task<> cambiarEtiquetasAlGuardar(bool valor);
    void cambiarEtiquetaLinea(qint64 clave, bool marcada);
    QList<DatosEtiquetaArticulo> etiquetasDeLineas() const;

    bool articuloSinDatosSat(qint64 idArticulo) const;
    std::optional<ClavesSatDocumento> satDocumentoDe(qint64 idArticulo) const;
    QCoro::Task<> capturarSatArticulo(qint64 idArticulo);

    QCoro::Task<> guardarIngreso();
    bool tieneAvanceParaPendiente() const;
    // "Precarga pendiente", la referencia, las líneas o el texto del tipo.
    QString subtituloPendiente() const;
    CapturaIngresoPendiente exportarPendiente() const;
    void restaurarPendiente(const CapturaIngresoPendiente& pendiente);

    void irAHistorial();
    void regresar();

    // Lo que llega de otras pantallas (Part del documento y del pedido).
    QCoro::Task<> precargarDesde(OrigenArchivoPrecarga origen);
    QCoro::Task<> abrirRevisionPrecarga(ResultadoPrecargaCompra resultado,
                                        std::optional<BorradorPrecargaCompra> borrador);
    void aplicarPrecarga(const ResultadoRevisionPrecarga& resultado);
    void quitarVinculoPrecarga();
    void aplicarLineasDePedido(const QVariantMap& pedido);

    // Lo que la captura abre fuera de sí; las pruebas y la galería lo cambian.
    std::function<QCoro::Task<std::optional<ArticuloListaItem>>(QString)> abrirFormularioArticulo;
    std::function<QCoro::Task<std::optional<ClavesSatCapturadas>>(
        std::optional<QString>, std::optional<QString>, ClavesSatCapturadas, QString)>
        mostrarDialogoSat;
    std::function<QCoro::Task<>(QList<DatosEtiquetaArticulo>, QString)> imprimirEtiquetas;
    std::function<QCoro::Task<QList<ArchivoPrecarga>>(OrigenArchivoPrecarga)> elegirArchivos;
    std::function<QCoro::Task<std::optional<ResultadoRevisionPrecarga>>(PrecargaRevisionArgs)> abrirRevision;
    std::function<QCoro::Task<std::optional<bool>>(QString)> preguntarContinuarBorrador;

private:
    QCoro::Task<> iniciar_();
    QCoro::Task<> ofrecerBorradorPrecarga_();
    QCoro::Task<> imprimirEtiquetasIngreso_(QList<DatosEtiquetaArticulo> etiquetas);
    QCoro::Task<> descartarPendiente_();
    QCoro::Task<> recuperarPendiente_(QVariantMap argumentos);
    void agregarLineaCaptura_(LineaCapturaIngreso linea);
    void quitarCamposLinea_(qint64 clave);
    void reemplazarLinea_(int indice, const LineaCapturaIngreso& linea);
    void cambioLineas_();
    void ponerFechaIngreso_(const QDateTime& fecha);
    void reemplazarArticulo_(const ArticuloListaItem& articulo);
    void indiceBusqueda_() const;

    Opciones opciones_;
    QHash<qint64, TextoEditable*> camposCostoLinea_;
    QHash<qint64, TextoEditable*> camposNotaLinea_;
    // Los textos en minúsculas de cada artículo del catálogo, hechos una vez por catálogo.
    mutable QStringList indice_;
    mutable bool indiceVigente_ = false;
    QPropertyNotifier vigiaArticulos_;
    // La lectura de un documento en curso: mientras la captura espera no se cancela.
    std::shared_ptr<bool> lecturaTerminada_;
};

} // namespace nuvra
