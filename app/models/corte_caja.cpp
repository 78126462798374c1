/*
 * Turns the server's JSON for the day's cash into the structs of the header. The small helpers set
 * the reading policy: a missing or null figure counts as 0, a figure of another type throws
 * ErrorFormato, and list elements that are not objects are dropped. Each fromJson is built on
 * those helpers, and the larger summaries call the fromJson of their rows. A few totals are worked
 * out here when the server leaves them out, so the figures they depend on are read first. The
 * label methods choose a non-blank name to show.
 */
#include "models/corte_caja.h"
#include "marco/entero_acotado.h"

#include "marco/json/json.h"
#include "services/api_cliente_base.h"

#include <cmath>

namespace nuvra {

namespace {

// Folds an explicit null into "missing", so the readers below need a single test for both.
const Json* valorCorte(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && !v->is_null() ? v : nullptr;
}

// Keeps "not sent" apart from 0, which the fallbacks for cobrado, totalContado and totalCredito
// need. A number sent as text, such as "12.5", throws instead of being converted.
std::optional<double> decimalOpcionalCorte(const Json& j, std::string_view clave) {
    const Json* v = valorCorte(j, clave);
    if (!v) return std::nullopt;
    if (!v->is_number()) throw ErrorFormato("La cifra " + std::string(clave) + " no es número");
    return v->get<double>();
}

double decimalCorte(const Json& j, std::string_view clave) {
    return decimalOpcionalCorte(j, clave).value_or(0);
}

qint64 enteroCorte(const Json& j, std::string_view clave) {
    const Json* v = valorCorte(j, clave);
    if (!v) return 0;
    if (!v->is_number()) throw ErrorFormato("La cifra " + std::string(clave) + " no es número");
    // Decimals are dropped towards zero: 7.9 gives 7 and -7.9 gives -7. The value goes through
    // enteroAcotado because a plain cast of a double outside the qint64 range is undefined in C++.
    if (v->is_number_float()) return enteroAcotado<qint64>(std::trunc(v->get<double>()));
    return v->get<qint64>();
}

// Unlike the figures, text has no type check here: whatever value is present goes to
// json::textoDe.
QString textoCorte(const Json& j, std::string_view clave) {
    const Json* v = valorCorte(j, clave);
    return v ? json::textoDe(*v) : QString();
}

// A missing member or one that is not an array gives an empty list. An object row with a bad
// figure is not skipped: its exception leaves this function and the whole reading fails.
template <class T> QList<T> filas(const Json& j, std::string_view clave) {
    QList<T> salida;
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_array()) return salida;
    for (const Json& e : *v) {
        if (e.is_object()) salida.push_back(T::fromJson(e));
    }
    return salida;
}

// Argument order is the priority, and blanks count as empty: ("  ", " caja1 ") gives "caja1", and
// two blank texts give "Usuario".
QString primeroNoVacio(const QString& a, const QString& b) {
    const QString x = a.trimmed();
    if (!x.isEmpty()) return x;
    const QString y = b.trimmed();
    return y.isEmpty() ? QStringLiteral("Usuario") : y;
}

// La base sobre la que se ponen las claves que mandó el servidor.
Json encima(Json base, const Json& j) {
    // If j is not an object the base comes back untouched. Keys present in both take the value
    // from j, even when that value is null.
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            base[it.key()] = it.value();
    }
    return base;
}

} // namespace

CajaUsuarioResumen CajaUsuarioResumen::fromJson(const Json& j) {
    CajaUsuarioResumen r;
    r.idUsuario = enteroCorte(j, "idUsuario");
    r.nombre = textoCorte(j, "nombre");
    r.usuario = textoCorte(j, "usuario");
    r.documentos = enteroCorte(j, "documentos");
    r.contado = decimalCorte(j, "contado");
    r.abonos = decimalCorte(j, "abonos");
    r.cobrado = decimalCorte(j, "cobrado");
    r.entregado = decimalCorte(j, "entregado");
    r.reserva = decimalCorte(j, "reserva");
    r.pagosDeuda = decimalCorte(j, "pagosDeuda");
    r.ahorroDepositosCaja = decimalCorte(j, "ahorroDepositosCaja");
    r.ahorroRetirosCaja = decimalCorte(j, "ahorroRetirosCaja");
    r.pendiente = decimalCorte(j, "pendiente");
    return r;
}

QString CajaUsuarioResumen::etiquetaCorta() const {
    return primeroNoVacio(usuario, nombre);
}

// Reverse priority of etiquetaCorta: the name comes first here, and the user name is used only
// when the name is blank.
QString CajaUsuarioResumen::nombreParaIdentificar() const {
    const QString n = nombre.trimmed();
    return n.isEmpty() ? etiquetaCorta() : n;
}

CajaEquipoResumen CajaEquipoResumen::fromJson(const Json& j) {
    CajaEquipoResumen r;
    // Defaults for the team row, which belongs to no single user. If "totales" is absent, they are
    // read alone and all amounts stay at 0.
    const Json base{{"idUsuario", 0}, {"nombre", "Equipo"}};
    const Json* t = json::campo(j, "totales");
    r.totales = CajaUsuarioResumen::fromJson(t && t->is_object() ? encima(base, *t) : base);
    r.porUsuario = filas<CajaUsuarioResumen>(j, "porUsuario");
    return r;
}

EntregaCajaResumen EntregaCajaResumen::fromJson(const Json& j) {
    EntregaCajaResumen r;
    r.ventas = decimalCorte(j, "ventas");
    r.abonos = decimalCorte(j, "abonos");
    // Must follow ventas and abonos, since it adds them when the server sends no cobrado: 300 and
    // 50 give 350. A cobrado of 0 that was sent is kept.
    r.cobrado = decimalOpcionalCorte(j, "cobrado").value_or(r.ventas + r.abonos);
    r.entregado = decimalCorte(j, "entregado");
    r.reserva = decimalCorte(j, "reserva");
    r.pagosDeuda = decimalCorte(j, "pagosDeuda");
    r.ahorroDepositosCaja = decimalCorte(j, "ahorroDepositosCaja");
    r.ahorroRetirosCaja = decimalCorte(j, "ahorroRetirosCaja");
    r.pendiente = decimalCorte(j, "pendiente");
    // Movements are stored as the raw JSON objects, with no check of their fields.
    if (const Json* m = json::campo(j, "movimientos"); m && m->is_array()) {
        for (const Json& e : *m) {
            if (e.is_object()) r.movimientos.push_back(e);
        }
    }
    return r;
}

VentaHoyCobrador VentaHoyCobrador::fromJson(const Json& j) {
    // Filled by position, so it relies on the declaration order nombre, usuario, cobrado. Swapping
    // the two QString members would still compile and would mix up the values.
    return {textoCorte(j, "nombre"), textoCorte(j, "usuario"), decimalCorte(j, "cobrado")};
}

QString VentaHoyCobrador::etiquetaCorta() const {
    return primeroNoVacio(usuario, nombre);
}

VentasHoyResumen VentasHoyResumen::fromJson(const Json& j) {
    VentasHoyResumen r;
    r.totalDocumentos = enteroCorte(j, "totalDocumentos");
    r.totalImporte = decimalCorte(j, "totalImporte");
    r.porCobrador = filas<VentaHoyCobrador>(j, "porCobrador");
    // Tests presence, not value: a totalContado of 0 from the server is respected. Only when it is
    // missing are the collectors' amounts added up, so porCobrador has to be read before this.
    if (const auto contado = decimalOpcionalCorte(j, "totalContado")) {
        r.totalContado = *contado;
    } else {
        for (const auto& c : r.porCobrador)
            r.totalContado += c.cobrado;
    }
    if (const auto credito = decimalOpcionalCorte(j, "totalCredito")) {
        r.totalCredito = *credito;
    } else {
        // Uses the totalContado settled just above. Rounding to cents removes binary residue, and
        // max prevents a negative credit: 1000.10 minus 600.05 gives 400.05, while 500 minus 520
        // gives 0.
        r.totalCredito = std::max(0.0, std::round((r.totalImporte - r.totalContado) * 100) / 100);
    }
    return r;
}

CorteCaja CorteCaja::fromJson(const Json& j) {
    CorteCaja c;
    c.idCorte = enteroCorte(j, "idCorte");
    c.folio = enteroCorte(j, "folio");
    c.fecha = textoCorte(j, "fecha");
    // Left without a value when the server sends nothing or null, which stays distinct from an
    // empty text.
    if (const Json* v = valorCorte(j, "cerradoEn")) c.cerradoEn = json::textoDe(*v);
    c.nombreUsuarioCierre = textoCorte(j, "nombreUsuarioCierre");
    c.usuarioCierre = textoCorte(j, "usuarioCierre");
    c.documentos = enteroCorte(j, "documentos");
    c.contado = decimalCorte(j, "contado");
    c.abonos = decimalCorte(j, "abonos");
    c.cobrado = decimalCorte(j, "cobrado");
    c.entregado = decimalCorte(j, "entregado");
    c.reserva = decimalCorte(j, "reserva");
    c.pagosDeuda = decimalCorte(j, "pagosDeuda");
    c.ahorroDepositosCaja = decimalCorte(j, "ahorroDepositosCaja");
    c.ahorroRetirosCaja = decimalCorte(j, "ahorroRetirosCaja");
    c.pendiente = decimalCorte(j, "pendiente");
    c.totalCredito = decimalCorte(j, "totalCredito");
    c.totalImporte = decimalCorte(j, "totalImporte");
    c.material = decimalCorte(j, "material");
    c.reinversion = decimalCorte(j, "reinversion");
    c.gananciaCasa = decimalCorte(j, "gananciaCasa");
    c.personal = decimalCorte(j, "personal");
    c.observaciones = textoCorte(j, "observaciones");
    c.totalTerminalMp = decimalCorte(j, "totalTerminalMp");
    c.comisionTerminalMp = decimalCorte(j, "comisionTerminalMp");
    c.netoTerminalMp = decimalCorte(j, "netoTerminalMp");
    c.cobrosTerminalMp = enteroCorte(j, "cobrosTerminalMp");
    c.porUsuario = filas<CajaUsuarioResumen>(j, "porUsuario");
    return c;
}

// Full name first and user name second, the opposite of etiquetaCorta in the other structs.
QString CorteCaja::etiquetaUsuarioCierre() const {
    return primeroNoVacio(nombreUsuarioCierre, usuarioCierre);
}

ListaCortesCaja ListaCortesCaja::fromJson(const Json& j) {
    ListaCortesCaja l;
    l.items = api::leerLista<CorteCaja>(api::miembroLista(j, "items", api::ElementoNoObjeto::omitir),
                                        &CorteCaja::fromJson, api::ElementoNoObjeto::omitir);
    // The count of items read is only a substitute for a missing or null total. A total that was
    // sent is kept as is, so it may differ from items.size().
    l.total = valorCorte(j, "total") ? enteroCorte(j, "total") : l.items.size();
    return l;
}

} // namespace nuvra
