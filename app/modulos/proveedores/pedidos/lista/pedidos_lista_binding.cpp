/*
 * Registers a lazy factory for the order list's controller and ties the route to its page and to
 * that registration.
 */
#include "modulos/proveedores/pedidos/lista/pedidos_lista_binding.h"

#include "marco/registro.h"
#include "modulos/proveedores/pedidos/lista/pedidos_lista_controller.h"
#include "modulos/proveedores/pedidos/lista/pedidos_lista_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void PedidosListaBinding::dependencies() {
    Registro::instancia().perezoso<PedidosListaController>(
        [] { return std::make_unique<PedidosListaController>(); }, true);
}

} // namespace nuvra

// PedidosListaPantalla looks up its controller while being constructed, so dependencies() has to
// have run before the page is created.
NUVRA_RUTA(
    pedidosProveedor, QStringLiteral("/pedidos-proveedor"), [] { return new nuvra::PedidosListaPantalla; },
    [] { nuvra::PedidosListaBinding().dependencies(); })
