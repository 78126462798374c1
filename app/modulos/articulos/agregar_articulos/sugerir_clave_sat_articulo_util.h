#pragma once

#include <QString>

namespace nuvra {

// Se pueden pedir claves SAT sugeridas cuando el producto ya tiene título.
bool puedePedirSugerenciaClaveSat(const QString& titulo);

} // namespace nuvra
