#pragma once

#include "marco/controlador.h"

#include <QProperty>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace nuvra {

class ClienteHttp;

// Un uso de la biblioteca de GPS antes de tiempo: sin configuración instalada, o un servidor
// que no tiene lo que se le pide.
class ErrorEstadoGeovia : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Temperatura de la batería en °C y estado térmico del sistema (0 normal, más es más caliente).
struct GpsLecturaTermica {
    std::optional<double> bateriaC;
    std::optional<int> estadoTermico;
};

// Lo que la biblioteca de GPS pide a la aplicación que la aloja, en este orden.
struct GeoviaCallbacks {
    std::function<QString()> baseUrlFn;
    std::function<QCoro::Task<std::optional<QString>>()> tokenFn;
    std::function<ClienteHttp()> httpClientFn;
    std::function<void(QString fuente, QString mensaje)> logFn;
    std::function<QCoro::Task<bool>(bool abrirAjustesSiFalta, bool explicarPasos)> requestLocationAlwaysFn;
    std::function<bool()> moduloOnFn;
    std::function<bool()> sessionClosingFn;
    std::function<bool()> onlineFn;
    std::function<bool()> offlineFn;
    std::function<QCoro::Task<>()> ensureWakeUpFn;
    std::function<QCoro::Task<>()> armBackgroundWakeUpFn;
    std::function<bool()> watchTeamFn;
    std::function<bool()> configMonitoreoFn;
    std::function<void(QString cuerpo, qint64 idUsuario, QString nombre, QString titulo)> notifyOnlineFn;
    std::function<void(QString cuerpo, qint64 idUsuario, QString nombre, QString titulo)> notifyNoSignalFn;
    std::function<QCoro::Task<std::optional<GpsLecturaTermica>>()> readThermalFn;
};

// El único enlace de la biblioteca de GPS con la aplicación. Vive en el registro mientras
// dure el proceso; instalar otra la reemplaza.
class GeoviaConfig : public Servicio {
    Q_OBJECT
public:
    explicit GeoviaConfig(GeoviaCallbacks callbacks, bool realtimeSocketEnabled = false,
                          bool dayArchiveEnabled = true);

    const std::function<QString()> baseUrlFn;
    const std::function<QCoro::Task<std::optional<QString>>()> tokenFn;
    const std::function<ClienteHttp()> httpClientFn;
    const std::function<void(QString, QString)> logFn;
    const std::function<QCoro::Task<bool>(bool, bool)> requestLocationAlwaysFn;
    const std::function<bool()> moduloOnFn;
    const std::function<bool()> sessionClosingFn;
    const std::function<bool()> onlineFn;
    const std::function<bool()> offlineFn;
    const std::function<QCoro::Task<>()> ensureWakeUpFn;
    const std::function<QCoro::Task<>()> armBackgroundWakeUpFn;
    const std::function<bool()> watchTeamFn;
    const std::function<bool()> configMonitoreoFn;
    const std::function<void(QString, qint64, QString, QString)> notifyOnlineFn;
    const std::function<void(QString, qint64, QString, QString)> notifyNoSignalFn;
    const std::function<QCoro::Task<std::optional<GpsLecturaTermica>>()> readThermalFn;
    const bool realtimeSocketEnabled;
    const bool dayArchiveEnabled;
    // Sube cada vez que cambian las capacidades del usuario; quien decide por ellas la observa.
    QProperty<int> capabilitiesVersion{0};

    static bool isRegistered();
    // Lanza ErrorEstadoGeovia cuando nadie instaló la configuración.
    static GeoviaConfig& I();

    bool isOnline() const;
    bool isOffline() const;
    bool isModuloOn() const;
    bool canWatchTeam() const;
    bool canConfigMonitoreo() const;

    void emitLog(const QString& fuente, const QString& mensaje) const;
    void notifyCapabilitiesChanged();
};

class Geovia {
public:
    Geovia() = delete;
    // Registra la configuración como servicio permanente; la que hubiera se reemplaza.
    static GeoviaConfig& install(std::unique_ptr<GeoviaConfig> config);
};

// Una carpeta de la biblioteca bajo la carpeta de soporte, creada si falta; vacía cuando no se
// puede tener.
QString carpetaSoporteGeovia(const QString& nombre);

// La bitácora del host solo si hay configuración: lo usan los escritores que corren también
// sin ella (trabajo de fondo, archivo del día).
void emitirLogGeovia(const QString& fuente, const QString& mensaje);

} // namespace nuvra
