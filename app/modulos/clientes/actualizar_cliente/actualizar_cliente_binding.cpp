/*
 * Registers the edit route: it opens the same screen class as the add route and hands dependency
 * setup to AgregarClienteBinding, so both routes use one controller registration.
 */
#include "modulos/clientes/actualizar_cliente/actualizar_cliente_binding.h"

#include "modulos/clientes/agregar_cliente/agregar_cliente_binding.h"
#include "modulos/clientes/agregar_cliente/agregar_cliente_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ActualizarClienteBinding::dependencies() {
    AgregarClienteBinding().dependencies();
}

} // namespace nuvra

NUVRA_RUTA(
    actualizarCliente, QStringLiteral("/actualizar-cliente"),
    [] { return new nuvra::AgregarClientePantalla; },
    [] { nuvra::ActualizarClienteBinding().dependencies(); })
