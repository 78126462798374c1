/*
 * Carries the answer of an invoicing operation into what the user sees: the history row, the label
 * of its state and the phrase for an error code. The row is merged field by field, taking first
 * the row sent by the server, then the loose fields of the answer, then what the history already
 * had, so a blank in the answer does not erase a known value.
 */
#include "modulos/ventas/models/venta_factura_models.h"

#include "marco/json/json.h"
#include "marco/resultado.h"
#include "models/venta_documento.h"

#include <initializer_list>
#include <optional>

namespace nuvra {

namespace {

// El primero que no queda en blanco; si todos lo están, el último.
QString primeroConTextoFactura(std::initializer_list<QString> opciones) {
    QString ultimo;
    for (const QString& t : opciones) {
        // Trimming serves only the test; the chosen text is returned with its blanks.
        if (!t.trimmed().isEmpty()) return t;
        ultimo = t;
    }
    return ultimo;
}

// El renglón que manda el servidor; uno que no se deja leer cuenta como ausente.
std::optional<VentaDocumentoResumen> filaVentaDeResultado(const VentaFacturaResultado& r) {
    if (!r.venta) return std::nullopt;
    return intentarAhora([&] { return VentaDocumentoResumen::fromJson(*r.venta); }).comoOpcional();
}

} // namespace

VentaDocumentoResumen aplicarResultadoFacturaEnHistorial(const VentaDocumentoResumen& fila,
                                                         const VentaFacturaResultado& resultado) {
    const std::optional<VentaDocumentoResumen> nueva = filaVentaDeResultado(resultado);
    // With no readable row, only the state and the UUID are updated. An answer with "TIMBRADA" and
    // a blank UUID changes the state and keeps the UUID of the history.
    if (!nueva) {
        return fila.conEstadoFactura(primeroConTextoFactura({resultado.estadoFactura, fila.estadoFactura}),
                                     primeroConTextoFactura({resultado.uuid, fila.uuidCfdi}));
    }
    const QString estado =
        primeroConTextoFactura({nueva->estadoFactura, resultado.estadoFactura, fila.estadoFactura});
    const QString uuid = primeroConTextoFactura({nueva->uuidCfdi, resultado.uuid, fila.uuidCfdi});
    const QString serie = primeroConTextoFactura({nueva->serieFactura, fila.serieFactura});
    // The new row starts from fila, so any other difference in the server's row is ignored. Series
    // and folio are not looked up in the loose fields of the answer: they come from the server's
    // row or stay as they were.
    return fila.conEstadoFactura(estado, uuid, serie, nueva->folioCfdi ? nueva->folioCfdi : fila.folioCfdi);
}

QString etiquetaEstadoFactura(const QString& estado) {
    const QString e = estado.trimmed().toUpper();
    if (e.isEmpty()) return {};
    if (e == u"PENDIENTE") return QStringLiteral("CFDI pendiente");
    if (e == u"TIMBRADA") return QStringLiteral("CFDI timbrada");
    if (e == u"CANCELADA") return QStringLiteral("CFDI cancelada");
    if (e == u"ERROR") return QStringLiteral("CFDI error");
    // An unknown state comes out trimmed and in upper case: " en proceso " gives "EN PROCESO".
    return e;
}

QString mensajeLegibleCodigoFactura(const QString& codigo) {
    struct CodigoTexto {
        const char16_t* codigo;
        const char16_t* texto;
    };
    // The codes do not repeat, so the order of the rows does not matter and a new code needs just
    // one more row.
    static constexpr CodigoTexto tabla[] = {
        {u"sat_validation", u"Validación SAT rechazó el comprobante"},
        {u"efos_blocked", u"RFC en lista negra EFOS/EDOS (Art. 69-B). No se permite facturar."},
        {u"folio_sin_saldo", u"Sin folios disponibles para timbrar"},
        {u"csd_missing", u"Falta certificado CSD en facturación"},
        {u"csd_expired", u"El CSD está vencido en facturación"},
        {u"csd_password_invalid", u"Contraseña del CSD incorrecta en facturación"},
        {u"csd_rfc_mismatch", u"El CSD no corresponde al RFC emisor"},
        {u"stamp_queue_full", u"Cola de timbrado llena; intente más tarde"},
        {u"stamp_queue_timeout", u"Tiempo de espera en cola de timbrado"},
        {u"rate_limited", u"Demasiadas solicitudes; espere e intente de nuevo"},
        {u"pac_error", u"Error del PAC al timbrar"},
        {u"pac_unavailable", u"PAC no disponible"},
        {u"cancel_pac_mismatch", u"No se puede cancelar: PAC distinto"},
        {u"idempotency_key_required", u"Falta Idempotency-Key o externalId"},
        {u"idempotency_key_invalid", u"Idempotency-Key con formato inválido"},
        {u"idempotency_in_progress", u"Timbrado en curso; espere e intente de nuevo"},
        {u"idempotency_conflict", u"Misma clave idempotente con payload distinto"},
    };
    const QString c = codigo.trimmed();
    for (const CodigoTexto& e : tabla) {
        // The comparison is exact after trimming: "pac_error " finds its phrase, while "PAC_ERROR"
        // goes on to the general one.
        if (c == QStringView(e.codigo)) return QString::fromUtf16(e.texto);
    }
    return QStringLiteral(u"No se pudo completar la operación de facturación");
}

} // namespace nuvra
