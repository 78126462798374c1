/*
 * Listens on a loopback port and, depending on the mode, collects the bytes, holds connections
 * unread or drops them, all from the event loop.
 */
#include "apoyo/impresora_loopback.h"

#include <QHostAddress>
#include <QTcpSocket>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace nuvra::pruebas {

ImpresoraLoopback::ImpresoraLoopback(Modo modo, QObject* parent)
    : QTcpServer(parent)
    , modo_(modo) {
    // Port 0 lets the system choose a free one, so parallel tests do not collide.
    listen(QHostAddress::LocalHost, 0);
    if (modo_ == Modo::aceptarSinLeer) {
        // Un búfer de recepción mínimo (heredado por las conexiones aceptadas) para que el
        // emisor se llene pronto.
        int tam = 4096;
        ::setsockopt(int(socketDescriptor()), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&tam),
                     sizeof tam);
    }
}

ImpresoraLoopback::~ImpresoraLoopback() {
    // These descriptors never got a QTcpSocket, so nothing else closes them.
    for (qintptr d : sinLeer_) {
#ifdef Q_OS_WIN
        ::closesocket(SOCKET(d));
#else
        ::close(int(d));
#endif
    }
}

void ImpresoraLoopback::incomingConnection(qintptr descriptor) {
    ++conexiones_;
    if (modo_ == Modo::aceptarSinLeer) {
        sinLeer_ << descriptor;
        return;
    }
    auto* s = new QTcpSocket(this);
    s->setSocketDescriptor(descriptor);
    if (modo_ == Modo::cerrar) {
        s->abort();
        s->deleteLater();
        return;
    }
    connect(s, &QTcpSocket::readyRead, this, [this, s] { recibido_ += s->readAll(); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
        // Takes the last bytes before counting the close, so a test that sees cerradas() rise
        // finds them in recibido().
        recibido_ += s->readAll();
        ++cerradas_;
        s->deleteLater();
    });
}

quint16 ImpresoraLoopback::puertoRechazado() {
    // Binding and closing at once yields a port number nobody is listening on.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

} // namespace nuvra::pruebas
