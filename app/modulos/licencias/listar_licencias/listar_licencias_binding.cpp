#include "modulos/licencias/listar_licencias/listar_licencias_binding.h"

#include "marco/registro.h"
#include "modulos/licencias/listar_licencias/listar_licencias_controller.h"
#include "modulos/licencias/listar_licencias/listar_licencias_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ListarLicenciasBinding::dependencies() {
    Registro::instancia().perezoso<ListarLicenciasController>(
        [] { return std::make_unique<ListarLicenciasController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    listarLicencias, QStringLiteral("/listar-licencias"), [] { return new nuvra::ListarLicenciasPantalla; },
    [] { nuvra::ListarLicenciasBinding().dependencies(); })
