/*
 * Carries ticket blocks over three transports behind one open, send, close interface. The network
 * channel sends each block as it arrives, the Windows channel gathers them and prints on close,
 * and the Bluetooth channel hands each one to its service. Failures reach the caller as exceptions
 * from the awaited task.
 */
#include "core/impresion/canales_ticket.h"

#include "core/impresion/bluetooth_ticket_service.h"
#include "core/impresion/impresora_raw_windows_io.h"
#include "core/impresion/impresora_red_io.h"

namespace nuvra {

CanalRed::CanalRed(QString host, int puerto)
    : host_(std::move(host))
    , puerto_(puerto) {}
// Defined here because unique_ptr needs the complete ConexionImpresoraRed to destroy it, and the
// header only declares it.
CanalRed::~CanalRed() = default;

QCoro::Task<> CanalRed::abrir() {
    auto apertura = ConexionImpresoraRed::abrir(host_.trimmed(), puerto_, std::chrono::seconds(6));
    conexion_ = co_await std::move(apertura);
}

QCoro::Task<> CanalRed::enviar(QByteArray bytes) {
    if (!conexion_) throw std::runtime_error("La conexión con la impresora está cerrada");
    auto envio = conexion_->enviar(std::move(bytes));
    co_await std::move(envio);
}

QCoro::Task<> CanalRed::cerrar() {
    if (!conexion_) co_return;
    // Se olvida la conexión aunque el cierre falle.
    std::unique_ptr<ConexionImpresoraRed> c = std::move(conexion_);
    co_await c->cerrar();
}

QCoro::Task<> CanalWindowsRaw::abrir() {
    // Drops bytes left by an earlier run that was never closed.
    buffer_.clear();
    co_return;
}

QCoro::Task<> CanalWindowsRaw::enviar(QByteArray bytes) {
    buffer_.append(bytes);
    co_return;
}

QCoro::Task<> CanalWindowsRaw::cerrar() {
    if (buffer_.isEmpty()) co_return;
    // Empties the buffer before sending, so a second close after a failure does not print the
    // ticket again.
    QByteArray datos = std::exchange(buffer_, QByteArray());
    auto envio =
        enviarRawImpresoraWindows(std::move(datos), QStringLiteral("Nuvra ticket"), impresora_.trimmed());
    co_await std::move(envio);
}

QCoro::Task<> CanalBluetooth::enviar(QByteArray bytes) {
    auto envio = servicio_.imprimirBytesEscPos(std::move(bytes));
    co_await std::move(envio);
}

} // namespace nuvra
