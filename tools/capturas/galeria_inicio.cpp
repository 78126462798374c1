// Las pantallas del inicio: el arranque y el acceso de usuarios.

#include "core/navigation/app_bootstrap_pantalla.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/usuarios/auth/auth_binding.h"
#include "modulos/usuarios/auth/auth_pantalla.h"

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

QWidget* pantallaLogin() {
    // Lo mínimo de la sesión para que exista el controlador; no se habla con nadie.
    auto& r = Registro::instancia();
    if (!r.registrado<AuthTokenProvider>()) r.crear<AuthTokenProvider>();
    if (!r.registrado<AuthSessionStore>()) r.crear<AuthSessionStore>();
    if (!r.registrado<AuthApiService>()) r.crear<AuthApiService>();
    if (!r.registrado<AuthRepository>()) r.crear<AuthRepository>();
    AuthBinding().dependencies();
    return new AuthPantalla;
}

} // namespace

NUVRA_CAPTURA(inicioArranque, {"inicio-arranque", [] { return new AppBootstrapPantalla; }, {}, 640})
NUVRA_CAPTURA(inicioLogin, {"inicio-login", [] { return pantallaLogin(); }, {}, 760})
