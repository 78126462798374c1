#include "models/cinta_cxc.h"

#include "models/cliente.h"

namespace nuvra {

namespace {

QList<Json> objetos(const Json& j, std::string_view clave) {
    QList<Json> r;
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_array()) return r;
    for (const Json& e : *v) {
        if (e.is_object()) r.push_back(e);
    }
    return r;
}

Json objeto(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && v->is_object() ? *v : Json::object();
}

// La fecha del servidor en la hora local del equipo.
std::optional<QDateTime> fechaLocal(const Json& j, std::string_view clave) {
    auto f = lectura_cliente::fechaHora(json::campo(j, clave));
    if (f) f = f->toLocalTime();
    return f;
}

} // namespace

CintaCxcCliente CintaCxcCliente::fromJson(const Json& j) {
    CintaCxcCliente c;
    c.idCliente = json::leerEntero(j, "idCliente");
    c.nombreCliente = json::leerTexto(j, "nombreCliente");
    c.aliasCliente = json::leerTexto(j, "aliasCliente");
    c.totalCliente = json::leerDoble(j, "totalCliente");
    c.grupos = objetos(j, "grupos");
    c.cargosAuto = objetos(j, "cargosAuto");
    c.pagosProximos = objetos(j, "pagosProximos");
    c.cargosAutoPausados = objetos(j, "cargosAutoPausados");
    return c;
}

ResultadoFacturarCinta ResultadoFacturarCinta::fromJson(const Json& j) {
    return {json::leerEntero(j, "idVenta"), json::leerTexto(j, "folio"),
            CintaCxcCliente::fromJson(objeto(j, "cinta"))};
}

ResultadoFusionarCinta ResultadoFusionarCinta::fromJson(const Json& j) {
    return {json::leerTexto(j, "nombreGrupoDestino"), CintaCxcCliente::fromJson(objeto(j, "cinta"))};
}

MovimientoCintaArchivado MovimientoCintaArchivado::fromJson(const Json& j) {
    MovimientoCintaArchivado m;
    m.idMovimiento = json::leerEntero(j, "idMovimiento");
    m.idCuenta = json::leerEntero(j, "idCuenta");
    m.orden = json::leerEntero(j, "orden");
    m.nombreGrupo = json::leerTexto(j, "nombreGrupo");
    m.concepto = json::leerTexto(j, "concepto");
    m.textoCaptura = json::leerTexto(j, "textoCaptura");
    m.monto = json::leerDoble(j, "monto");
    m.fecha = fechaLocal(j, "fecha");
    return m;
}

ResultadoArchivarCinta ResultadoArchivarCinta::fromJson(const Json& j) {
    ResultadoArchivarCinta r;
    r.cinta = objeto(j, "cinta");
    for (const Json& e : objetos(j, "archivados"))
        r.archivados.push_back(MovimientoCintaArchivado::fromJson(e));
    r.totalArchivados = json::leerEnteroOpcional(j, "totalArchivados").value_or(r.archivados.size());
    return r;
}

MovimientoCintaHistorial MovimientoCintaHistorial::fromJson(const Json& j) {
    MovimientoCintaHistorial m;
    m.idMovimiento = json::leerEntero(j, "idMovimiento");
    m.idCuenta = json::leerEntero(j, "idCuenta");
    m.idCliente = json::leerEntero(j, "idCliente");
    m.nombreCliente = json::leerTexto(j, "nombreCliente");
    m.nombreGrupo = json::leerTexto(j, "nombreGrupo");
    m.concepto = json::leerTexto(j, "concepto");
    m.textoCaptura = json::leerTexto(j, "textoCaptura");
    m.tipo = json::leerTexto(j, "tipo");
    m.monto = json::leerDoble(j, "monto");
    m.fecha = fechaLocal(j, "fecha");
    return m;
}

PaginaHistorialCinta PaginaHistorialCinta::fromJson(const Json& j) {
    PaginaHistorialCinta p;
    for (const Json& e : objetos(j, "items"))
        p.items.push_back(MovimientoCintaHistorial::fromJson(e));
    const Json* mas = json::campo(j, "hayMas");
    p.hayMas = mas && *mas == Json(true);
    return p;
}

PanelCargosAuto PanelCargosAuto::fromJson(const Json& j) {
    PanelCargosAuto p;
    p.cargos = objetos(j, "cargos");
    const Json resumen = objeto(j, "resumen");
    p.activos = json::leerEntero(resumen, "activos");
    p.pausados = json::leerEntero(resumen, "pausados");
    p.clientes = json::leerEntero(resumen, "clientes");
    p.totalMensualEstimado = json::leerDoble(resumen, "totalMensualEstimado");
    return p;
}

ResultadoCargoAutoCinta ResultadoCargoAutoCinta::fromJson(const Json& j) {
    ResultadoCargoAutoCinta r;
    if (const Json* c = json::campo(j, "cargo"); c && c->is_object()) r.cargo = *c;
    r.cinta = CintaCxcCliente::fromJson(objeto(j, "cinta"));
    return r;
}

} // namespace nuvra
