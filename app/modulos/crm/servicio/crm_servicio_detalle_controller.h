#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "core/platform/selector_imagen_galeria.h"
#include "models/cliente.h"
#include "models/crm_models.h"
#include "models/venta_documento.h"
#include "modulos/crm/formularios_crm.h"
#include "modulos/ventas/crear_venta/crear_venta_desde_crm_modal.h"

#include <QByteArray>
#include <QMap>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiCrmService;
class ApiVentasService;
class GuardadosHojaEnCurso;
template <class T> class Resultado;
struct FormaPagoCobroVenta;

struct OpcionesCrmServicioDetalle {
    // Los argumentos y la consulta de la ruta; sin valor, los de la ruta de arriba del navegador.
    std::optional<QVariant> argumentos{};
    std::optional<QMap<QString, QString>> parametros{};
    bool cargarAlIniciar = true;
};

// Lo que se contesta a la pregunta de la cotización ligada al cerrar la hoja.
enum class DecisionCerrarHojaConCotizacion { confirmarComoVenta, dejarComoCotizacion, cancelar };

// Lo que muestra la ventana de contado o crédito.
struct DatosContadoOCredito {
    QString motivo;
    QString nombreCliente;
    bool permiteCredito = false;
    double disponible = 0;
    double total = 0;
};

// Lo que se elige en la hoja de cambio de cliente.
enum class OpcionClienteHoja { catalogo, publicoGeneral, cancelar };

// Lo que el editor de sucursal recibe de la hoja.
struct DatosEditorSucursalHoja {
    qint64 idCliente = 0;
    std::optional<qint64> idSucursal{};
    QString nombreSucursal;
    QString direccionSucursal;
    std::optional<double> latitud{};
    std::optional<double> longitud{};
};

// Lo que contesta el editor de sucursal; `quitar` deja la hoja sin sucursal.
struct SucursalEditResult {
    QString nombre;
    QString nombreOriginal;
    QString direccion;
    std::optional<qint64> idSucursal{};
    std::optional<double> latitud{};
    std::optional<double> longitud{};
    bool quitar = false;
};

struct TituloYTipoHoja {
    QString tipo;
    QString titulo;
};

// La renovación periódica del candado: vive mientras vive el objeto devuelto. Las pruebas la
// cambian por una que suena con su reloj.
using FabricaLatidoBloqueo =
    std::function<std::unique_ptr<QObject>(std::chrono::milliseconds periodo, std::function<void()> alSonar)>;

// Una hoja de trabajo abierta: su estado, la carga, el candado de edición, el informe y las
// firmas, el cierre y la reapertura. La pantalla solo lo dibuja.
class CrmServicioDetalleController : public Controlador {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPeriodoRenovacion{35000};

    explicit CrmServicioDetalleController(OpcionesCrmServicioDetalle opciones = {});
    ~CrmServicioDetalleController() override;

    void onInit() override;
    void onClose() override;

    QProperty<std::optional<CrmServicio>> servicio;
    QProperty<bool> cargando{false};
    QProperty<QString> informeCtrl;
    QProperty<QString> observacionesCtrl;
    QProperty<QString> firmanteClienteCtrl;
    QProperty<QString> firmanteTecnicoCtrl;
    QProperty<bool> esAdministrador{false};
    QProperty<bool> guardandoFicha{false};
    QProperty<int> revisionInforme{0};
    QProperty<bool> bloqueoPropio{false};
    QProperty<QString> bloqueadaPor;
    bool guardandoHoja = false;
    bool cargaEnCurso = false;
    qint64 idUsuarioActual = 0;
    // La puesta del formulario de cotización mientras se ve: guarda ya lo pendiente.
    std::function<QCoro::Task<>()> flushFichaCotizacion;
    qint64 idServicio = 0;

    // Carga.
    QCoro::Task<> cargar();
    qint64 leerIdServicioDeArgumentos() const;
    QCoro::Task<CrmServicio> enriquecerNombreCliente(CrmServicio s);
    QCoro::Task<bool> esAdministradorActual();

    // Reglas.
    bool hojaEditable() const;
    bool puedeEditarHoja() const;
    bool puedeCrearDocumentoVenta() const;
    bool exigirEditable();
    bool exigirPuedeCrearDocumentoVenta();
    CrmServicio servicioBaseActualizado(const QString& estado, std::optional<QDateTime> fechaCierre = std::nullopt,
                                        bool limpiarFechaCierre = false) const;
    QCoro::Task<> guardarAvancePendiente();

    // Candado de edición.
    QCoro::Task<> intentarTomarBloqueo(bool forzar = false);
    void aplicarEstadoBloqueo(const CrmServicio& s);
    void arrancarHeartbeatBloqueo();
    void detenerHeartbeatBloqueo();
    bool heartbeatActivo() const { return heartbeatBloqueo_ != nullptr; }
    QCoro::Task<> renovarBloqueo();
    QCoro::Task<> asegurarBloqueoEdicion();
    QCoro::Task<> liberarBloqueoSilencioso();
    QCoro::Task<> recuperarEdicionHoja();
    QCoro::Task<> tomarControlBloqueo();

    // Informe y firmas.
    QCoro::Task<> guardarInforme(bool silencioso = false, bool avisarGuardado = false, bool cerrar = false);
    QCoro::Task<> guardarInformeDesdeCinta();
    bool informeTieneCambios() const;
    void actualizarInformeHtml(const QString& html);
    QCoro::Task<> alPerderFocoEditorInforme();
    // El campo de observaciones perdió el foco (la pantalla lo llama desde su filtro de foco).
    void alPerderFocoObservaciones(bool aunConFoco = false);
    QCoro::Task<> capturarFirmaTecnico();
    QCoro::Task<> capturarFirmaCliente();
    void usarClienteSeleccionadoEnFirma();
    QCoro::Task<> cargarDatosFirmanteTecnico();

    // Cierre y reapertura.
    QCoro::Task<> cerrarHojaConConfirmacion();
    QCoro::Task<bool> confirmarCotizacionAlCerrarHoja(qint64 idVenta);
    QCoro::Task<> reabrirHoja();

    // Materiales y documentos de venta ligados.
    QCoro::Task<> abrirDocumentoMateriales(bool forzarNuevo = false, std::optional<qint64> idVentaPreferido = std::nullopt);
    QCoro::Task<> crearNuevoDocumentoMateriales();
    QCoro::Task<std::optional<qint64>> elegirDocumentoVinculadoParaAbrir(QList<CrmDocumentoVinculado> documentos);
    QCoro::Task<> refrescarTrasVolverDeDocumento();
    QCoro::Task<> vincularVentaExistente();
    QCoro::Task<> desvincularDocumento(CrmDocumentoVinculado doc);
    QCoro::Task<> eliminarMaterial(CrmServicioMaterial m);
    QCoro::Task<> verPdfDocumentoVinculado(qint64 idVenta);

    // Cliente, sucursal, título y tipo.
    QCoro::Task<> cambiarClienteHoja();
    QCoro::Task<> editarSucursalUbicacion();
    QCoro::Task<> abrirUbicacionEnMaps();
    QCoro::Task<> editarTituloYTipoAdmin();

    // Fotos de evidencia.
    QCoro::Task<> subirFoto(OrigenImagen origen);
    QCoro::Task<bool> guardarObservacionEvidencia(CrmEvidencia evidencia, QString texto);
    // El visor "Evidencia": la foto, su observación y sus acciones; sin ventana no abre.
    QCoro::Task<> abrirEvidencia(CrmEvidencia evidencia);
    QCoro::Task<> anotarEvidencia(CrmEvidencia evidencia);
    QCoro::Task<> cambiarFotoEvidencia(CrmEvidencia evidencia);
    QCoro::Task<> eliminarEvidencia(CrmEvidencia evidencia);
    QCoro::Task<std::optional<QByteArray>> descargarBytesUrl(QString url);

    // Fichas de campo. Una sola en vuelo por ficha: la que se pide mientras tanto espera y
    // solo sale la más nueva, así lo último que se escribió es lo que queda.
    QCoro::Task<> guardarFichaComputo(CrmFichaComputo ficha, bool silencioso = false);
    QCoro::Task<> guardarFichaCamaras(CrmFichaCamaras ficha, bool silencioso = false);
    QCoro::Task<> guardarFichaSoftware(CrmFichaSoftware ficha, bool silencioso = false);
    QCoro::Task<> guardarFichaCotizacion(CrmFichaCotizacion ficha, bool silencioso = false);
    // La puesta del formulario de cotización sigue al que está a la vista: cada uno la pone al
    // empezar y la quita solo si sigue siendo suya.
    void ponerFlushFichaCotizacion(const QObject* dueno, std::function<QCoro::Task<>()> flush);
    void quitarFlushFichaCotizacion(const QObject* dueno);

    // El PDF de la hoja: junta a los firmantes, revisa y lo genera.
    QCoro::Task<> generarPdfHojaTrabajo();

    // Las tareas ligadas a la hoja.
    QProperty<QList<CrmTarea>> tareasVinculadas;
    QProperty<bool> cargandoTareas{false};
    QCoro::Task<> cargarTareasVinculadas();
    QCoro::Task<> crearTareaDesdeHoja();
    QCoro::Task<> abrirDetalleTarea(CrmTarea tarea);
    // El formulario y el detalle de tareas; sin ellos, los del módulo de tareas.
    std::function<QCoro::Task<>(qint64 idServicio, QString tituloServicio)> formularioTarea;
    std::function<QCoro::Task<>(CrmTarea tarea)> detalleTarea;

    // Lo que sale de la pantalla; las pruebas lo cambian por respuestas fijas.
    std::function<QCoro::Task<bool>(QString mensaje, QString confirmar, QString titulo)> confirmar;
    std::function<QCoro::Task<std::optional<DecisionCerrarHojaConCotizacion>>(QString titulo)>
        preguntarVentaOCotizacion;
    std::function<QCoro::Task<std::optional<QString>>(DatosContadoOCredito datos)> elegirContadoOCredito;
    std::function<QCoro::Task<std::optional<FormaPagoCobroVenta>>(QString aviso)> pedirFormaPago;
    std::function<QCoro::Task<QByteArray>(QString titulo)> pedirFirma;
    std::function<QCoro::Task<bool>(QWidget* contexto, qint64 idServicio, QString titulo)> pedirPinReabrir;
    std::function<QWidget*()> contextoDialogos;
    std::function<QCoro::Task<std::optional<qint64>>(DatosVentaDesdeHoja datos)> abrirEditorVenta;
    std::function<QCoro::Task<std::optional<VentaDocumentoResumen>>(qint64 idCliente)> elegirDocumentoVenta;
    std::function<QCoro::Task<std::optional<qint64>>(QList<CrmDocumentoVinculado> documentos)> elegirEntreDocumentos;
    std::function<QCoro::Task<>(VentaTicket ticket)> abrirPdfDocumento;
    FabricaLatidoBloqueo crearLatido;
    std::function<QCoro::Task<std::optional<OpcionClienteHoja>>()> elegirOpcionCliente;
    std::function<QCoro::Task<std::optional<Cliente>>()> elegirCliente;
    std::function<QCoro::Task<std::optional<SucursalEditResult>>(DatosEditorSucursalHoja datos)> editarSucursal;
    std::function<QCoro::Task<std::optional<TituloYTipoHoja>>(TituloYTipoHoja actual)> pedirTituloYTipo;
    std::function<bool(const QString& url)> abrirUrl;
    std::function<QCoro::Task<std::optional<ArchivoElegido>>(OrigenImagen origen)> elegirImagen;
    std::function<QCoro::Task<std::optional<OrigenImagen>>()> elegirFuenteFoto;
    // El editor de anotación: los bytes anotados, o vacío si se cierra sin usar.
    std::function<QCoro::Task<QByteArray>(QByteArray foto, QString titulo)> anotarFoto;
    std::function<QCoro::Task<std::optional<QString>>()> pedirObservacionFoto;

    struct ColasFicha;

private:
    // La hoja leída y puesta en el formulario, con el control tomado; cargar() avisa su falla.
    QCoro::Task<> leerHoja_();
    // La cotización vuelta venta al cerrar; su falla la avisa confirmarCotizacionAlCerrarHoja().
    QCoro::Task<bool> confirmarCotizacion_(qint64 idVenta);
    // El trabajo de cada cambio de la cabecera; terminarOcupado_() avisa su falla.
    QCoro::Task<> cambiarCliente_(qint64 idServicio, CrmServicio cuerpo, qint64 nuevoId, QString nombre);
    QCoro::Task<> guardarSucursal_(qint64 id, CrmServicio hoja, SucursalEditResult r, QString clienteAntes);
    QCoro::Task<> actualizarYRecargar_(qint64 idServicio, CrmServicio cuerpo);
    // Suelta el ocupado; la falla de una petición se avisa con `titulo` y otra sigue su camino.
    void terminarOcupado_(const Resultado<void>& hecho, const QString& titulo);
    QCoro::Task<> leerDatosFirmanteTecnico_();
    QCoro::Task<> abrirPdfDocumentoVinculado_(qint64 idVenta);
    QCoro::Task<> subirFirma_(bool tecnico);
    void ponerServicio_(CrmServicio s);

    ApiCrmService& crm_;
    ApiVentasService& ventas_;
    // Las claves de las ventas confirmadas al cerrar la hoja cuyo envío quedó sin respuesta:
    // confirmar otra vez lleva la misma y el servidor no cobra dos veces.
    ClavesEnDuda clavesVenta_;
    OpcionesCrmServicioDetalle opciones_;
    std::unique_ptr<QObject> heartbeatBloqueo_;
    // Cuántos guardados de la hoja siguen en vuelo: al salir, el candado se suelta después.
    std::shared_ptr<GuardadosHojaEnCurso> enVuelo_;
    std::shared_ptr<ColasFicha> colasFicha_;
    const QObject* duenoFlush_ = nullptr;

    ColasFicha& colas_();
};

// El PIN de WhatsApp con que un usuario que no es administrador reabre una hoja.
QCoro::Task<bool> solicitarPinReabrirHojaTrabajo(QWidget* contexto, qint64 idServicio, QString titulo);

// Los textos de las preguntas del cierre, tal como se muestran.
QString mensajeConfirmarCierreHoja(const QString& titulo, bool conservaCotizacion);
QString mensajeCerrarHojaConCotizacion(const QString& titulo);
QString mensajeContadoOCredito(const DatosContadoOCredito& datos);

// La hoja cargada con lo que el servidor tiene ahora tras cerrar el editor de ventas: la
// cabecera, los textos, las firmas y el candado quedan como están en la pantalla.
CrmServicio fusionarHojaTrasDocumento(const CrmServicio& local, const CrmServicio& fresca);

// El nombre con que se guarda la sucursal: el escrito; sin él y con ubicación, la dirección
// (a lo más 60 caracteres, si no 57 y "…") o "Sitio"; vacío si no hay ni nombre ni ubicación.
QString nombreSitioSucursalHoja(const QString& nombre, const QString& direccion, bool conPosicion);

// "Sucursal / ubicación", la hoja del cambio de cliente y "Corregir título y tipo".
QCoro::Task<std::optional<SucursalEditResult>> mostrarEditorSucursalHoja(DatosEditorSucursalHoja datos,
                                                                         QWidget* contexto = nullptr);
QCoro::Task<std::optional<OpcionClienteHoja>> elegirOpcionClienteHoja(QWidget* contexto = nullptr);
QCoro::Task<std::optional<TituloYTipoHoja>> mostrarDialogoTituloYTipoHoja(TituloYTipoHoja actual,
                                                                          QWidget* contexto = nullptr);

// Una foto lista para subir: a lo más 2000 px de ancho y, si hay que cambiarla, JPEG al 92.
struct FotoEvidenciaLista {
    QByteArray bytes;
    QString nombre;
};
// `nombre` es el que se quiere dar; `conservarFormato` deja bytes y nombre cuando la extensión
// dice lo que los bytes son (JPEG, PNG, WebP o GIF); si no, va como JPEG con ".jpg".
FotoEvidenciaLista prepararFotoEvidencia(const QByteArray& bytes, const QString& nombre, bool conservarFormato);

// "Observación de la foto": el texto (vacío sin observación) o nada si se cierra; la fuente de
// una foto nueva ("Cámara" o "Galería").
// `pista` es el ejemplo del campo; la flota pide la de sus fotos.
QCoro::Task<std::optional<QString>> pedirObservacionFotoHoja(
    QWidget* contexto = nullptr, QString pista = QStringLiteral(u"Qué muestra esta evidencia…"));
QCoro::Task<std::optional<OrigenImagen>> elegirFuenteFotoHoja(QWidget* contexto = nullptr);

// "Abrir documento": una opción por documento y "Cancelar"; el idVenta elegido o nada.
QCoro::Task<std::optional<qint64>> mostrarDialogoAbrirDocumentoHoja(QList<CrmDocumentoVinculado> documentos,
                                                                   QWidget* contexto = nullptr);

// Las dos ventanas del cierre con cotización; nada si se cierran sin elegir.
QCoro::Task<std::optional<DecisionCerrarHojaConCotizacion>> preguntarVentaOCotizacionAlCerrarHoja(
    QString titulo, QWidget* contexto = nullptr);
QCoro::Task<std::optional<QString>> elegirContadoOCreditoAlCerrarHoja(DatosContadoOCredito datos,
                                                                     QWidget* contexto = nullptr);

} // namespace nuvra
