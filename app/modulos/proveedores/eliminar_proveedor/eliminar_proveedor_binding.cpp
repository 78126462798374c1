/*
 * Registers a factory for the clean-up controller and ties the path /eliminar-proveedor to its
 * page. The page's constructor fetches that controller, so the registration has to come before the
 * page is created.
 */
#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_binding.h"

#include "marco/registro.h"
#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_controller.h"
#include "modulos/proveedores/eliminar_proveedor/eliminar_proveedor_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void EliminarProveedorBinding::dependencies() {
    Registro::instancia().perezoso<EliminarProveedorController>(
        [] { return std::make_unique<EliminarProveedorController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    eliminarProveedor, QStringLiteral("/eliminar-proveedor"),
    [] { return new nuvra::EliminarProveedorPantalla; },
    [] { nuvra::EliminarProveedorBinding().dependencies(); })
