#pragma once

#include "core/network/claves_en_duda.h"
#include "core/offline/tipo_operacion_sync.h"
#include "models/corte_caja.h"
#include "models/venta_documento.h"
#include "services/api_cliente_base.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct DatosCotizacion {
    QString descripcion{};
    QString formaPago{};
    std::optional<qint64> idCliente{};
    QString idempotencyKey{};
    QList<VentaLinea> items{};
    double descuentoMonto = 0;
    double ivaPorcentaje = 0;
    QString nombreCliente{};
    QString notas{};
    std::optional<QString> uuid{};
    std::optional<qint64> idCotizacionOrigen{};
};

struct DatosActualizarCotizacion {
    QString descripcion{};
    QString formaPago{};
    std::optional<qint64> idCliente{};
    qint64 idVenta = 0;
    QList<VentaLinea> items{};
    double descuentoMonto = 0;
    double ivaPorcentaje = 0;
    QString nombreCliente{};
    QString notas{};
};

struct DatosConfirmarVenta {
    QString formaPago{};
    QString formaPagoSat{};
    QString terminacionTarjeta{};
    QString folioPago{};
    QString tipoCobro{};
    QString idempotencyKey{};
    std::optional<qint64> idCliente{};
    QString nombreCliente{};
};

struct DatosDetalleCredito {
    QString idempotencyKey{};
    QList<VentaLinea> items{};
    QString notas{};
    double descuentoMonto = 0;
    double ivaPorcentaje = 0;
};

struct FiltrosHistorialVentas {
    QString tipoDocumento{};
    QString estadoDocumento{};
    QString fechaInicio{};
    QString fechaFin{};
    QString formaPago{};
    QString estadoCobro{};
    QString folio{};
    QString buscar{};
    qint64 idCliente = 0;
    bool soloConSaldo = false;
    bool despuesCorte = false;
    bool soloFacturadas = false;
    bool ordenarPorFolio = false;
};

struct DatosFormaPagoSat {
    QString folioPago{};
    QString formaPagoSat{};
    qint64 idVenta = 0;
    QString terminacionTarjeta{};
    QString tipoCobro{};
};

// Lo que contestó el servidor al mandar un correo de una venta.
struct ResultadoEmailVenta {
    QStringList adjuntos{};
    bool enviado = false;
    std::optional<QString> jobId{};
    QString mensaje{};
    std::optional<QString> pdfOmitidoMotivo{};

    static ResultadoEmailVenta desdeRespuesta(const Json& respuesta, std::string_view seccion);
};

struct DatosAbonoVenta {
    QString idempotencyKey{};
    QString metodoPago{};
    double montoAbono = 0;
    QString nota{};
    std::optional<QString> folio{};
    std::optional<qint64> idClienteSaldo{};
    bool permitirOffline = false;
    std::optional<QString> uuid{};
    // Sin respaldo tipado, la zona activa deja la petición fuera de la cola genérica.
    ZonaSinColaHttp zona{};
};

struct DatosLiquidarVenta {
    QString idempotencyKey{};
    QString metodoPago{};
    double montoDescuento = 0;
    double montoEfectivo = 0;
    QString nota{};
    std::optional<QString> folio{};
    std::optional<qint64> idClienteSaldo{};
    bool permitirOffline = false;
    // Sin respaldo tipado, la zona activa deja la petición fuera de la cola genérica.
    ZonaSinColaHttp zona{};
};

struct DatosAjusteSaldo {
    QString folio{};
    std::optional<qint64> idClienteSaldo{};
    qint64 idVenta = 0;
    QString idempotencyKey{};
    double montoAjuste = 0;
    QString motivoAjuste{};
    // "INCREMENTO" sube el saldo; cualquier otro valor lo baja.
    QString sentido{};
};

struct FiltrosAbonosPeriodo {
    QString fechaInicio{};
    QString fechaFin{};
    qint64 idCliente = 0;
    bool soloActivos = false;
    bool despuesCorte = false;
};

struct DatosTimbrarVenta {
    QString formaPagoSat{};
    std::optional<qint64> idClienteReceptor{};
    qint64 idVenta = 0;
    QString idempotencyKey{};
    QString metodoPagoSat{};
    QString modoIva{};
    QString usoCfdi{};
};

struct DatosCancelarFactura {
    std::optional<QString> folioSustitucion{};
    qint64 id = 0; // la venta o el abono
    QString idempotencyKey{};
    QString motivo{};
};

struct DatosSatLineaVenta {
    QString claveProdServ{};
    QString claveUnidad{};
    std::optional<qint64> idConcepto{};
    qint64 idVenta = 0;
    qint64 idVentaDetalle = 0;
    QString objetoImp{};
    bool recordar = false;
};

struct DatosConceptoFacturable {
    QString claveProdServ{};
    QString claveUnidad{};
    QString descripcion{};
    QString idempotencyKey{};
    QString objetoImp{};
};

struct DatosEntregaCaja {
    QString detalleReserva{};
    double montoEntregado = 0;
    double montoReserva = 0;
    QString observaciones{};
    // El "uuid" de la entrega; un reintento de una en duda manda el mismo. Sin él, uno nuevo.
    std::optional<QString> uuid{};
};

// Los cambios pendientes de saldo de un pago: la venta y, si se da, el cliente, con el
// monto negado; nada para un monto de 0.
QList<DeltaSaldoLocal> deltasSaldoPago(qint64 idVenta, std::optional<qint64> idCliente, double monto);

// Cliente del servidor de ventas: documentos, pagos, facturación, caja y resumen del día.
// Solo guarda los reembolsos en terminal que sugirió el servidor al cancelar.
class ApiVentasService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiVentasService();

    // Documentos.
    QCoro::Task<VentaDocumento> crearCotizacion(DatosCotizacion datos, OpcionesEnvio envio = {});
    QCoro::Task<VentaDocumento> actualizarCotizacion(DatosActualizarCotizacion datos, OpcionesEnvio envio = {});
    QCoro::Task<VentaDocumento> confirmarVenta(qint64 idVenta, DatosConfirmarVenta datos,
                                               OpcionesEnvio envio = {});
    QCoro::Task<VentaDocumento> actualizarDetalleCredito(qint64 idVenta, DatosDetalleCredito datos,
                                                         OpcionesEnvio envio = {});
    QCoro::Task<VentaDocumento> obtenerVentaPorId(qint64 idVenta);
    QCoro::Task<VentaDocumentoResumen> obtenerResumenVentaPorId(qint64 idVenta);
    // Tras timbrar la venta en esta sesión, hasta la primera lectura buena, el ticket solo
    // vale del servidor: la copia guardada en el equipo es de antes y no trae la factura.
    QCoro::Task<VentaTicket> obtenerTicket(qint64 idVenta);
    bool ticketSoloDelServidor(qint64 idVenta) const { return ticketsTrasTimbrado_.contains(idVenta); }
    QCoro::Task<QList<VentaDocumentoResumen>> obtenerHistorial(FiltrosHistorialVentas filtros = {});
    QCoro::Task<VentaDocumento> cancelarDocumento(qint64 idVenta, QList<DeltaSaldoLocal> deltasSaldo = {},
                                                  QList<DeltaStockLocal> deltasStock = {});
    std::optional<ReembolsoTerminalSugerido> tomarReembolsoTerminalSugerido(qint64 idVenta);
    QCoro::Task<VentaDocumento> unirNotas(QString idempotencyKey, QList<qint64> idsVenta);
    QCoro::Task<ResultadoEmailVenta> enviarEmailComprobanteVenta(qint64 idVenta, QString pdfBase64);
    QCoro::Task<ResultadoEmailVenta> enviarEmailCotizacion(qint64 idVenta, QString pdfBase64);
    QCoro::Task<QList<MasVendidoItem>> obtenerMasVendidos();
    QCoro::Task<VentaDocumento> actualizarFormaPagoSat(DatosFormaPagoSat datos);

    // Pagos.
    QCoro::Task<VentaDocumento> registrarAbonoVenta(qint64 idVenta, DatosAbonoVenta datos);
    QCoro::Task<VentaDocumento> liquidarVenta(qint64 idVenta, DatosLiquidarVenta datos);
    QCoro::Task<VentaDocumento> ajustarSaldoVenta(DatosAjusteSaldo datos);
    QCoro::Task<VentaDocumento> anularAbonoVenta(qint64 idAbono);
    QCoro::Task<QList<VentaAbono>> obtenerAbonosVenta(qint64 idVenta, OpcionesEnvio envio = {});
    QCoro::Task<QList<VentaAbonoHistorial>> listarAbonosPeriodo(FiltrosAbonosPeriodo filtros);

    // Facturación.
    QCoro::Task<VentaFacturaResultado> timbrarVenta(DatosTimbrarVenta datos);
    QCoro::Task<Json> previsualizarStampFactura(DatosTimbrarVenta datos);
    QCoro::Task<Json> verificarEfosAntesFacturar(qint64 idVenta,
                                                 std::optional<qint64> idClienteReceptor = {});
    QCoro::Task<VentaFacturaResultado> consultarFacturaVenta(qint64 idVenta);
    QCoro::Task<VentaFacturaResultado> cancelarFacturaVenta(DatosCancelarFactura datos);
    QCoro::Task<QString> descargarXmlFacturaVenta(qint64 idVenta);
    QCoro::Task<ResultadoEmailVenta> enviarEmailCfdiVenta(qint64 idVenta, QString pdfBase64);
    // El complemento de un abono es uno, lo pida la pantalla que lo pida: `idempotencyKey` vale
    // para un intento nuevo; mientras el anterior del mismo abono siga en duda (un 5xx, la
    // conexión cortada, la pantalla cerrada esperando), el reintento lleva la clave de aquel.
    QCoro::Task<Json> facturarPagoAbono(QString formaPagoSat, qint64 idAbono, QString idempotencyKey);
    QCoro::Task<Json> cancelarComplementoPagoAbono(DatosCancelarFactura datos);
    QCoro::Task<VentaDocumento> actualizarSatLineaVenta(DatosSatLineaVenta datos);
    QCoro::Task<qint64> obtenerIdClientePublicoGeneralFactura();
    QCoro::Task<QList<ConceptoFacturable>> listarConceptosFacturables(QString q = {}, QString texto = {});
    QCoro::Task<ConceptoFacturable> crearConceptoFacturable(DatosConceptoFacturable datos);

    // Caja y resumen del día.
    QCoro::Task<VentasHoyResumen> obtenerResumenVentasHoy();
    QCoro::Task<EntregaCajaResumen> obtenerEntregaCajaHoy();
    QCoro::Task<CajaEquipoResumen> obtenerCajaEquipoHoy();
    QCoro::Task<EntregaCajaResumen> registrarEntregaCaja(DatosEntregaCaja datos);
    QCoro::Task<CorteCaja> crearCorteCaja(QString idempotencyKey);
    QCoro::Task<CorteCaja> previsualizarCorteCaja();
    QCoro::Task<CorteCaja> obtenerCorteCaja(qint64 idCorte);
    QCoro::Task<ListaCortesCaja> listarCortesCaja(QString buscar, int pagina, int porPagina);

private:
    QCoro::Task<ResultadoEmailVenta> enviarEmail_(QString ruta, QString pdfBase64, const char* seccion);
    QCoro::Task<Json> enviarComplementoPago_(QString formaPagoSat, qint64 idAbono, QString idempotencyKey);

    ClavesEnDuda clavesComplemento_ = ClavesEnDuda::deSesion(QStringLiteral("complemento-pago"));

    QHash<qint64, ReembolsoTerminalSugerido> reembolsosSugeridos_{};
    QSet<qint64> ticketsTrasTimbrado_{};
};

} // namespace nuvra
