/*
 * Converts a pending goods-receipt capture to JSON and back. Writing always includes the same keys
 * and puts null where an optional value is absent, while sets and maps are sorted first. Reading
 * checks the shape as it goes and throws ErrorFormato on a bad container, a bad integer in a list
 * or an unreadable date, so a caller gets a whole capture or an exception. The two directions
 * share key names as plain text, so a renamed key must change in both.
 */
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"

#include "marco/json/json.h"

#include <algorithm>

namespace nuvra {

namespace {

// An absent text becomes JSON null, whereas an empty one stays "", so the two can be told apart
// when read back.
Json textoOpcional(const std::optional<QString>& t) {
    return t ? Json(*t) : Json();
}

// A missing key, a null and any other type are rejected alike, with a message such as "Campo
// lineas: se esperaba una lista"; an empty list is fine. The returned reference points into j, so
// j must outlive its use.
const Json& listaExigida(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || !v->is_array()) throw ErrorFormato("Campo " + std::string(clave) + ": se esperaba una lista");
    return *v;
}

// Returns its own argument for chaining; que names the part at fault in the message.
const Json& objetoExigido(const Json& j, const char* que) {
    if (!j.is_object()) throw ErrorFormato(std::string(que) + ": se esperaba un objeto");
    return j;
}

// Tests the stored JSON type and not the value: 12 passes, but 12.0 and "12" throw.
qint64 enteroExigido(const Json& j) {
    if (!j.is_number_integer()) throw ErrorFormato("Se esperaba un entero");
    return j.get<qint64>();
}

Json lineaJson(const LineaCapturaIngreso& l) {
    return Json{{"clave", l.clave},
                {"idArticulo", l.idArticulo},
                {"nombreArticulo", l.nombreArticulo},
                {"sku", l.sku},
                {"imagenUrl", textoOpcional(l.imagenUrl)},
                {"cantidad", l.cantidad},
                {"costoUnitario", l.costoUnitario},
                {"notaLinea", l.notaLinea}};
}

// The exigir calls cover what a line cannot do without: its key, article, name, quantity and cost.
// The SKU, image and note use the lenient leer calls.
LineaCapturaIngreso lineaDeJson(const Json& j) {
    objetoExigido(j, "Línea");
    LineaCapturaIngreso l;
    l.clave = json::exigirEntero(j, "clave");
    l.idArticulo = json::exigirEntero(j, "idArticulo");
    l.nombreArticulo = json::exigirTexto(j, "nombreArticulo");
    l.sku = json::leerTexto(j, "sku");
    l.imagenUrl = json::leerTextoOpcional(j, "imagenUrl");
    l.cantidad = static_cast<int>(json::exigirEntero(j, "cantidad"));
    l.costoUnitario = json::exigirDoble(j, "costoUnitario");
    l.notaLinea = json::leerTexto(j, "notaLinea");
    return l;
}

// The ids and aliases keep their list order, which precargaDeJson restores by reading the arrays
// from front to back.
Json precargaJson(const PrecargaAplicada& p) {
    Json ids = Json::array();
    for (qint64 id : p.idsRecursoDocumento)
        ids.push_back(id);
    Json alias = Json::array();
    for (const auto& a : p.alias)
        alias.push_back(a.toJson());
    return Json{{"folioProveedor", textoOpcional(p.folioProveedor)},
                {"uuidCfdi", textoOpcional(p.uuidCfdi)},
                {"idsRecursoDocumento", std::move(ids)},
                {"alias", std::move(alias)}};
}

// Both arrays must be present even if empty, as precargaJson writes them. One malformed alias
// rejects the whole preload, and with it the capture being read.
PrecargaAplicada precargaDeJson(const Json& j) {
    objetoExigido(j, "Precarga");
    PrecargaAplicada p;
    p.folioProveedor = json::leerTextoOpcional(j, "folioProveedor");
    p.uuidCfdi = json::leerTextoOpcional(j, "uuidCfdi");
    for (const Json& id : listaExigida(j, "idsRecursoDocumento"))
        p.idsRecursoDocumento.push_back(enteroExigido(id));
    for (const Json& e : listaExigida(j, "alias")) {
        objetoExigido(e, "Alias");
        AliasPrecargaLinea a;
        a.codigo = json::exigirTexto(e, "codigo");
        a.descripcion = json::leerTexto(e, "descripcion");
        a.idArticulo = json::exigirEntero(e, "idArticulo");
        a.unidadProveedor = json::leerTextoOpcional(e, "unidadProveedor");
        a.factorConversion = json::exigirDoble(e, "factorConversion");
        p.alias.push_back(std::move(a));
    }
    return p;
}

} // namespace

// The order of lineas is kept because it is the order of the capture. The untagged lines and the
// SAT keys have no order of their own to preserve, so they are sorted by number.
Json CapturaIngresoPendiente::toJson() const {
    Json ls = Json::array();
    for (const auto& l : lineas)
        ls.push_back(lineaJson(l));
    // Ordenadas, para que la misma captura se guarde siempre igual.
    QList<qint64> sinEtiqueta(lineasSinEtiqueta.cbegin(), lineasSinEtiqueta.cend());
    std::sort(sinEtiqueta.begin(), sinEtiqueta.end());
    Json sin = Json::array();
    for (qint64 c : sinEtiqueta)
        sin.push_back(c);
    // Sorted by article for the same reason: ids 42, 7 and 15 are written as 7, 15, 42 however the
    // container hands them over.
    QList<qint64> articulosSat = satDocumento.keys();
    std::sort(articulosSat.begin(), articulosSat.end());
    Json sat = Json::array();
    for (qint64 id : articulosSat) {
        const ClavesSatDocumento& c = satDocumento.value(id);
        sat.push_back(Json{{"idArticulo", id},
                           {"claveProdServ", textoOpcional(c.claveProdServ)},
                           {"claveUnidad", textoOpcional(c.claveUnidad)}});
    }
    // Each inner pair starts with a text, which makes the JSON library build an object here rather
    // than an array. An invalid date, an absent supplier and an absent preload become null, and
    // their keys remain.
    return Json{{"lineas", std::move(ls)},
                {"referencia", referencia},
                {"observaciones", observaciones},
                {"idProveedor", idProveedor ? Json(*idProveedor) : Json()},
                {"aCredito", aCredito},
                {"fechaIngreso", fechaIngreso.isValid() ? Json(fechaIngreso.toString(Qt::ISODateWithMs)) : Json()},
                {"lineasSinEtiqueta", std::move(sin)},
                {"precargaAplicada", precargaAplicada ? precargaJson(*precargaAplicada) : Json()},
                {"satDocumento", std::move(sat)}};
}

// Fills a local value and returns it at the end, so an exception midway leaves the caller with
// nothing half read.
CapturaIngresoPendiente CapturaIngresoPendiente::fromJson(const Json& j) {
    objetoExigido(j, "Captura");
    CapturaIngresoPendiente p;
    for (const Json& l : listaExigida(j, "lineas"))
        p.lineas.push_back(lineaDeJson(l));
    p.referencia = json::leerTexto(j, "referencia");
    p.observaciones = json::leerTexto(j, "observaciones");
    p.idProveedor = json::leerEnteroOpcional(j, "idProveedor");
    p.aCredito = json::leerBool(j, "aCredito");
    // Without a text under this key the date stays invalid, the state that toJson writes as null.
    // A text that is present must parse: "2024-05-03T10:15:00.000" is read, while "03/05/2024"
    // throws instead of passing for no date.
    if (const auto f = json::leerTextoOpcional(j, "fechaIngreso")) {
        p.fechaIngreso = QDateTime::fromString(*f, Qt::ISODateWithMs);
        if (!p.fechaIngreso.isValid()) throw ErrorFormato("Campo fechaIngreso: fecha ilegible");
    }
    for (const Json& c : listaExigida(j, "lineasSinEtiqueta"))
        p.lineasSinEtiqueta.insert(enteroExigido(c));
    // A missing key and a null both mean that no preload was applied; anything else must be a
    // complete preload object.
    if (const Json* pa = json::campo(j, "precargaAplicada"); pa && !pa->is_null())
        p.precargaAplicada = precargaDeJson(*pa);
    for (const Json& e : listaExigida(j, "satDocumento")) {
        objetoExigido(e, "Claves SAT");
        // If an article appears twice, the later entry replaces the earlier one.
        p.satDocumento.insert(json::exigirEntero(e, "idArticulo"),
                              ClavesSatDocumento{json::leerTextoOpcional(e, "claveProdServ"),
                                                 json::leerTextoOpcional(e, "claveUnidad")});
    }
    return p;
}

} // namespace nuvra
