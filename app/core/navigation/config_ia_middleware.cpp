#include "core/navigation/config_ia_middleware.h"

#include "services/capacidades_service.h"

namespace nuvra {

std::optional<RedireccionRuta> ConfigIaMiddleware::redirect(const QString&) const {
    if (CapacidadesService::deSesion().puedeConfigurarIa()) return std::nullopt;
    return RedireccionRuta{QStringLiteral("/"), {}};
}

} // namespace nuvra
