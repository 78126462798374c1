#pragma once

#include "services/api_respuestas.h"

#include "marco/http/cliente_http.h"
#include "marco/json/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

// Reglas de los clientes del catálogo que no traen las comunes de ApiClienteBase.
namespace nuvra::api {

// DELETE de la ruta. Solo un 204 es borrado: otro 2xx falla como petición con la
// respuesta y el mensaje dado.
QCoro::Task<> eliminarPermanente(ClienteHttp& cliente, QString ruta, QString mensajeFallo);

// La petición con "Idempotency-Key" puesta tal como la dio quien llama.
PeticionHttp conClaveIdempotencia(PeticionHttp peticion, const QString& clave);

} // namespace nuvra::api
