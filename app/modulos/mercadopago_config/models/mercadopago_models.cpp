/*
 * Turns the server's JSON for terminal charges, terminals, account configuration and totals into
 * plain value types, and answers questions derived from them. Small readers each take one key and
 * settle what a missing, null or unreadable value becomes: a neutral default or an empty optional.
 * The desdeMapa builders combine those readers, and the configuration builder creates its
 * terminals through the one in TerminalMp. The other methods compute from fields already read, so
 * they need no further access to the JSON.
 */
#include "modulos/mercadopago_config/models/mercadopago_models.h"
#include "marco/entero_acotado.h"

#include "core/formato/formato_decimal.h"
#include "marco/json/json.h"

#include <QRegularExpression>
#include <cmath>

namespace nuvra {

namespace {

// A key holding JSON null counts as absent, so callers test a single pointer. With alias set to
// null, textoMp gives its default just as if the key were not there.
const Json* valorMp(const Json& objeto, const char* clave) {
    const Json* v = json::campo(objeto, clave);
    if (!v || v->is_null()) return nullptr;
    return v;
}

// Entero: uno entero tal cual, otro número truncado hacia el cero, un texto solo si es un
// número entero.
std::optional<qint64> enteroMp(const Json& objeto, const char* clave) {
    const Json* v = valorMp(objeto, clave);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) return static_cast<qint64>(v->get<quint64>());
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // A NaN or an infinity has no whole part, so it gives nothing instead of reaching the
        // conversion.
        if (!std::isfinite(d)) return std::nullopt;
        // 7.9 gives 7 and -7.9 gives -7. The conversion goes through enteroAcotado because a
        // direct cast of a double outside the qint64 range is undefined behaviour in C++.
        return enteroAcotado<qint64>(std::trunc(d));
    }
    bool ok = false;
    // The whole text must be the number: "12" with blanks around it gives 12, while "12.5" leaves
    // ok false and gives nothing.
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Shared by numeroMp and decimalOpcionalMp, so both accept the same inputs and differ in what an
// unreadable value becomes: 0 in the first, an empty optional in the second.
std::optional<double> decimalDeValorMp(const Json& v) {
    if (v.is_number()) return v.get<double>();
    // Solo punto decimal: "150,5" no es un número.
    return leerNumeroReal(json::textoDe(v).trimmed());
}

// Decimal: 0 cuando falta o no se deja leer.
double numeroMp(const Json& objeto, const char* clave) {
    const Json* v = valorMp(objeto, clave);
    if (!v) return 0;
    return decimalDeValorMp(*v).value_or(0);
}

// Fecha-hora ISO 8601 en hora local.
std::optional<QDateTime> fechaMp(const Json& objeto, const char* clave) {
    const auto t = textoOpcionalMp(objeto, clave);
    if (!t) return std::nullopt;
    QDateTime d = QDateTime::fromString(*t, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(*t, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    // The instant stays the same and only its clock reading changes: 18:00Z reads 12:00 on a
    // machine at UTC-6. A text without an offset was already parsed as local time.
    return d.toLocalTime();
}

// El texto del valor, o el de omisión cuando falta.
QString textoMp(const Json& objeto, const char* clave, const QString& porOmision = {}) {
    const Json* v = valorMp(objeto, clave);
    return v ? json::textoDe(*v) : porOmision;
}

// Sí solo con el true de JSON.
bool siMp(const Json& objeto, const char* clave) {
    // The text "true" and the number 1 both give false, as do null and a missing key, so a flag is
    // never switched on by a value of another type.
    const Json* v = json::campo(objeto, clave);
    return v && v->is_boolean() && v->get<bool>();
}

} // namespace

std::optional<double> decimalOpcionalMp(const Json& objeto, const char* clave) {
    const Json* v = valorMp(objeto, clave);
    if (!v) return std::nullopt;
    return decimalDeValorMp(*v);
}

std::optional<QString> textoOpcionalMp(const Json& objeto, const char* clave) {
    const Json* v = valorMp(objeto, clave);
    if (!v) return std::nullopt;
    const QString t = json::textoDe(*v).trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Accepts a partial object. Missing amounts become 0, and origen and estado take their defaults,
// but the optional fields stay empty so that unknown can be told from zero: a missing comision is
// empty, while a comision of 0 is 0.
CobroTerminal CobroTerminal::desdeMapa(const Json& m) {
    CobroTerminal c;
    c.idPagoTerminal = enteroMp(m, "idPagoTerminal").value_or(0);
    c.origen = textoMp(m, "origen", QStringLiteral("VENTA"));
    c.monto = numeroMp(m, "monto");
    c.terminalId = textoMp(m, "terminalId");
    c.estado = textoMp(m, "estado", QStringLiteral("PENDIENTE"));
    c.aplicado = siMp(m, "aplicado");
    c.montoReembolsado = numeroMp(m, "montoReembolsado");
    c.idVenta = enteroMp(m, "idVenta");
    c.idVentaAbono = enteroMp(m, "idVentaAbono");
    c.folioVenta = textoOpcionalMp(m, "folioVenta");
    c.aliasTerminal = textoOpcionalMp(m, "aliasTerminal");
    c.mpOrderId = textoOpcionalMp(m, "mpOrderId");
    c.mpPaymentId = textoOpcionalMp(m, "mpPaymentId");
    c.detalleEstadoMp = textoOpcionalMp(m, "detalleEstadoMp");
    c.tipoTarjeta = textoOpcionalMp(m, "tipoTarjeta");
    c.marcaTarjeta = textoOpcionalMp(m, "marcaTarjeta");
    c.last4 = textoOpcionalMp(m, "last4");
    c.comision = decimalOpcionalMp(m, "comision");
    c.neto = decimalOpcionalMp(m, "neto");
    c.nombreUsuario = textoOpcionalMp(m, "nombreUsuario");
    c.fechaCreacion = fechaMp(m, "fechaCreacion");
    c.fechaAprobacion = fechaMp(m, "fechaAprobacion");
    return c;
}

// A state outside this list is shown as it came, so a new one from the server still appears on
// screen, only without a friendly label.
QString CobroTerminal::etiquetaEstado() const {
    if (estado == u"PENDIENTE") return QStringLiteral("Esperando pago");
    if (estado == u"APROBADO") return QStringLiteral("Aprobado");
    if (estado == u"RECHAZADO") return QStringLiteral("Rechazado");
    if (estado == u"CANCELADO") return QStringLiteral("Cancelado");
    if (estado == u"EXPIRADO") return QStringLiteral("Expirado");
    if (estado == u"REEMBOLSADO") return QStringLiteral("Reembolsado");
    if (estado == u"REEMBOLSO_PARCIAL") return QStringLiteral("Reembolso parcial");
    return estado;
}

// PENDIENTE, RECHAZADO, CANCELADO, EXPIRADO and any unlisted state give false. A fully refunded
// charge gives true, which is where this differs from aprobado.
bool CobroTerminal::cobrado() const {
    return estado == u"APROBADO" || estado == u"REEMBOLSO_PARCIAL" || estado == u"REEMBOLSADO";
}

bool CobroTerminal::tieneLast4() const {
    static const QRegularExpression cuatro(QStringLiteral("^\\d{4}$"));
    return cuatro.match(last4.value_or(QString())).hasMatch();
}

QString CobroTerminal::folio() const {
    if (mpPaymentId) return *mpPaymentId;
    if (mpOrderId) return *mpOrderId;
    return QStringLiteral("#") + QString::number(idPagoTerminal);
}

// Only the exact text "debit" counts. A missing or different tipoTarjeta is handled as credit, and
// tipoCobro and formaPagoSat inherit that choice: no card type gives TARJETA_CREDITO and "04".
bool CobroTerminal::esDebito() const {
    return tipoTarjeta.value_or(QString()) == u"debit";
}

QString CobroTerminal::tipoCobro() const {
    return esDebito() ? QStringLiteral("TARJETA_DEBITO") : QStringLiteral("TARJETA_CREDITO");
}

QString CobroTerminal::formaPagoSat() const {
    return esDebito() ? QStringLiteral("28") : QStringLiteral("04");
}

// Works on a copy and leaves this charge untouched. The digits are stored unchecked; tieneLast4 on
// the result tells whether they have the expected form.
CobroTerminal CobroTerminal::conLast4(const QString& digitos) const {
    CobroTerminal c = *this;
    c.last4 = digitos;
    return c;
}

TerminalMp TerminalMp::desdeMapa(const Json& m) {
    TerminalMp t;
    t.terminalId = textoMp(m, "terminalId");
    t.alias = textoMp(m, "alias");
    t.modoOperacion = textoMp(m, "modoOperacion");
    t.activo = siMp(m, "activo");
    return t;
}

// An alias made only of blanks counts as none, so the terminal is listed by its id instead of with
// an empty name.
QString TerminalMp::nombreVisible() const {
    const QString a = alias.trimmed();
    return a.isEmpty() ? terminalId : a;
}

ConfigMercadoPago ConfigMercadoPago::desdeMapa(const Json& m) {
    ConfigMercadoPago c;
    c.cifradoDisponible = siMp(m, "cifradoDisponible");
    c.configurado = siMp(m, "configurado");
    c.activo = siMp(m, "activo");
    c.modoPrueba = siMp(m, "modoPrueba");
    c.secretosIlegibles = siMp(m, "secretosIlegibles");
    c.accessTokenEnmascarado = textoMp(m, "accessTokenEnmascarado");
    c.webhookSecretEnmascarado = textoMp(m, "webhookSecretEnmascarado");
    // A missing terminales, or one that is not an array, leaves the list empty. Elements that are
    // not objects are skipped, and the rest keep the server's order.
    if (const Json* lista = json::campo(m, "terminales"); lista && lista->is_array()) {
        for (const Json& e : *lista) {
            if (e.is_object()) c.terminales.push_back(TerminalMp::desdeMapa(e));
        }
    }
    return c;
}

QList<TerminalMp> ConfigMercadoPago::terminalesActivas() const {
    QList<TerminalMp> r;
    for (const TerminalMp& t : terminales) {
        if (t.activo) r.push_back(t);
    }
    return r;
}

// All three conditions are needed: an active, configured account whose terminals are all inactive
// is not ready.
bool ConfigMercadoPago::listoParaCobrar() const {
    return configurado && activo && !terminalesActivas().isEmpty();
}

TotalesCobrosTerminal TotalesCobrosTerminal::desdeMapa(const Json& m) {
    TotalesCobrosTerminal t;
    t.cobros = enteroMp(m, "cobros").value_or(0);
    t.totalTerminalMp = numeroMp(m, "totalTerminalMp");
    t.comisionTerminalMp = numeroMp(m, "comisionTerminalMp");
    t.netoTerminalMp = numeroMp(m, "netoTerminalMp");
    t.sinAplicar = enteroMp(m, "sinAplicar").value_or(0);
    return t;
}

} // namespace nuvra
