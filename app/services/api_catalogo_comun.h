#pragma once

#include "core/network/api_respuestas.h"
#include "marco/http/cliente_http.h"
#include "marco/json/json.h"
#include "services/api_cliente_base.h"

#include <QString>
#include <qcoro/qcorotask.h>

// Reglas de los clientes del catálogo que no traen las comunes de ApiClienteBase.
namespace nuvra::api {

// DELETE de la ruta. Solo un 204 es borrado: otro 2xx falla como petición, sin respuesta y
// con el mensaje dado.
QCoro::Task<> eliminarPermanente(ClienteHttp& cliente, QString ruta, QString mensajeFallo);

// La petición con "Idempotency-Key" puesta tal como la dio quien llama.
PeticionHttp conClaveIdempotencia(PeticionHttp peticion, const QString& clave);

// El alta de un registro: POST del cuerpo a la ruta de la colección, con su clave de
// idempotencia.
PeticionHttp alta(const QString& ruta, Json cuerpo, const QString& clave);

// El PATCH que oculta el registro de la ruta. La respuesta no se lee: un cuerpo de cualquier
// forma vale.
PeticionHttp ocultarSinLeerRespuesta(const QString& rutaRegistro);

// La consulta de una lista de catálogo: vacía, o con los ocultos si se piden.
Json consultaCatalogo(bool incluirOcultos);

// Un registro del catálogo tal como lo devuelve el servidor (nulo o vacío da el de fábrica;
// otra cosa que no sea objeto lanza ErrorFormato).
template <class T> T registroDe(const RespuestaHttp& respuesta) {
    return json::leerRegistro<T>(objetoDe(respuesta));
}

// La lista de registros; un elemento que no es objeto lanza ErrorFormato.
template <class T> QList<T> registrosDe(const RespuestaHttp& respuesta) {
    return leerLista<T>(listaDe(respuesta), &T::fromJson, ElementoNoObjeto::fallar);
}

} // namespace nuvra::api
