/*
 * Builds requests and queries for the caller to send; only the permanent delete performs its own
 * exchange and judges the status.
 */
#include "services/api_catalogo_comun.h"

namespace nuvra::api {

// The strings are taken by value so they survive suspension; `cliente` is a reference and must
// outlive the task.
QCoro::Task<> eliminarPermanente(ClienteHttp& cliente, QString ruta, QString mensajeFallo) {
    PeticionHttp p = PeticionHttp::eliminar(ruta);
    auto tarea = cliente.enviar(p);
    const RespuestaHttp r = co_await std::move(tarea);
    // Sin la respuesta: así el aviso lleva el mensaje fijo y no un "HTTP 200" que confunde.
    if (r.estado != 204) throw ErrorHttp(TipoErrorHttp::respuestaInvalida, std::move(p), mensajeFallo);
}

// Works on its own copy, so a request the caller passes without moving keeps its headers
// unchanged.
PeticionHttp conClaveIdempotencia(PeticionHttp peticion, const QString& clave) {
    peticion.cabeceras.poner(QStringLiteral("Idempotency-Key"), clave);
    return peticion;
}

PeticionHttp alta(const QString& ruta, Json cuerpo, const QString& clave) {
    return conClaveIdempotencia(PeticionHttp::post(ruta, std::move(cuerpo)), clave);
}

// The suffix is appended as is: "/x/5" gives "/x/5/ocultar", so the route must come without a
// trailing slash or query.
PeticionHttp ocultarSinLeerRespuesta(const QString& rutaRegistro) {
    PeticionHttp p = PeticionHttp::patch(rutaRegistro + QStringLiteral("/ocultar"));
    p.tipoRespuesta = TipoRespuestaHttp::bytes;
    return p;
}

Json consultaCatalogo(bool incluirOcultos) {
    Json consulta = Json::object();
    ponerIncluirOcultos(consulta, incluirOcultos);
    return consulta;
}

} // namespace nuvra::api
