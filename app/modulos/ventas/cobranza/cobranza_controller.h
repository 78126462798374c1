#pragma once

#include "core/network/claves_en_duda.h"
#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/cinta_cxc.h"
#include "models/cliente.h"
#include "models/venta_documento.h"
#include "modulos/mercadopago_config/models/mercadopago_models.h"
#include "modulos/ventas/cobranza/desglose_cuenta_cliente.h"

#include <QDate>
#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class ApiClienteService;
class ApiVentasService;
class ErrorHttp;
struct MovimientoCintaNuevo;
class HistorialVentasController;
class PdfTicketService;
class VentaClienteBusquedaService;

enum class ModoCobroCobranza { abono, ajuste, liquidacion };

// Los ids marcados para unir, en el orden en que se marcaron.
using IdsMarcadosCobranza = QList<qint64>;

struct OpcionesCobranza {
    // Los argumentos de la ruta; sin valor, los de la ruta de arriba del navegador.
    std::optional<QVariant> argumentos{};
    bool cargarAlIniciar = true;
};

// La caja de cobranza: los deudores, las notas con saldo y los subgrupos con deuda del
// cliente elegido, la nota o el subgrupo al que se abona y el formulario de la barra de
// abonos. Las respuestas que llegan para un cliente que ya no está elegido se tiran: un
// abono nunca cae sobre la nota del cliente anterior.
class CobranzaController : public Controlador {
    Q_OBJECT
public:
    static inline const QString kEtiquetaFactura = QStringLiteral("cobranza-factura-cinta");

    explicit CobranzaController(OpcionesCobranza opciones = {});
    ~CobranzaController() override;

    void onInit() override;
    void onClose() override;

    // --- Estado ---
    QProperty<bool> cargando{false};
    QProperty<int> pestana{0};
    QProperty<int> pestanaMovil{0};
    QProperty<QList<ClienteCxcResumen>> clientes;
    QProperty<QList<VentaDocumentoResumen>> notas;
    QProperty<QList<CintaCxcGrupo>> gruposCxc;
    QProperty<QList<CintaCxcGrupo>> gruposCxcAFavor;
    QProperty<QList<VentaAbono>> abonosNota;
    QProperty<QList<VentaAbonoHistorial>> historialAbonos;
    QProperty<std::optional<ClienteCxcResumen>> clienteSeleccionado;
    QProperty<std::optional<VentaDocumentoResumen>> notaSeleccionada;
    QProperty<std::optional<CintaCxcGrupo>> grupoCxcSeleccionado;
    QProperty<std::optional<VentaAbono>> abonoSeleccionado;
    QProperty<ModoCobroCobranza> modoCobro{ModoCobroCobranza::abono};
    QProperty<QString> sentidoAjuste{QStringLiteral("DECREMENTO")};
    QProperty<QString> metodoPago{QStringLiteral("EFECTIVO")};
    QProperty<QString> nombreSesion;
    QProperty<bool> modoUnirNotas{false};
    QProperty<IdsMarcadosCobranza> notasParaUnir;
    QProperty<std::optional<QDate>> fechaInicio;
    QProperty<std::optional<QDate>> fechaFin;
    TextoEditable clienteCtrl;
    TextoEditable montoAbonoCtrl{QStringLiteral("0")};
    TextoEditable efectivoCtrl{QStringLiteral("0")};
    TextoEditable descuentoCtrl{QStringLiteral("0")};
    TextoEditable montoAjusteCtrl{QStringLiteral("0")};
    TextoEditable notaAbonoCtrl;
    TextoEditable motivoAjusteCtrl;
    QProperty<QList<Cliente>> clientesBusqueda;
    QProperty<bool> terminalMpHabilitada{false};

    // Los diálogos, cambiables en las pruebas.
    std::function<QCoro::Task<std::optional<CobroTerminal>>(QString, QString, double, std::optional<qint64>)>
        cobrarConTerminal;
    std::function<QCoro::Task<>(CobroTerminal, QString, qint64, std::optional<qint64>)> registrarCobroTerminal;
    // (mensaje, confirmar, titulo, cancelar)
    std::function<QCoro::Task<bool>(QString, QString, QString, QString)> confirmar;
    std::function<QCoro::Task<bool>(QStringList, QString)> autorizarPin;

    // --- Carga y selección ---
    QCoro::Task<> cargarResumenCxc(bool seleccionarInicial = true);
    QCoro::Task<> seleccionarCliente(ClienteCxcResumen cliente);
    QCoro::Task<> seleccionarClienteBusqueda(Cliente cliente);
    QCoro::Task<> cargarNotasPendientes(qint64 idCliente);
    QCoro::Task<> cargarGruposCxc(qint64 idCliente);
    QCoro::Task<> cargarAbonosNota(qint64 idVenta);
    QCoro::Task<> cargarHistorialAbonos();
    QCoro::Task<> seleccionarNota(VentaDocumentoResumen nota, bool irAMovimientos = false);
    void seleccionarGrupoCxc(const CintaCxcGrupo& grupo);
    void cambiarPestana(int indice);

    // --- Búsqueda y fechas ---
    static bool pareceFolio(const QString& texto);
    QCoro::Task<> buscarPorFolio();
    QCoro::Task<> buscarClienteOFolio();
    void onClienteTextoChanged(const QString& texto);
    void aplicarFiltros();
    static QString formatearFechaUi(const std::optional<QDate>& fecha);
    QString fechaInicioIso() const;
    QString fechaFinIso() const;
    static QString nombreVisible(const ClienteCxcResumen& c);

    // --- Totales ---
    double totalDeudaNotas() const;
    double descuentosGlobalesCliente() const;
    DesgloseCuentaCliente desgloseDeudaCliente() const;
    bool hayNotaOSubgrupoSeleccionado() const;
    QString etiquetaNotaSeleccionada() const;
    double deudaTotalCliente() const;
    bool puedeLiquidarTodo() const;

    // --- Barra de abonos ---
    bool cobrandoSubgrupoCxc() const;
    double deudaNotaSeleccionada() const;
    bool formularioCobroHabilitado() const;
    void cambiarModoCobro(ModoCobroCobranza modo);
    void cambiarSentidoAjuste(const QString& sentido);

    // --- Unir notas ---
    bool notaMarcadaParaUnir(qint64 idVenta) const;
    static bool notaElegibleParaUnir(const VentaDocumentoResumen& nota);
    void toggleNotaParaUnir(const VentaDocumentoResumen& nota);
    void alternarModoUnirNotas();

    // --- Movimientos ---
    QCoro::Task<> registrarMovimiento();
    QCoro::Task<> liquidarTodoCliente();
    void seleccionarAbono(const VentaAbono& abono);
    QCoro::Task<> anularMovimientoSeleccionado();
    QCoro::Task<> anularMovimiento(VentaAbono abono);

    // --- Acciones de notas y subgrupos ---
    QCoro::Task<> irAMovimientosDeNota(VentaDocumentoResumen nota);
    QCoro::Task<> abrirPdfVentaNota(VentaDocumentoResumen nota);
    void abrirDetalleAbonos(const VentaDocumentoResumen& nota);
    void irAMovimientosDeGrupo(const CintaCxcGrupo& grupo);
    // La hoja de detalle del subgrupo la pone la pantalla: contesta "abonar", "cerrar" o vacío.
    std::function<QCoro::Task<QString>(CintaCxcGrupo, QWidget*)> hojaDetalleGrupoCxc;
    QCoro::Task<> abrirDetalleGrupoCxc(CintaCxcGrupo grupo, QWidget* contexto = nullptr);
    QCoro::Task<> abrirCintaSubgrupo(CintaCxcGrupo grupo);
    QCoro::Task<> elegirFechaInicio(QWidget* contexto);
    QCoro::Task<> elegirFechaFin(QWidget* contexto);
    QCoro::Task<> generarEstadoCuentaPdfCliente();

    // --- Comprobantes y complementos ---
    static std::optional<VentaAbono> buscarAbonoParaComprobante(const QList<VentaAbono>& movimientos,
                                                                const QString& tipo);
    QCoro::Task<> timbrarComplementoPagoAbono(VentaAbono abono);
    // Las preguntas del complemento, cambiables en las pruebas.
    std::function<QCoro::Task<bool>()> confirmarComplemento;
    std::function<QCoro::Task<std::optional<QString>>()> elegirFormaPagoSat;
    // El calendario de las fechas del historial (contexto, inicial, mínimo, máximo); lo pone la pantalla.
    std::function<QCoro::Task<std::optional<QDate>>(QWidget*, QDate, QDate, QDate)> elegirDia;
    // La hoja de facturas de la cinta (nombre del cliente, documentos): el documento y "pdf" o "correo".
    std::function<QCoro::Task<std::optional<std::pair<VentaDocumentoResumen, QString>>>(
        QString, QList<VentaDocumentoResumen>)>
        hojaFacturasCinta;

    // --- Unir, editar, reimprimir y facturas de la cinta ---
    QCoro::Task<> unirNotasSeleccionadas();
    static bool puedeEditarDetalleCredito(const VentaDocumentoResumen& nota);
    QCoro::Task<> editarDetalleCreditoNota(VentaDocumentoResumen nota);
    QCoro::Task<> reimprimirComprobanteAbono(VentaAbono abono, std::optional<VentaAbonoHistorial> historial = {});
    static VentaTicket ticketLiquidacionCinta(const VentaAbono& abono,
                                              const std::optional<VentaAbonoHistorial>& historial);
    QCoro::Task<> facturasCintaDeAbono(VentaAbonoHistorial historial);
    HistorialVentasController& controladorFactura();

    // Las claves que se arman juntando partes.
    static QString claveAbonoNota(qint64 idVenta, double monto, qint64 ms);
    static QString claveLiquidacionNota(qint64 idVenta, double monto, qint64 ms);
    static QString claveAjusteNota(qint64 idVenta, const QString& sentido, double monto, qint64 ms);

private:
    void aplicarArgumentosEntrada_(const QVariant& argumentos);
    VentaClienteBusquedaService& buscarOCrear_();
    QCoro::Task<> buscarClientes_(QString texto);
    QCoro::Task<> cargarDisponibilidadTerminalMp_();
    // El resumen de deudores y la selección que sigue; una falla llega a quien la espera.
    QCoro::Task<> leerResumenCxc_(bool seleccionarInicial);
    // La nota de ese folio (con saldo, o cualquiera), su cliente y su selección.
    QCoro::Task<> abrirNotaPorFolio_(QString folio);
    QCoro::Task<> anularYRefrescar_(qint64 idVentaAbono, qint64 idVenta);
    QCoro::Task<> seleccionarClienteInicial_();
    void sincronizarClienteSeleccionado_();
    bool sigueElegido_(qint64 idCliente) const;
    void reiniciarFormulario_(double saldo);

    QCoro::Task<> registrarAbono_(VentaDocumentoResumen nota);
    QCoro::Task<> registrarAbonoConTerminal_(VentaDocumentoResumen nota, double monto);
    QCoro::Task<> liquidarNota_(VentaDocumentoResumen nota);
    QCoro::Task<> ajustarNota_(VentaDocumentoResumen nota);
    QCoro::Task<> registrarAbonoGrupoCxc_(CintaCxcGrupo grupo, std::optional<double> montoForzado = {});
    QCoro::Task<> liquidarGrupoCxc_(CintaCxcGrupo grupo);
    QCoro::Task<> aplicarDescuentoGlobal_();
    QCoro::Task<> refrescarTrasMovimiento_(qint64 idVenta);

    // Lo que cambia entre los movimientos de una nota que se suben con su clave.
    struct MovimientoNota {
        // El aviso al quedar registrado y el comprobante que se ofrece después.
        QString mensaje;
        QString tipoComprobante;
        // El aviso cuando la cola sin conexión lo guardó.
        QString tituloPendiente;
        // Si al guardarse en la cola el monto del abono vuelve a 0.
        bool limpiarMontoAbono = false;
    };
    // Sube el movimiento que arma `enviar` y avisa cómo quedó.
    QCoro::Task<> enviarMovimientoNota_(VentaDocumentoResumen nota,
                                        std::function<QCoro::Task<VentaDocumento>()> enviar,
                                        MovimientoNota movimiento);
    // El envío del movimiento y lo que sigue a su registro; la falla llega a quien lo espera.
    QCoro::Task<> moverNota_(VentaDocumentoResumen nota, std::function<QCoro::Task<VentaDocumento>()> enviar,
                             MovimientoNota movimiento);
    // Tras un movimiento registrado: el aviso, la nota al día y la oferta del comprobante.
    QCoro::Task<> avisarYRefrescarNota_(VentaDocumentoResumen nota, QString mensaje, QString tipoComprobante);
    // El efectivo y el descuento capturados para liquidar `saldo`; nada (y el aviso) si no cuadran.
    struct MontosLiquidacion {
        double efectivo = 0;
        double descuento = 0;
    };
    std::optional<MontosLiquidacion> montosLiquidacion_(double saldo) const;
    // Sube un renglón a la cinta CxC con su clave.
    QCoro::Task<CintaCxcCliente> enviarRenglonCinta_(MovimientoCintaNuevo m);
    // Los pasos de liquidar todo; cada uno contesta lo que lo detuvo, o nada si quedó.
    QCoro::Task<QString> liquidarNotaDeTodo_(VentaDocumentoResumen nota, QString metodo);
    QCoro::Task<QString> saldarGrupoDeTodo_(qint64 idCliente, CintaCxcGrupo grupo, QString tipoClave,
                                            double monto, double renglon, QString concepto,
                                            QString queSeDetuvo, QString fallaGeneral);
    QCoro::Task<> ofrecerComprobantePdf_(qint64 idVenta, QString tipo, VentaDocumentoResumen nota);
    QCoro::Task<> ofrecerTimbrarComplementoSiAplica_(qint64 idVenta, QString tipo, VentaDocumentoResumen nota,
                                                     std::optional<VentaAbono> abono = {});
    PdfTicketService& pdfTicketService_();
    // El ticket de la venta con sus abonos, en PDF y abierto.
    QCoro::Task<> abrirPdfVenta_(qint64 idVenta);
    // El comprobante del último movimiento de ese tipo, abierto; nada si la venta no lo tiene.
    QCoro::Task<std::optional<VentaAbono>> abrirComprobanteAbono_(qint64 idVenta, QString tipo);
    // El complemento de pago timbrado y la nota al día; la falla llega a quien lo espera.
    QCoro::Task<> timbrarYRefrescar_(VentaAbono abono, QString forma);
    // El comprobante de un abono del historial, con su venta o como liquidación de la cinta.
    QCoro::Task<> abrirComprobanteReimpreso_(VentaAbono abono, std::optional<VentaAbonoHistorial> historial);
    std::optional<double> deudaClienteSeleccionado_() const;

    ApiClienteService& apiCliente_;
    ApiVentasService& apiVentas_;
    // Las claves de los cobros cuyo envío quedó sin respuesta: el mismo cobro otra vez lleva la
    // misma y el servidor no lo registra dos veces.
    ClavesEnDuda clavesCobro_ = ClavesEnDuda::deSesion(QStringLiteral("abono-venta"));
    OpcionesCobranza opciones_;
    std::optional<qint64> idClienteEntrada_;
    std::optional<qint64> idVentaEntrada_;
    bool creoControladorFactura_ = false;
};

} // namespace nuvra
