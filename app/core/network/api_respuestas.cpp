#include "core/network/api_respuestas.h"

namespace nuvra::api {

Json listaDe(const RespuestaHttp& r) {
    if (r.vacio()) return Json::array();
    if (r.esTexto() && r.texto().trimmed().isEmpty()) return Json::array();
    if (!r.esJson()) throw ErrorFormato("La respuesta no es una lista JSON");
    const Json& j = r.json();
    if (j.is_null()) return Json::array();
    if (!j.is_array()) throw ErrorFormato("La respuesta no es una lista JSON");
    return j;
}

} // namespace nuvra::api
