/*
 * Registers how the client list controller is built and ties the "/listar-clientes" route to its
 * screen. The screen looks the controller up in its own constructor, so dependencies has to run
 * before the screen is created.
 */
#include "modulos/clientes/listar_clientes/listar_clientes_binding.h"

#include "marco/registro.h"
#include "modulos/clientes/listar_clientes/listar_clientes_controller.h"
#include "modulos/clientes/listar_clientes/listar_clientes_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ListarClientesBinding::dependencies() {
    Registro::instancia().perezoso<ListarClientesController>(
        [] { return std::make_unique<ListarClientesController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    listarClientes, QStringLiteral("/listar-clientes"), [] { return new nuvra::ListarClientesPantalla; },
    [] { nuvra::ListarClientesBinding().dependencies(); })
