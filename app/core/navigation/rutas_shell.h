#pragma once

#include <QString>

namespace nuvra {

// ¿Es una ruta del shell de ventas? La parte antes de "?", recortada, es "/",
// "/menu-principal-ventas" o nada.
bool esRutaShellVentas(const QString& ruta);

} // namespace nuvra
