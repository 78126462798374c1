/*
 * Registers the company data controller in the registry, to be built when first needed, and gives
 * the "/datos-empresa" route its screen factory and the function that performs that registration.
 */
#include "modulos/datos_empresa/datos_empresa_binding.h"

#include "marco/registro.h"
#include "modulos/datos_empresa/datos_empresa_controller.h"
#include "modulos/datos_empresa/datos_empresa_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void DatosEmpresaBinding::dependencies() {
    Registro::instancia().perezoso<DatosEmpresaController>(
        [] { return std::make_unique<DatosEmpresaController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    datosEmpresa, QStringLiteral("/datos-empresa"), [] { return new nuvra::DatosEmpresaPantalla; },
    [] { nuvra::DatosEmpresaBinding().dependencies(); })
