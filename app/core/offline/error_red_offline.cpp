/*
 * Classifies a failure as lack of network by its ErrorHttp type; the exception_ptr overload
 * rethrows to recover the object and delegates to the other.
 */
#include "core/offline/error_red_offline.h"

#include "marco/http/error_http.h"

namespace nuvra {

bool esErrorDeRedOffline(const std::exception& error) {
    const auto* http = dynamic_cast<const ErrorHttp*>(&error);
    if (!http) return false;
    switch (http->tipo()) {
    case TipoErrorHttp::errorConexion:
    case TipoErrorHttp::tiempoConexion:
    case TipoErrorHttp::tiempoEnvio:
    case TipoErrorHttp::tiempoRecepcion:
        return true;
    default:
        return false;
    }
}

bool esErrorDeRedOffline(std::exception_ptr error) {
    // Rethrowing a null exception_ptr is undefined, so "no failure" leaves here.
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return esErrorDeRedOffline(e);
    } catch (...) {
    }
    // Reached only when the thrown object does not derive from std::exception.
    return false;
}

} // namespace nuvra
