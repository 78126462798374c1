#include "models/resultado_chequeo_rfc_cliente.h"

#include "marco/json/json.h"

namespace nuvra {

namespace {

Json objeto(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && v->is_object() ? *v : Json::object();
}

} // namespace

ResultadoChequeoRfcCliente ResultadoChequeoRfcCliente::fromJson(const Json& j) {
    ResultadoChequeoRfcCliente r;
    const Json chequeo = objeto(j, "chequeo");
    r.severidad = json::leerTexto(chequeo, "severidad", QStringLiteral("limpio"));
    r.mensaje = json::leerTexto(chequeo, "mensaje");
    r.tipoLista = json::leerTexto(chequeo, "tipoLista");
    const Json* disp = json::campo(chequeo, "disponible");
    r.disponible = !(disp && disp->is_boolean() && !disp->get<bool>());
    r.faltantes = json::leerListaTextos(objeto(j, "validacionLocal"), "faltantes");
    const Json* rfc = json::campo(j, "rfc");
    r.rfc = rfc && !rfc->is_null() ? json::textoDe(*rfc) : json::leerTexto(chequeo, "rfc");
    return r;
}

AlertaListaSatCliente AlertaListaSatCliente::fromJson(const Json& j) {
    return {json::leerTexto(j, "nombreCliente"), json::leerTexto(j, "rfcCliente")};
}

} // namespace nuvra
