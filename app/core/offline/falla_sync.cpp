#include "core/offline/falla_sync.h"

#include "core/offline/connectivity_service.h"
#include "marco/http/error_http.h"

namespace nuvra {

FallaSync clasificarFallaSync(const ErrorHttp& error) {
    if (!error.tieneRespuesta()) return {ClaseFallaSync::sinRespuesta, 0};
    const int estado = error.estadoHttp();
    if (estado == 401) return {ClaseFallaSync::sesion, estado};
    if (estado == 426) return {ClaseFallaSync::version, estado};
    if (estado == 403) return {ClaseFallaSync::sinPermiso, estado};
    if (servidorAusente(estado) || estado == 408 || estado == 429) return {ClaseFallaSync::esperar, estado};
    return {ClaseFallaSync::respuesta, estado};
}

FallaSync clasificarFallaSync(std::exception_ptr fallo) {
    try {
        if (fallo) std::rethrow_exception(fallo);
    } catch (const ErrorHttp& e) {
        return clasificarFallaSync(e);
    } catch (...) {
    }
    return {};
}

QString mensajeSinPermisoSync() {
    return QStringLiteral(u"No tiene permiso para esta operación");
}

} // namespace nuvra
