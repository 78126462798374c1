#include "core/navigation/auth_middleware.h"

#include "data/auth/auth_token_provider.h"
#include "marco/registro.h"

namespace nuvra {

bool AuthMiddleware::haySesion() {
    const auto* tokens = buscarSiExiste<AuthTokenProvider>();
    return tokens && tokens->tieneToken();
}

std::optional<RedireccionRuta> AuthMiddleware::redirect(const QString& ruta) const {
    // Comparación exacta: "/arranque?x=1" no es pública.
    if (ruta == rutaArranque || ruta == rutaLogin) return std::nullopt;
    if (haySesion()) return std::nullopt;
    const auto* tokens = buscarSiExiste<AuthTokenProvider>();
    const bool leida = tokens && tokens->tokenCargado.value();
    return RedireccionRuta{leida ? rutaLogin : rutaArranque, {}};
}

} // namespace nuvra
