/*
 * Registers the login route and, on entering it, prepares the store and the controller the login
 * uses.
 */
#include "modulos/usuarios/auth/auth_binding.h"

#include "data/auth/auth_credenciales_recordadas_store.h"
#include "marco/registro.h"
#include "modulos/usuarios/auth/auth_controller.h"
#include "modulos/usuarios/auth/auth_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void AuthBinding::dependencies() {
    auto& r = Registro::instancia();
    // Keeps the store from an earlier visit, together with the `recordar` value a login left in
    // it.
    if (!r.registrado<AuthCredencialesRecordadasStore>()) r.crear<AuthCredencialesRecordadasStore>();
    r.perezoso<AuthController>([] { return std::make_unique<AuthController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    authUsuarios, QStringLiteral("/auth-usuarios"), [] { return new nuvra::AuthPantalla; },
    [] { nuvra::AuthBinding().dependencies(); })
