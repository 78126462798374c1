#pragma once

#include <QString>

namespace nuvra {

// Se puede pedir un SKU sugerido cuando hay nombre y el SKU está vacío.
bool puedePedirSugerenciaSku(const QString& nombre, const QString& sku);

} // namespace nuvra
