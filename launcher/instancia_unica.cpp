#include "instancia_unica.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_WIN
#include "win32/win32.h"
#endif

namespace nuvra::lanzador {

namespace {

constexpr char kAviso[] = "activar\n";

#ifdef Q_OS_WIN
void activarDesdeRelevo(void* instancia) {
    static_cast<std::function<void()>*>(instancia)->operator()();
}
#endif

} // namespace

InstanciaUnica::InstanciaUnica(QString carpeta)
    : carpeta_(std::move(carpeta)) {}

InstanciaUnica::~InstanciaUnica() {
#ifdef Q_OS_WIN
    win32::destruirVentanaDeRelevo();
    if (propia_) win32::soltarInstanciaUnica();
#else
    if (servidor_) servidor_->close();
    if (candado_ && propia_) candado_->unlock();
#endif
}

QString InstanciaUnica::carpetaPorOmision() {
    const QString ejecucion = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return ejecucion.isEmpty() ? QDir::tempPath() : ejecucion;
}

QString InstanciaUnica::rutaCandado() const {
    return QDir(carpeta_).filePath(QStringLiteral("nuvra-instancia.lock"));
}

QString InstanciaUnica::nombrePuntoDeEncuentro() const {
    return QDir(carpeta_).filePath(QStringLiteral("nuvra-instancia.sock"));
}

bool InstanciaUnica::tomar() {
#ifdef Q_OS_WIN
    propia_ = win32::tomarInstanciaUnica() == win32::Instancia::Primera;
    return propia_;
#else
    candado_ = std::make_unique<QLockFile>(rutaCandado());
    // Sin caducidad por tiempo: el candado solo queda libre cuando su proceso ya no existe.
    candado_->setStaleLockTime(0);
    if (candado_->tryLock(0)) {
        propia_ = true;
        return true;
    }
    // Otro proceso vivo lo tiene; cualquier otro fallo (no se pudo escribir) no impide
    // trabajar: se sigue como la primera, sin candado.
    propia_ = false;
    return candado_->error() != QLockFile::LockFailedError;
#endif
}

bool InstanciaUnica::candadoTomadoPorOtro() const {
#ifdef Q_OS_WIN
    return false;
#else
    QLockFile candado(rutaCandado());
    candado.setStaleLockTime(0);
    if (candado.tryLock(0)) {
        candado.unlock();
        return false;
    }
    return candado.error() == QLockFile::LockFailedError;
#endif
}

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
    servidor_ = std::make_unique<QLocalServer>();
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    // Un punto de encuentro que quedó de un proceso terminado a la fuerza: el candado es
    // nuestro, así que nadie más lo usa.
    QLocalServer::removeServer(nombrePuntoDeEncuentro());
    if (!servidor_->listen(nombrePuntoDeEncuentro())) return;
    QObject::connect(servidor_.get(), &QLocalServer::newConnection, servidor_.get(), [this] {
        while (QLocalSocket* socket = servidor_->nextPendingConnection()) {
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
