#include "modulos/flota/flota_controller.h"

namespace nuvra {

// Los recorridos de una unidad llegan con su pestaña; hasta entonces no hay nada que leer.
QCoro::Task<> FlotaController::cargarRecorridos() {
    co_return;
}

} // namespace nuvra
