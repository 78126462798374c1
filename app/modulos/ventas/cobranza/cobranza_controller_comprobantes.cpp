// Comprobantes de los movimientos de la caja de cobranza y el complemento de pago.
#include "modulos/ventas/cobranza/cobranza_controller.h"

namespace nuvra {

std::optional<VentaAbono> CobranzaController::buscarAbonoParaComprobante(const QList<VentaAbono>&,
                                                                         const QString&) {
    return std::nullopt;
}

QCoro::Task<> CobranzaController::timbrarComplementoPagoAbono(VentaAbono) { co_return; }

} // namespace nuvra
