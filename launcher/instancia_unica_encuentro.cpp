// El punto de encuentro de la instancia única: escuchar los avisos de otros arranques y dejarle
// uno a la instancia en marcha. Aparte del candado (instancia_unica.cpp): lo que el arranque
// hace antes de su primer fotograma no necesita la red local.
#include "instancia_unica.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#ifdef Q_OS_WIN
#include "win32/win32.h"
#endif

namespace nuvra::lanzador {

namespace {

#ifdef Q_OS_WIN
void activarDesdeRelevo(void* instancia) {
    static_cast<std::function<void()>*>(instancia)->operator()();
}
#else
// Lo que un arranque le escribe a la instancia en marcha (en Windows el aviso va por el mutex y
// la ventana de relevo).
constexpr char kAviso[] = "activar\n";
#endif

} // namespace

void InstanciaUnica::escuchar(const QString& titulo, QObject* contexto, std::function<void()> alActivar) {
    contexto_ = contexto;
    alActivar_ = [this, f = std::move(alActivar)] {
        if (contexto_) f();
    };
#ifdef Q_OS_WIN
    win32::crearVentanaDeRelevo(titulo.toStdWString(), activarDesdeRelevo, &alActivar_);
#else
    Q_UNUSED(titulo);
    if (!propia_) return;
    auto* servidor = new QLocalServer;
    servidor_.reset(servidor);
    servidor->setSocketOptions(QLocalServer::UserAccessOption);
    // Un punto de encuentro que quedó de un proceso terminado a la fuerza: el candado es
    // nuestro, así que nadie más lo usa.
    QLocalServer::removeServer(nombrePuntoDeEncuentro());
    if (!servidor->listen(nombrePuntoDeEncuentro())) return;
    QObject::connect(servidor, &QLocalServer::newConnection, servidor, [this, servidor] {
        while (QLocalSocket* socket = servidor->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->readAll().contains(kAviso)) alActivar_();
                socket->disconnectFromServer();
            });
        }
    });
#endif
}

void InstanciaUnica::avisarALaEnMarcha(const QString& carpeta, std::chrono::milliseconds limite) {
#ifdef Q_OS_WIN
    // El mutex ya le dejó el aviso a la ventana de relevo.
    Q_UNUSED(carpeta);
    Q_UNUSED(limite);
#else
    auto* app = QCoreApplication::instance();
    if (!app) return;
    const InstanciaUnica destino(carpeta);
    QLocalSocket socket;
    QTimer tope;
    tope.setSingleShot(true);
    // Terminar en la siguiente vuelta: un fallo inmediato llega antes de que el ciclo corra.
    QObject::connect(&tope, &QTimer::timeout, app, &QCoreApplication::quit, Qt::QueuedConnection);
    // La instancia en marcha abre su punto de encuentro cuando ya pintó su ventana: mientras
    // su candado siga tomado, un punto que aún no existe se vuelve a intentar en un momento.
    // Sin candado tomado no hay a quién avisar y se termina en el acto.
    QTimer reintento;
    reintento.setSingleShot(true);
    reintento.setInterval(25);
    QObject::connect(&reintento, &QTimer::timeout, &socket,
                     [&socket, &destino] { socket.connectToServer(destino.nombrePuntoDeEncuentro()); });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, app,
                     [&reintento, &destino, app](QLocalSocket::LocalSocketError error) {
                         const bool aunNoEscucha = error == QLocalSocket::ServerNotFoundError ||
                                                   error == QLocalSocket::ConnectionRefusedError;
                         if (aunNoEscucha && destino.candadoTomadoPorOtro())
                             reintento.start();
                         else
                             QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
                     });
    QObject::connect(&socket, &QLocalSocket::connected, &socket, [&socket] { socket.write(kAviso); });
    QObject::connect(&socket, &QLocalSocket::bytesWritten, app, [&socket, app] {
        if (socket.bytesToWrite() == 0)
            QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    socket.connectToServer(destino.nombrePuntoDeEncuentro());
    tope.start(limite);
    QCoreApplication::exec();
#endif
}

} // namespace nuvra::lanzador
