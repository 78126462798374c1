#include "core/navigation/rutas_shell.h"

namespace nuvra {

bool esRutaShellVentas(const QString& ruta) {
    const QString nombre = ruta.section(QLatin1Char('?'), 0, 0).trimmed();
    return nombre.isEmpty() || nombre == QStringLiteral("/") ||
           nombre == QStringLiteral("/menu-principal-ventas");
}

} // namespace nuvra
