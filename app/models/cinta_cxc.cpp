#include "models/cinta_cxc.h"

#include "models/cliente.h"
#include "services/api_cliente_base.h"
#include "services/api_operaciones_comun.h"

namespace nuvra {

namespace {

// Los registros de la lista que son objetos; si falta o no es lista, ninguno.
QList<Json> objetos(const Json& j, std::string_view clave) {
    return api::objetosDeLista(api::miembroLista(j, clave, api::ElementoNoObjeto::omitir));
}

// La fecha del servidor en la hora local del equipo.
std::optional<QDateTime> fechaLocal(const Json& j, std::string_view clave) {
    auto f = lectura_cliente::fechaHora(json::campo(j, clave));
    if (f) f = f->toLocalTime();
    return f;
}

// Lo que un movimiento archivado y uno del historial leen igual.
template <class Movimiento> void leerMovimiento(Movimiento& m, const Json& j) {
    m.idMovimiento = json::leerEntero(j, "idMovimiento");
    m.idCuenta = json::leerEntero(j, "idCuenta");
    m.nombreGrupo = json::leerTexto(j, "nombreGrupo");
    m.concepto = json::leerTexto(j, "concepto");
    m.textoCaptura = json::leerTexto(j, "textoCaptura");
    m.monto = json::leerDoble(j, "monto");
    m.fecha = fechaLocal(j, "fecha");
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
            CintaCxcCliente::fromJson(api::miembroObjeto(j, "cinta"))};
}

ResultadoFusionarCinta ResultadoFusionarCinta::fromJson(const Json& j) {
    return {json::leerTexto(j, "nombreGrupoDestino"),
            CintaCxcCliente::fromJson(api::miembroObjeto(j, "cinta"))};
}

MovimientoCintaArchivado MovimientoCintaArchivado::fromJson(const Json& j) {
    MovimientoCintaArchivado m;
    leerMovimiento(m, j);
    m.orden = json::leerEntero(j, "orden");
    return m;
}

ResultadoArchivarCinta ResultadoArchivarCinta::fromJson(const Json& j) {
    ResultadoArchivarCinta r;
    r.cinta = api::miembroObjeto(j, "cinta");
    for (const Json& e : objetos(j, "archivados"))
        r.archivados.push_back(MovimientoCintaArchivado::fromJson(e));
    r.totalArchivados = json::leerEnteroOpcional(j, "totalArchivados").value_or(r.archivados.size());
    return r;
}

MovimientoCintaHistorial MovimientoCintaHistorial::fromJson(const Json& j) {
    MovimientoCintaHistorial m;
    leerMovimiento(m, j);
    m.idCliente = json::leerEntero(j, "idCliente");
    m.nombreCliente = json::leerTexto(j, "nombreCliente");
    m.tipo = json::leerTexto(j, "tipo");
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
    const Json resumen = api::miembroObjeto(j, "resumen");
    p.activos = json::leerEntero(resumen, "activos");
    p.pausados = json::leerEntero(resumen, "pausados");
    p.clientes = json::leerEntero(resumen, "clientes");
    p.totalMensualEstimado = json::leerDoble(resumen, "totalMensualEstimado");
    return p;
}

ResultadoCargoAutoCinta ResultadoCargoAutoCinta::fromJson(const Json& j) {
    ResultadoCargoAutoCinta r;
    if (const Json* c = json::campo(j, "cargo"); c && c->is_object()) r.cargo = *c;
    r.cinta = CintaCxcCliente::fromJson(api::miembroObjeto(j, "cinta"));
    return r;
}

} // namespace nuvra
