#include "core/navigation/config_ia_middleware.h"

#include "core/auth/fuente_capacidades.h"

namespace nuvra {

std::optional<RedireccionRuta> ConfigIaMiddleware::redirect(const QString&) const {
    if (FuenteCapacidades::deSesion().puedeConfigurarIa()) return std::nullopt;
    return RedireccionRuta{QStringLiteral("/"), {}};
}

} // namespace nuvra
