/*
 * Works out the folder path anew on each call: under the root held by raizPropia when that is not
 * empty, otherwise from the system's QStandardPaths location. Paths are not cached, so a new root
 * affects later calls only, and strings already returned keep the old one. programa ignores the
 * root and creates nothing.
 */
#include "marco/plataforma/carpetas_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace nuvra {

namespace {

QString& raizPropia() {
    static QString r;
    return r;
}

QString asegurar(const QString& ruta, bool privada = false) {
    QDir().mkpath(ruta);
    if (privada) {
        // Repeated on each private request, since mkpath leaves the permissions of an existing
        // folder unchanged.
        QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return ruta;
}

QString bajoRaiz(const char* sub) { return asegurar(raizPropia() + QLatin1Char('/') + QLatin1String(sub)); }

} // namespace

QString CarpetasApp::datos() {
    if (!raizPropia().isEmpty()) return bajoRaiz("datos");
    return asegurar(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString CarpetasApp::soporte() {
    if (!raizPropia().isEmpty()) return bajoRaiz("soporte");
    return asegurar(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                    QStringLiteral("/soporte"));
}

QString CarpetasApp::configuracion() {
    if (!raizPropia().isEmpty()) return bajoRaiz("config");
    return asegurar(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

QString CarpetasApp::temporal() {
    if (!raizPropia().isEmpty()) return asegurar(raizPropia() + QStringLiteral("/tmp"), true);
    QString usuario = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME", QStringLiteral("usuario")));
    // Keeps the name a single path component: "ana/li" becomes "ana_li" and the folder
    // "nuvra-ana_li", with no subfolder.
    usuario.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return asegurar(QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/nuvra-") +
                        usuario,
                    true);
}

QString CarpetasApp::programa() { return QCoreApplication::applicationDirPath(); }

QString CarpetasApp::descargas() {
    if (!raizPropia().isEmpty()) return bajoRaiz("descargas");
    QString ruta = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (ruta.isEmpty()) ruta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With neither location available, the empty path goes back to the caller without reaching
    // mkpath.
    return ruta.isEmpty() ? ruta : asegurar(ruta);
}

// An empty root restores the system locations.
void CarpetasApp::ponerRaiz(const QString& raiz) { raizPropia() = raiz; }

} // namespace nuvra
