#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "marco/resultado.h"
#include "marco/texto_editable.h"
#include "models/cliente.h"
#include "models/venta_documento.h"
#include "modulos/ventas/facturacion/seleccion_timbrado_cfdi.h"
#include "modulos/ventas/models/tipo_documento_venta.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ImpresionTicketService;
struct ResultadoEmailVenta;
class VentaTimbradoService;
struct VentaFacturaResultado;

// El PDF y el XML de un CFDI listos para entregarse, con la base del nombre de archivo.
struct ArchivosCfdiPreparados {
    QByteArray pdfBytes;
    QString slug;
    QString xmlTexto;
};
// Los archivos de un CFDI, nada si su XML llegó vacío, o la falla que lo impidió.
using ArchivosCfdi = Resultado<std::optional<ArchivosCfdiPreparados>>;

// Los documentos marcados para unir, por id, en el orden en que se marcaron.
using DocumentosSeleccionUnir = QList<QPair<qint64, VentaDocumentoResumen>>;

struct OpcionesHistorialVentas {
    // Una instancia que otras pantallas crean solo para timbrar: nunca carga la lista.
    bool embebido = false;
};

// El historial de ventas y cotizaciones: la lista del servidor con, delante, los documentos
// hechos en este equipo que aún no se suben; sus filtros, búsqueda, orden y páginas, y la
// selección de documentos para unir.
class HistorialVentasController : public Controlador {
    Q_OBJECT
public:
    explicit HistorialVentasController(OpcionesHistorialVentas opciones = {});
    ~HistorialVentasController() override;

    void onInit() override;
    void onClose() override;

    const bool embebido;

    QProperty<bool> cargando{false};
    QProperty<QString> filtroTipo;
    QProperty<QString> filtroEstado;
    QProperty<bool> filtroCreditoPendiente{false};
    QProperty<bool> filtroFacturado{false};
    QProperty<bool> vistaCinta{false};
    QProperty<std::optional<Cliente>> clienteFiltro;
    QProperty<QString> textoBusqueda;
    QProperty<bool> hayTextoBusqueda{false};
    TextoEditable txtBusqueda;
    // Se pone al cerrar: lo que llegue después ya no toca nada.
    bool cerrando = false;

    QProperty<QList<VentaDocumentoResumen>> historial;
    QProperty<int> pagina{1};
    QProperty<int> porPagina{50};
    QProperty<bool> ordenarPorFolio{false};
    QProperty<bool> esAdministrador{false};

    QProperty<bool> modoSeleccionUnir{false};
    QProperty<QList<qint64>> idsSeleccionUnir;
    QProperty<DocumentosSeleccionUnir> documentosSeleccionUnir;

    // Mientras se arma la previa de una factura; una segunda petición se ignora.
    bool previaEnCurso() const;

    // Carga, mezcla, ordena y acomoda la página. Una carga pedida mientras `cargando` está
    // puesto (otra carga, o un paso de timbrado que lo tomó) queda pendiente y corre, una
    // sola vez, en cuanto se suelta.
    QCoro::Task<> cargarHistorial();
    // Al volver a la ruta o a la pestaña de ventas: el rol, la primera página y la lista.
    QCoro::Task<> recargarAlEntrarRuta();

    int totalPaginas() const;
    QList<VentaDocumentoResumen> historialPagina() const;

    // Filtros: cada uno pone sus valores, vuelve a la primera página y recarga (la vista de
    // la cinta solo cambia de vista).
    void limpiarFiltros();
    void cambiarFiltroTipo(const QString& tipo);
    void cambiarFiltroEstado(const QString& estado);
    void activarFiltroCreditoPendiente();
    void activarFiltroFacturado();
    void activarVistaCinta();

    // Páginas y orden: sobre lo cargado, sin pedir nada al servidor.
    void cambiarPorPagina(int tamano);
    void paginaSiguiente();
    void paginaAnterior();
    QCoro::Task<> cambiarOrdenPorFolio(bool porFolio);

    QCoro::Task<> abrirFiltroCliente(QWidget* contexto);
    void aplicarFiltroCliente(const Cliente& cliente);
    void limpiarFiltroCliente();
    void limpiarTextoBusqueda();
    void volverAtras();

    // El fondo de la tarjeta con los siete colores de los ajustes.
    QColor colorFondoTarjetaHistorial(const VentaDocumentoResumen& renglon) const;

    static constexpr int kEsperaBusquedaMs = 350;
    static constexpr auto kClavePorPagina = "historial_ventas_por_pagina";
    static constexpr auto kClaveOrdenFolio = "historial_ventas_ordenar_por_folio";
    // La espera de la búsqueda en curso (las pruebas miran si corre).
    const QTimer& temporizadorBusqueda() const { return esperaBusqueda_; }

    bool documentoElegibleParaUnir(const VentaDocumentoResumen& renglon) const;
    // El tipo (en mayúsculas) del primer documento marcado; nada sin marcas.
    std::optional<QString> tipoDocumentoUnirActivo() const;

    // --- Timbrado (con la lista de este historial) ---
    // El flujo de timbrado de una venta por id: lee su renglón del historial y confirma y
    // timbra; verdadero solo cuando quedó timbrado el CFDI.
    QCoro::Task<bool> facturarDocumentoPorId(qint64 idVenta,
                                             std::optional<SeleccionTimbradoCfdi> seleccionInicial = {});
    // Confirmar y timbrar un renglón del historial; `idClienteReceptor` factura a otro
    // cliente en lugar del de la venta.
    QCoro::Task<bool> iniciarFacturacion(VentaDocumentoResumen documento,
                                         std::optional<qint64> idClienteReceptor = {},
                                         std::optional<SeleccionTimbradoCfdi> seleccionInicial = {});

    // --- Archivos del CFDI ---
    QCoro::Task<> abrirPdfFacturaCfdi(VentaDocumentoResumen fila);
    QCoro::Task<> enviarFacturaPorCorreo(VentaDocumentoResumen fila);
    QCoro::Task<> consultarEstadoFactura(VentaDocumentoResumen fila);
    QCoro::Task<> previaFactura(VentaDocumentoResumen fila, std::optional<qint64> idClienteReceptor = {});
    // El PDF y el XML tras el aviso de progreso; nada cuando el XML llegó vacío (ya avisado), o
    // la falla de la descarga o la del PDF (esta, ya en la bitácora de facturas).
    QCoro::Task<ArchivosCfdi> prepararPdfYXmlCfdi(VentaDocumentoResumen fila);
    static QString slugArchivoCfdi(const VentaDocumentoResumen& fila);
    // Abre un PDF en el visor o comparte los bytes como archivo.
    QCoro::Task<> entregarArchivoCfdi(bool abrirPdf, QByteArray bytes, QString mime, QString nombreArchivo,
                                      QString textoShare);

    // --- Acciones de las tarjetas ---
    // Abren otra pantalla o cambian la forma de pago SAT; cada una avisa lo que la detiene.
    QCoro::Task<> retomarSiEsCotizacion(VentaDocumentoResumen fila);
    QCoro::Task<> retomarArticulos(VentaDocumentoResumen fila);
    QCoro::Task<> editarDetalleCredito(VentaDocumentoResumen fila);
    QCoro::Task<> abrirCobranza(VentaDocumentoResumen fila);
    QCoro::Task<> cambiarFormaPagoVenta(VentaDocumentoResumen fila);
    // La vista previa del documento; vuelve cuando se cierra.
    QCoro::Task<> abrirVistaPreviaDocumento(QWidget* contexto, VentaDocumentoResumen fila);

    // --- Cancelaciones ---
    QCoro::Task<> cancelarVentaHistorial(VentaDocumentoResumen fila);
    QCoro::Task<> cancelarFactura(VentaDocumentoResumen fila);
    // Lo que se pregunta antes de cancelar una venta: inventario, deuda y abonos.
    static QString textoConfirmacionCancelarVenta(const VentaDocumentoResumen& fila);

    // --- Salida de documentos ---
    QCoro::Task<> imprimirVenta(VentaDocumentoResumen fila);
    QCoro::Task<> imprimirFactura(VentaDocumentoResumen fila);
    QCoro::Task<> generarTicket(VentaDocumentoResumen fila);
    QCoro::Task<> imprimirTicket(VentaDocumentoResumen fila);
    QCoro::Task<> crearPdfYAbrir(VentaDocumentoResumen fila);
    QCoro::Task<> crearPdfCartaYAbrir(VentaDocumentoResumen fila);
    QCoro::Task<> enviarDocumentoPorWhatsApp(VentaDocumentoResumen fila);
    QCoro::Task<> enviarDocumentoPorCorreo(VentaDocumentoResumen fila);
    QCoro::Task<> generarTxtProveedor(VentaDocumentoResumen fila);
    QCoro::Task<> compartirPdfFacturaCfdi(VentaDocumentoResumen fila);
    QCoro::Task<> compartirZipFacturaCfdi(VentaDocumentoResumen fila);
    QCoro::Task<> compartirXmlFactura(VentaDocumentoResumen fila);

    // Los nombres de los archivos y trabajos de impresión de un documento: el folio (o el id)
    // y la base del CFDI, ya limpios para un nombre de archivo.
    struct NombresSalidaHistorial {
        QString ventaHoja;
        QString ventaTicket;
        QString facturaHoja;
        QString facturaTicket;
        QString facturaPdf;
        QString paqueteZip;
        QString pdfEnZip;
        QString xmlEnZip;
        QString facturaXml;
        QString sufijoTxtProveedor;
    };
    static NombresSalidaHistorial nombresSalida(const QString& folio, qint64 idVenta, const QString& slugCfdi);

    // --- Unir notas ---
    bool documentoMarcadoParaUnir(qint64 idVenta) const;
    void iniciarSeleccionUnirConLongPress(const VentaDocumentoResumen& fila);
    void toggleDocumentoParaUnir(const VentaDocumentoResumen& fila);
    bool seleccionUnirEsCotizacion() const;
    void activarModoSeleccionUnir();
    void limpiarSeleccionUnir();
    QCoro::Task<> unirNotasSeleccionadas();
    // El título y la pregunta de la unión, con los folios en el orden en que se marcaron.
    static QPair<QString, QString> confirmacionUnir(bool cotizaciones, const QStringList& folios);

    // Cambia en la lista el renglón de la venta por el que deja la respuesta del servidor
    // (timbrado o cancelación); sin renglón, nada.
    void aplicarResultadoFacturaEnLista(qint64 idVenta, const VentaFacturaResultado& resultado);

private:
    bool sigueVivo_() const { return !cerrando; }
    // Sin avisar el XML vacío: avisa quien llama (el aviso no puede vivir en la ventana de
    // progreso, que se cierra enseguida).
    QCoro::Task<ArchivosCfdi> descargarXmlYGenerarPdfCfdi_(VentaDocumentoResumen fila);

    // Rol de administrador o superadministrador según las capacidades; sin ellas, el rol
    // guardado con la sesión o el del perfil.
    QCoro::Task<bool> esAdministrador_();
    static bool esVentaCreditoUnible_(const VentaDocumentoResumen& renglon);
    static bool esCotizacionAbiertaUnible_(const VentaDocumentoResumen& renglon);
    static bool elegibleConTipo_(const VentaDocumentoResumen& renglon, const std::optional<QString>& tipoActivo);
    void podarSeleccionUnirTrasCarga_();
    void alSoltarCarga_();
    void recargar_();
    QCoro::Task<> inicializarPantalla_();
    void cargarPreferenciaPorPagina_();
    void cargarPreferenciaOrdenFolio_();
    void guardarPreferenciaPorPagina_();
    QCoro::Task<> guardarPreferenciaOrdenFolio_();
    void onTextoBusquedaCambiado_();
    void alVencerBusqueda_();

    // El documento completo de un renglón: su copia local, el pendiente del equipo o el
    // ticket del servidor (con el folio del CFDI cuando está timbrado).
    QCoro::Task<VentaTicket> ticketDeItem_(VentaDocumentoResumen fila);
    QCoro::Task<std::optional<QByteArray>> generarPdfFacturaTicket_(VentaDocumentoResumen fila, int anchoMm);
    static QCoro::Task<> enviarTicketImpresion_(const ImpresionTicketService& impresion, QByteArray pdf,
                                                QString nombreTrabajo);
    // La venta o su factura ya leídas, generadas e impresas en hoja o en ticket.
    QCoro::Task<> imprimirVentaEn_(const ImpresionTicketService& impresion, VentaTicket ticket, bool enHoja);
    QCoro::Task<Resultado<void>> imprimirFacturaEn_(const ImpresionTicketService& impresion,
                                                    VentaDocumentoResumen fila, bool enHoja);
    QCoro::Task<> generarTxtProveedor_(VentaDocumentoResumen fila);
    QCoro::Task<> compartirArchivoFacturaCfdi_(VentaDocumentoResumen fila, bool comoZip);
    // Del PDF y el XML preparados a la hoja de compartir; suelta `cargando` al tenerlos.
    QCoro::Task<Resultado<void>> entregarArchivoFacturaCfdi_(VentaDocumentoResumen fila, bool comoZip,
                                                             QString titulo);
    // El XML del servidor a la hoja de compartir; vacío, solo lo avisa.
    QCoro::Task<> entregarXmlFactura_(VentaDocumentoResumen fila);
    // El documento como PDF, enviado por correo al cliente de la venta o la cotización.
    QCoro::Task<ResultadoEmailVenta> enviarCorreoConPdf_(VentaDocumentoResumen fila, bool cotizacion);
    // El documento bajo "Cargando documento…"; nada tras avisar el fallo ("Error").
    QCoro::Task<std::optional<VentaTicket>> cargarDocumentoParaSalida_(VentaDocumentoResumen fila, QString sinMensaje);

    QTimer esperaBusqueda_;
    QMetaObject::Connection escuchaBusqueda_;
    // Las claves de las uniones y cancelaciones cuyo envío quedó sin respuesta: la misma
    // operación otra vez lleva la misma y el servidor no la hace dos veces.
    ClavesEnDuda claves_;

    bool recargaPendiente_ = false;
    // El timbrado, con los pasos de este historial: `cargando`, su renglón y la recarga.
    VentaTimbradoService* timbrado_ = nullptr;
    QPropertyNotifier vigiaCargando_;
};

} // namespace nuvra
