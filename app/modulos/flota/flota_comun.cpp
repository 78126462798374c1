#include "modulos/flota/flota_comun.h"

#include "core/network/mensajes_error_http.h"
#include "core/offline/operacion_guardada_offline.h"
#include "marco/http/error_http.h"

namespace nuvra {

QString textoClaveFlota(const Json& registro, const char* clave, const QString& porOmision) {
    const Json* v = json::campo(registro, clave);
    return v && !v->is_null() ? json::textoDe(*v) : porOmision;
}

bool verdaderoClaveFlota(const Json& registro, const char* clave) {
    const Json* v = json::campo(registro, clave);
    return v && v->is_boolean() && v->get<bool>();
}

QList<Json> mapasClaveFlota(const Json& registro, const char* clave) {
    QList<Json> r;
    const Json* v = json::campo(registro, clave);
    if (!v || !v->is_array()) return r;
    for (const Json& e : *v)
        if (e.is_object()) r.append(e);
    return r;
}

QString textoFalloFlota(std::exception_ptr error) {
    return mensajeDesdeDio(std::move(error));
}

std::optional<QString> avisoGuardadoOfflineFlota(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const OperacionGuardadaOffline& o) {
        return o.mensaje();
    } catch (const ErrorHttp& h) {
        if (const auto o = h.causaComo<OperacionGuardadaOffline>()) return o->mensaje();
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace nuvra
