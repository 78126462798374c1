#include "instancia_unica.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include "win32/win32.h"
#endif

namespace nuvra::lanzador {

InstanciaUnica::InstanciaUnica(QString carpeta)
    : carpeta_(std::move(carpeta)) {}

InstanciaUnica::~InstanciaUnica() {
#ifdef Q_OS_WIN
    win32::destruirVentanaDeRelevo();
    if (propia_) win32::soltarInstanciaUnica();
#else
    // El punto de encuentro se cierra (y su archivo se borra) al destruirse.
    servidor_.reset();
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

} // namespace nuvra::lanzador
