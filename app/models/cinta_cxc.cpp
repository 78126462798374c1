/*
 * Turns server replies about a client's receivables tape into value records: the client with its
 * groups, movements and automatic charges, and the replies to invoicing, merging, archiving,
 * history and charge-panel requests. Each fromJson calls those of its nested records, so an error
 * thrown deep inside abandons the whole reply. Tape records take their numbers through enteroCinta
 * and realCinta, while history rows use the general json readers. Lists inside the tape skip
 * elements that are not objects; the archive and history lists fail on them. A group's total and
 * its invoiced flag are settled while reading, and the query methods then work on the finished
 * records.
 */
#include "models/cinta_cxc.h"

#include "models/cliente.h"
#include "models/lectores_modelo.h"
#include "services/api_cliente_base.h"
#include "services/api_operaciones_comun.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nuvra {

namespace {

// La fecha del servidor en la hora local del equipo.
std::optional<QDateTime> fechaLocal(const Json& j, std::string_view clave) {
    auto f = lectura_cliente::fechaHora(json::campo(j, clave));
    if (f) f = f->toLocalTime();
    return f;
}

// Lo que lee un movimiento del historial.
template <class Movimiento> void leerMovimiento(Movimiento& m, const Json& j) {
    // Any record with these seven fields can be passed; fields not assigned here keep their
    // values, so the caller fills the rest.
    m.idMovimiento = json::leerEntero(j, "idMovimiento");
    m.idCuenta = json::leerEntero(j, "idCuenta");
    m.nombreGrupo = json::leerTexto(j, "nombreGrupo");
    m.concepto = json::leerTexto(j, "concepto");
    m.textoCaptura = json::leerTexto(j, "textoCaptura");
    m.monto = json::leerDoble(j, "monto");
    m.fecha = fechaLocal(j, "fecha");
}

// Las reglas de los registros de la cinta. Un entero sale de un número JSON (un real se
// trunca hacia el cero), un real de un número JSON; cualquier otro tipo bajo una clave
// numérica hace fallar la lectura (y con ella la llamada al servidor). Falta o null: el
// valor por omisión.
std::optional<qint64> enteroCinta(const Json& j, std::string_view clave) {
    const Json* v = modelo::valor(j, clave);
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<qint64>();
    if (v->is_number_unsigned()) {
        const quint64 n = v->get<quint64>();
        if (n > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            throw ErrorFormato("Campo " + std::string(clave) + ": entero fuera de rango");
        return static_cast<qint64>(n);
    }
    if (!v->is_number()) throw ErrorFormato("Campo " + std::string(clave) + ": se esperaba un número");
    // The range test below is written as a negation so that NaN, which fails both comparisons,
    // throws too. Casting a real that does not fit in the integer would be undefined behaviour.
    const double d = std::trunc(v->get<double>());
    // 2^63 no cabe; -2^63 sí.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        throw ErrorFormato("Campo " + std::string(clave) + ": entero fuera de rango");
    return static_cast<qint64>(d);
}

std::optional<double> realCinta(const Json& j, std::string_view clave) { return modelo::numeroExigido(j, clave); }

// La forma de texto de lo que haya bajo la clave (un número con el texto de número de
// siempre); vacío si falta.
QString textoCinta(const Json& j, std::string_view clave) { return modelo::texto(j, clave); }

// Un texto recortado; ausente si falta o queda vacío.
std::optional<QString> fechaTextoCinta(const Json& j, std::string_view clave) {
    const QString t = modelo::texto(j, clave).trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Bandera que solo vale con el true de JSON.
bool soloTrueCinta(const Json& j, std::string_view clave) {
    // The number 1 and the text "true" give false here, unlike in _boolIva.
    const Json* v = json::campo(j, clave);
    return v && v->is_boolean() && v->get<bool>();
}

// aplicaIva: true, el número 1 o un texto que, recortado y en mayúsculas, es "S", "TRUE"
// o "1".
bool _boolIva(const Json* v) {
    // A null, a list or an object matches no branch and ends as false, as does a number such as 2;
    // the text " s " gives true.
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() == 1;
    if (v->is_string()) {
        const QString t = json::textoDe(*v).trimmed().toUpper();
        return t == u"S" || t == u"TRUE" || t == u"1";
    }
    return false;
}

// Los objetos de una lista del registro; si no es lista, ninguno.
template <class T> QList<T> registrosCinta(const Json& j, std::string_view clave) {
    QList<T> r;
    const Json* lista = json::campo(j, clave);
    if (!lista || !lista->is_array()) return r;
    // Only elements of another type are skipped. An object with a badly typed field throws from
    // its own fromJson and the whole list is lost.
    for (const Json& e : *lista)
        if (e.is_object()) r.push_back(T::fromJson(e));
    return r;
}

// Rounds to two decimals, with halves going away from zero: 10.126 gives 10.13 and -10.126 gives
// -10.13.
double centavosCinta(double x) { return std::round(x * 100) / 100; }

} // namespace

std::optional<CintaArticuloVinculado> CintaArticuloVinculado::fromJson(const Json& valor) {
    if (!valor.is_object()) return std::nullopt;
    // An absent id becomes 0 and leaves the row unlinked, but an id of another type, such as the
    // text "7", throws.
    const qint64 id = enteroCinta(valor, "idArticulo").value_or(0);
    if (id <= 0) return std::nullopt;
    return CintaArticuloVinculado{id, textoCinta(valor, "nombre"), textoCinta(valor, "sku"),
                                  modelo::textoOpcional(valor, "imagenUrl")};
}

// An empty object still gives a concept, with blank texts and objetoImp "02"; only a value that is
// not an object gives none.
std::optional<CintaConceptoSat> CintaConceptoSat::fromJson(const Json& valor) {
    if (!valor.is_object()) return std::nullopt;
    CintaConceptoSat c;
    c.origen = textoCinta(valor, "origen");
    c.descripcion = textoCinta(valor, "descripcion");
    c.claveProdServ = textoCinta(valor, "claveProdServ");
    c.claveUnidad = textoCinta(valor, "claveUnidad");
    c.objetoImp = modelo::texto(valor, "objetoImp", QStringLiteral("02"));
    return c;
}

// Upper-casing here also covers a state assigned without going through fromJson. Spaces are not
// trimmed, which fromJson has already done.
bool CintaCxcMovimiento::estaFacturado() const { return estadoFactura.toUpper() == u"FACTURADO"; }
bool CintaCxcMovimiento::estaReservado() const { return estadoFactura.toUpper() == u"RESERVADO"; }
bool CintaCxcMovimiento::estaBloqueado() const { return estaFacturado() || estaReservado(); }

CintaCxcMovimiento CintaCxcMovimiento::fromJson(const Json& j) {
    CintaCxcMovimiento m;
    m.idMovimiento = enteroCinta(j, "idMovimiento").value_or(0);
    m.monto = realCinta(j, "monto").value_or(0);
    m.concepto = textoCinta(j, "concepto");
    m.textoCaptura = textoCinta(j, "textoCaptura");
    const QString estado = textoCinta(j, "estadoFactura").trimmed().toUpper();
    // A blank state counts as free. Any other word is kept as it came, and one that is neither
    // FACTURADO nor RESERVADO leaves the row unlocked.
    m.estadoFactura = estado.isEmpty() ? QStringLiteral("LIBRE") : estado;
    m.idVentaFactura = enteroCinta(j, "idVentaFactura");
    m.folioFactura = textoCinta(j, "folioFactura");
    m.idVentaOrigen = enteroCinta(j, "idVentaOrigen");
    m.idArticulo = enteroCinta(j, "idArticulo");
    // A null under the key is not an object, so it leaves the article empty, just like an absent
    // key.
    if (const Json* a = json::campo(j, "articulo")) m.articulo = CintaArticuloVinculado::fromJson(*a);
    m.cantidadArticulo = realCinta(j, "cantidadArticulo");
    m.stockDescontado = enteroCinta(j, "stockDescontado").value_or(0);
    if (const Json* c = json::campo(j, "conceptoSat")) m.conceptoSat = CintaConceptoSat::fromJson(*c);
    m.idCargoAuto = enteroCinta(j, "idCargoAuto");
    // No se guardan (el orden es el de la lista), pero si vienen deben ser números.
    (void)enteroCinta(j, "orden");
    (void)enteroCinta(j, "idConceptoFacturable");
    return m;
}

CintaCxcGrupo CintaCxcGrupo::fromJson(const Json& j) {
    CintaCxcGrupo g;
    g.idCuenta = enteroCinta(j, "idCuenta").value_or(0);
    g.nombreGrupo = textoCinta(j, "nombreGrupo");
    g.aplicaIva = _boolIva(json::campo(j, "aplicaIva"));
    g.subtotal = realCinta(j, "subtotal").value_or(0);
    g.ivaMonto = realCinta(j, "ivaMonto").value_or(0);
    // The rows must be loaded before tieneFacturados is worked out, since that scans them.
    g.movimientos = registrosCinta<CintaCxcMovimiento>(j, "movimientos");
    const auto total = realCinta(j, "total");
    // The server's total wins when it is sent. Otherwise subtotal 100 and ivaMonto 16 give 116
    // with aplicaIva and 100 without it.
    g.total = total ? *total : (g.aplicaIva ? g.subtotal + g.ivaMonto : g.subtotal);
    // A locked row is enough to set the flag even if the server sent false.
    g.tieneFacturados = soloTrueCinta(j, "tieneFacturados") ||
                        std::any_of(g.movimientos.cbegin(), g.movimientos.cend(),
                                    [](const CintaCxcMovimiento& m) { return m.estaBloqueado(); });
    return g;
}

QList<CintaCxcMovimiento> CintaCxcGrupo::movimientosFacturables() const {
    QList<CintaCxcMovimiento> r;
    // The threshold leaves out payments, zero rows and remainders under a cent, while 0.01 passes.
    // The result holds copies, so changing them does not touch the group.
    for (const CintaCxcMovimiento& m : movimientos)
        if (m.monto > 0.009 && !m.estaBloqueado()) r.push_back(m);
    return r;
}

double CintaCxcGrupo::montoRenglonParaPago(double pago) const {
    // The payment is rounded to whole cents before it is split, so both branches start from the
    // same amount.
    const double centavos = std::round(pago * 100);
    // Takes the share of the payment that subtotal has in total: with subtotal 100 and total 116,
    // a payment of 58 gives -50. A total near zero cannot be divided by, so that case falls
    // through to the full payment.
    if (aplicaIva && total != 0 && std::fabs(total) >= 0.009) return -centavosCinta(centavos / 100 * subtotal / total);
    // The whole payment with its sign changed: 50.006 gives -50.01.
    return -(centavos / 100);
}

CintaCargoAuto CintaCargoAuto::fromJson(const Json& j) {
    CintaCargoAuto c;
    c.idCargo = enteroCinta(j, "idCargo").value_or(0);
    c.idCliente = enteroCinta(j, "idCliente").value_or(0);
    c.nombreCliente = textoCinta(j, "nombreCliente");
    c.idCuenta = enteroCinta(j, "idCuenta");
    c.nombreGrupo = textoCinta(j, "nombreGrupo");
    c.monto = realCinta(j, "monto").value_or(0);
    c.concepto = textoCinta(j, "concepto");
    c.textoCaptura = textoCinta(j, "textoCaptura");
    // Upper-cased on reading, whereas estado below keeps its case; esActivo compares exactly, so
    // "activo" would not count as active.
    c.frecuencia = modelo::texto(j, "frecuencia", QStringLiteral("MENSUAL")).toUpper();
    c.diaMes = enteroCinta(j, "diaMes");
    c.diaSemana = enteroCinta(j, "diaSemana");
    c.fechaFin = fechaTextoCinta(j, "fechaFin");
    c.proximaFecha = fechaTextoCinta(j, "proximaFecha");
    c.estado = modelo::texto(j, "estado", QStringLiteral("ACTIVO"));
    c.nombreUsuarioCreador = textoCinta(j, "nombreUsuarioCreador");
    c.diasParaProximo = enteroCinta(j, "diasParaProximo");
    c.esPagoProximo = soloTrueCinta(j, "esPagoProximo");
    c.pagadoHasta = fechaTextoCinta(j, "pagadoHasta");
    c.puedeDeshacerAdelanto = soloTrueCinta(j, "puedeDeshacerAdelanto");
    // Each element is kept in its text form without filtering by type, so the list has as many
    // entries as the server sent.
    if (const Json* s = json::campo(j, "saltados"); s && s->is_array())
        for (const Json& e : *s)
            c.saltados << json::textoDe(e);
    return c;
}

QList<CintaCargoAuto> CintaCargoAuto::listaDesdeJson(const Json& valor) {
    QList<CintaCargoAuto> r;
    if (!valor.is_array()) return r;
    // Other element types are dropped, but an object that fails to read makes the whole list fail.
    for (const Json& e : valor)
        if (e.is_object()) r.push_back(fromJson(e));
    return r;
}

CintaCxcCliente CintaCxcCliente::fromJson(const Json& j) {
    CintaCxcCliente c;
    c.idCliente = enteroCinta(j, "idCliente").value_or(0);
    c.nombreCliente = textoCinta(j, "nombreCliente");
    c.aliasCliente = textoCinta(j, "aliasCliente");
    c.totalCliente = realCinta(j, "totalCliente").value_or(0);
    c.grupos = registrosCinta<CintaCxcGrupo>(j, "grupos");
    // The three charge lists are read independently and not compared, so the same charge may
    // appear in more than one. cargosDeGrupo searches only cargosAuto.
    c.cargosAuto = registrosCinta<CintaCargoAuto>(j, "cargosAuto");
    c.pagosProximos = registrosCinta<CintaCargoAuto>(j, "pagosProximos");
    c.cargosAutoPausados = registrosCinta<CintaCargoAuto>(j, "cargosAutoPausados");
    return c;
}

QList<CintaCargoAuto> CintaCxcCliente::cargosDeGrupo(qint64 idCuenta) const {
    QList<CintaCargoAuto> r;
    for (const CintaCargoAuto& c : cargosAuto)
        if (c.esActivo() && c.idCuenta == idCuenta) r.push_back(c);
    return r;
}

ResultadoFacturarCinta ResultadoFacturarCinta::fromJson(const Json& j) {
    // Filled by position in the order the fields are declared. The reply carries the client's
    // tape, read in full by CintaCxcCliente.
    return {json::leerEntero(j, "idVenta"), json::leerTexto(j, "folio"),
            CintaCxcCliente::fromJson(api::miembroObjeto(j, "cinta"))};
}

ResultadoFusionarCinta ResultadoFusionarCinta::fromJson(const Json& j) {
    return {json::leerTexto(j, "nombreGrupoDestino"),
            CintaCxcCliente::fromJson(api::miembroObjeto(j, "cinta"))};
}

MovimientoCintaArchivado MovimientoCintaArchivado::fromJson(const Json& j) {
    MovimientoCintaArchivado m;
    m.idMovimiento = enteroCinta(j, "idMovimiento").value_or(0);
    m.idCuenta = enteroCinta(j, "idCuenta").value_or(0);
    m.orden = enteroCinta(j, "orden").value_or(0);
    m.nombreGrupo = textoCinta(j, "nombreGrupo");
    m.concepto = textoCinta(j, "concepto");
    m.textoCaptura = textoCinta(j, "textoCaptura");
    m.monto = realCinta(j, "monto").value_or(0);
    m.fecha = fechaLocal(j, "fecha");
    return m;
}

ResultadoArchivarCinta ResultadoArchivarCinta::fromJson(const Json& j) {
    ResultadoArchivarCinta r;
    // The tape is kept here as raw JSON, not as a CintaCxcCliente, so a wrong type inside it does
    // not fail this read.
    r.cinta = api::miembroObjeto(j, "cinta");
    // Aquí una lista mal formada sí es un error: son los renglones que se acaban de archivar.
    const Json& archivados = api::miembroLista(j, "archivados", api::ElementoNoObjeto::fallar);
    if (archivados.is_array())
        for (const Json& e : archivados) {
            if (!e.is_object()) throw ErrorFormato("Campo archivados: se esperaba un objeto en la lista");
            r.archivados.push_back(MovimientoCintaArchivado::fromJson(e));
        }
    // Without a count from the server, the number of rows read is used. A count that was sent is
    // kept even if it differs from the list.
    r.totalArchivados = enteroCinta(j, "totalArchivados").value_or(r.archivados.size());
    return r;
}

MovimientoCintaHistorial MovimientoCintaHistorial::fromJson(const Json& j) {
    MovimientoCintaHistorial m;
    leerMovimiento(m, j);
    m.idCliente = json::leerEntero(j, "idCliente");
    m.nombreCliente = json::leerTexto(j, "nombreCliente");
    m.tipo = json::leerTexto(j, "tipo");
    m.grupoOculto = soloTrueCinta(j, "grupoOculto");
    m.usuario = json::leerTexto(j, "usuario");
    // An id of 0 or less is treated as no automatic charge, so code that finds a value here can
    // rely on it being at least 1.
    if (const auto id = json::leerEnteroOpcional(j, "idCargoAuto"); id && *id >= 1) m.idCargoAuto = id;
    m.idVentaOrigen = json::leerEnteroOpcional(j, "idVentaOrigen");
    m.folioVentaOrigen = json::leerTexto(j, "folioVentaOrigen");
    m.idVentaFactura = json::leerEnteroOpcional(j, "idVentaFactura");
    m.folioFactura = json::leerTexto(j, "folioFactura");
    const QString estado = json::leerTexto(j, "estadoFactura").trimmed().toUpper();
    m.estadoFactura = estado.isEmpty() ? QStringLiteral("LIBRE") : estado;
    return m;
}

QString MovimientoCintaHistorial::conceptoVisible() const {
    const QString c = concepto.trimmed();
    // A concept of only spaces counts as blank, so with textoCaptura " 50 renta " the result is
    // "50 renta".
    return c.isEmpty() ? textoCaptura.trimmed() : c;
}

PaginaHistorialCinta PaginaHistorialCinta::fromJson(const Json& j) {
    PaginaHistorialCinta p;
    p.items = api::leerLista<MovimientoCintaHistorial>(api::miembroLista(j, "items", api::ElementoNoObjeto::fallar),
                                                       &MovimientoCintaHistorial::fromJson,
                                                       api::ElementoNoObjeto::fallar);
    const Json* mas = json::campo(j, "hayMas");
    // Only the JSON value true announces another page; an absent key, 1 or "true" gives false.
    p.hayMas = mas && *mas == Json(true);
    return p;
}

PanelCargosAuto PanelCargosAuto::fromJson(const Json& j) {
    PanelCargosAuto p;
    if (const Json* cargos = json::campo(j, "cargos")) p.cargos = CintaCargoAuto::listaDesdeJson(*cargos);
    // The summary figures are taken from the server and not recomputed from the charges read
    // above, so the two may differ.
    const Json resumen = api::miembroObjeto(j, "resumen");
    p.activos = json::leerEntero(resumen, "activos");
    p.pausados = json::leerEntero(resumen, "pausados");
    p.clientes = json::leerEntero(resumen, "clientes");
    p.totalMensualEstimado = json::leerDoble(resumen, "totalMensualEstimado");
    return p;
}

ResultadoCargoAutoCinta ResultadoCargoAutoCinta::fromJson(const Json& j) {
    ResultadoCargoAutoCinta r;
    // A missing or null charge leaves the field empty, while the tape is read in either case.
    if (const Json* c = json::campo(j, "cargo"); c && c->is_object()) r.cargo = CintaCargoAuto::fromJson(*c);
    r.cinta = CintaCxcCliente::fromJson(api::miembroObjeto(j, "cinta"));
    return r;
}

} // namespace nuvra
