#pragma once

#include "marco/json/json_fwd.h"
// El reembolso que sugiere el servidor al cancelar una venta cobrada en la terminal vive
// con los registros de ventas, que lo leen de la respuesta de la cancelación.
#include "models/venta_documento.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

// Lectores compartidos de los registros de la terminal (los demás son de su archivo).
// Decimal opcional: nada si falta; un número tal cual; un texto leído como decimal; nada
// si no se deja leer.
std::optional<double> decimalOpcionalMp(const Json& objeto, const char* clave);
// Texto opcional: nada si falta; el texto del valor sin blancos alrededor; vacío cuenta
// como nada.
std::optional<QString> textoOpcionalMp(const Json& objeto, const char* clave);

// Un cobro en la terminal de tarjetas, tal como lo guarda el servidor.
struct CobroTerminal {
    qint64 idPagoTerminal = 0;
    // "VENTA" (una venta en curso) o "ABONO" (un abono a una nota).
    QString origen = QStringLiteral("VENTA");
    double monto = 0;
    QString terminalId;
    QString estado = QStringLiteral("PENDIENTE");
    bool aplicado = false;
    double montoReembolsado = 0;
    std::optional<qint64> idVenta;
    std::optional<qint64> idVentaAbono;
    std::optional<QString> folioVenta;
    std::optional<QString> aliasTerminal;
    std::optional<QString> mpOrderId;
    std::optional<QString> mpPaymentId;
    std::optional<QString> detalleEstadoMp;
    std::optional<QString> tipoTarjeta;
    std::optional<QString> marcaTarjeta;
    std::optional<QString> last4;
    std::optional<double> comision;
    std::optional<double> neto;
    std::optional<QString> nombreUsuario;
    std::optional<QDateTime> fechaCreacion;
    std::optional<QDateTime> fechaAprobacion;

    static CobroTerminal desdeMapa(const Json& mapa);

    QString etiquetaEstado() const;
    bool pendiente() const { return estado == u"PENDIENTE"; }
    bool aprobado() const { return estado == u"APROBADO"; }
    // El dinero se tomó (aunque después se haya devuelto todo o parte).
    bool cobrado() const;
    // Exactamente cuatro cifras.
    bool tieneLast4() const;
    // La referencia del cobro en todas partes: el pago de Mercado Pago, si no su orden, si
    // no "#" y el id del cobro.
    QString folio() const;
    bool esDebito() const;
    QString tipoCobro() const;
    QString formaPagoSat() const;
    CobroTerminal conLast4(const QString& digitos) const;
};

// Una terminal Point ligada a la cuenta.
struct TerminalMp {
    QString terminalId;
    QString alias;
    // "PDV" o "STANDALONE" (o lo que diga el servidor).
    QString modoOperacion;
    bool activo = false;

    static TerminalMp desdeMapa(const Json& mapa);

    bool enModoPdv() const { return modoOperacion.toUpper() == u"PDV"; }
    QString nombreVisible() const;
};

// La configuración de la terminal de la empresa. Los secretos nunca llegan: solo sus
// formas enmascaradas.
struct ConfigMercadoPago {
    bool cifradoDisponible = false;
    bool configurado = false;
    bool activo = false;
    bool modoPrueba = false;
    bool secretosIlegibles = false;
    QString accessTokenEnmascarado;
    QString webhookSecretEnmascarado;
    QList<TerminalMp> terminales;

    static ConfigMercadoPago desdeMapa(const Json& mapa);

    QList<TerminalMp> terminalesActivas() const;
    bool listoParaCobrar() const;
};

// Los totales de un rango de cobros que da el servidor con la lista.
struct TotalesCobrosTerminal {
    qint64 cobros = 0;
    double totalTerminalMp = 0;
    double comisionTerminalMp = 0;
    double netoTerminalMp = 0;
    qint64 sinAplicar = 0;

    static TotalesCobrosTerminal desdeMapa(const Json& mapa);
};

} // namespace nuvra
