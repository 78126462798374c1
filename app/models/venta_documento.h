#pragma once

// VentaFacturaResultado guarda objetos JSON: hace falta el tipo completo.
#include "marco/json/json.h"
#include "models/kit_venta.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Los registros en los que viaja un documento de venta entre el servidor, la base local y
// las pantallas. Los lectores son estrictos con los números: un número escrito como texto
// hace fallar la lectura entera (ErrorFormato), salvo en los campos que dicen otra cosa.
// En los textos, el valor por omisión solo sustituye a una clave ausente o nula: "" se
// queda "". Todos son valores inmutables: un cambio es una copia (copyWith).
namespace nuvra {

// "Pagado con terminal MP · Folio F · Tarjeta ****1234"; nullopt cuando ambos quedan en blanco.
std::optional<QString> textoPagoTerminalTicket(const std::optional<QString>& folio,
                                               const std::optional<QString>& last4);

// Un renglón de venta o cotización: en el editor, en cada cuerpo que se manda al servidor
// y en el borrador guardado.
struct VentaLinea {
    std::optional<qint64> idArticulo;
    std::optional<qint64> idKit;
    std::optional<qint64> idVentaDetalle;
    std::optional<qint64> idMovimientoCinta;
    // Los componentes de un renglón de kit, con las cantidades del renglón entero.
    std::optional<QList<KitComponenteSnapshot>> componentesKit;
    QString nombreArticulo;
    // El nombre del catálogo al hacer el renglón; nunca se edita, sirve para restaurarlo.
    std::optional<QString> nombreArticuloCatalogo;
    std::optional<QString> imagenUrl;
    QString sku;
    std::optional<QString> skuProveedor;
    QString claveProdServ;
    QString claveUnidad = QStringLiteral("H87");
    QString objetoImp = QStringLiteral("02");
    double precioUnitario = 0;
    double cantidad = 0;
    bool esDineroPersonal = false;

    // Precio por cantidad, sin redondear.
    double importe() const { return precioUnitario * cantidad; }

    // Lo que no se da (o se da sin valor) se conserva: copyWith no puede vaciar un campo.
    // Los ids, el nombre del catálogo y el SKU se conservan siempre.
    struct Cambios {
        std::optional<double> cantidad{};
        std::optional<QString> claveProdServ{};
        std::optional<QString> claveUnidad{};
        std::optional<QList<KitComponenteSnapshot>> componentesKit{};
        std::optional<bool> esDineroPersonal{};
        std::optional<qint64> idKit{};
        std::optional<QString> imagenUrl{};
        std::optional<QString> nombreArticulo{};
        std::optional<QString> objetoImp{};
        std::optional<double> precioUnitario{};
        std::optional<QString> skuProveedor{};
    };
    VentaLinea copyWith(const Cambios& cambios) const;

    // Nunca escribe idVentaDetalle ni idMovimientoCinta; las claves condicionales solo
    // cuando tienen valor.
    Json toJson() const;
    // Un renglón de un documento guardado. Nunca lee "esDineroPersonal".
    static VentaLinea fromItemJson(const Json& j);
    // Un renglón del borrador del editor: como fromItemJson, y además con la marca de
    // dinero personal que escribió toJson (solo un true la enciende).
    static VentaLinea fromBorradorJson(const Json& j);
};

// Un movimiento de pago de una venta (abono, liquidación, ajuste).
struct VentaAbono {
    std::optional<QString> folioPagoTerminal;
    std::optional<QString> last4Terminal;
    qint64 idVentaAbono = 0;
    qint64 idVenta = 0;
    double montoAbono = 0;
    QString metodoPago;
    QString nota;
    QString tipoMovimiento = QStringLiteral("ABONO");
    double montoDescuento = 0;
    QString motivoAjuste;
    QString eliminado = QStringLiteral("N");
    std::optional<QDateTime> fechaAbono;
    QString uuidCfdiPago;
    QString estadoFacturaPago;

    QString etiquetaTipo() const;
    bool estaActivo() const;
    bool tieneComplementoPagoTimbrado() const;
    bool puedeTimbrarComplementoPago() const;
    std::optional<QString> lineaPagoTerminal() const;

    static VentaAbono fromJson(const Json& j);
};

// Un abono con los datos de su venta, para los listados por periodo.
struct VentaAbonoHistorial {
    VentaAbono abono;
    QString folio;
    std::optional<qint64> idCliente;
    QString nombreCliente;
    std::optional<qint64> idUsuarioCobrador;

    static VentaAbonoHistorial fromJson(const Json& j);
};

// El documento como lo contesta el servidor al crear, confirmar, cambiar o leer.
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

    bool tieneFacturaTimbrada() const;

    static VentaDocumento fromJson(const Json& j);
};

// El cobro con terminal de tarjetas que sale en un ticket.
struct PagoTerminalTicket {
    std::optional<QString> folio;
    std::optional<QString> last4;

    std::optional<QString> linea() const { return textoPagoTerminalTicket(folio, last4); }
    // nullopt para un valor que no es objeto o sin folio ni tarjeta.
    static std::optional<PagoTerminalTicket> desdeJson(const Json& valor);
};

// El documento listo para imprimir o compartir, con el crédito del cliente.
struct VentaTicket {
    std::optional<PagoTerminalTicket> pagoTerminal;
    qint64 idVenta = 0;
    QString folio;
    QString tipoDocumento;
    QString estadoDocumento;
    QString formaPago = QStringLiteral("CONTADO");
    QString estadoCobro = QStringLiteral("PENDIENTE");
    std::optional<QDateTime> fechaDocumento;
    // El folio de la factura a imprimir: nunca viene del servidor, lo pone copyWith.
    QString folioFactura;
    std::optional<qint64> idCliente;
    QString nombreCliente;
    QString descripcion;
    double subtotal = 0;
    double ivaPorcentaje = 0;
    double ivaMonto = 0;
    double descuentoMonto = 0;
    double total = 0;
    double saldoPendiente = 0;
    QList<VentaLinea> items;
    QList<VentaAbono> abonos;
    QString notas;
    double creditoCliente = 0;
    double deudaCliente = 0;
    double creditoRestante = 0;

    bool esCompraCredito() const;

    struct Cambios {
        std::optional<QList<VentaAbono>> abonos{};
        std::optional<QString> folioFactura{};
    };
    VentaTicket copyWith(const Cambios& cambios) const;

    // "cliente" y "totales", cuando vienen, tienen que ser objetos.
    static VentaTicket fromJson(const Json& j);
};

// Un renglón del historial de ventas. Sus banderas deciden qué se ofrece para cada
// documento (facturar, previa, CFDI, crédito).
struct VentaDocumentoResumen {
    // Negativo: el id temporal de un documento hecho sin red.
    qint64 idVenta = 0;
    QString folio;
    QString tipoDocumento;
    QString estadoDocumento;
    QString formaPago = QStringLiteral("CONTADO");
    QString estadoCobro = QStringLiteral("PENDIENTE");
    std::optional<qint64> idCliente;
    QString nombreCliente;
    QString nombreClienteVenta;
    QString descripcion;
    double total = 0;
    double saldoPendiente = 0;
    std::optional<QDateTime> fechaDocumento;
    std::optional<QDateTime> lastUpdate;
    // Solo los renglones que arma la base local: el documento aún no está en el servidor.
    bool esLocal = false;
    std::optional<QString> localId;
    QString estadoFactura;
    QString uuidCfdi;
    QString serieFactura;
    std::optional<qint64> folioCfdi;
    QString formaPagoSat;
    QString terminacionTarjeta;
    QString folioPago;
    QString tipoCobro;
    std::optional<qint64> idVentaGenerada;
    QString folioVentaGenerada;
    std::optional<qint64> idVentaUnion;
    QString folioUnion;
    std::optional<qint64> idUsuarioCreador;
    std::optional<qint64> idUsuarioCierre;
    QString usuarioCreador;
    QString usuarioCierre;
    QString nombreUsuarioCreador;
    QString nombreUsuarioCierre;

    bool tieneFacturaTimbrada() const;
    bool esCreditoPendiente() const;
    bool tieneVentaGenerada() const;
    bool tieneUnionGenerada() const;
    QString folioCfdiCompleto() const;
    QString etiquetaReferenciaHistorial() const;
    QString lineaFacturadoA() const;
    bool puedeDescargarCfdi() const;
    bool tieneEstadoFacturaCfdi() const;
    bool puedeFacturar() const;
    bool puedePreviaFactura() const;
    bool puedeEditarDetalleCredito() const;
    QString nombreVentaHistorial() const;
    QString nombreBadgeQuienRealizo() const;
    QString prefijoBadgeQuienRealizo() const;

    // La serie y el folio solo cambian cuando se dan.
    VentaDocumentoResumen conEstadoFactura(const QString& estadoFactura, const QString& uuidCfdi,
                                           const std::optional<QString>& serieFactura = std::nullopt,
                                           const std::optional<qint64>& folioCfdi = std::nullopt) const;
    VentaDocumentoResumen conReceptorFactura(std::optional<qint64> idCliente,
                                             const QString& nombreCliente) const;

    static VentaDocumentoResumen fromJson(const Json& j);
};

// Un renglón del ranking de más vendidos. Cantidad e importe aceptan texto numérico.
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
    double deudaCliente = 0;
    double creditoCliente = 0;
    qint64 notasActivasCliente = 0;
    double saldoPendienteTotal = 0;
    qint64 diasAtraso = 0;
    QString telefonoCliente;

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

// El resultado de timbrar, consultar o cancelar una factura. La lectura nunca falla: lo que
// falta queda vacío o sin valor.
struct VentaFacturaResultado {
    QString uuid;
    QString estadoFactura;
    std::optional<Json> factura;
    // El renglón del historial como lo guardó el servidor después de la llamada.
    std::optional<Json> venta;
    std::optional<QString> codigoErrorFactura;
    std::optional<QString> mensajeErrorFactura;
    std::optional<QString> nota;
    // Sin valor cuando la respuesta no habla del correo.
    std::optional<bool> emailEnviado;
    std::optional<QString> emailMotivo;

    // "serie-folio" del CFDI: del renglón de la venta cuando viene; si no, de factura.data.
    QString folioCfdiCompleto() const;

    static VentaFacturaResultado fromJson(const Json& j);
};

} // namespace nuvra
