/*
 * Reads the result of an RFC check and the clients flagged in the SAT lists. The answer from the
 * lists comes under "chequeo" and the missing local data under "validacionLocal"; a block that is
 * absent or not an object is read as empty, so its default values apply.
 */
#include "models/resultado_chequeo_rfc_cliente.h"

#include "marco/json/json.h"

namespace nuvra {

namespace {

Json objeto(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && v->is_object() ? *v : Json::object();
}

// Cada faltante puede venir como texto o como objeto con "mensaje" o "texto".
QStringList faltantesChequeoRfc(const Json& validacion) {
    QStringList r;
    const Json* lista = json::campo(validacion, "faltantes");
    if (!lista || !lista->is_array()) return r;
    for (const Json& e : *lista) {
        if (e.is_object()) {
            const Json* m = json::campo(e, "mensaje");
            // A null "mensaje" counts as absent: {"mensaje": null, "texto": "Falta el uso"} gives
            // "Falta el uso".
            if (!m || m->is_null()) m = json::campo(e, "texto");
            if (m && !m->is_null()) {
                r << json::textoDe(*m);
                // Skips the line below, which would add the same element a second time.
                continue;
            }
        }
        if (!e.is_null()) r << json::textoDe(e);
    }
    return r;
}

} // namespace

ResultadoChequeoRfcCliente ResultadoChequeoRfcCliente::fromJson(const Json& j) {
    ResultadoChequeoRfcCliente r;
    const Json chequeo = objeto(j, "chequeo");
    r.severidad = json::leerTexto(chequeo, "severidad", QStringLiteral("limpio"));
    r.mensaje = json::leerTexto(chequeo, "mensaje");
    r.tipoLista = json::leerTexto(chequeo, "tipoLista");
    const Json* disp = json::campo(chequeo, "disponible");
    // Only a literal false marks the check as unavailable; a missing key or another type leaves it
    // true.
    r.disponible = !(disp && disp->is_boolean() && !disp->get<bool>());
    r.faltantes = faltantesChequeoRfc(objeto(j, "validacionLocal"));
    const Json* rfc = json::campo(j, "rfc");
    // The top-level RFC wins over the one inside "chequeo".
    r.rfc = rfc && !rfc->is_null() ? json::textoDe(*rfc) : json::leerTexto(chequeo, "rfc");
    return r;
}

AlertaListaSatCliente AlertaListaSatCliente::fromJson(const Json& j) {
    return {json::leerTexto(j, "nombreCliente"), json::leerTexto(j, "rfcCliente")};
}

} // namespace nuvra
