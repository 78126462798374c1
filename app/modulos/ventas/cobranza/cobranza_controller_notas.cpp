// Unir notas, editar el detalle de una nota a crédito, reimprimir comprobantes y las
// facturas de la cinta de un cliente.
#include "modulos/ventas/cobranza/cobranza_controller.h"

#include "marco/registro.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"

namespace nuvra {

QCoro::Task<> CobranzaController::unirNotasSeleccionadas() { co_return; }

bool CobranzaController::puedeEditarDetalleCredito(const VentaDocumentoResumen& nota) {
    return nota.puedeEditarDetalleCredito();
}

QCoro::Task<> CobranzaController::editarDetalleCreditoNota(VentaDocumentoResumen) { co_return; }

QCoro::Task<> CobranzaController::reimprimirComprobanteAbono(VentaAbono, std::optional<VentaAbonoHistorial>) {
    co_return;
}

VentaTicket CobranzaController::ticketLiquidacionCinta(const VentaAbono&, const std::optional<VentaAbonoHistorial>&) {
    return {};
}

QCoro::Task<> CobranzaController::facturasCintaDeAbono(VentaAbonoHistorial) { co_return; }

HistorialVentasController& CobranzaController::controladorFactura() {
    return Registro::instancia().buscar<HistorialVentasController>(kEtiquetaFactura);
}

} // namespace nuvra
