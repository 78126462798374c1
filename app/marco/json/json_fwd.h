#pragma once

// Json sin el cuerpo de la biblioteca, para los encabezados que solo lo pasan de mano en mano
// (parámetros y valores devueltos). Quien lo lee o lo arma incluye marco/json/json.h.

#include <nlohmann/json_fwd.hpp>

namespace nuvra {

using Json = nlohmann::ordered_json;

} // namespace nuvra
