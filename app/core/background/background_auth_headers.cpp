/*
 * Rebuilds the credentials for background work from the token in secure storage and the active
 * company in preferences.
 */
#include "core/background/background_auth_headers.h"

#include "core/empresa/empresa_activa.h"
#include "data/auth/auth_session_store.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/almacen_seguro.h"

namespace nuvra {

QCoro::Task<std::optional<BackgroundAuthCredentials>> BackgroundAuthHeaders::leer() {
    auto tarea = AlmacenSeguro::actual().leer(AuthSessionStore::claveTokenSeguro);
    const std::optional<QString> token = co_await std::move(tarea);
    // A token made only of spaces counts as missing, but an accepted one is returned untrimmed.
    // With no company stored, the id is 0.
    if (!token || token->trimmed().isEmpty()) co_return std::nullopt;
    const qint64 empresa = AlmacenPreferencias::actual().entero(claveIdEmpresaActivaGuardada).value_or(0);
    co_return BackgroundAuthCredentials{*token, empresa};
}

} // namespace nuvra
