/*
 * Reads cable labels, their pages and their event log from JSON, and writes label designs and
 * pending print records. The local readers accept numbers sent as text and replace missing or
 * unreadable values with a default, so a single bad number does not reject the label. Structure is
 * treated more strictly: a log whose "etiqueta" is neither an object nor null raises ErrorFormato.
 * BitacoraEtiquetaCable combines the two main readers, using EtiquetaCable for the label and
 * EtiquetaCableEvento for each entry.
 */
#include "models/etiqueta_cable.h"
#include "marco/entero_acotado.h"

#include "services/api_cliente_base.h"
#include "services/api_operaciones_comun.h"

#include <cmath>

namespace nuvra {

namespace {

// A JSON number loses its decimals, so 3.9 gives 3. Text must be a whole number: " 7 " gives 7,
// but "3.9" gives the default.
qint64 enteroEtiqueta(const Json& j, std::string_view clave, qint64 porOmision = 0) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return porOmision;
    if (v->is_number()) return enteroAcotado<qint64>(std::trunc(v->get<double>()));
    bool ok = false;
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? n : porOmision;
}

// The isfinite test matters for text, because Qt parses "inf" and "nan" successfully; both fall
// back to the default instead of entering a measurement.
double decimalEtiqueta(const Json& j, std::string_view clave, double porOmision) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return porOmision;
    if (v->is_number()) return v->get<double>();
    bool ok = false;
    const double d = json::textoDe(*v).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : porOmision;
}

QString textoEtiqueta(const Json& j, std::string_view clave) {
    return api::leerTextoPresente(j, clave).value_or(QString());
}

// Tries ISO with milliseconds first, then plain ISO. Blank or unreadable text gives nullopt. The
// result is converted to local time, so a value ending in "Z" shows the hour of this machine's
// zone.
std::optional<QDateTime> fechaDe(const Json& j, std::string_view clave) {
    const QString t = textoEtiqueta(j, clave).trimmed();
    if (t.isEmpty()) return std::nullopt;
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d.toLocalTime();
}

} // namespace

// A second line of only spaces counts as empty and adds no separator: "A1" and "B2" give "A1 /
// B2", "A1" and " " give "A1".
QString EtiquetaCable::textoCompleto() const {
    if (linea2.trimmed().isEmpty()) return linea1;
    return linea1 + QStringLiteral(" / ") + linea2;
}

EtiquetaCable EtiquetaCable::fromJson(const Json& j) {
    EtiquetaCable e;
    e.idEtiquetaCable = enteroEtiqueta(j, "idEtiquetaCable");
    e.linea1 = textoEtiqueta(j, "linea1");
    e.linea2 = textoEtiqueta(j, "linea2");
    const Json* doble = json::campo(j, "dobleCara");
    // Double-sided unless the JSON says otherwise with false or a numeric 0. Missing, null or text
    // values, even the text "false", leave it true.
    e.dobleCara = !(doble && ((doble->is_boolean() && !doble->get<bool>()) ||
                              (doble->is_number() && doble->get<double>() == 0.0)));
    e.codigoRollo = textoEtiqueta(j, "codigoRollo");
    e.nombreRollo = textoEtiqueta(j, "nombreRollo");
    // These fallbacks repeat the initial values in the struct, so change both together or a label
    // read from JSON will differ from a new one.
    e.anchoMm = decimalEtiqueta(j, "anchoMm", 12.5);
    e.banderaMm = decimalEtiqueta(j, "banderaMm", 74);
    e.colaMm = decimalEtiqueta(j, "colaMm", 0);
    e.densidad = enteroEtiqueta(j, "densidad", 2);
    e.copiasTotal = enteroEtiqueta(j, "copiasTotal");
    e.vecesImpresa = enteroEtiqueta(j, "vecesImpresa");
    e.nombreCreador = textoEtiqueta(j, "nombreCreador");
    e.creadoEn = fechaDe(j, "creadoEn");
    e.nombreActualizador = textoEtiqueta(j, "nombreActualizador");
    e.actualizadoEn = fechaDe(j, "actualizadoEn");
    e.ultimaImpresion = fechaDe(j, "ultimaImpresion");
    return e;
}

PaginaEtiquetasCable PaginaEtiquetasCable::fromJson(const Json& j) {
    PaginaEtiquetasCable p;
    p.items = api::leerLista<EtiquetaCable>(api::miembroLista(j, "items", api::ElementoNoObjeto::fallar),
                                            &EtiquetaCable::fromJson, api::ElementoNoObjeto::omitir);
    const Json* mas = json::campo(j, "hayMas");
    // Only a real boolean true announces another page; a missing or differently typed member ends
    // the paging.
    p.hayMas = mas && mas->is_boolean() && mas->get<bool>();
    return p;
}

EtiquetaCableEvento EtiquetaCableEvento::fromJson(const Json& j) {
    EtiquetaCableEvento e;
    e.idEvento = enteroEtiqueta(j, "idEvento");
    // Matched without regard to case. An unrecognised type leaves the initial `otro`, so the event
    // is still kept in the list.
    const QString tipo = textoEtiqueta(j, "tipo").toUpper();
    if (tipo == QStringLiteral("IMPRESION")) e.tipo = TipoEventoEtiquetaCable::impresion;
    else if (tipo == QStringLiteral("REIMPRESION")) e.tipo = TipoEventoEtiquetaCable::reimpresion;
    else if (tipo == QStringLiteral("EDICION")) e.tipo = TipoEventoEtiquetaCable::edicion;
    e.copias = enteroEtiqueta(j, "copias");
    e.impresora = textoEtiqueta(j, "impresora");
    e.cambios = api::copiaObjeto(api::miembroObjeto(j, "cambios"));
    e.nombreUsuario = textoEtiqueta(j, "nombreUsuario");
    e.fecha = fechaDe(j, "fecha");
    return e;
}

BitacoraEtiquetaCable BitacoraEtiquetaCable::fromJson(const Json& j) {
    BitacoraEtiquetaCable b;
    const Json* etiqueta = json::campo(j, "etiqueta");
    // Checked before the read below so that a wrong type, such as a text or a list, stops with a
    // clear message. Absent and null pass this test.
    if (etiqueta && !etiqueta->is_null() && !etiqueta->is_object())
        throw ErrorFormato("Se esperaba un objeto en \"etiqueta\"");
    b.etiqueta = EtiquetaCable::fromJson(api::miembroObjeto(j, "etiqueta"));
    b.eventos = api::leerLista<EtiquetaCableEvento>(api::miembroLista(j, "eventos", api::ElementoNoObjeto::fallar),
                                                   &EtiquetaCableEvento::fromJson, api::ElementoNoObjeto::omitir);
    return b;
}

// Writes all nine design fields every time, including empty texts and defaults.
Json DisenoEtiquetaCableDto::toJson() const {
    return Json{{"linea1", linea1},           {"linea2", linea2},         {"dobleCara", dobleCara},
                {"codigoRollo", codigoRollo}, {"nombreRollo", nombreRollo}, {"anchoMm", anchoMm},
                {"banderaMm", banderaMm},     {"colaMm", colaMm},         {"densidad", densidad}};
}

RegistroEtiquetaCablePendiente RegistroEtiquetaCablePendiente::fromJson(const Json& j) {
    RegistroEtiquetaCablePendiente r;
    r.metodo = textoEtiqueta(j, "metodo");
    r.ruta = textoEtiqueta(j, "ruta");
    r.datos = api::copiaObjeto(api::miembroObjeto(j, "datos"));
    r.idempotencyKey = textoEtiqueta(j, "idempotencyKey");
    return r;
}

// Uses the same four keys that fromJson reads, so a stored record can be restored with its
// idempotencyKey intact for a later attempt.
Json RegistroEtiquetaCablePendiente::toJson() const {
    return Json{{"metodo", metodo}, {"ruta", ruta}, {"datos", datos}, {"idempotencyKey", idempotencyKey}};
}

} // namespace nuvra
