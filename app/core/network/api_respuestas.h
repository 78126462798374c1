#pragma once

#include "marco/http/respuesta_http.h"
#include "marco/json/json.h"

namespace nuvra::api {

// El cuerpo de una respuesta de lista: sin datos es una lista vacía; un objeto u otra
// cosa que no sea lista lanza ErrorFormato.
Json listaDe(const RespuestaHttp& respuesta);

} // namespace nuvra::api
