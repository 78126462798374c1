#pragma once

#include "marco/json/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Un renglón de venta o cotización. Los componentes de un kit viajan como los objetos
// que guarda el renglón bajo "componentesKit".
struct VentaLinea {
    std::optional<qint64> idArticulo;
    std::optional<qint64> idKit;
    std::optional<QList<Json>> componentesKit;
    QString nombreArticulo;
    QString sku;
    QString skuProveedor;
    QString claveProdServ;
    QString claveUnidad;
    QString objetoImp;
    double precioUnitario = 0;
    double cantidad = 0;
    bool esDineroPersonal = false;
    QString nombreArticuloCatalogo;
    QString imagenUrl;

    Json toJson() const;
    // Un renglón como lo devuelve el servidor.
    static VentaLinea fromItemJson(const Json& j);
};

// Un movimiento de pago de una venta (abono, liquidación, ajuste).
struct VentaAbono {
    std::optional<qint64> idAbono;
    std::optional<qint64> idVenta;
    double montoAbono = 0;
    QString metodoPago;
    QString nota;
    QString tipo = QStringLiteral("ABONO");
    double montoDescuento = 0;
    QString motivoAjuste;
    QString eliminado = QStringLiteral("N");
    std::optional<QDateTime> fechaAbono;
    QString uuidCfdiPago;
    QString estadoFacturaPago;

    static VentaAbono fromJson(const Json& j);
};

// Un abono con los datos de su venta, para los listados por periodo.
struct VentaAbonoHistorial {
    VentaAbono abono;
    QString folio;
    std::optional<qint64> idCliente;
    std::optional<qint64> idUsuarioCobrador;
    QString nombreCliente;

    static VentaAbonoHistorial fromJson(const Json& j);
};

// El documento de venta con sus renglones y pagos. Lectura estricta en "idVenta" (número)
// y en "items" y "abonos" (listas).
struct VentaDocumento {
    qint64 idVenta = 0;
    QString folio;
    QString tipoDocumento;
    QString estadoDocumento;
    QString formaPago = QStringLiteral("CONTADO");
    QString estadoCobro = QStringLiteral("PENDIENTE");
    QString nombreCliente;
    QString descripcion;
    double subtotal = 0;
    double ivaPorcentaje = 0;
    double ivaMonto = 0;
    double descuentoMonto = 0;
    double total = 0;
    double saldoPendiente = 0;
    std::optional<QDateTime> fechaDocumento;
    QList<VentaLinea> items;
    QList<VentaAbono> abonos;
    QString uuidCfdi;
    QString estadoFactura;

    static VentaDocumento fromJson(const Json& j);
};

// El documento listo para imprimir o compartir.
struct VentaTicket {
    VentaDocumento documento;
    Json cliente = Json::object();
    Json totales = Json::object();
    QString notas;
    std::optional<Json> pagoTerminal;

    // "cliente" y "totales", cuando vienen, tienen que ser objetos.
    static VentaTicket fromJson(const Json& j);
};

// Un renglón del historial de ventas.
struct VentaDocumentoResumen {
    qint64 idVenta = 0;
    std::optional<qint64> idCliente;
    QString folio;
    QString tipoDocumento;
    QString estadoDocumento;
    QString formaPago = QStringLiteral("CONTADO");
    QString estadoCobro = QStringLiteral("PENDIENTE");
    QString nombreCliente;
    double total = 0;
    double saldoPendiente = 0;
    std::optional<QDateTime> fechaDocumento;
    std::optional<QDateTime> fechaCierre;
    QString uuidCfdi;
    QString estadoFactura;
    std::optional<qint64> idVentaUnida;
    std::optional<qint64> idVentaGenerada;
    QString usuarioCreo;
    QString usuarioCerro;

    static VentaDocumentoResumen fromJson(const Json& j);
};

struct MasVendidoItem {
    QString nombreArticulo;
    QString sku;
    std::optional<QString> imagenUrl;
    double totalCantidad = 0;
    double totalImporte = 0;

    static MasVendidoItem fromJson(const Json& j);
};

// Un concepto facturable con sus claves del SAT.
struct ConceptoFacturable {
    qint64 idConcepto = 0;
    QString descripcion;
    QString claveProdServ;
    QString claveUnidad;
    QString objetoImp = QStringLiteral("02");
    QString coincidencia;

    static ConceptoFacturable fromJson(const Json& j);
};

// Un renglón del resumen de deudores.
struct ClienteCxcResumen {
    qint64 idCliente = 0;
    QString nombreCliente;
    QString aliasCliente;
    QString telefonoCliente;
    double deudaCliente = 0;
    double creditoCliente = 0;
    double saldoPendienteTotal = 0;
    qint64 notasActivasCliente = 0;
    qint64 diasAtraso = 0;

    static ClienteCxcResumen fromJson(const Json& j);
};

// El reembolso en la terminal de tarjetas que el servidor sugiere al cancelar una venta
// cobrada con ella.
struct ReembolsoTerminalSugerido {
    qint64 idPagoTerminal = 0;
    double montoSugerido = 0;
    double montoDisponible = 0;
    std::optional<QString> last4;
    std::optional<QString> folioPago;

    static std::optional<ReembolsoTerminalSugerido> desdeRespuesta(const Json& respuesta);
};

// El resultado de timbrar, consultar o cancelar una factura.
struct VentaFacturaResultado {
    QString uuid;
    QString estadoFactura;
    Json factura = Json::object();
    Json venta = Json::object();
    QString codigoErrorFactura;
    QString mensajeErrorFactura;
    QString nota;
    bool emailEnviado = false;
    QString emailMotivo;

    static VentaFacturaResultado fromJson(const Json& j);
};

} // namespace nuvra
