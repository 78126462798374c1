#include "models/cuenta_cxp.h"

#include "core/formato/formato_moneda.h"

#include <cmath>

namespace nuvra {

using namespace lecturaAhorro;

namespace {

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

QString fuentePorDefecto(const QString& metodoPago) {
    return metodoPago == QStringLiteral("EFECTIVO") ? QStringLiteral("CAJA") : QStringLiteral("BANCO");
}

QString TitularCxp::clave() const {
    return TipoTitularCxpApi::ruta(tipo) + u':' + QString::number(idTitular);
}

TitularCxp TitularCxp::fromJson(const Json& j) {
    TitularCxp t;
    t.tipo = TipoTitularCxpApi::desde(miembro(j, "tipo"));
    t.idTitular = enteroOpcional(j, "idTitular").value_or(0);
    t.nombre = texto(j, "nombre");
    t.telefono = texto(j, "telefono");
    t.saldo = numero(j, "saldo");
    t.proximoVencimiento = textoOpcional(j, "proximoVencimiento");
    t.estadoVencimiento = EstadoVencimientoCxpApi::desde(miembro(j, "estadoVencimiento"));
    return t;
}

ResumenCxp ResumenCxp::fromJson(const Json& j) {
    ResumenCxp r;
    r.titulares = lista<TitularCxp>(j, "titulares");
    r.totalProveedores = numero(j, "totalProveedores");
    r.totalAcreedores = numero(j, "totalAcreedores");
    r.totalPagar = numero(j, "totalPagar");
    r.vencidas = enteroOpcional(j, "vencidas").value_or(0);
    if (const Json* v = json::campo(j, "totalPorCobrar"); v && !v->is_null())
        r.totalPorCobrar = numero(j, "totalPorCobrar");
    return r;
}

RenglonCxp RenglonCxp::fromJson(const Json& j) {
    RenglonCxp r;
    r.leerComunes(j);
    r.idPago = enteroOpcional(j, "idPago");
    return r;
}

GrupoCxp GrupoCxp::fromJson(const Json& j) {
    GrupoCxp g;
    g.idCuentaCxp = enteroOpcional(j, "idCuentaCxp").value_or(0);
    g.nombreGrupo = texto(j, "nombreGrupo");
    g.total = numero(j, "total");
    g.fechaVencimiento = textoOpcional(j, "fechaVencimiento");
    g.estadoVencimiento = EstadoVencimientoCxpApi::desde(miembro(j, "estadoVencimiento"));
    g.renglones = lista<RenglonCxp>(j, "renglones");
    return g;
}

CintaCxp CintaCxp::fromJson(const Json& j) {
    CintaCxp c;
    c.tipo = TipoTitularCxpApi::desde(miembro(j, "tipo"));
    c.idTitular = enteroOpcional(j, "idTitular").value_or(0);
    c.nombre = texto(j, "nombre");
    c.telefono = texto(j, "telefono");
    c.notas = texto(j, "notas");
    c.saldo = numero(j, "saldo");
    c.saldoSinDetalle = numero(j, "saldoSinDetalle");
    c.grupos = lista<GrupoCxp>(j, "grupos");
    return c;
}

QString CintaCxp::comoTexto() const {
    const auto dinero = [](double v) { return formatoMoneda(v); };
    QString t;
    t += QStringLiteral("Deuda con ") + nombre + u'\n';
    t += QStringLiteral("Saldo: ") + dinero(saldo) + u'\n';
    if (std::abs(saldoSinDetalle) > 0.009) {
        t += QStringLiteral("Saldo anterior sin detalle: ") + dinero(saldoSinDetalle) + u'\n';
    }
    for (const auto& g : grupos) {
        t += u'\n';
        t += g.nombreGrupo;
        if (g.fechaVencimiento) t += QStringLiteral(" (vence ") + *g.fechaVencimiento + u')';
        t += u'\n';
        for (const auto& r : g.renglones) {
            t += QStringLiteral("  ") + (r.monto >= 0 ? u'+' : u'-') + dinero(std::abs(r.monto)) +
                 QStringLiteral("  ") + (r.concepto.trimmed().isEmpty() ? r.textoCaptura : r.concepto) +
                 u'\n';
        }
        t += QStringLiteral("  Subtotal: ") + dinero(g.total) + u'\n';
    }
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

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
    e.idTitular = enteroOpcional(j, "idTitular").value_or(0);
    e.nombreTitular = texto(j, "nombreTitular");
    e.nombreGrupo = texto(j, "nombreGrupo");
    e.monto = numero(j, "monto");
    e.concepto = texto(j, "concepto");
    e.textoCaptura = texto(j, "textoCaptura");
    if (const Json* o = json::campo(j, "origen"); o && !o->is_null()) e.origen = json::textoDe(*o);
    e.creadoEn = fechaHora(j, "creadoEn");
    e.nombreUsuario = texto(j, "nombreUsuario");
    e.metodoPago = textoOpcional(j, "metodoPago");
    e.fuente = textoOpcional(j, "fuente");
    e.anulado = bandera(j, "anulado");
    e.anuladoEn = fechaHora(j, "anuladoEn");
    e.comprobante = comprobanteDe(j);
    return e;
}

PaginaHistorialCxp PaginaHistorialCxp::fromJson(const Json& j) {
    PaginaHistorialCxp p;
    p.eventos = lista<EventoHistorialCxp>(j, "eventos");
    p.hayMas = bandera(j, "hayMas");
    p.siguienteAntesDe = enteroOpcional(j, "siguienteAntesDe");
    return p;
}

AcreedorCxp AcreedorCxp::fromJson(const Json& j) {
    AcreedorCxp a;
    a.idAcreedor = enteroOpcional(j, "idAcreedor").value_or(0);
    a.nombre = texto(j, "nombre");
    a.telefono = texto(j, "telefono");
    return a;
}

} // namespace nuvra
