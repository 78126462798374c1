/*
 * Reads the state of the monitored web links of articles from JSON and maps each state to its API
 * code and its screen label. The summary reads every object in its list as a link, and each link
 * in turn reads its two product snapshots, base and actual. Optional texts are trimmed, and blank
 * ones become no value. The list of states drives both the recognition of codes and the counts, so
 * it has to stay complete.
 */
#include "models/articulo_link_estado.h"

#include "core/formato/formato_decimal.h"
#include "models/lectores_modelo.h"

namespace nuvra {

namespace {

std::optional<QString> textoLink(const Json* v) {
    if (!v || v->is_null()) return std::nullopt;
    const QString t = json::textoDe(*v).trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

std::optional<QString> textoLink(const Json& j, std::string_view clave) {
    return textoLink(json::campo(j, clave));
}

std::optional<double> numeroLink(const Json& j, std::string_view clave) {
    const Json* v = modelo::valor(j, clave);
    if (!v) return std::nullopt;
    // A real number is taken directly; anything else goes through its text, so a price sent as
    // "12.5" is handed to the number parser.
    if (v->is_number()) return v->get<double>();
    return leerNumeroReal(json::textoDe(*v).trimmed());
}

std::optional<QDateTime> fecha(const Json& j, std::string_view clave) {
    const auto t = textoLink(j, clave);
    if (!t) return std::nullopt;
    const auto d = modelo::fechaHoraDeTexto(*t);
    // Blank text and an unreadable date end the same way, with no value, so a bad date does not
    // fail the whole link.
    if (!d) return std::nullopt;
    return d->toLocalTime();
}

} // namespace

// These codes are also what estadoLinkDesdeApi compares against and the keys looked up in
// "conteo", so changing one changes reading as well. Any value without its own case falls through
// to "PENDIENTE".
QString codigoApi(EstadoLinkArticulo estado) {
    switch (estado) {
    case EstadoLinkArticulo::ok:
        return QStringLiteral("OK");
    case EstadoLinkArticulo::roto:
        return QStringLiteral("ROTO");
    case EstadoLinkArticulo::cambio:
        return QStringLiteral("CAMBIO");
    case EstadoLinkArticulo::noVerificable:
        return QStringLiteral("NO_VERIFICABLE");
    case EstadoLinkArticulo::pendiente:
        break;
    }
    return QStringLiteral("PENDIENTE");
}

QString etiquetaUi(EstadoLinkArticulo estado) {
    switch (estado) {
    case EstadoLinkArticulo::ok:
        return QStringLiteral("Funciona");
    case EstadoLinkArticulo::roto:
        return QStringLiteral("Link roto");
    case EstadoLinkArticulo::cambio:
        return QStringLiteral("Cambió");
    case EstadoLinkArticulo::noVerificable:
        return QStringLiteral("No verificable");
    case EstadoLinkArticulo::pendiente:
        break;
    }
    return QStringLiteral("Pendiente");
}

// A new state must be added here too; otherwise its code would be read as pendiente and it would
// have no entry in the counts.
QList<EstadoLinkArticulo> estadosLinkArticulo() {
    return {EstadoLinkArticulo::pendiente, EstadoLinkArticulo::ok, EstadoLinkArticulo::roto,
            EstadoLinkArticulo::cambio, EstadoLinkArticulo::noVerificable};
}

EstadoLinkArticulo estadoLinkDesdeApi(const Json& valor) {
    // The text is uppercased before comparing, so the codes must be uppercase to match: " roto "
    // becomes "ROTO" and gives roto.
    const QString t = json::textoDe(valor).trimmed().toUpper();
    for (const EstadoLinkArticulo e : estadosLinkArticulo()) {
        if (codigoApi(e) == t) return e;
    }
    return EstadoLinkArticulo::pendiente;
}

std::optional<DatosLinkProducto> DatosLinkProducto::fromJson(const Json& valor) {
    // An empty object still yields a snapshot, with all its fields unset, which is not equal to
    // having no snapshot.
    if (!valor.is_object()) return std::nullopt;
    DatosLinkProducto d;
    d.nombre = textoLink(valor, "nombre");
    d.precio = numeroLink(valor, "precio");
    d.moneda = textoLink(valor, "moneda");
    d.disponibilidad = textoLink(valor, "disponibilidad");
    return d;
}

ArticuloLinkEstado ArticuloLinkEstado::fromJson(const Json& j) {
    ArticuloLinkEstado a;
    a.idArticulo = modelo::enteroNumeroExigido(j, "idArticulo").value_or(0);
    // Se valida aunque no se guarde.
    modelo::numeroExigido(j, "httpStatus");
    const Json* estado = json::campo(j, "estado");
    a.estado = estado ? estadoLinkDesdeApi(*estado) : EstadoLinkArticulo::pendiente;
    a.nombreArticulo = textoLink(j, "nombreArticulo");
    a.sku = textoLink(j, "sku");
    a.skuProveedor = textoLink(j, "skuProveedor");
    a.urlWeb = textoLink(j, "urlWeb");
    a.detalle = textoLink(j, "detalle").value_or(QString());
    if (const Json* c = json::campo(j, "cambios"); c && c->is_array()) {
        for (const Json& e : *c)
            a.cambios.push_back(json::textoDe(e));
    }
    if (const Json* b = json::campo(j, "base")) a.base = DatosLinkProducto::fromJson(*b);
    if (const Json* b = json::campo(j, "actual")) a.actual = DatosLinkProducto::fromJson(*b);
    a.ultimaRevision = fecha(j, "ultimaRevision");
    a.ultimoOk = fecha(j, "ultimoOk");
    return a;
}

ResumenLinksArticulos ResumenLinksArticulos::fromJson(const Json& j) {
    ResumenLinksArticulos r;
    if (const Json* items = json::campo(j, "items"); items && items->is_array()) {
        for (const Json& e : *items) {
            // Elements that are not objects are skipped, but an exception thrown while reading an
            // object is not caught here and discards the whole summary.
            if (e.is_object()) r.items.push_back(ArticuloLinkEstado::fromJson(e));
        }
    }
    const Json* conteo = json::campo(j, "conteo");
    // Walks the known states rather than the JSON keys, so unknown keys are ignored and missing
    // ones count 0: {"OK": 3} gives 3 for ok and 0 for the other four.
    for (const EstadoLinkArticulo e : estadosLinkArticulo()) {
        qint64 n = 0;
        if (conteo && conteo->is_object())
            n = modelo::enteroNumeroExigido(*conteo, codigoApi(e).toStdString()).value_or(0);
        r.conteo.insert(e, n);
    }
    return r;
}

} // namespace nuvra
