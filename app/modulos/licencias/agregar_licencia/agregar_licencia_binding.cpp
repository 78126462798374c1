#include "modulos/licencias/agregar_licencia/agregar_licencia_binding.h"

#include "marco/registro.h"
#include "modulos/licencias/agregar_licencia/agregar_licencia_controller.h"
#include "modulos/licencias/agregar_licencia/agregar_licencia_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void AgregarLicenciaBinding::dependencies() {
    Registro::instancia().perezoso<AgregarLicenciaController>(
        [] { return std::make_unique<AgregarLicenciaController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    agregarLicencia, QStringLiteral("/agregar-licencia"), [] { return new nuvra::AgregarLicenciaPantalla; },
    [] { nuvra::AgregarLicenciaBinding().dependencies(); })
