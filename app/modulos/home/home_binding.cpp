/*
 * Keeps one HomeController in the registry, adding it only when it is missing, and leaves the
 * session hooks a function that removes it again.
 */
#include "modulos/home/home_binding.h"

#include "core/auth/ganchos_sesion.h"
#include "marco/registro.h"
#include "modulos/home/home_controller.h"

namespace nuvra {

void HomeBinding::dependencies() {
    GanchosSesion::actuales().quitasDeSesion.insert(QStringLiteral("HomeController"), [] {
        Registro::instancia().quitar<HomeController>(QString(), true);
    });
    auto& r = Registro::instancia();
    if (!r.registrado<HomeController>()) r.poner(std::make_unique<HomeController>());
}

} // namespace nuvra
