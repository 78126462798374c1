/*
 * Registers the "/pedido-proveedor-detalle" route with a function that builds the order screen and
 * another that runs dependencies(). The latter leaves a lazy factory in the registry, so the
 * controller is made when it is asked for.
 */
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_binding.h"

#include "marco/registro.h"
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_controller.h"
#include "modulos/proveedores/pedidos/detalle/pedido_detalle_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void PedidoDetalleBinding::dependencies() {
    Registro::instancia().perezoso<PedidoDetalleController>(
        [] { return std::make_unique<PedidoDetalleController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    pedidoProveedorDetalle, QStringLiteral("/pedido-proveedor-detalle"),
    [] { return new nuvra::PedidoDetallePantalla; }, [] { nuvra::PedidoDetalleBinding().dependencies(); })
