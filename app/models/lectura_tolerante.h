#pragma once

#include "marco/json/json_fwd.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace nuvra::lecturaTolerante {

// Un número que el servidor pudo mandar como número o como texto: el texto que no es un
// número finito, nulo o cualquier otra cosa dan 0.
double numero(const Json& valor);

// Un momento ISO, con o sin milisegundos, o solo el día (a medianoche); nullopt si no es
// ninguno. La zona queda como venga en el texto.
std::optional<QDateTime> momentoIso(const QString& texto);

} // namespace nuvra::lecturaTolerante
