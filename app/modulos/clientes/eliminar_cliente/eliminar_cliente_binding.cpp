/*
 * Registers the /eliminar-cliente route with a factory for its screen and a callback that runs
 * this binding, which gives the registry a factory for the controller instead of a finished
 * instance.
 */
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_binding.h"

#include "marco/registro.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_controller.h"
#include "modulos/clientes/eliminar_cliente/eliminar_cliente_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void EliminarClienteBinding::dependencies() {
    Registro::instancia().perezoso<EliminarClienteController>(
        [] { return std::make_unique<EliminarClienteController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    eliminarCliente, QStringLiteral("/eliminar-cliente"), [] { return new nuvra::EliminarClientePantalla; },
    [] { nuvra::EliminarClienteBinding().dependencies(); })
