/*
 * Rejects every print request with an exception; the unreachable co_return makes this a coroutine,
 * so the error surfaces at co_await.
 */
#include "core/impresion/bluetooth_ticket_service.h"

namespace nuvra {

QCoro::Task<> BluetoothTicketService::imprimirBytesEscPos(QByteArray) {
    throw ErrorOperacionNoSoportada(
        "La impresora Bluetooth solo está disponible en la app para Android o iOS.");
    co_return;
}

} // namespace nuvra
