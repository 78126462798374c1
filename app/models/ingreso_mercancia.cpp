/*
 * Builds the request body for a new goods receipt and reads saved receipts back, either in full
 * detail or as history rows. The detail and the row share the same small readers, so an id, a
 * piece total or a date means the same in both. Scalar integers fall back to 0 when they can't be
 * read, but a malformed list of lines or documents throws ErrorFormato and no partial receipt
 * comes out.
 */
#include "models/ingreso_mercancia.h"
#include "marco/entero_acotado.h"

#include "core/formato/formato_cantidad.h"
#include "marco/json/json.h"
#include "services/api_cliente_base.h"
#include "services/api_operaciones_comun.h"

#include <cmath>

namespace nuvra {

namespace {

// Hora local sin zona y siempre con sus tres cifras de milésimas: el servidor la toma como
// la hora del negocio.
QString fechaIngresoParaJson(const QDateTime& fecha) {
    // An invalid date gives an empty string here, so the key is still written but without a moment
    // in it.
    return fecha.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace

Json IngresoMercanciaPayload::toJson() const {
    Json lista = Json::array();
    for (const auto& l : lineas) {
        // The quantity passes through cantidadParaJson while the unit cost is written as the plain
        // double.
        lista.push_back(Json{{"idArticulo", l.idArticulo},
                             {"cantidad", cantidadParaJson(l.cantidad)},
                             {"costoCompraUnitario", l.costoCompraUnitario},
                             {"notaLinea", l.notaLinea}});
    }
    Json j{{"idProveedor", idProveedor},
           {"referencia", referencia},
           {"observaciones", observaciones},
           {"fechaIngreso", fechaIngresoParaJson(fechaIngreso)},
           {"lineas", std::move(lista)}};
    api::ponerTextoSiHay(j, "folioProveedor", folioProveedor);
    api::ponerTextoSiHay(j, "uuidCfdi", uuidCfdi);
    // The key is written only for a credit purchase; a cash one is told by its absence, not by
    // false.
    if (aCredito) j["aCredito"] = true;
    // Without attached documents the key is left out, so an empty list is not sent.
    if (!idsRecursoDocumento.isEmpty()) {
        Json ids = Json::array();
        for (qint64 id : idsRecursoDocumento)
            ids.push_back(id);
        j["idsRecursoDocumento"] = std::move(ids);
    }
    return j;
}

namespace {

// Entero: el número truncado hacia cero; otra cosa, su texto como entero decimal.
qint64 enteroDetalleIngreso(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return 0;
    if (v->is_number_integer() || v->is_number_unsigned()) return v->get<qint64>();
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // 7.9 gives 7 and -7.9 gives -7. NaN and infinity give 0, and the truncated value goes
        // through enteroAcotado because a double can lie far outside the range of qint64, where a
        // plain cast is undefined.
        return std::isfinite(d) ? enteroAcotado<qint64>(std::trunc(d)) : 0;
    }
    bool ok = false;
    // " 12 " gives 12, but "12.5" is not a whole decimal number, so the conversion fails and the
    // result is 0. A caller can't tell that 0 from a real one.
    const qint64 n = json::textoDe(*v).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

double cantidadDetalleIngreso(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    // A missing key counts as zero stock; anything present, null included, is left to
    // leerCantidadStock.
    return v ? leerCantidadStock(*v) : 0.0;
}

std::optional<QString> textoONuloIngreso(const Json& j, std::string_view clave) {
    // Missing, empty and all-space texts end up as the same empty optional, and a kept text loses
    // its outer spaces.
    const QString t = json::leerTexto(j, clave).trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// La lista de la clave: ausente o nula, vacía; otra cosa que no sea lista hace fallar.
const Json& listaDetalleIngreso(const Json& j, std::string_view clave) {
    // The function returns a reference, so the empty case needs a list that outlives the call. In
    // the other case the reference points inside j, which must stay alive and unchanged while the
    // list is walked.
    static const Json vacia = Json::array();
    const Json* v = json::campo(j, clave);
    if (!v || v->is_null()) return vacia;
    if (!v->is_array()) throw ErrorFormato(std::string("Campo ") + std::string(clave) + ": se esperaba una lista");
    return *v;
}

} // namespace

IngresoMercanciaLineaDetalle IngresoMercanciaLineaDetalle::fromJson(const Json& j) {
    IngresoMercanciaLineaDetalle l;
    l.idArticulo = enteroDetalleIngreso(j, "idArticulo");
    l.titulo = json::leerTexto(j, "titulo");
    l.sku = json::leerTexto(j, "sku");
    l.imagenUrl = textoONuloIngreso(j, "imagenUrl");
    l.cantidad = cantidadDetalleIngreso(j, "cantidad");
    l.costoCompraUnitario = json::leerDoble(j, "costoCompraUnitario");
    l.costoCompraTotal = json::leerDoble(j, "costoCompraTotal");
    l.stockAntes = cantidadDetalleIngreso(j, "stockAntes");
    l.stockDespues = cantidadDetalleIngreso(j, "stockDespues");
    l.notaLinea = json::leerTexto(j, "notaLinea");
    return l;
}

bool IngresoMercanciaDocumento::esImagen() const {
    // Lowercasing first makes "Image/PNG" count as an image too; an empty type does not.
    return mimeType.toLower().startsWith(QStringLiteral("image/"));
}

IngresoMercanciaDocumento IngresoMercanciaDocumento::fromJson(const Json& j) {
    IngresoMercanciaDocumento d;
    d.idRecurso = enteroDetalleIngreso(j, "idRecurso");
    d.nombre = json::leerTexto(j, "nombre");
    d.mimeType = json::leerTexto(j, "mimeType");
    d.accessUrl = json::leerTexto(j, "accessUrl");
    d.rutaProxyWeb = textoONuloIngreso(j, "rutaProxyWeb");
    return d;
}

IngresoMercanciaDetalle IngresoMercanciaDetalle::fromJson(const Json& j) {
    IngresoMercanciaDetalle d;
    d.idIngresoMercancia = enteroDetalleIngreso(j, "idIngresoMercancia");
    d.nombreProveedor = json::leerTexto(j, "nombreProveedor");
    d.referencia = json::leerTexto(j, "referencia");
    d.observaciones = json::leerTexto(j, "observaciones");
    d.fechaIngreso = json::leerFechaHora(j, "fechaIngreso");
    d.totalPiezas = enteroDetalleIngreso(j, "totalPiezas");
    d.totalCosto = json::leerDoble(j, "totalCosto");
    for (const Json& e : listaDetalleIngreso(j, "lineas")) {
        // Lines are strict: one entry that is not an object rejects the whole receipt, since
        // skipping it would leave lines that don't match the totals.
        if (!e.is_object()) throw ErrorFormato("Campo lineas: se esperaba una lista de objetos");
        d.lineas.push_back(IngresoMercanciaLineaDetalle::fromJson(e));
    }
    d.folioProveedor = json::leerTexto(j, "folioProveedor");
    d.uuidCfdi = json::leerTexto(j, "uuidCfdi");
    const Json* c = json::campo(j, "aCredito");
    // Only the JSON boolean true counts. A missing key, the number 1 or the text "true" all read
    // as false, and none of them throws.
    d.aCredito = c && c->is_boolean() && c->get<bool>();
    d.montoCredito = json::leerDoble(j, "montoCredito");
    // Documents are more lenient than lines: an entry that is not an object is skipped, although a
    // value that is not a list still throws.
    for (const Json& e : listaDetalleIngreso(j, "documentos"))
        if (e.is_object()) d.documentos.push_back(IngresoMercanciaDocumento::fromJson(e));
    return d;
}

IngresoMercanciaResumenItem IngresoMercanciaResumenItem::fromJson(const Json& j) {
    IngresoMercanciaResumenItem r;
    r.idIngresoMercancia = enteroDetalleIngreso(j, "idIngresoMercancia");
    r.nombreProveedor = json::leerTexto(j, "nombreProveedor");
    r.referencia = json::leerTexto(j, "referencia");
    r.fechaIngreso = json::leerFechaHora(j, "fechaIngreso");
    r.totalPiezas = enteroDetalleIngreso(j, "totalPiezas");
    r.totalCosto = json::leerDoble(j, "totalCosto");
    return r;
}

} // namespace nuvra
