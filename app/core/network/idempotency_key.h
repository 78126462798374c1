#pragma once

#include "marco/http/peticion_http.h"

#include <QString>

namespace nuvra {

// El valor de la cabecera "Idempotency-Key" de una escritura que no debe correr dos
// veces: la operación y la semilla limpias ([A-Za-z0-9._:-]), "-" y la hora en
// microsegundos. La clave completa nunca pasa de 128 caracteres.
QString crearIdempotencyKeySeguro(const QString& operacion, const QString& semilla = {});

// Pone la cabecera "Idempotency-Key" con la clave que dio quien llama; sin clave, nada.
void ponerIdempotencyKey(PeticionHttp& peticion, const QString& clave);

} // namespace nuvra
