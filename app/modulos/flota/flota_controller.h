#pragma once

#include "core/network/claves_en_duda.h"
#include "core/platform/selector_imagen_galeria.h"
#include "marco/controlador.h"
#include "marco/json/json.h"
#include "marco/texto_editable.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QProperty>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiFlotaService;
class ControlDialogoProgreso;
class DialogoKit;
class SelectorImagenes;

// Lo que el formulario de unidad manda a guardar: los textos ya recortados, los números ya
// leídos y, si se eligió, la foto.
struct UnidadRapida {
    QString nombre;
    QString marca;
    QString modelo;
    QString placas;
    QString niv;
    QString numeroMotor;
    QString color;
    QString tipoCarroceria;
    QString condicion;
    QString notas;
    double consumoLPor100 = 10.0;
    double odometroKm = 0;
    std::optional<qint64> anio;
    // Sin id se da de alta.
    std::optional<qint64> idUnidad;
    // El registro de la unidad tal como se abrió en el formulario: la actualización lo
    // manda completo con los campos del formulario encima.
    Json unidad = Json::object();
    QByteArray bytesImagen;
    QString nombreArchivo = QStringLiteral("unidad.jpg");
};

// Un archivo elegido para subirlo a un servicio de la bitácora y aún no enviado.
struct FlotaDocumentoPendiente {
    QString nombre;
    QByteArray bytes;
    QString tipoDocumento;
    QString caption;

    // Por el nombre: el contenido no se revisa.
    bool esPdf() const { return nombre.toLower().endsWith(QStringLiteral(".pdf")); }
};

// Lo que el formulario de bitácora manda a guardar, ya leído.
struct ServicioBitacora {
    QString tipo;
    std::optional<QString> titulo;
    QString fecha;
    double odometroKm = 0;
    std::optional<double> costo;
    QString mecanico;
    QString marcaPieza;
    QString proveedor;
    QString numeroSerie;
    QString notas;
    std::optional<QString> garantiaPiezaHasta;
    std::optional<QString> garantiaServicioHasta;
    QList<FlotaDocumentoPendiente> documentos;
};

// El estado de la pantalla de flota: unidades, detalle, asignaciones del día, hoja del día y
// recorridos. Los registros se guardan como los manda el servidor (objetos JSON) y cada
// pantalla lee las claves que necesita.
//
// Cada carga lleva su número: si el usuario recarga o cambia de empresa mientras otra corre,
// solo la respuesta de la más nueva se aplica, y la bandera de carga sigue a esa.
class FlotaController : public Controlador {
    Q_OBJECT
public:
    FlotaController();
    ~FlotaController() override;

    void onInit() override;
    void onClose() override;

    ApiFlotaService& api;
    // El selector de fotos de la hoja del día.
    std::shared_ptr<SelectorImagenes> picker;
    // Mientras cargan las unidades o el detalle de una.
    QProperty<bool> cargando{false};
    // El chip elegido; la pantalla lo acota a los chips que hay.
    QProperty<int> indiceTab{0};
    QProperty<QList<Json>> unidades;
    QProperty<std::optional<Json>> unidadSeleccionada;
    QProperty<QString> fechaAsignaciones;
    QProperty<QList<Json>> asignaciones;
    QProperty<QSet<qint64>> unidadesLiberadas;
    // Choferes y contactos: idUsuario, nombre, usuario, rol, telefono.
    QProperty<QList<Json>> usuarios;
    QProperty<std::optional<Json>> hojaDia;
    // Mientras corre una escritura o una operación larga.
    QProperty<bool> ocupado{false};
    QProperty<QList<Json>> unidadesDisponibles;
    QProperty<QList<Json>> unidadesFlotilla;
    // El resumen de hoy de cada unidad, por id.
    QProperty<QMap<qint64, Json>> resumenHoy;
    QProperty<QString> fechaHoja;
    QProperty<std::optional<qint64>> idUnidadHoja;
    QProperty<std::optional<qint64>> idUnidadRecorridos;
    QProperty<QString> recorridosDesde;
    QProperty<QString> recorridosHasta;
    QProperty<bool> cargandoRecorridos{false};
    QProperty<std::optional<Json>> recorridos;
    // La última respuesta de recorridos, para el reporte (no se observan).
    std::optional<Json> ultimoReporte;
    // "id|desde|hasta" de esa respuesta.
    std::optional<QString> claveUltimoReporte;
    std::optional<QDateTime> fechaUltimoReporte;
    QProperty<int> versionReporte{0};
    TextoEditable odometroCtrl;
    TextoEditable combustibleCtrl{QStringLiteral("100")};
    TextoEditable observacionesCtrl;
    QProperty<bool> aceiteOk{true};
    QProperty<bool> refrigeranteOk{true};
    TextoEditable tituloFalloCtrl;
    TextoEditable descripcionFalloCtrl;
    // "BAJA", "MEDIA" o "ALTA".
    QProperty<QString> severidadFallo{QStringLiteral("MEDIA")};

    // Cargas: cada una avisa de sus propios fallos y ninguna lanza.
    QCoro::Task<> refrescar();
    QCoro::Task<> cargarUnidades();
    QCoro::Task<> cargarRecorridosHoy();
    QCoro::Task<> cargarAsignaciones();
    // Las de la hoja del día y de los recorridos de una unidad viven con sus pestañas.
    QCoro::Task<> cargarHoja();
    QCoro::Task<> cargarRecorridos();

    // Se leen de las capacidades de la sesión en el momento.
    bool puedeAsignar() const;
    bool puedeAdminUnidades() const;
    bool puedeSupervisarHojas() const;
    bool puedeHoja() const;
    bool puedeVerTrayecto() const;
    bool puedeLimpiarGps() const;

    // Alta o cambio de una unidad desde su formulario, con su foto.
    QCoro::Task<> guardarUnidadRapida(UnidadRapida datos);
    // Lee la unidad y la muestra en el chip del detalle; si falla, todo queda como estaba.
    QCoro::Task<> abrirDetalle(qint64 idUnidad);
    // Vuelve del detalle a la flotilla.
    void cerrarDetalle();

    // El operador de hoy de una unidad: nombre y teléfono (el de la asignación o, si no trae,
    // el del usuario); vacíos si no hay.
    QString nombreOperadorDeUnidad(const Json& unidad) const;
    QString telefonoOperadorDeUnidad(const Json& unidad) const;
    QCoro::Task<> llamarOperadorUnidad(Json unidad);
    // Con falla, el mensaje habla de ella; si no, de la unidad.
    QCoro::Task<> whatsappOperadorUnidad(Json unidad, std::optional<Json> fallo = std::nullopt);
    static QString mensajeWhatsappOperador(const Json& unidad, const std::optional<Json>& fallo);
    // Agrega la nota y vuelve a leer la unidad.
    QCoro::Task<> agregarNotaUnidad(qint64 idUnidad, QString texto);
    // Cambia la foto de la unidad en el detalle y recarga la unidad y la lista.
    QCoro::Task<> subirFotoUnidadActual(QByteArray bytes, QString nombreArchivo);

    // Bitácora: guarda el servicio, sube sus documentos uno por uno, recarga la unidad y
    // avisa; nunca lanza. Sin red fallan: no hay cola para ellos.
    // Dan el aviso del fallo cuando el servicio no se guardó (nada si se guardó), para que el
    // formulario vuelva con lo capturado.
    QCoro::Task<std::optional<QString>> registrarServicio(qint64 idUnidad, ServicioBitacora datos);
    QCoro::Task<std::optional<QString>> actualizarServicio(qint64 idUnidad, qint64 idServicio,
                                                           ServicioBitacora datos);
    // Documentos de un servicio guardado: suben en orden hasta la primera falla; ocultar uno
    // recarga la unidad. Avisan con banners; nunca lanzan.
    QCoro::Task<> agregarDocumentosAServicio(QList<FlotaDocumentoPendiente> documentos, qint64 idServicio,
                                             qint64 idUnidad);
    QCoro::Task<> ocultarDocumentoServicio(qint64 idDocumento, qint64 idServicio, qint64 idUnidad);
    // Los cuerpos, con las claves en el orden en que viajan.
    static Json cuerpoAltaServicio(const ServicioBitacora& d);
    static Json cuerpoCambioServicio(const ServicioBitacora& d);

    // Asignaciones del día: cada cambio recarga las asignaciones y avisa.
    QCoro::Task<> asignar(qint64 idUnidad, qint64 idUsuarioChofer);
    QCoro::Task<> liberarUnidad(qint64 idUnidad);
    // Recorridos por rango y el último reporte que llegó.
    QCoro::Task<> solicitarReporteRecorridos();
    void mostrarUltimoReporteRecorridos();
    bool tieneUltimoReporteRecorridos() const;
    QString etiquetaUltimoReporteRecorridos() const;
    // Elegir otra unidad deja atrás lo que estuviera cargando para la anterior.
    void elegirUnidadRecorridos(std::optional<qint64> idUnidad);
    QCoro::Task<std::optional<Json>> cargarTrayectoDia(QString dia);
    QCoro::Task<> generarPdfDiaRecorridos(QString dia, Json entrada);
    // Hoja del día: cada cambio la vuelve a leer entera.
    QCoro::Task<> cambiarFechaHoja(QString fecha);
    QCoro::Task<> abrirHojaUnidad(qint64 idUnidad);
    QCoro::Task<> salirDetalleHoja();
    QCoro::Task<> tomarUnidad(qint64 idUnidad);
    QCoro::Task<> iniciarRuta();
    QCoro::Task<> agregarFallo();
    // El id de la hoja que se ve, y si sigue abierta ("ABIERTA").
    std::optional<qint64> idHojaActual_() const;
    bool hojaEditable_() const;
    // El reporte de la hoja del día que se muestra, con su recorrido completado.
    QCoro::Task<> generarPdfHojaUnidad();
    // Borra en el servidor los puntos GPS y la bitácora del día de la hoja, y después el
    // rastro de ese día en este equipo. Pide confirmación.
    QCoro::Task<> limpiarGpsDiaHoja();
    static QString mensajeConfirmarLimpiarGps(const QString& dia);
    static QString mensajeGpsLimpiado(qint64 eliminados);
    // Fotos de la hoja del día. Elegir, anotar y pedir la observación ocurren antes de
    // marcar `ocupado`; cada cambio vuelve a leer la hoja.
    QCoro::Task<> subirFotoApertura();
    QCoro::Task<> abrirFotoHoja(Json foto);
    // Verdadero si quedó guardada (también si quedó en la cola para enviarse después).
    QCoro::Task<bool> guardarObservacionFotoHoja(qint64 idFoto, QString texto);
    QCoro::Task<> eliminarFotoHoja(qint64 idFoto);
    QCoro::Task<> cambiarFotoHoja(qint64 idFoto);
    QCoro::Task<> anotarFotoHoja(qint64 idFoto);
    // La primera foto de la hoja con ese id (solo objetos), o nada.
    std::optional<Json> fotoEnHoja_(qint64 idFoto) const;
    // Sin ventana, la cámara (en el escritorio, un archivo) sin preguntar.
    QCoro::Task<std::optional<OrigenImagen>> elegirFuenteFoto_();
    QCoro::Task<std::optional<QString>> pedirObservacionFoto_();
    // GET sin dirección base ni cabeceras de sesión, solo http o https; nada si falla o
    // llega vacía.
    static QCoro::Task<std::optional<QByteArray>> descargarBytesUrl_(QString direccion);

    // Lo que leen las cargas, también para quien arme un registro igual.
    static std::optional<qint64> idDe(const Json& valor);
    static QMap<qint64, Json> resumenPorUnidad(const Json& respuesta);
    static QSet<qint64> idsLiberadas(const Json& respuesta);
    static Json entradaUsuario(qint64 idUsuario, const QString& usuario,
                               const std::optional<QString>& nombreCompleto, const QString& rol,
                               const std::optional<QString>& telefono);

private:
    // Las claves de las altas y de los registros del día (tomar o dejar una unidad, abrir la
    // hoja, un fallo, una nota) cuyo envío quedó sin respuesta: el reintento lleva la misma.
    ClavesEnDuda clavesAlta_;
    // La carga de al abrir: cada paso espera al anterior y al final elige el chip inicial.
    QCoro::Task<> bootstrap_();
    // Capacidades, unidades (y usuarios, si se piden), asignaciones y hoja, según los
    // permisos.
    QCoro::Task<> cargarSegunPermisos_(bool conUsuarios);
    QCoro::Task<> cargarUsuarios_();
    QCoro::Task<> refrescarCapacidades_();
    // La fecha local como "año-mes-día".
    static QString ymd_(const QDateTime& fecha);
    // El aviso que no se puede cerrar mientras se limpia el GPS del día; no se abre si ya
    // hay otro diálogo encima. Ocultarlo cierra solo ese.
    void mostrarIndicadorCarga_();
    void ocultarIndicadorCarga_();
    void ponerCargando_();

    quint64 genUnidades_ = 0;
    quint64 genResumen_ = 0;
    quint64 genAsignaciones_ = 0;
    quint64 genDetalle_ = 0;
    quint64 genRecorridos_ = 0;
    quint64 genHoja_ = 0;
    // Pide la captura de GPS mientras la hoja está abierta; nunca falla.
    QCoro::Task<> asegurarGpsParaTrayecto_();
    // Sube los documentos en orden; el que falla cuenta y se sigue con el siguiente.
    // Da {subidos, fallidos}.
    QCoro::Task<std::pair<int, int>> subirDocumentosServicio_(qint64 idUnidad, qint64 idServicio,
                                                               QList<FlotaDocumentoPendiente> docs);
    // El alta (con su clave) o el cambio de la unidad del formulario; da la respuesta.
    QCoro::Task<Json> enviarUnidad_(UnidadRapida datos, Json cuerpo);
    // Tras guardarla: la lista y, con id, la unidad en el detalle.
    QCoro::Task<> releerUnidadGuardada_(std::optional<qint64> id);
    // La foto nueva de la unidad, la relectura del detalle y de la lista, y su aviso.
    QCoro::Task<> subirFotoYReleer_(qint64 idUnidad, QByteArray bytes, QString nombreArchivo);
    // Lo que trae una lectura de la hoja del día (la fecha pedida, si la hubo).
    void ponerHoja_(const Json& r, const std::optional<QString>& fecha);
    // Cada escritura de la hoja con lo que sigue cuando el servidor la acepta: la relectura y
    // el aviso de éxito.
    QCoro::Task<> tomarUnidad_(qint64 idUnidad, QString fecha, QString clave, std::optional<Json> unidad);
    QCoro::Task<> abrirHoja_(Json cuerpo, QString clave, std::optional<qint64> unidad);
    QCoro::Task<> registrarFallo_(qint64 idHoja, Json cuerpo, QString clave);
    QCoro::Task<> subirFotoHoja_(qint64 idHoja, QByteArray bytes, QString nombre, QString caption);
    // El borrado en el servidor, la relectura de la hoja, el rastro del equipo y el aviso.
    QCoro::Task<> limpiarGpsDia_(qint64 idUnidad, QString ymd, std::optional<qint64> idChofer);
    // `ocupado` mientras corren el cambio de una foto y la relectura de la hoja; un fallo de la
    // petición se avisa y los demás siguen hacia quien llamó.
    template <class T> QCoro::Task<> enviarCambioFoto_(QCoro::Task<T> envio, QString aviso);
    template <class T> QCoro::Task<> cambiarFotoYReleer_(QCoro::Task<T> envio, QString aviso);
    // La descarga de descargarBytesUrl_; lanza si la dirección no es web o la petición falla.
    static QCoro::Task<std::optional<QByteArray>> pedirBytesUrl_(QString u);
    // Un cambio de asignación: la escritura y, solo si el servidor la aceptó, la recarga de
    // las asignaciones y el aviso de éxito.
    QCoro::Task<> cambiarAsignacion_(QCoro::Task<Json> envio, QString prefijoFallo, QString exito);
    // Los reportes PDF: el diálogo con cancelar y `ocupado` de principio a fin; `cuerpo` hace
    // el reporte con el control del diálogo.
    using CuerpoReporteFlota = std::function<QCoro::Task<>(std::shared_ptr<ControlDialogoProgreso>)>;
    QCoro::Task<> conDialogoReporte_(QString prefijoFallo, CuerpoReporteFlota cuerpo);
    QCoro::Task<> pdfHojaUnidad_(std::shared_ptr<ControlDialogoProgreso> control,
                                 std::optional<Json> asignacionAntes);
    QCoro::Task<> pdfDiaRecorridos_(std::shared_ptr<ControlDialogoProgreso> control, qint64 id, QString dia,
                                    Json entrada);
    bool cargandoUnidades_ = false;
    bool cargandoDetalle_ = false;
    QPointer<DialogoKit> indicadorCarga_;
};

} // namespace nuvra
