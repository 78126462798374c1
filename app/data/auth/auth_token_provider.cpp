#include "data/auth/auth_token_provider.h"

namespace nuvra {

void AuthTokenProvider::establecerTokenEnMemoria(const std::optional<QString>& valor) {
    token = valor;
    tokenCargado = true;
}

bool AuthTokenProvider::tieneToken() const {
    const auto t = token.value();
    return t && !t->isEmpty();
}

} // namespace nuvra
