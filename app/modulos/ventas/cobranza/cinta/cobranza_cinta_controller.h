#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "marco/resultado.h"
#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
#include "models/cinta_cxc.h"
#include "models/venta_documento.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_menu.h"
#include "modulos/ventas/cobranza/cinta/cinta_vistas_lectura.h"
#include "modulos/ventas/cobranza/cinta/fusion_cinta.h"
#include "modulos/ventas/cobranza/desglose_cuenta_cliente.h"
#include "modulos/ventas/facturacion/seleccion_timbrado_cfdi.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QProperty>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class QWidget;

namespace nuvra {

class ApiArticuloService;
class ApiClienteService;
struct ArticuloLigadoSat;
struct CapturaSatLinea;
struct DatosNuevoCargoAuto;
struct ResultadoCapturaCinta;
class ApiVentasService;
class HistorialVentasController;
struct Cliente;
struct Empresa;
struct EntradaRevisionFacturaCinta;
struct ResultadoValidacionFactura;

// Lo que se manda al ligar un artículo a un renglón; las claves, solo con una ClaveProdServ.
struct OpcionesVinculoArticuloCinta {
    std::optional<double> cantidad{};
    bool descontarStock = true;
    QString claveProdServ{};
    QString claveUnidad{};
    QString objetoImp{};
};

struct OpcionesCobranzaCinta {
    // Los argumentos de la ruta; sin valor, los de la ruta de arriba del navegador.
    std::optional<QVariant> argumentos{};
    // La galería de pantallas arma el controlador con datos de muestra, sin cargar.
    bool cargarAlIniciar = true;
};

// La cinta de cuentas por cobrar de un cliente: la cinta que contestó el servidor, sus
// ventas a crédito con saldo, el chip abierto ("Resumen", una venta o un subgrupo), la
// captura, los modos de facturar y de fusionar y las banderas de ocupado. Cada respuesta del
// servidor reemplaza la cinta entera; nada se cambia en su lugar.
class CobranzaCintaController : public Controlador {
    Q_OBJECT
public:
    static inline const QString kEtiquetaFactura = QStringLiteral("cinta-factura");

    explicit CobranzaCintaController(OpcionesCobranzaCinta opciones = {});
    ~CobranzaCintaController() override;

    void onInit() override;
    void onClose() override;

    // --- Estado ---
    QProperty<bool> cargando{false};
    QProperty<bool> guardando{false};
    QProperty<bool> cargandoDetalle{false};
    QProperty<std::optional<CintaCxcCliente>> cinta;
    QProperty<QList<VentaDocumentoResumen>> ventasConSaldo;
    QProperty<std::optional<VentaTicket>> ticketVentaActiva;
    QProperty<bool> aplicaIva{false};
    QProperty<QString> grupoActivo;
    QProperty<std::optional<qint64>> idMovimientoEditando;
    QProperty<bool> modoBuscarProducto{false};
    QProperty<bool> buscandoProductos{false};
    QProperty<QList<ArticuloListaItem>> productosEncontrados;
    TextoEditable capturaCtrl;
    // Sube cada vez que la cinta o los tickets cambian fuera de los observables (carga,
    // archivo automático, lectura de tickets); el resumen se vuelve a armar con ella.
    QProperty<int> revisionCinta{0};
    QProperty<bool> modoFacturar{false};
    QProperty<QSet<qint64>> seleccionFacturar;
    QProperty<bool> modoFusionar{false};
    QProperty<QSet<qint64>> fusionCuentas;
    QProperty<QSet<qint64>> fusionVentas;
    qint64 idCliente = 0;
    QProperty<QString> nombreCliente;
    QProperty<QSet<qint64>> pagosProximosOcultos;
    QProperty<bool> vinculandoRenglon{false};
    QProperty<bool> generandoPrevia{false};
    QProperty<bool> revisandoFactura{false};

    // El timbrado de una venta con el controlador etiquetado; las pruebas lo cambian para no
    // depender del flujo real.
    std::function<QCoro::Task<bool>(HistorialVentasController&, VentaDocumentoResumen)> timbrarVenta;

    // --- Vistas ---
    QList<CintaCxcGrupo> grupos() const;
    bool viendoResumen() const;
    std::optional<VentaDocumentoResumen> ventaActiva() const;
    bool viendoNotasSistema() const { return ventaActiva().has_value(); }
    bool viendoSubgrupoManual() const { return !viendoResumen() && !viendoNotasSistema(); }
    bool modoSoloLectura() const { return !viendoSubgrupoManual(); }
    std::optional<CintaCxcGrupo> grupoActual() const;
    std::optional<CintaCxcGrupo> grupoManualPorNombre(const QString& nombre) const;
    QList<CintaCxcMovimiento> movimientosGrupo() const;
    QStringList nombresChips() const;
    std::optional<VentaDocumentoResumen> ventaDeChip(const QString& chip) const;
    bool esChipVentaSistema(const QString& chip) const { return ventaDeChip(chip).has_value(); }
    bool chipTieneCargoAuto(const QString& chip) const;

    double totalCinta() const;
    double totalNotasSistema() const;
    double totalCliente() const { return totalCinta() + totalNotasSistema(); }
    double subtotalGrupo() const;
    double ivaCuentaVisible() const;
    double totalConIvaVisible() const;
    double totalCabeceraVisible() const;

    QList<CintaCargoAuto> cargosAutoGrupoActual() const;
    QList<CintaCargoAuto> pagosProximosVisibles() const;
    bool puedeArchivarSaldados() const;

    QList<RenglonVentaCinta> renglonesVentaActiva() const;
    QList<SeccionResumenCinta> seccionesResumen() const;
    QList<SeccionResumenCinta> seccionesCuentas() const;
    QList<SeccionResumenCinta> seccionesDescuentos() const;
    DesgloseCuentaCliente desgloseCuenta() const;

    bool grupoPuedeFacturar(const CintaCxcGrupo& grupo) const;
    bool puedeFacturarSubgrupo() const;
    bool puedeFacturarVentaActiva() const;

    // --- Acciones ---
    QCoro::Task<> cargar();
    QCoro::Task<> seleccionarGrupo(QString nombre);
    QCoro::Task<> facturarVentaActiva();

    // --- Captura, corrección, borrado y orden de renglones ---
    std::optional<CintaCxcMovimiento> movimientoEditando() const;
    QCoro::Task<> enviarRenglon();
    void empezarEdicion(const CintaCxcMovimiento& linea);
    void cancelarEdicion();
    QCoro::Task<bool> confirmarEliminarRenglon();
    QCoro::Task<> eliminarRenglon(CintaCxcMovimiento linea);
    QCoro::Task<> reordenar(int anterior, int nuevo);
    void setModoBuscarProducto(bool activo);
    void onCapturaProductoCambiada(const QString& texto);

    // --- Claves SAT, artículos e IVA de un renglón ---
    QCoro::Task<> capturarSatRenglon(CintaCxcMovimiento linea);
    QCoro::Task<> quitarSatRenglon(CintaCxcMovimiento linea);
    QCoro::Task<> quitarArticuloRenglon(CintaCxcMovimiento linea);
    QCoro::Task<> agregarArticuloDesdeCatalogo(ArticuloListaItem articulo);
    QCoro::Task<> setAplicaIva(bool valor);

    // --- Subgrupos y menús de los chips ---
    bool nombreSubgrupoReservado(const QString& nombre) const;
    QCoro::Task<> crearSubgrupoInteractivo();
    QCoro::Task<> editarSubgrupoInteractivo(CintaCxcGrupo grupo);
    QCoro::Task<> eliminarSubgrupoInteractivo(CintaCxcGrupo grupo);
    QCoro::Task<> editarVentaDesdeChip(VentaDocumentoResumen venta);
    void dejarPagoASuFecha(const CintaCargoAuto& cargo);
    // El panel de cargos automáticos del cliente; al cerrarlo, la cinta se vuelve a cargar.
    QCoro::Task<> abrirPanelCargosAuto();
    // Las hojas de un chip, sobre `contexto`.
    QCoro::Task<> menuSubgrupo(QWidget* contexto, QString chip);
    QCoro::Task<> menuVentaChip(QWidget* contexto, QString chip);

    // Las ventanas que esperan al usuario; las pruebas las cambian por respuestas fijas.
    std::function<QCoro::Task<bool>(QString mensaje, QString confirmar, QString titulo)> confirmar;
    std::function<QCoro::Task<std::optional<QString>>(QString titulo, QString valorInicial)>
        pedirNombreSubgrupo;
    // `guardar` manda lo elegido con la captura abierta; solo se cierra si se guardó.
    std::function<QCoro::Task<std::optional<CapturaSatLinea>>(
        VentaLinea, std::optional<ArticuloLigadoSat>, double cantidadSugerida, bool permitirArticulo,
        std::function<QCoro::Task<bool>(CapturaSatLinea)> guardar)>
        abrirCapturaSat;
    std::function<QCoro::Task<>(QVariantMap argumentos)> abrirEditorVenta;

    // --- Facturación de renglones y documentos de cinta ---
    enum class AccionSinTimbrar { reintentar, liberar, dejar };
    void toggleSeleccionFacturar(const CintaCxcMovimiento& linea);
    QList<CintaCxcMovimiento> movimientosSeleccionadosFacturar() const;
    double baseSeleccionFacturar() const;
    double totalSeleccionFacturar() const;
    QString textoBarraFacturar() const;
    void cancelarModoFacturar();
    // La previa en PDF de la selección; con las elecciones de la revisión cuando las hay.
    QCoro::Task<> previaFacturar(std::optional<SeleccionTimbradoCfdi> seleccion = {});
    // Elige el subgrupo, entra a facturar con todos sus renglones facturables y los revisa y
    // factura de una vez.
    QCoro::Task<> iniciarFacturarSubgrupo(std::optional<CintaCxcGrupo> grupo = {});
    // Crea el documento de cinta con la selección y lo manda timbrar.
    QCoro::Task<> crearYTimbrarSeleccion_(SeleccionTimbradoCfdi seleccion);
    // Timbra hasta que quede o el usuario lo deje pendiente o libere sus renglones.
    QCoro::Task<> timbrarDocumentoCinta_(qint64 idVenta, QString folio,
                                        std::optional<SeleccionTimbradoCfdi> seleccionCfdi = {});
    QCoro::Task<> liberarDocumentoCinta(qint64 idVenta);
    // La hoja de un renglón facturado o reservado, sobre `contexto`.
    QCoro::Task<> menuRenglonFacturado(QWidget* contexto, CintaCxcMovimiento linea);
    // El timbrado de un documento por id y la pregunta tras un timbrado fallido; las pruebas
    // los cambian.
    std::function<QCoro::Task<bool>(HistorialVentasController&, qint64, std::optional<SeleccionTimbradoCfdi>)>
        timbrarDocumento;
    std::function<QCoro::Task<AccionSinTimbrar>(QString folio)> preguntarDocumentoSinTimbrar;
    // El "Continuar" de la barra: revisa la selección y la factura.
    QCoro::Task<> continuarFacturar();
    // Lee cliente y empresa y abre la revisión; nada si se canceló o falló.
    QCoro::Task<std::optional<SeleccionTimbradoCfdi>> revisarAntesDeFacturar_();
    ResultadoValidacionFactura validarSeleccionFacturar_(const std::optional<Cliente>& cliente,
                                                         const Empresa& empresa) const;
    // La revisión antes de facturar; las pruebas la cambian.
    std::function<QCoro::Task<std::optional<SeleccionTimbradoCfdi>>(EntradaRevisionFacturaCinta)>
        mostrarRevisionFactura;

    // --- Fusión de subgrupos y ventas en un subgrupo ---
    enum class AccionSoloVentas { cancelar, pasarACinta, unirNotas };
    bool ventaElegibleParaFusion(const VentaDocumentoResumen& venta) const;
    void toggleChipFusion(const QString& chip);
    bool chipSeleccionadoFusion(const QString& chip) const;
    int totalSeleccionFusion() const;
    void iniciarFusionar(QString chipOrigen = {});
    void cancelarModoFusionar();
    QCoro::Task<> continuarFusionar();
    QCoro::Task<> fusionarSoloVentas_(QList<qint64> idsVenta);
    QCoro::Task<> fusionarEnCinta_(QList<qint64> idCuentas, QList<qint64> idsVenta);
    // Los diálogos de la fusión; las pruebas los cambian por respuestas fijas.
    std::function<QCoro::Task<std::optional<ResultadoDialogoFusion>>(
        QList<OpcionDestinoFusion> opciones, std::optional<qint64> idPreseleccionado, int subgrupos, int ventas,
        double montoSubgrupos, double montoVentas, std::function<QCoro::Task<bool>(ResultadoDialogoFusion)> guardar)>
        elegirDestinoFusion;
    std::function<QCoro::Task<AccionSoloVentas>(bool permitirUnir)> preguntarFusionSoloVentas;

    // --- Cargos automáticos ---
    // La hoja de un cargo sobre `contexto`; la acción elegida corre con accionCargoAuto.
    QCoro::Task<> menuCargoAuto(QWidget* contexto, CintaCargoAuto cargo);
    // Corre la acción y pone en la cinta lo que contestó el servidor.
    QCoro::Task<> accionCargoAuto(AccionCargoAuto accion, CintaCargoAuto cargo, bool confirmarCancelar = true);
    QCoro::Task<> crearCargoAutoInteractivo(CintaCxcGrupo grupo);

    // Los tickets leídos desde la última carga (las pruebas miran la caché).
    const QHash<qint64, VentaTicket>& ticketsPorVenta() const { return ticketsPorVenta_; }

    // --- Historial archivado y copias de la cinta ---
    int cantidadRenglonesSaldados() const;
    QCoro::Task<> archivarSaldadosYPdf();
    QCoro::Task<> verPdfHistorialArchivado();
    // El periodo del historial (desde, hasta); nada si se cerró sin elegir. Sin valor, el
    // diálogo de periodo de los reportes; las pruebas lo cambian por una respuesta fija.
    std::function<QCoro::Task<std::optional<std::pair<QDate, QDate>>>(QString titulo)> pedirPeriodoHistorial;
    QString construirTextoCintaWhatsApp() const;
    QCoro::Task<> compartirCintaWhatsApp();
    QCoro::Task<> copiarCinta();

Q_SIGNALS:
    // La pantalla pone el foco en la línea de captura.
    void focoCapturaPedido();

private:
    QCoro::Task<std::optional<CintaCxcMovimiento>> guardarRenglonCapturaActual_();
    // Lo que corren al aceptar el formulario del cargo automático, el diálogo de la fusión y la
    // captura SAT de un renglón; el resultado queda en el compartido para quien los abrió.
    QCoro::Task<bool> guardarCargoAutoNuevo_(CintaCxcGrupo grupo,
                                             std::shared_ptr<std::optional<ResultadoCargoAutoCinta>> respuesta,
                                             DatosNuevoCargoAuto datos);
    QCoro::Task<bool> guardarFusion_(QList<qint64> idCuentas, QList<qint64> idsVenta,
                                     std::shared_ptr<std::optional<ResultadoFusionarCinta>> hecha,
                                     ResultadoDialogoFusion r);
    QCoro::Task<bool> guardarCapturaSat_(CintaCxcMovimiento linea, bool deVenta, std::shared_ptr<bool> desligado,
                                         CapturaSatLinea r);
    static QString mensajeRenglonBloqueado_(const CintaCxcMovimiento& linea);
    QCoro::Task<> buscarProductosCatalogo_(QString termino);
    // El renglón capturado al servidor: la corrección de `corregido`, o uno nuevo con su clave.
    QCoro::Task<CintaCxcCliente> mandarRenglon_(std::optional<qint64> corregido, QString grupo,
                                                ResultadoCapturaCinta leido);
    // Archiva lo saldado y deja la cinta que contestó el servidor; da los renglones archivados.
    QCoro::Task<QList<MovimientoCintaArchivado>> archivarSaldados_(qint64 idCliente);
    // Lo archivado, los pagos y los abonos del periodo en el PDF del historial.
    QCoro::Task<> abrirPdfHistorialPeriodo_(qint64 idCliente, QDate desde, QDate hasta);
    void limpiarBusquedaProducto_();
    QCoro::Task<bool> asignarConceptoRenglon_(CintaCxcMovimiento linea, std::optional<qint64> idConcepto,
                                              bool recordar);
    // Suelta `vinculandoRenglon` y deja la cinta que contestó el servidor o avisa la falla de la
    // petición; otra falla sigue su camino.
    bool aplicarLigaRenglon_(const Resultado<CintaCxcCliente>& nueva, const QString& titulo);
    // El cliente de la cinta (si tiene id) y la empresa, para revisar la factura.
    QCoro::Task<std::pair<std::optional<Cliente>, Empresa>> leerDatosFiscales_();
    QCoro::Task<bool> vincularArticuloRenglon_(CintaCxcMovimiento linea, std::optional<qint64> idArticulo,
                                               OpcionesVinculoArticuloCinta opciones = {});
    void sincronizarAplicaIva_();
    // Una escritura que contesta la cinta entera, bajo `guardando`: la respuesta reemplaza la
    // cinta; una falla se avisa en «Cinta» con el texto de la petición o `textoFalla`. Nada
    // cuando falló (o la pantalla ya se cerró).
    QCoro::Task<std::optional<CintaCxcCliente>>
    escribirCinta_(std::function<QCoro::Task<CintaCxcCliente>()> envio, QString textoFalla);
    void ponerVentanasCinta_();
    void ponerFacturaCinta_();
    void ponerFusionCinta_();
    // La cinta, sus ventas con saldo y lo que se hace al leerla; una lectura que falla llega a
    // quien la espera.
    QCoro::Task<> cargarCinta_(quint64 carga);
    QCoro::Task<> migrarGeneralAOtrosSiAplica_(quint64 carga);
    void asegurarGrupoActivo_();
    QCoro::Task<> archivarSaldadosAutomatico_(quint64 carga);
    QCoro::Task<> cargarTicketSiVentaActiva_();
    QCoro::Task<> cargarTicketsResumen_();
    QCoro::Task<std::optional<VentaTicket>> leerTicketSinFalla_(qint64 idVenta);
    void empezarDetalle_();
    void terminarDetalle_();
    // Con cada cambio de la cinta: pregunta por el siguiente cargo en pausa, uno a la vez y
    // cada uno una sola vez por visita.
    void revisarCargosPausados_();
    QCoro::Task<> preguntarCargoPausado_(CintaCargoAuto cargo);
    // La pregunta por un cargo pausado y lo que se decidió en ella.
    QCoro::Task<> decidirCargoPausado_(CintaCargoAuto cargo);
    QStringList sugerenciasSubgrupoCargo_() const;
    HistorialVentasController& controladorFactura_();
    void leerArgumentos_(const QVariant& argumentos);

    ApiClienteService& apiCliente_;
    ApiVentasService& apiVentas_;
    ApiArticuloService* apiArticulos_ = nullptr;
    // Las claves de las escrituras de la cinta cuyo envío quedó sin respuesta: la misma
    // escritura otra vez lleva la misma y el servidor no la hace dos veces.
    ClavesEnDuda claves_ = ClavesEnDuda::deSesion(QStringLiteral("cinta-cxc"));
    OpcionesCobranzaCinta opciones_;
    QTimer temporizadorBusqueda_;
    QString terminoPendiente_;
    int secuenciaBusqueda_ = 0;
    QHash<qint64, VentaTicket> ticketsPorVenta_;
    bool creoControladorFactura_ = false;
    QSet<qint64> cargosPausadosRevisados_;
    bool revisandoCargoPausado_ = false;
    QPropertyNotifier observadorCinta_;
    // Solo la carga más nueva aplica lo que contesta el servidor.
    quint64 cargaVigente_ = 0;
    // Sube al vaciar la caché: un ticket que llega de antes ya no entra en ella.
    quint64 generacionTickets_ = 0;
    int detallesEnCurso_ = 0;
};

} // namespace nuvra
