#pragma once

#include "core/validators/telefono_internacional.h"
#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/articulo_lista_item.h"
#include "models/cliente.h"
#include "models/kit_venta.h"
#include "models/venta_documento.h"
#include "modulos/mercadopago_config/models/mercadopago_models.h"
#include "marco/trabajo_comprometido.h"
#include "modulos/ventas/crear_venta/claves_intento_documento.h"
#include "modulos/ventas/crear_venta/intento_venta_guardado.h"
#include "modulos/ventas/models/forma_pago_cobro_venta.h"
#include "modulos/ventas/models/tipo_documento_venta.h"
#include "modulos/ventas/models/venta_busqueda_resultado.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "modulos/ventas/services/venta_lista_sat_reglas.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QProperty>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiClienteService;
class ApiCrmService;
class ApiVentasService;
class BusquedaArticulosService;
class IndiceBusquedaArticulos;
class PieCotizacionBloque;
class VentaBorradorService;
class VentaClienteBusquedaService;
class VentaLineasService;
class VentaPieCotizacionService;
class VentaTimbradoService;
struct AccionesPieCotizacion;
struct PrecargaVenta;
struct ResultadoEmailVenta;
struct ResultadoEscaneoArticulo;
struct VentaBorradorDatos;

struct OpcionesCrearVenta {
    // Etiqueta del registro de los servicios de este editor; vacía para el de la ruta.
    QString instanciaTag{};
    // Leer los argumentos de la ruta al iniciar.
    bool procesarArgumentosGet = true;
};

// Cómo se agrega un artículo a los renglones del editor.
struct OpcionesAgregarArticuloVenta {
    std::optional<double> precioUnitarioPersonalizado{};
    // Tras agregar, ofrecer sus compatibles.
    bool sugerirCompatibles = true;
    std::optional<QString> textoPersonalizado{};
};

// Los pasos del cobro que preguntan al usuario o cobran en la terminal. De fábrica abren los
// diálogos; quien necesite otro camino (las pruebas) pone el suyo.
struct PasosCobroVenta {
    // La confirmación de contado o crédito; verdadero solo con el botón de confirmar.
    std::function<QCoro::Task<bool>(bool credito)> confirmarTipoPago;
    // "Cobro ya aprobado": verdadero para usar ese cobro.
    std::function<QCoro::Task<bool>(QString mensaje)> usarCobroAprobado;
    std::function<QCoro::Task<std::optional<FormaPagoCobroVenta>>(bool permitirTerminal)> pedirFormaPago;
    std::function<QCoro::Task<std::optional<CobroTerminal>>(double monto)> cobrarEnTerminal;
    // El timbrado de la venta recién cobrada con el servicio dado.
    std::function<QCoro::Task<bool>(VentaTimbradoService& timbrado, qint64 idVenta)> facturar;
    // El cajón tras un cobro que no es a crédito; nadie espera a que abra.
    std::function<void()> abrirCajon;

    static PasosCobroVenta deFabrica();
};

// Todo el estado del editor de ventas y cotizaciones: cliente, tipo de documento, forma de
// pago, renglones, descuento, IVA, el documento que se edita con su ticket y el contexto de
// una hoja de trabajo. Las partes de la pantalla se redibujan por grupos (`GrupoRedibujo`),
// que anuncia `actualizar`.
//
// Los servicios del editor (renglones, borrador, pie) se buscan la primera vez que hacen
// falta, con la etiqueta del editor cuando la tiene. Solo el editor sin etiqueta guarda,
// carga y borra un borrador.
class CrearVentaController : public Controlador {
    Q_OBJECT
public:
    static inline const QString publicoGeneral = QStringLiteral("PUBLICO GENERAL");

    // Las partes de la pantalla que un cambio obliga a redibujar.
    enum class GrupoRedibujo {
        lineas = 0x01,
        totales = 0x02,
        buscador = 0x04,
        cliente = 0x08,
        pie = 0x10,
        compatibles = 0x20,
        // Todo lo del documento: lo que cambia al cargar, limpiar o cambiar de tipo.
        documento = lineas | totales | buscador | cliente | pie,
    };
    Q_DECLARE_FLAGS(GruposRedibujo, GrupoRedibujo)
    Q_FLAG(GruposRedibujo)

    explicit CrearVentaController(OpcionesCrearVenta opciones = {});
    ~CrearVentaController() override;

    void onInit() override;
    void onClose() override;

    const QString& instanciaTag() const { return opciones_.instanciaTag; }

    // --- Campos de texto del formulario ---
    TextoEditable& nombreClienteController() { return *nombreCliente_; }
    TextoEditable& descripcionController() { return *descripcion_; }
    TextoEditable& idClienteController() { return *idCliente_; }
    TextoEditable& telefonoClienteController() { return *telefonoCliente_; }
    TextoEditable& descuentoController() { return *descuento_; }
    TextoEditable& busquedaController() { return *busqueda_; }

    // --- Estado ---
    std::optional<Cliente> clienteSeleccionado;
    QProperty<QString> aliasCliente;
    QProperty<bool> cargando{false};
    // Desde que se pide cobrar hasta que la venta quedó registrada (o no): la pregunta de
    // cobro, la forma de pago, el alta y lo que le sigue. Lo escaneado entretanto no es de
    // esta venta ni de la siguiente.
    QProperty<bool> cobrando{false};
    // Venta o cotización.
    QProperty<TipoDocumentoVenta> tipoDocumento{TipoDocumentoVenta::venta};
    QProperty<FormaPagoVenta> formaPago{FormaPagoVenta::contado};
    QProperty<PaisTelefonoCliente> paisTelefonoCliente{PaisTelefonoCliente::mexico};
    QProperty<double> creditoDisponible{0};
    QProperty<double> limiteCredito{0};
    QProperty<QList<ArticuloListaItem>> catalogo;
    QProperty<QList<KitVenta>> kits;
    QProperty<std::optional<ArticuloListaItem>> articuloCompatiblesPostAdd;
    QProperty<QList<qint64>> idsCompatiblesPostAdd;
    QProperty<std::optional<VentaDocumento>> documentoActual;
    QProperty<std::optional<VentaTicket>> ticketActual;
    QProperty<bool> cargandoDocumento{false};
    QProperty<bool> edicionCotizacion{false};
    QProperty<bool> modoEdicionCredito{false};
    QProperty<bool> aplicaIva{true};
    // Los renglones como tabla en lugar de tarjetas; nunca se guarda.
    QProperty<bool> vistaCarritoTabla{false};

    // --- Hoja de trabajo del CRM ---
    std::optional<qint64> idServicioHojaTrabajo;
    QString tipoHojaTrabajo;
    bool hojaCerrada = false;
    QProperty<bool> clienteFijo{false};
    std::function<void(qint64 idDocumento)> alFinalizarDocumentoHoja;

    // --- Servicios del editor ---
    VentaLineasService& lineasService();
    VentaBorradorService& borradorService();
    VentaPieCotizacionService& pieService();
    VentaClienteBusquedaService& clienteService();

    // --- Renglones y totales ---
    QProperty<QList<VentaLinea>>& lineas();
    double subtotal();
    // El descuento tecleado; 0 si está vacío, no es número o es negativo.
    double descuentoMonto() const;
    // El error del campo de descuento, o vacío: un descuento mayor que el subtotal dejaría el
    // documento en $0 y no se guarda.
    QString errorDescuento();
    double ivaPorcentaje();
    double ivaMonto();
    // (subtotal − descuento, sin bajar de 0) + IVA: la misma cuenta que guarda el servidor
    // y la venta hecha sin red.
    double total();
    bool edicionCotizacionActiva() const { return edicionCotizacion.value(); }

    // --- Cliente del documento ---
    // Sin id (o con 0) se rechaza con un aviso y nada cambia. Termina tras el crédito y los
    // avisos de listas del SAT.
    QCoro::Task<> aplicarClienteSeleccionado(Cliente cliente);
    // Relee el cliente del campo de id: crédito, deuda y el chequeo de su RFC. Una lectura
    // cuyo id ya no es el del campo cuando contesta no toca nada.
    QCoro::Task<> cargarCreditoCliente();
    QCoro::Task<> seleccionarClienteSugerido(Cliente cliente);
    QCoro::Task<> buscarClientes(QString texto);
    QCoro::Task<QList<Cliente>> obtenerClientesSeleccionables();
    QCoro::Task<> abrirAltaCliente();
    // "Buscar cliente" de las opciones: el selector con la lista completa.
    QCoro::Task<> abrirSelectorCliente();
    void aplicarPublicoGeneral();
    // Una negativa deja la forma de pago como estaba.
    void cambiarFormaPago(FormaPagoVenta forma);
    void cambiarPaisTelefonoCliente(PaisTelefonoCliente pais);
    QCoro::Task<> abrirWhatsAppClienteActual();
    QString nombreClienteParaDocumento() const;
    bool requiereCredito() const { return formaPago.value() == FormaPagoVenta::credito; }
    bool creditoInsuficiente();
    bool muestraOpcionesCredito() const;
    std::optional<QString> nombreFiscalSiDifiere() const;
    // El cliente es el público en general (sin id, con ese nombre o su RFC genérico).
    bool esPublicoGeneral() const;
    const QProperty<QList<Cliente>>& sugerenciasClientes();
    const QProperty<bool>& cargandoClientesBusqueda();
    // Si la acción puede seguir según las listas del SAT; avisa y espera cuando toca.
    QCoro::Task<bool> clientePermiteAccion(AccionListaSat accion);

    // --- Documento ---
    // Pregunta antes si hay algo que perder.
    QCoro::Task<> iniciarDocumentoNuevo();
    // Lo llama el cambio de empresa: vacía el formulario y carga el borrador de la nueva.
    QCoro::Task<> reiniciarAlCambiarEmpresa();
    QCoro::Task<> cargarDesdeTicket(qint64 idVenta);
    QCoro::Task<> retomarArticulosDesdeDocumento(qint64 idVenta);
    void alternarAplicaIva(bool valor);

    // --- Escrituras del documento con sus claves ---
    // El alta y la confirmación llevan las claves del intento: las mismas en el reintento
    // del mismo documento tras un intento de resultado incierto, nuevas tras un cambio o
    // tras un intento contestado o guardado.
    // La venta es de la sesión (TrabajoComprometido): si el editor se cierra mientras espera,
    // sigue hasta el servidor o la base local y avisa con `sinPantalla`.
    QCoro::Task<VentaDocumento> crearVentaConfirmadaConClaves(DatosVentaConfirmada datos,
                                                              TrabajoComprometido::SinPantalla<VentaDocumento> sinPantalla = {});
    QCoro::Task<VentaDocumento> crearCotizacionConClaves(DatosCrearOActualizarCotizacion datos);
    QCoro::Task<VentaDocumento> confirmarCotizacionConClaves(DatosConfirmarCotizacion datos,
                                                             TrabajoComprometido::SinPantalla<VentaDocumento> sinPantalla = {});

    // --- Acciones de renglón ---
    void eliminarLinea(int indice);
    void incrementarCantidad(int indice);
    void decrementarCantidad(int indice);
    // Solo cambia el renglón: ni borrador ni redibujo.
    void toggleLineaDineroPersonal(int indice);
    QCoro::Task<> abrirEditorCantidadLineaDocumento(int indice);
    QCoro::Task<> abrirEditorCostoLineaDocumento(int indice);
    QCoro::Task<> abrirEditorTextoLineaDocumento(int indice);
    QCoro::Task<> abrirSelectorImagenLineaDocumento(int indice);
    void reordenarLinea(int origen, int destino);
    void aplicarNombreLineaTabla(int indice, const QString& texto);
    void alternarVistaCarritoTabla();
    QCoro::Task<> abrirDetalleArticuloDesdeCarrito(qint64 idArticulo);
    std::optional<ArticuloListaItem> buscarArticuloPorId(qint64 idArticulo) const;

    // --- Pie de cotización ---
    TextoEditable& pieFacturaController();
    TextoEditable& pieAdvertenciaController();
    TextoEditable& notaLibreCotizacion();
    QList<TextoEditable*> lineasAzulesCtrls();
    QString tipoCuentaBancaria();
    bool incluirDatosBancarios();
    QString construirNotasDocumento();
    void agregarLineaAzul();
    void actualizarLineaAzul(int indice, const QString& texto);
    void eliminarLineaAzul(int indice);
    void restaurarPiePredeterminado();
    void restaurarLineaFacturaPredeterminada();
    void restaurarLineaAdvertenciaPredeterminada();
    void limpiarLineaAdvertencia();
    void seleccionarTipoCuentaBancaria(const QString& tipo);
    void seleccionarIncluirDatosBancarios(bool incluir);
    // Los pasos del bloque del pie en pantalla, hechos por este editor.
    AccionesPieCotizacion accionesPie();
    // El bloque del pie con estos pasos, que se rehace cuando el editor anuncia "pie".
    PieCotizacionBloque* crearBloquePie(QWidget* padre = nullptr);

    // --- Borrador ---
    VentaBorradorDatos construirDatosBorrador();

    // --- Búsqueda de artículos, escaneo y compatibles ---
    // El catálogo y los kits del editor; sin red, el catálogo guardado en el equipo.
    QCoro::Task<> cargarCatalogo();
    // Los resultados del texto del buscador (los primeros `limite`; todos si es negativo).
    // La búsqueda se hace una vez por texto y catálogo; pedirlos otra vez no la repite.
    QList<ResultadoBusquedaVenta> resultadosBusqueda(qsizetype limite = -1);
    qsizetype cantidadResultadosBusqueda();
    void agregarArticulo(const ArticuloListaItem& articulo);
    void agregarArticuloConCantidad(const ArticuloListaItem& articulo, double cantidad,
                                    OpcionesAgregarArticuloVenta opciones = {});
    // Agrega una pieza y limpia el buscador.
    void agregarArticuloDesdeBusqueda(const ArticuloListaItem& articulo);
    QCoro::Task<> agregarDesdeBusqueda(ResultadoBusquedaVenta resultado);
    QCoro::Task<> agregarConEnter();
    void limpiarBusquedaConTecla();
    QCoro::Task<> procesarEscaneo(QString codigo);
    void aplicarBusquedaEscaneada(const QString& codigo);
    // Un código que llegó del lector a la venta: se atienden en el orden en que se leyeron,
    // uno tras otro, como un escaneo (sin pasar por el texto del buscador).
    void recibirEscaneo(const QString& codigo);
    QCoro::Task<> crearArticuloDesdeBusqueda();
    void ocultarCompatiblesPostAdd();
    bool tieneCompatiblesPostAdd() const;
    QSet<qint64> idsArticulosEnLineas();

    // --- Kits, precargas y carrito de artículos ---
    QCoro::Task<> abrirSelectorKit();
    QCoro::Task<> aplicarKit(qint64 idKit);
    QCoro::Task<> abrirSelectorPrecarga();
    QCoro::Task<> aplicarPrecarga(qint64 idPrecarga);
    QCoro::Task<> importarCarritoDesdeModuloArticulos();
    // La lista para el proveedor con los renglones del documento.
    QCoro::Task<> generarTxtProveedor();

    // --- Cobro ---
    QCoro::Task<> generarVenta();
    // Cobra y timbra la venta en cuanto queda guardada.
    QCoro::Task<> cobrarYFacturar();
    // F2: cobra solo si la hoja lo permite y el editor está libre.
    QCoro::Task<> cobrarConTecla();
    PasosCobroVenta pasosCobro = PasosCobroVenta::deFabrica();
    // El cobro de terminal aprobado cuya venta no se guardó; se ofrece en el siguiente cobro.
    const std::optional<CobroTerminal>& cobroTerminalPendiente() const { return intento_->cobroTerminal; }

    // --- Cotizaciones, previa de factura y nota a crédito ---
    QCoro::Task<> generarCotizacion();
    QCoro::Task<> generarCotizacionYAbrirPdf();
    QCoro::Task<> generarPrevioFactura();
    QCoro::Task<> guardarEdicionCredito();

    // --- Contexto de entrada y hoja de trabajo ---
    // Lee el mapa con que se abre el editor; un valor de otro tipo cuenta como ausente.
    QCoro::Task<> aplicarContextoCrm(QVariantMap argumentos);
    void importarLineasDesdeHojaTrabajo(const QVariantList& materiales);
    // La cruz del editor de una hoja: el id con que cierra, nada, o una falla si no pudo
    // guardar o ligar (la ventana sigue abierta).
    QCoro::Task<std::optional<qint64>> resolverCierreDocumentoDesdeHoja();
    bool hojaQuedaComoCotizacion() const;
    bool puedeGenerarVentaDesdeHoja() const;

Q_SIGNALS:
    // Las partes de la pantalla que deben redibujarse.
    void actualizar(CrearVentaController::GruposRedibujo grupos);
    // El buscador de artículos debe tomar el foco.
    void focoBusquedaPedido();
    // Un guardado se detuvo por el descuento: el campo, con su error, debe tomar el foco.
    void descuentoRechazado();
    // El formulario quedó vacío para un documento nuevo (tras cobrar o al limpiar): el editor
    // vuelve arriba, al buscador.
    void formularioReiniciado();

private:
    class PausaBorrador;

    template <class S> S& servicio_(QPointer<S>& cache);
    void anunciar_(GruposRedibujo grupos) { Q_EMIT actualizar(grupos); }

    void ponerPasosEmpresa_();
    bool tieneContenidoParaDescartar_();
    void limpiarFormularioCompleto_();
    void reiniciarCampos_();
    void resetIvaEstandar_();
    void aplicarIvaDesdeTicket_(double ivaMonto, double ivaPorcentaje, double base);
    void liberarIvaCongeladoPorEdicionLineas_();
    void forzarIvaPorCuentaFiscal_();
    bool cuentaFiscalActiva_();
    double baseGravable_();
    void aplicarLimiteCreditoCliente_(double credito, double deuda);
    void limpiarCreditoCliente_();
    void aplicarTelefonoDesdeAlmacenado_(const QString& telefono);
    void aplicarAliasYFiscalDesdeCliente_(const QString& alias, const QString& nombreFiscal);
    void limpiarAliasFiscalUi_();
    void pasarAContado_();
    QCoro::Task<> avisarListaSatAlSeleccionar_();
    QCoro::Task<> mostrarAvisoListaSat_(QString mensaje, bool bloqueado);

    QString crearIdempotencyKey_(const QString& prefijo, const QString& semilla) const;
    static QString semillaArticulos_(const QList<VentaLinea>& lineas);
    // Cómo se avisa la venta que termina con el editor ya cerrado.
    TrabajoComprometido::SinPantalla<VentaDocumento> avisoVentaSinPantalla_(bool credito,
                                                                           std::optional<qint64> idCobroTerminal);
    QCoro::Task<> cargarDocumentoDesdeServidor_(qint64 idVenta, bool soloArticulos,
                                                bool mostrarSnackbarArticulos);
    // Lee el documento y llena el editor con él; el borrador vuelve a `pausaPrevia` al salir.
    QCoro::Task<> aplicarDocumentoDelServidor_(qint64 idVenta, bool soloArticulos, bool mostrarSnackbarArticulos,
                                               bool pausaPrevia);

    void aplicarPiePredeterminado_();
    void aplicarNotasDocumentoEnPie_(const QString& notas);

    // Cobro.
    QCoro::Task<> generarVentaInterno_(bool facturarDespues);
    // Del tipo de pago a lo que sigue a la venta guardada; `escrita` queda en true en cuanto
    // la venta existe.
    QCoro::Task<> cobrarYRegistrarVenta_(bool facturarDespues, bool& escrita);
    QCoro::Task<bool> autorizarDescuentoSiAplica_();
    // Falso (y el campo avisa) cuando el descuento no se puede guardar.
    bool descuentoAceptable_();
    QCoro::Task<std::optional<FormaPagoCobroVenta>> pedirFormaPagoCobro_();
    static FormaPagoCobroVenta formaPagoDesdeCobroTerminal_(const CobroTerminal& cobro);
    QCoro::Task<> ligarCobroTerminalSiAplica_(FormaPagoCobroVenta pago, VentaDocumento documento);
    bool cotizacionTieneCambiosSinGuardar_(const VentaDocumento& documento);
    QCoro::Task<> guardarCambiosCotizacionAntesDeConfirmar_(VentaDocumento documento);
    QCoro::Task<> intentarEnviarDocumentoEmailSiClienteLoPide_(std::optional<VentaTicket> ticket);
    QCoro::Task<ResultadoEmailVenta> enviarComprobantePorCorreo_(VentaTicket ticket, ApiVentasService& api);
    QCoro::Task<> facturarTrasCobro_(VentaDocumento documento);
    QCoro::Task<bool> facturarCon_(VentaTimbradoService& timbrado, qint64 idVenta);
    QCoro::Task<> seguirTrasVentaGuardada_(VentaDocumento documento, bool conversion, bool facturarDespues);
    // El documento quedó hecho: sin borrador, formulario nuevo y a la lista de ventas.
    void terminarDocumentoYVolverAlHistorial_();
    std::optional<qint64> idClienteDocumento_() const;

    // Cotizaciones.
    QCoro::Task<std::optional<VentaDocumento>> persistirCotizacion_();
    QCoro::Task<std::optional<VentaDocumento>> guardarCotizacion_();
    QCoro::Task<> abrirPreviaFactura_(VentaDocumento doc, ApiVentasService& api);
    QCoro::Task<> guardarDetalleCredito_(qint64 idVenta);
    QCoro::Task<std::optional<VentaDocumento>> autorizarYPersistirCotizacion_();
    QCoro::Task<> abrirPdfTicketActual_();

    // Hoja de trabajo.
    QCoro::Task<bool> finalizarDocumentoDesdeHojaCrm_(qint64 idDocumento, bool cerrarHost = true);
    void aplicarCamposCotizacionDesdeHoja_();
    QCoro::Task<> recuperarClienteHojaSiTicketEsPublicoGeneral_(std::optional<qint64> idClienteHoja,
                                                                std::optional<QString> nombreClienteHoja);
    QCoro::Task<> aplicarClienteCrm_(qint64 idCliente, std::optional<QString> descripcion);
    QCoro::Task<> leerYAplicarCliente_(ApiClienteService& api, qint64 idCliente);
    // El cliente del documento pasa a la hoja que no tiene (o que es de público general).
    QCoro::Task<> pasarClienteAHoja_(ApiCrmService& crm, qint64 idHoja);

    void guardarBorradorVenta_();
    void onCampoBorradorCambiado_() { guardarBorradorVenta_(); }
    void inicializarPersistenciaBorrador_(bool cargarBorrador);
    void aplicarDatosBorrador_(const VentaBorradorDatos& datos);
    void limpiarBorradorVenta_();

    // Aplica el renglón que devolvió un editor al índice con que se abrió.
    std::function<void(const VentaLinea&)> aplicadorLinea_(int indice, bool liberarIva, GruposRedibujo grupos);
    void aplicarLineaEditada_(int indice, const VentaLinea& linea, bool liberarIva, GruposRedibujo grupos);

    // Búsqueda, escaneo, kits y carrito.
    const BusquedaArticulosService& busquedaArticulos_();
    // Los renglones de un texto (el del buscador, o un código escaneado): se recuerdan los del
    // último texto buscado.
    const PosicionesBusquedaVenta& posicionesBusqueda_(const QString& texto);
    // Prepara fuera de la ventana el índice del catálogo que hay ahora y lo deja listo para
    // buscar; con otro catálogo puesto mientras tanto, no lo pone.
    QCoro::Task<> prepararIndiceBusqueda_();
    // El catálogo del servidor, puesto y con su índice listo.
    QCoro::Task<> leerCatalogoDelServidor_();
    QCoro::Task<QList<KitVenta>> leerKits_();
    QCoro::Task<ResultadoEscaneoArticulo> resolverEscaneo_(QString codigo,
                                                           std::optional<QList<ArticuloListaItem>> local);
    QCoro::Task<QList<qint64>> relacionadosDe_(qint64 idArticulo);
    void agregarEscaneado_(const ArticuloListaItem& articulo);
    // Con la venta en cobro no entra nada: avisa y responde true.
    bool rechazarAgregadoEnCobro_(const ArticuloListaItem& articulo);
    // Los códigos del lector que esperan su turno, y quien los atiende.
    QCoro::Task<> atenderEscaneos_();
    QCoro::Task<> atenderEscaneo_(QString codigo);
    void ponerEnCatalogo_(const ArticuloListaItem& articulo);
    QCoro::Task<std::optional<ArticuloListaItem>> abrirAltaArticulo_(std::optional<QString> textoBusqueda,
                                                                     std::optional<QString> codigoEscaneado);
    QCoro::Task<> actualizarCompatiblesPostAdd_(ArticuloListaItem articulo);
    QCoro::Task<QList<ArticuloListaItem>> catalogoLocalParaImportarCarrito_();
    QCoro::Task<QList<ArticuloListaItem>> articulosDelServidor_();
    // Lo que leen y aplican el kit y la precarga elegidos; quien los llama avisa si fallan.
    QCoro::Task<> aplicarKit_(qint64 idKit);
    QCoro::Task<QList<PrecargaVenta>> leerPrecargas_();
    QCoro::Task<> aplicarPrecarga_(qint64 idPrecarga);
    // Los artículos guardados en el equipo; vacío sin la caché o si su lectura falla.
    static QCoro::Task<QList<ArticuloListaItem>> catalogoGuardadoEnEquipo_();
    void alCambiarBusqueda_();

    struct CacheBusquedaVenta;
    std::unique_ptr<CacheBusquedaVenta> cacheBusqueda_;
    std::unique_ptr<BusquedaArticulosService> busquedaPropia_;

    OpcionesCrearVenta opciones_;
    VentaDocumentoOperacionesService& operacionesService_;
    QPointer<VentaLineasService> lineasService_;
    QPointer<VentaBorradorService> borradorService_;
    QPointer<VentaPieCotizacionService> pieService_;
    QPointer<VentaClienteBusquedaService> clienteService_;

    TextoEditable* nombreCliente_;
    TextoEditable* descripcion_;
    TextoEditable* idCliente_;
    TextoEditable* telefonoCliente_;
    TextoEditable* descuento_;
    TextoEditable* busqueda_;
    QList<QMetaObject::Connection> escuchasBorrador_;

    QString nombreFiscalCliente_;
    std::optional<qint64> idCotizacionOrigen_;
    double ivaPorcentajeBase_ = 16.0;
    std::optional<double> ivaMontoCongelado_;
    // Las claves del intento y el cobro de terminal aprobado: se guardan junto al borrador y
    // las comparte la venta que sigue si el editor se cierra.
    std::shared_ptr<IntentoVentaGuardado> intento_ = std::make_shared<IntentoVentaGuardado>();
    // La venta ya está escrita y el editor aún no se limpió: al cerrarse no deja el carrito.
    bool ventaEscrita_ = false;
    QStringList escaneosEnEspera_;
    bool atendiendoEscaneos_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CrearVentaController::GruposRedibujo)

} // namespace nuvra
