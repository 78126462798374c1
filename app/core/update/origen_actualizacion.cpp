#include "core/update/origen_actualizacion.h"

#include "config/api_config.h"

#include <QHostAddress>

namespace nuvra {

namespace {

bool& loopbackPermitido() {
    static bool permitido = false;
    return permitido;
}

bool esLoopback(const QString& host) {
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0) return true;
    const QHostAddress ip(host);
    return !ip.isNull() && ip.isLoopback();
}

int puertoDe(const QUrl& url) {
    return url.port(url.scheme().toLower() == u"http" ? 80 : 443);
}

} // namespace

QUrl OrigenActualizacion::servidorConfigurado() {
    return QUrl(ApiConfig::updateVersionWindowsUrl(), QUrl::StrictMode);
}

bool OrigenActualizacion::aceptable(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    const QUrl servidor = servidorConfigurado();
    if (!servidor.isValid() || servidor.host().isEmpty()) return false;
    const QString esquema = url.scheme().toLower();
    const QString esquemaServidor = servidor.scheme().toLower();
    const bool http = esquema == u"http" && esquemaServidor == u"http" && loopbackPermitido() &&
                      esLoopback(url.host()) && esLoopback(servidor.host());
    if (esquema != u"https" && !http) return false;
    if (esquema != esquemaServidor) return false;
    return url.host().compare(servidor.host(), Qt::CaseInsensitive) == 0 &&
           puertoDe(url) == puertoDe(servidor);
}

QString OrigenActualizacion::motivoRechazo(const QUrl& url) {
    return QStringLiteral("Dirección no permitida para actualizar (solo https del servidor de "
                          "actualización): %1")
        .arg(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
}

void OrigenActualizacion::permitirLoopbackHttpEnPruebas(bool permitir) {
    loopbackPermitido() = permitir;
}

} // namespace nuvra
