#include "core/navigation/permiso_middleware.h"

#include "core/auth/fuente_capacidades.h"

namespace nuvra {

PermisoMiddleware::PermisoMiddleware(QStringList permisos, bool soloAdmin)
    : permisos_(std::move(permisos))
    , soloAdmin_(soloAdmin) {}

std::optional<RedireccionRuta> PermisoMiddleware::redirect(const QString&) const {
    // Sin servicio de capacidades valen las de "INSTALADOR": nunca se decide sin datos.
    const AppCapacidades caps = FuenteCapacidades::deSesion();
    if (caps.rol() == QStringLiteral("ADMINISTRADOR")) return std::nullopt;
    const RedireccionRuta fuera{QStringLiteral("/"), {}};
    if (soloAdmin_) return fuera;
    for (const QString& codigo : permisos_) {
        if (caps.tiene(codigo)) return std::nullopt;
    }
    return fuera;
}

} // namespace nuvra
