/*
 * Ties the "/listar-proveedores" route to its screen and to the registration of its controller,
 * built with the default argument so that it loads on start. The screen looks that controller up
 * while being constructed.
 */
#include "modulos/proveedores/listar_proveedores/listar_proveedores_binding.h"

#include "marco/registro.h"
#include "modulos/proveedores/listar_proveedores/listar_proveedores_controller.h"
#include "modulos/proveedores/listar_proveedores/listar_proveedores_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ListarProveedoresBinding::dependencies() {
    Registro::instancia().perezoso<ListarProveedoresController>(
        [] { return std::make_unique<ListarProveedoresController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    listarProveedores, QStringLiteral("/listar-proveedores"),
    [] { return new nuvra::ListarProveedoresPantalla; },
    [] { nuvra::ListarProveedoresBinding().dependencies(); })
