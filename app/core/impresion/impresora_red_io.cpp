/*
 * Talks to a network printer over a TCP socket without blocking. The socket's signals all feed one
 * notice object, aviso_; the coroutines sleep on it and, once awake, read the socket's state again
 * instead of trusting which signal came. A connection goes from abrir through any number of enviar
 * calls to cerrar, and soltar_ is the single place where the socket is released.
 */
#include "core/impresion/impresora_red_io.h"

#include "marco/limite_tiempo.h"

#include <QTcpSocket>
#include <qcoro/qcorosignal.h>
#include <stdexcept>

namespace nuvra {

std::chrono::milliseconds ConexionImpresoraRed::limiteSinAvance = std::chrono::seconds(20);

ConexionImpresoraRed::ConexionImpresoraRed()
    : aviso_(std::make_unique<AvisoTerminado>()) {}

ConexionImpresoraRed::~ConexionImpresoraRed() {
    // Runs before the members are destroyed, so aviso_ still exists when soltar_ disconnects it.
    soltar_();
}

// El socket puede ser quien emitió la señal que reanudó esta corrutina: se borra después.
void ConexionImpresoraRed::soltar_() {
    if (!socket_) return;
    // Must come before abort, which changes the socket's state and would otherwise wake a waiting
    // coroutine through aviso_.
    QObject::disconnect(socket_, nullptr, aviso_.get(), nullptr);
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
}

QCoro::Task<std::unique_ptr<ConexionImpresoraRed>>
ConexionImpresoraRed::abrir(QString host, int puerto, std::chrono::milliseconds limite) {
    // The constructor is private, out of reach of make_unique. From here on c owns the connection,
    // so any throw below also releases the socket.
    std::unique_ptr<ConexionImpresoraRed> c(new ConexionImpresoraRed());
    c->socket_ = new QTcpSocket();
    QTcpSocket* s = c->socket_;
    AvisoTerminado* aviso = c->aviso_.get();
    // Cualquier cambio del socket despierta a quien espera, que vuelve a mirar su estado.
    QObject::connect(s, &QAbstractSocket::stateChanged, aviso, &AvisoTerminado::terminado);
    QObject::connect(s, &QAbstractSocket::errorOccurred, aviso, &AvisoTerminado::terminado);
    QObject::connect(s, &QIODevice::bytesWritten, aviso, &AvisoTerminado::terminado);
    const QString destino = host.trimmed();
    s->connectToHost(destino, quint16(puerto));
    // The deadline is fixed once, so state changes along the way do not extend it: with a limit of
    // 4 s and a name lookup of 3 s, 1 s remains to connect.
    const auto fin = std::chrono::steady_clock::now() + limite;
    while (s->state() != QAbstractSocket::ConnectedState) {
        // After connectToHost, being unconnected again means the attempt failed, and errorString
        // holds the cause.
        if (s->state() == QAbstractSocket::UnconnectedState)
            throw std::runtime_error(s->errorString().toStdString());
        const auto resta =
            std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
        if (resta.count() <= 0)
            throw std::runtime_error(
                QStringLiteral(u"No se pudo conectar con %1:%2: tiempo de espera agotado")
                    .arg(destino)
                    .arg(puerto)
                    .toStdString());
        co_await qCoro(aviso, &AvisoTerminado::terminado, resta);
    }
    co_return c;
}

// Espera un cambio del socket; sin ninguno en limiteSinAvance, corta la conexión y falla.
QCoro::Task<> ConexionImpresoraRed::esperarAvance_(const char* accion) {
    // The time limit starts afresh on each call, so a long ticket may take more than
    // limiteSinAvance in total as long as the socket keeps reporting changes.
    const auto r = co_await qCoro(aviso_.get(), &AvisoTerminado::terminado, limiteSinAvance);
    if (!r.has_value()) {
        soltar_();
        const qint64 s = std::chrono::duration_cast<std::chrono::seconds>(limiteSinAvance).count();
        throw std::runtime_error(
            QStringLiteral(u"La impresora no aceptó datos en %1 s al %2; revisa el papel y la conexión")
                .arg(s)
                .arg(QString::fromUtf8(accion))
                .toStdString());
    }
}

QCoro::Task<> ConexionImpresoraRed::enviar(QByteArray bytes) {
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        throw std::runtime_error("La conexión con la impresora está cerrada");
    // write only places the bytes in the socket's buffer; the loop below waits for them to leave
    // it.
    if (socket_->write(bytes) != bytes.size()) throw std::runtime_error(socket_->errorString().toStdString());
    // socket_ is tested on each turn because it may have been released while this coroutine was
    // suspended.
    while (socket_ && socket_->bytesToWrite() > 0) {
        if (socket_->state() != QAbstractSocket::ConnectedState)
            throw std::runtime_error(socket_->errorString().toStdString());
        co_await esperarAvance_("enviar");
    }
}

QCoro::Task<> ConexionImpresoraRed::cerrar() {
    if (!socket_) co_return;
    socket_->disconnectFromHost();
    while (socket_ && socket_->state() != QAbstractSocket::UnconnectedState)
        co_await esperarAvance_("cerrar");
    // The error and its text are read before soltar_ clears socket_. UnknownSocketError is what a
    // socket reports when nothing has failed, and a close by the printer counts as a normal end.
    const bool fallo = socket_ && socket_->error() != QAbstractSocket::UnknownSocketError &&
                       socket_->error() != QAbstractSocket::RemoteHostClosedError;
    const QString texto = socket_ ? socket_->errorString() : QString();
    soltar_();
    if (fallo) throw std::runtime_error(texto.toStdString());
}

QCoro::Task<> enviarBytesImpresoraRed(QString host, int puerto) {
    auto apertura = ConexionImpresoraRed::abrir(std::move(host), puerto, std::chrono::seconds(4));
    auto conexion = co_await std::move(apertura);
    // Awaiting the close lets its failure reach the caller; the destructor alone would abort
    // without a word.
    co_await conexion->cerrar();
}

} // namespace nuvra
