#include "modulos/flota/flota_controller.h"

namespace nuvra {

// La hoja del día llega con su pestaña; hasta entonces no hay nada que leer.
QCoro::Task<> FlotaController::cargarHoja() {
    co_return;
}

} // namespace nuvra
