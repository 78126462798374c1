#pragma once

#include "marco/json/json_fwd.h"

#include <QString>

namespace nuvra::redaccion {

// Lo que queda en lugar de un secreto.
inline const QString marca = QStringLiteral("***");

// ¿El campo lleva una clave, contraseña, llave de API, token, secreto, PIN o dato de
// tarjeta? Se compara sin mayúsculas ni separadores: "claveNueva", "api_key",
// "facturacionSigningSecret", "contrasenaCuenta"… Nombres como "claveUnidad" o
// "terminacionTarjeta" no son secretos.
bool esCampoSecreto(const QString& nombre);

// Copia con el valor de cada campo secreto reemplazado, en objetos y listas anidados.
Json redactarJson(const Json& valor);

// La consulta de una dirección ("a=1&clave=x") con los valores secretos reemplazados.
QString redactarConsulta(const QString& consulta);

// Un texto cualquiera (un cuerpo, un mensaje de error, una dirección): un JSON completo se
// redacta campo por campo; en el resto se reemplazan las credenciales "Bearer …"/"Basic …",
// los pares "campo": valor y campo=valor de campos secretos.
QString redactarTexto(const QString& texto);

// Reemplaza cada aparición del secreto conocido (por ejemplo el token que llevaba la
// petición) en el texto.
QString quitarSecreto(const QString& texto, const QString& secreto);

} // namespace nuvra::redaccion
