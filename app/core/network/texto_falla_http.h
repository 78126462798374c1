#pragma once

#include <QString>

namespace nuvra {

class ErrorHttp;

// El cuerpo de la respuesta tal cual cuando trae uno; si no, la descripción del cliente HTTP
// (el aviso de "guardado sin conexión" incluido); si tampoco, "Error de red".
QString textoFallaCrudaHttp(const ErrorHttp& error);

} // namespace nuvra
