#pragma once

#include <QString>

namespace nuvra {

// El valor de la cabecera "Idempotency-Key" de una escritura que no debe correr dos
// veces: la operación y la semilla limpias ([A-Za-z0-9._:-]), "-" y la hora en
// microsegundos. La clave completa nunca pasa de 128 caracteres.
QString crearIdempotencyKeySeguro(const QString& operacion, const QString& semilla = {});

} // namespace nuvra
