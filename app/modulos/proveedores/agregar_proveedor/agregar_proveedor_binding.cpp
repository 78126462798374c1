/*
 * Registers a lazy factory for the controller of the new supplier form and ties
 * "/agregar-proveedor" to the lambdas that build the page and run that registration.
 */
#include "modulos/proveedores/agregar_proveedor/agregar_proveedor_binding.h"

#include "marco/registro.h"
#include "modulos/proveedores/agregar_proveedor/agregar_proveedor_controller.h"
#include "modulos/proveedores/agregar_proveedor/agregar_proveedor_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void AgregarProveedorBinding::dependencies() {
    Registro::instancia().perezoso<AgregarProveedorController>(
        [] { return std::make_unique<AgregarProveedorController>(); }, true);
}

} // namespace nuvra

// The registration must come before the page, whose constructor already asks for the controller.
NUVRA_RUTA(
    agregarProveedor, QStringLiteral("/agregar-proveedor"),
    [] { return new nuvra::AgregarProveedorPantalla; },
    [] { nuvra::AgregarProveedorBinding().dependencies(); })
