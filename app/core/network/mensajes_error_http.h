#pragma once

#include <QString>
#include <exception>

namespace nuvra {

class ErrorHttp;

// La frase corta para el usuario de una petición fallida (aviso o barra inferior).
QString mensajeUsuarioDesdeDio(const ErrorHttp& error);
// El texto técnico (estado, dirección, causa) para la consola y el estado de sincronización.
QString mensajeDesdeDio(const ErrorHttp& error);
// Lo mismo para cualquier fallo: el texto técnico de una petición fallida, el del propio
// error en otro caso, y "Error desconocido" sin texto.
QString mensajeDesdeDio(std::exception_ptr fallo);
// La frase para el usuario cuando falla el documento de una factura; acepta cualquier error.
QString mensajeUsuarioFacturaPdf(std::exception_ptr error);
QString mensajeUsuarioFacturaPdf(const std::exception& error);
// Lo que contestó el servidor: su "mensaje" cuando el cuerpo es JSON y lo trae, si no el cuerpo
// como texto; o la descripción del cliente HTTP, o `sinTexto` cuando no hay ninguna de las dos.
QString textoCuerpoODescripcion(const ErrorHttp& error, const QString& sinTexto);

} // namespace nuvra
