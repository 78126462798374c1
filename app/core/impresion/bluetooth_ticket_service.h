#pragma once

#include "marco/controlador.h"

#include <QByteArray>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

class AppSettingsService;

enum class ConnectionStatus { disconnected, connecting, connected };

// La operación no existe en esta versión del programa.
class ErrorOperacionNoSoportada : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// La impresora de tickets Bluetooth. En el escritorio no hay Bluetooth de impresoras:
// siempre está desconectada y cada envío falla con el aviso de que solo existe en el
// teléfono.
class BluetoothTicketService : public Servicio {
    Q_OBJECT
public:
    explicit BluetoothTicketService(AppSettingsService& ajustes)
        : ajustes_(ajustes) {}

    ConnectionStatus estadoConexion() const { return ConnectionStatus::disconnected; }
    QCoro::Task<> imprimirBytesEscPos(QByteArray bytes);

private:
    [[maybe_unused]] AppSettingsService& ajustes_;
};

} // namespace nuvra
