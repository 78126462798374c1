/*
 * Registers the profile controller and its removal at session end, and ties that registration to
 * the route.
 */
#include "modulos/perfil/perfil_binding.h"

#include "core/auth/ganchos_sesion.h"
#include "marco/registro.h"
#include "modulos/perfil/perfil_controller.h"
#include "modulos/perfil/perfil_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void PerfilBinding::dependencies() {
    GanchosSesion::actuales().quitasDeSesion.insert(QStringLiteral("PerfilController"), [] {
        Registro::instancia().quitar<PerfilController>(QString(), true);
    });
    Registro::instancia().perezoso<PerfilController>([] { return std::make_unique<PerfilController>(); }, true);
}

} // namespace nuvra

// PerfilPantalla looks the controller up in its constructor, so dependencies() must have run by
// then.
NUVRA_RUTA(perfil, QStringLiteral("/perfil"), [] { return new nuvra::PerfilPantalla; },
           [] { nuvra::PerfilBinding().dependencies(); })
