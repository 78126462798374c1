#include "geovia/src/config/geovia_config.h"

#include "marco/http/cliente_http.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QDir>

namespace nuvra {

GeoviaConfig::GeoviaConfig(GeoviaCallbacks c, bool realtime, bool archivo)
    : baseUrlFn(std::move(c.baseUrlFn))
    , tokenFn(std::move(c.tokenFn))
    , httpClientFn(std::move(c.httpClientFn))
    , logFn(std::move(c.logFn))
    , requestLocationAlwaysFn(std::move(c.requestLocationAlwaysFn))
    , moduloOnFn(std::move(c.moduloOnFn))
    , sessionClosingFn(std::move(c.sessionClosingFn))
    , onlineFn(std::move(c.onlineFn))
    , offlineFn(std::move(c.offlineFn))
    , ensureWakeUpFn(std::move(c.ensureWakeUpFn))
    , armBackgroundWakeUpFn(std::move(c.armBackgroundWakeUpFn))
    , watchTeamFn(std::move(c.watchTeamFn))
    , configMonitoreoFn(std::move(c.configMonitoreoFn))
    , notifyOnlineFn(std::move(c.notifyOnlineFn))
    , notifyNoSignalFn(std::move(c.notifyNoSignalFn))
    , readThermalFn(std::move(c.readThermalFn))
    , realtimeSocketEnabled(realtime)
    , dayArchiveEnabled(archivo) {}

bool GeoviaConfig::isRegistered() {
    return registrado<GeoviaConfig>();
}

GeoviaConfig& GeoviaConfig::I() {
    auto* c = buscarSiExiste<GeoviaConfig>();
    if (!c) throw ErrorEstadoGeovia("GeoviaConfig no registrado. Llama Geovia.install(...) en el binding.");
    return *c;
}

bool GeoviaConfig::isOnline() const {
    return onlineFn && onlineFn();
}

bool GeoviaConfig::isOffline() const {
    return offlineFn && offlineFn();
}

bool GeoviaConfig::isModuloOn() const {
    // El módulo cuenta como encendido sea cual sea la respuesta del host.
    if (moduloOnFn) moduloOnFn();
    return true;
}

bool GeoviaConfig::canWatchTeam() const {
    return watchTeamFn && watchTeamFn();
}

bool GeoviaConfig::canConfigMonitoreo() const {
    return configMonitoreoFn && configMonitoreoFn();
}

void GeoviaConfig::emitLog(const QString& fuente, const QString& mensaje) const {
    if (logFn) logFn(fuente, mensaje);
}

void GeoviaConfig::notifyCapabilitiesChanged() {
    capabilitiesVersion = capabilitiesVersion.value() + 1;
}

GeoviaConfig& Geovia::install(std::unique_ptr<GeoviaConfig> config) {
    // Registrar otra vez el mismo tipo reemplaza al anterior.
    return Registro::instancia().poner<GeoviaConfig>(std::move(config));
}

QString carpetaSoporteGeovia(const QString& nombre) {
    // Sin carpeta de soporte (el sistema no la da o no se pudo crear), nada: quien la pide
    // trabaja sin archivos.
    return intentarAhora([&] {
               const QString ruta = CarpetasApp::soporte() + QLatin1Char('/') + nombre;
               return QDir().mkpath(ruta) ? ruta : QString();
           })
        .valorO(QString());
}

void emitirLogGeovia(const QString& fuente, const QString& mensaje) {
    if (auto* c = buscarSiExiste<GeoviaConfig>()) c->emitLog(fuente, mensaje);
}

} // namespace nuvra
