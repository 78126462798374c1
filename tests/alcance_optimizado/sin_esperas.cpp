/*
 * Adds one to a counter in a coroutine without any co_await.
 */
#include "sin_esperas.h"

namespace nuvra::pruebas {

QCoro::Task<> SinEsperas::nuncaEspera() {
    ++veces;
    co_return;
}

} // namespace nuvra::pruebas
