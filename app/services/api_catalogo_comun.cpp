#include "services/api_catalogo_comun.h"

namespace nuvra::api {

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
