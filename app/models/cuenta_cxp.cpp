/*
 * Turns JSON about what is owed to proveedores and acreedores into typed models, and renders some
 * of them as Spanish text. Each model is built by its static fromJson, which fills a
 * default-constructed object field by field. The nesting follows the JSON: ResumenCxp holds
 * TitularCxp items, while CintaCxp holds GrupoCxp items that in turn hold RenglonCxp lines. Totals
 * and balances are taken as received and are not recomputed from the lines. Enumerated values pass
 * through the small converter namespaces, which settle how unknown text is treated.
 */
#include "models/cuenta_cxp.h"

#include "core/formato/formato_moneda.h"
#include "services/api_cliente_base.h"

#include <cmath>

namespace nuvra {

namespace {

// Returns a reference in both cases, so the converters can take a missing member as a null Json.
// The static null outlives the call; a found member belongs to `j`, so the reference must not be
// kept longer than `j`.
const Json& miembro(const Json& j, std::string_view clave) {
    static const Json nulo;
    const Json* v = json::campo(j, clave);
    return v ? *v : nulo;
}

} // namespace

namespace TipoTitularCxpApi {
TipoTitularCxp desde(const Json& valor) {
    return json::textoDe(valor).toUpper() == QStringLiteral("PROVEEDOR") ? TipoTitularCxp::proveedor
                                                                         : TipoTitularCxp::acreedor;
}
QString ruta(TipoTitularCxp tipo) {
    return tipo == TipoTitularCxp::proveedor ? QStringLiteral("proveedor") : QStringLiteral("acreedor");
}
} // namespace TipoTitularCxpApi

namespace EstadoVencimientoCxpApi {
// Ignores letter case, so "vencida" and "VENCIDA" match. Unrecognised text gives nullopt rather
// than ok, which keeps an unknown state distinct from one that is up to date.
std::optional<EstadoVencimientoCxp> desde(const Json& valor) {
    const QString t = json::textoDe(valor).toUpper();
    if (t == QStringLiteral("VENCIDA")) return EstadoVencimientoCxp::vencida;
    if (t == QStringLiteral("PRONTO")) return EstadoVencimientoCxp::pronto;
    if (t == QStringLiteral("OK")) return EstadoVencimientoCxp::ok;
    return std::nullopt;
}
} // namespace EstadoVencimientoCxpApi

namespace ClaseHistorialCxpApi {
QString api(ClaseHistorialCxp clase) {
    switch (clase) {
    case ClaseHistorialCxp::pagos:
        return QStringLiteral("PAGOS");
    case ClaseHistorialCxp::cargos:
        return QStringLiteral("CARGOS");
    case ClaseHistorialCxp::todo:
        break;
    }
    return QStringLiteral("TODO");
}
} // namespace ClaseHistorialCxpApi

// The comparison is exact, including case: "EFECTIVO" gives "CAJA", and anything else, an empty
// string included, gives "BANCO".
QString fuentePorDefecto(const QString& metodoPago) {
    return metodoPago == QStringLiteral("EFECTIVO") ? QStringLiteral("CAJA") : QStringLiteral("BANCO");
}

// The kind goes before the number because a proveedor and an acreedor can carry the same id: 12
// becomes "proveedor:12" or "acreedor:12".
QString TitularCxp::clave() const {
    return TipoTitularCxpApi::ruta(tipo) + u':' + QString::number(idTitular);
}

TitularCxp TitularCxp::fromJson(const Json& j) {
    TitularCxp t;
    t.tipo = TipoTitularCxpApi::desde(miembro(j, "tipo"));
    // A missing id becomes 0, the same value the member starts with.
    t.idTitular = lecturaAhorro::enteroOpcional(j, "idTitular").value_or(0);
    t.nombre = lecturaAhorro::texto(j, "nombre");
    t.telefono = lecturaAhorro::texto(j, "telefono");
    t.saldo = lecturaAhorro::numero(j, "saldo");
    t.proximoVencimiento = lecturaAhorro::textoOpcional(j, "proximoVencimiento");
    t.estadoVencimiento = EstadoVencimientoCxpApi::desde(miembro(j, "estadoVencimiento"));
    return t;
}

ResumenCxp ResumenCxp::fromJson(const Json& j) {
    ResumenCxp r;
    r.titulares = lecturaAhorro::lista<TitularCxp>(j, "titulares");
    r.totalProveedores = lecturaAhorro::numero(j, "totalProveedores");
    r.totalAcreedores = lecturaAhorro::numero(j, "totalAcreedores");
    r.totalPagar = lecturaAhorro::numero(j, "totalPagar");
    r.vencidas = lecturaAhorro::enteroOpcional(j, "vencidas").value_or(0);
    // Assigned only when the member is present and not null, so callers can tell "not sent" from a
    // real total of 0.
    if (const Json* v = json::campo(j, "totalPorCobrar"); v && !v->is_null())
        r.totalPorCobrar = lecturaAhorro::numero(j, "totalPorCobrar");
    return r;
}

RenglonCxp RenglonCxp::fromJson(const Json& j) {
    RenglonCxp r;
    r.leerComunes(j);
    // Stays optional instead of falling back to 0, because esAbono() relies on has_value() to
    // recognise a payment line.
    r.idPago = lecturaAhorro::enteroOpcional(j, "idPago");
    return r;
}

GrupoCxp GrupoCxp::fromJson(const Json& j) {
    GrupoCxp g;
    g.idCuentaCxp = lecturaAhorro::enteroOpcional(j, "idCuentaCxp").value_or(0);
    g.nombreGrupo = lecturaAhorro::texto(j, "nombreGrupo");
    g.total = lecturaAhorro::numero(j, "total");
    g.fechaVencimiento = lecturaAhorro::textoOpcional(j, "fechaVencimiento");
    g.estadoVencimiento = EstadoVencimientoCxpApi::desde(miembro(j, "estadoVencimiento"));
    g.renglones = lecturaAhorro::lista<RenglonCxp>(j, "renglones");
    return g;
}

CintaCxp CintaCxp::fromJson(const Json& j) {
    CintaCxp c;
    c.tipo = TipoTitularCxpApi::desde(miembro(j, "tipo"));
    c.idTitular = lecturaAhorro::enteroOpcional(j, "idTitular").value_or(0);
    c.nombre = lecturaAhorro::texto(j, "nombre");
    c.telefono = lecturaAhorro::texto(j, "telefono");
    c.notas = lecturaAhorro::texto(j, "notas");
    c.saldo = lecturaAhorro::numero(j, "saldo");
    c.saldoSinDetalle = lecturaAhorro::numero(j, "saldoSinDetalle");
    c.grupos = lecturaAhorro::lista<GrupoCxp>(j, "grupos");
    return c;
}

// Builds a heading with name and balance, then one block per group with its lines and subtotal.
// The subtotal is the group's stored total, not a sum made here.
QString CintaCxp::comoTexto() const {
    const auto dinero = [](double v) { return formatoMoneda(v); };
    QString t;
    t += QStringLiteral("Deuda con ") + nombre + u'\n';
    t += QStringLiteral("Saldo: ") + dinero(saldo) + u'\n';
    // Compares with a tolerance just under one cent, so floating-point residue such as 0.004
    // prints no line, while 25 or -25 does.
    if (std::abs(saldoSinDetalle) > 0.009) {
        t += QStringLiteral("Saldo anterior sin detalle: ") + dinero(saldoSinDetalle) + u'\n';
    }
    for (const auto& g : grupos) {
        t += u'\n';
        t += g.nombreGrupo;
        if (g.fechaVencimiento) t += QStringLiteral(" (vence ") + *g.fechaVencimiento + u')';
        t += u'\n';
        for (const auto& r : g.renglones) {
            // The sign is written by hand and the amount formatted from its absolute value, so the
            // minus is not printed twice: -150 gives "-" followed by the text for 150. A blank
            // concepto is replaced by textoCaptura.
            t += QStringLiteral("  ") + (r.monto >= 0 ? u'+' : u'-') + dinero(std::abs(r.monto)) +
                 QStringLiteral("  ") + (r.concepto.trimmed().isEmpty() ? r.textoCaptura : r.concepto) +
                 u'\n';
        }
        t += QStringLiteral("  Subtotal: ") + dinero(g.total) + u'\n';
    }
    // Drops the newline left by the last line written. The isEmpty test must come first, since
    // back() needs a non-empty string.
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

// A known origen decides the title, and only "ABONO" looks at anulado. Other origins, such as the
// default "MANUAL", go by sign: 150 or 0 reads "Nueva deuda", -150 reads "Bajó la deuda".
QString EventoHistorialCxp::titulo() const {
    if (origen == QStringLiteral("ABONO"))
        return anulado ? QStringLiteral("Abono anulado") : QStringLiteral("Abono");
    if (origen == QStringLiteral("PAGO")) return QStringLiteral("Pago a proveedor");
    if (origen == QStringLiteral("INGRESO_CREDITO")) return QStringLiteral("Compra a crédito");
    if (origen == QStringLiteral("AJUSTE")) return QStringLiteral("Ajuste");
    return monto >= 0 ? QStringLiteral("Nueva deuda") : QStringLiteral("Bajó la deuda");
}

EventoHistorialCxp EventoHistorialCxp::fromJson(const Json& j) {
    EventoHistorialCxp e;
    e.tipo = TipoTitularCxpApi::desde(miembro(j, "tipo"));
    e.idTitular = lecturaAhorro::enteroOpcional(j, "idTitular").value_or(0);
    e.nombreTitular = lecturaAhorro::texto(j, "nombreTitular");
    e.nombreGrupo = lecturaAhorro::texto(j, "nombreGrupo");
    e.monto = lecturaAhorro::numero(j, "monto");
    e.concepto = lecturaAhorro::texto(j, "concepto");
    e.textoCaptura = lecturaAhorro::texto(j, "textoCaptura");
    // When the member is absent or null, origen keeps its initial "MANUAL". The text is stored
    // without changing case, and titulo() compares it exactly.
    if (const Json* o = json::campo(j, "origen"); o && !o->is_null()) e.origen = json::textoDe(*o);
    e.creadoEn = lecturaAhorro::fechaHora(j, "creadoEn");
    e.nombreUsuario = lecturaAhorro::texto(j, "nombreUsuario");
    e.metodoPago = lecturaAhorro::textoOpcional(j, "metodoPago");
    e.fuente = lecturaAhorro::textoOpcional(j, "fuente");
    e.anulado = lecturaAhorro::bandera(j, "anulado");
    e.anuladoEn = lecturaAhorro::fechaHora(j, "anuladoEn");
    e.comprobante = lecturaAhorro::comprobanteDe(j);
    return e;
}

PaginaHistorialCxp PaginaHistorialCxp::fromJson(const Json& j) {
    PaginaHistorialCxp p;
    // The list is fetched with the fallar policy and its elements converted with omitir, so the
    // two steps treat non-object elements under different rules.
    p.eventos =
        api::leerLista<EventoHistorialCxp>(api::miembroLista(j, "eventos", api::ElementoNoObjeto::fallar),
                                           &EventoHistorialCxp::fromJson, api::ElementoNoObjeto::omitir);
    p.hayMas = lecturaAhorro::bandera(j, "hayMas");
    p.siguienteAntesDe = lecturaAhorro::enteroOpcional(j, "siguienteAntesDe");
    return p;
}

AcreedorCxp AcreedorCxp::fromJson(const Json& j) {
    AcreedorCxp a;
    a.idAcreedor = lecturaAhorro::enteroOpcional(j, "idAcreedor").value_or(0);
    a.nombre = lecturaAhorro::texto(j, "nombre");
    a.telefono = lecturaAhorro::texto(j, "telefono");
    return a;
}

} // namespace nuvra
