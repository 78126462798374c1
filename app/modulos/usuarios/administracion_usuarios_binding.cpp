/*
 * Ties the route's screen to its controller: entering the route runs `dependencies`, which
 * registers a lazy factory and a logout hook that removes the controller.
 */
#include "modulos/usuarios/administracion_usuarios_binding.h"

#include "core/auth/ganchos_sesion.h"
#include "marco/registro.h"
#include "modulos/usuarios/administracion_usuarios_controller.h"
#include "modulos/usuarios/administracion_usuarios_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void AdministracionUsuariosBinding::dependencies() {
    // The key is the same on each call, so re-entering the route does not add hooks under new
    // names.
    GanchosSesion::actuales().quitasDeSesion.insert(QStringLiteral("AdministracionUsuariosController"), [] {
        Registro::instancia().quitar<AdministracionUsuariosController>(QString(), true);
    });
    Registro::instancia().perezoso<AdministracionUsuariosController>(
        [] { return std::make_unique<AdministracionUsuariosController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    administracionUsuarios, QStringLiteral("/administracion-usuarios"),
    [] { return new nuvra::AdministracionUsuariosPantalla; },
    [] { nuvra::AdministracionUsuariosBinding().dependencies(); })
