/*
 * Registers a factory for the debt controller and ties the path /deuda-proveedor to its page. The
 * page looks the controller up in its constructor, so dependencies() has to run before the page is
 * built.
 */
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_binding.h"

#include "marco/registro.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_controller.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void DeudaProveedorBinding::dependencies() {
    Registro::instancia().perezoso<DeudaProveedorController>(
        [] { return std::make_unique<DeudaProveedorController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    deudaProveedor, QStringLiteral("/deuda-proveedor"), [] { return new nuvra::DeudaProveedorPantalla; },
    [] { nuvra::DeudaProveedorBinding().dependencies(); })
