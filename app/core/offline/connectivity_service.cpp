#include "core/offline/connectivity_service.h"

#include "config/api_config.h"
#include "core/diagnostics/app_console_service.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/resultado.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <optional>
#include <qcoro/qcoronetworkreply.h>

namespace nuvra {

namespace {

// HEAD /health con un cliente propio, sin cabeceras de sesión ni registro en la consola.
// Cualquier respuesta con estado HTTP, también 404 o 503, dice que el servidor está ahí;
// solo la falta de respuesta (conexión rechazada, nombre sin resolver, tiempo agotado)
// dice que no. El cliente se cierra con la sonda: no queda ninguna conexión abierta.
// Lo que devuelve la sonda cuando el saludo TLS no pasó: no es un estado HTTP.
constexpr int kSondaCertificadoRechazado = -1;

QCoro::Task<std::optional<int>> sondearServidor(QString base, std::chrono::milliseconds limite) {
    QNetworkAccessManager red;
    red.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest peticion(QUrl(base + QStringLiteral("/health")));
    // El límite de transferencia corre desde que empieza la conexión y vuelve a empezar
    // con cada dato que llega: cubre conectar, enviar y recibir.
    peticion.setTransferTimeout(static_cast<int>(limite.count()));
    std::unique_ptr<QNetworkReply> respuesta(red.head(peticion));
    auto espera = qCoro(respuesta.get());
    auto tarea = espera.waitForFinished(limite * 3);
    co_await std::move(tarea);
    const QVariant estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Un certificado rechazado quiere decir que el servidor contestó el saludo: hay red, y
    // el fallo lo cuenta cada petición con su propio texto, no la franja como "sin red".
    const bool certificadoRechazado = respuesta->error() == QNetworkReply::SslHandshakeFailedError;
    if (respuesta->isRunning()) respuesta->abort();
    respuesta.reset();
    red.clearConnectionCache();
    if (certificadoRechazado) co_return kSondaCertificadoRechazado;
    co_return estado.isValid() ? std::optional<int>(estado.toInt()) : std::nullopt;
}

} // namespace

QString ConnectivityService::textoConflictos() const {
    const int n = conflictos.value();
    return n > 0 ? QStringLiteral(u" · %1 en conflicto").arg(n) : QString();
}

QString textoOfflineSyncEstado(OfflineSyncEstado estado) {
    switch (estado) {
    case OfflineSyncEstado::idle:
        return QStringLiteral("OfflineSyncEstado.idle");
    case OfflineSyncEstado::sincronizando:
        return QStringLiteral("OfflineSyncEstado.sincronizando");
    case OfflineSyncEstado::error:
        return QStringLiteral("OfflineSyncEstado.error");
    }
    return {};
}

ConnectivityService::ConnectivityService(std::unique_ptr<FuenteRed> fuente, TiemposConectividad tiempos)
    : fuente_(std::move(fuente))
    , tiempos_(tiempos) {
    timerComprobacion_.setSingleShot(true);
    connect(&timerComprobacion_, &QTimer::timeout, this,
            [this] { lanzar(comprobar_(), QStringLiteral("ConnectivityService")); });
    timerExito_.setSingleShot(true);
    timerExito_.setInterval(tiempos_.destello);
    connect(&timerExito_, &QTimer::timeout, this, [this] {
        if (!cerrado()) exitoReciente = false;
    });
    timerError_.setSingleShot(true);
    timerError_.setInterval(tiempos_.destello);
    connect(&timerError_, &QTimer::timeout, this, [this] {
        if (!cerrado()) errorReciente = false;
    });
}

ConnectivityService::~ConnectivityService() = default;

QCoro::Task<ConnectivityService*> ConnectivityService::init() {
    co_await comprobar_();
    if (fuente_ && !suscripcion_) {
        suscripcion_ = connect(fuente_.get(), &FuenteRed::redCambio, this, [this] { alCambiarRed_(); });
    }
    co_return this;
}

void ConnectivityService::alCambiarRed_() {
    timerComprobacion_.stop();
    lanzar(comprobar_(), QStringLiteral("ConnectivityService"));
}

QCoro::Task<bool> ConnectivityService::comprobarAhora() {
    co_await comprobar_();
    co_return online.value();
}

QCoro::Task<> ConnectivityService::comprobar_() {
    const qint64 numero = ++secuencia_;
    std::optional<int> estadoSonda;
    bool fallo = false;
    // Sin fuente de red no se sabe nada del sistema: cuenta como que hay red.
    const auto red = intentarAhora([this] { return fuente_ ? fuente_->hayRed() : true; });
    const bool hayRed = red.ok() && *red;
    if (!red) {
        fallo = true;
    } else if (hayRed) {
        auto sonda = co_await intentar(sondearServidor(ApiConfig::baseUrl(), tiempos_.limiteSonda));
        if (sonda) estadoSonda = *sonda;
        else fallo = true;
    }
    const bool alcanzable = estadoSonda.has_value();
    // Una comprobación adelantada por otra más nueva no cambia nada ni programa nada.
    if (numero != secuencia_) co_return;

    bool nuevoOnline = false;
    if (fallo || !hayRed) {
        ++fallos_;
    } else if (alcanzable) {
        nuevoOnline = true;
        fallos_ = 0;
    } else if (online.value() && fallos_ == 0) {
        // El primer fallo tras un buen estado se perdona; se confirma en la siguiente.
        nuevoOnline = true;
        fallos_ = 1;
    } else {
        ++fallos_;
    }
    // Primero lo que se ve del servidor, luego el cambio de `online`: quien reacciona a la
    // vuelta de la conexión ya encuentra adelantado lo que esperaba por la caída.
    anotarRespuestaServidor(estadoSonda && !servidorAusente(*estadoSonda));
    online = nuevoOnline;
    programarSiguiente_();
}

void ConnectivityService::anotarRespuestaServidor(bool contesto) {
    if (!contesto) {
        caidaVista_ = true;
        return;
    }
    if (!caidaVista_) return;
    caidaVista_ = false;
    Q_EMIT servidorDeVuelta();
}

void ConnectivityService::programarSiguiente_() {
    timerComprobacion_.stop();
    const auto espera =
        !online.value() ? tiempos_.sinConexion : (fallos_ > 0 ? tiempos_.gracia : tiempos_.enLinea);
    timerComprobacion_.start(espera);
}

void ConnectivityService::marcarSincronizando() {
    estado = OfflineSyncEstado::sincronizando;
    ultimoError = QString();
    errorReciente = false;
    timerError_.stop();
}

void ConnectivityService::marcarIdle() {
    estado = OfflineSyncEstado::idle;
    errorReciente = false;
    timerError_.stop();
    exitoReciente = true;
    timerExito_.start();
}

void ConnectivityService::marcarError(const QString& mensaje) {
    estado = OfflineSyncEstado::error;
    ultimoError = mensaje;
    errorReciente = true;
    timerError_.start();
    if (auto* consola = buscarSiExiste<AppConsoleService>()) {
        consola->registrarError(mensaje, QStringLiteral("Offline"));
    }
}

void ConnectivityService::onClose() {
    timerComprobacion_.stop();
    if (suscripcion_) disconnect(suscripcion_);
    suscripcion_ = {};
    timerExito_.stop();
    timerError_.stop();
}

} // namespace nuvra
