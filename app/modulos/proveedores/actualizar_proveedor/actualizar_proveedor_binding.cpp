/*
 * Registers a lazy factory for the edit controller and ties "/actualizar-proveedor" to two
 * lambdas, one that builds the page and one that runs the registration.
 */
#include "modulos/proveedores/actualizar_proveedor/actualizar_proveedor_binding.h"

#include "marco/registro.h"
#include "modulos/proveedores/actualizar_proveedor/actualizar_proveedor_controller.h"
#include "modulos/proveedores/actualizar_proveedor/actualizar_proveedor_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ActualizarProveedorBinding::dependencies() {
    Registro::instancia().perezoso<ActualizarProveedorController>(
        [] { return std::make_unique<ActualizarProveedorController>(); }, true);
}

} // namespace nuvra

// The page constructor looks the controller up, so the registration must have run before the page
// lambda.
NUVRA_RUTA(
    actualizarProveedor, QStringLiteral("/actualizar-proveedor"),
    [] { return new nuvra::ActualizarProveedorPantalla; },
    [] { nuvra::ActualizarProveedorBinding().dependencies(); })
