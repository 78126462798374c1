#pragma once

#include "marco/json/json.h"

#include <QString>

namespace nuvra {

// Los lectores del panel de saldos y de la lista de reinversión. Un número vale lo que
// vale; cualquier otra cosa se lee como texto; lo que no se entiende da 0.
double numeroSaldo(const Json& valor);
// Entero: un entero tal cual, otro número por su parte entera, un texto solo si es entero
// ("12.0" da 0).
qint64 enteroSaldo(const Json& valor);
// El valor de una clave de un objeto, o null sin objeto o sin clave.
const Json& valorSaldo(const Json& objeto, const char* clave);
// El texto de una clave: un texto tal cual, otro valor escrito como JSON, nada sin valor.
QString textoSaldo(const Json& objeto, const char* clave);

} // namespace nuvra
