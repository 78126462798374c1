#pragma once

#include "marco/http/error_http.h"
#include "marco/http/interceptor_http.h"

#include <QString>
#include <memory>

namespace nuvra {

// El primer interceptor de cada cliente del servidor: una línea en la consola al enviar,
// otra al recibir la respuesta y otra al fallar, con estado, dirección y duración. No
// cambia nada de lo que pasa. Nunca escribe un secreto: consultas, cuerpos y textos de
// fallo pasan por la redacción, y la credencial que llevaba la petición se borra de todo
// lo que se anota.
std::shared_ptr<InterceptorHttp> crearInterceptorConsolaHttp();

// La descripción cruda de un fallo, en varias líneas, ya redactada.
QString formatearErrorDioCrudo(const ErrorHttp& error);

} // namespace nuvra
