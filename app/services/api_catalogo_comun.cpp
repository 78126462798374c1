#include "services/api_catalogo_comun.h"

namespace nuvra::api {

Json listaDe(const RespuestaHttp& respuesta) {
    if (respuesta.vacio()) return Json::array();
    if (respuesta.esTexto()) {
        if (respuesta.texto().trimmed().isEmpty()) return Json::array();
        throw ErrorFormato("La respuesta no es una lista JSON");
    }
    if (!respuesta.esJson()) throw ErrorFormato("La respuesta no es una lista JSON");
    const Json& j = respuesta.json();
    if (j.is_null()) return Json::array();
    if (!j.is_array()) throw ErrorFormato("La respuesta no es una lista JSON");
    return j;
}

QCoro::Task<> eliminarPermanente(ClienteHttp& cliente, QString ruta, QString mensajeFallo) {
    PeticionHttp p = PeticionHttp::eliminar(ruta);
    const RespuestaHttp r = co_await cliente.enviar(p);
    if (r.estado != 204) throw ErrorHttp(TipoErrorHttp::respuestaInvalida, std::move(p), mensajeFallo, r);
}

PeticionHttp conClaveIdempotencia(PeticionHttp peticion, const QString& clave) {
    peticion.cabeceras.poner(QStringLiteral("Idempotency-Key"), clave);
    return peticion;
}

} // namespace nuvra::api
