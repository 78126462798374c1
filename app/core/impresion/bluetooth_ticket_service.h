#pragma once

#include "marco/controlador.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

class AppSettingsService;

enum class ConnectionStatus { disconnected, connecting, connected };

// Un equipo Bluetooth: su nombre, su dirección y si ya está emparejado.
struct DispositivoBluetooth {
    QString nombre;
    QString direccion;
    bool emparejado = false;
};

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
    // Dejar lista la conexión con la impresora de tickets, conectar con otro equipo y
    // soltar esa conexión: en el escritorio no hacen nada.
    QCoro::Task<> asegurarConexion() { co_return; }
    QCoro::Task<> conectar(DispositivoBluetooth) { co_return; }
    QCoro::Task<> desconectar() { co_return; }

private:
    [[maybe_unused]] AppSettingsService& ajustes_;
};

} // namespace nuvra
