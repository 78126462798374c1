#include "modulos/flota/flota_controller.h"

namespace nuvra {

// El PDF del día llega con los reportes de la flota; hasta entonces el botón no arma nada.
QCoro::Task<> FlotaController::generarPdfDiaRecorridos(QString, Json) {
    co_return;
}

} // namespace nuvra
