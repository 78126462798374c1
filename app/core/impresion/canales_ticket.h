#pragma once

#include "core/impresion/canal_impresion.h"

#include <QString>
#include <memory>

namespace nuvra {

class BluetoothTicketService;
class ConexionImpresoraRed;

// La impresora de red: una conexión TCP por trabajo, cada bloque esperado hasta salir.
class CanalRed : public CanalImpresion {
public:
    CanalRed(QString host, int puerto);
    ~CanalRed() override;
    QCoro::Task<> abrir() override;
    QCoro::Task<> enviar(QByteArray bytes) override;
    QCoro::Task<> cerrar() override;

private:
    QString host_;
    int puerto_;
    std::unique_ptr<ConexionImpresoraRed> conexion_;
};

// Una impresora del sistema en crudo: junta los bloques y los manda como un solo trabajo
// "Nuvra ticket" al cerrar, así que un ticket cancelado llega entero hasta donde iba, con
// el cierre de cancelación.
class CanalWindowsRaw : public CanalImpresion {
public:
    explicit CanalWindowsRaw(QString impresora)
        : impresora_(std::move(impresora)) {}
    QCoro::Task<> abrir() override;
    QCoro::Task<> enviar(QByteArray bytes) override;
    QCoro::Task<> cerrar() override;

private:
    QString impresora_;
    QByteArray buffer_;
};

// La impresora Bluetooth, con 60 ms entre bloques para no llenar su memoria.
class CanalBluetooth : public CanalImpresion {
public:
    explicit CanalBluetooth(BluetoothTicketService& servicio)
        : servicio_(servicio) {}
    QCoro::Task<> abrir() override { co_return; }
    QCoro::Task<> enviar(QByteArray bytes) override;
    QCoro::Task<> cerrar() override { co_return; }
    std::chrono::milliseconds pausa() const override { return std::chrono::milliseconds(60); }

private:
    BluetoothTicketService& servicio_;
};

} // namespace nuvra
