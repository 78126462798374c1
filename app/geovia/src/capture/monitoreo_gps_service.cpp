#include "geovia/src/capture/monitoreo_gps_service.h"

#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/archive/gps_dia_archivo_service.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/diagnostics/gps_capture_log_service.h"
#include "geovia/src/realtime/monitoreo_ws_client.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"

#include <QPointer>
#include <QTimeZone>
#include <QTimer>
#include <cmath>

namespace nuvra {

namespace {

MonitoreoGpsService::Avisador& avisadorCapturaGps() {
    static MonitoreoGpsService::Avisador a;
    return a;
}

void avisoCapturaGps(const QString& titulo, const QString& texto, int ms = 3000) {
    if (avisadorCapturaGps()) avisadorCapturaGps()(titulo, texto, ms);
}

qint64 ahoraCapturaMs() {
    return Reloj::actual().ahoraMs();
}

// La bitácora sin esperar: quien filtra no se detiene por ella.
void logCapturaGps(const QString& detalle, const QString& evento, std::optional<double> lat = std::nullopt,
                   std::optional<double> lng = std::nullopt, std::optional<double> acc = std::nullopt,
                   std::optional<double> vel = std::nullopt) {
    GpsCaptureLogService::registrar(detalle, evento, acc, std::nullopt, std::nullopt, lat, lng, vel);
}

bool sesionCerrandoGps() {
    auto* c = buscarSiExiste<GeoviaConfig>();
    return c && c->sessionClosingFn && c->sessionClosingFn();
}

std::optional<double> finitoGps(double v) {
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

} // namespace

MonitoreoGpsService::MonitoreoGpsService() = default;
MonitoreoGpsService::~MonitoreoGpsService() = default;

void MonitoreoGpsService::ponerAvisador(Avisador avisador) {
    avisadorCapturaGps() = std::move(avisador);
}

bool MonitoreoGpsService::esTiempoReal() const {
    return esTiempoRealGps(intervaloSeg.value());
}

bool MonitoreoGpsService::modoDenso_() const {
    return esTiempoReal() && !caliente.value();
}

QCoro::Task<> MonitoreoGpsService::iniciarTrasSesion(bool) {
    // La captura tras el inicio de sesión es del teléfono: aquí queda apagada.
    activo = false;
    co_return;
}

QCoro::Task<> MonitoreoGpsService::vaciarColaPendiente() {
    co_return;
}

QCoro::Task<bool> MonitoreoGpsService::tickGps_(bool, bool) {
    co_return false;
}

QCoro::Task<bool> MonitoreoGpsService::enviarPosicion_(FixGps, bool) {
    co_return false;
}

void MonitoreoGpsService::onClose() {
    observando_ = false;
    subSegunda_.reset();
    lanzar(detenerMuestreo_(), QStringLiteral("GPS"));
}

int MonitoreoGpsService::periodoTimerMs_() const {
    return timer_ ? timer_->interval() : 0;
}

void MonitoreoGpsService::quitarTimer_() {
    // Puede quitarse desde su propio aviso: se borra en la siguiente vuelta.
    if (timer_) {
        timer_->stop();
        timer_.release()->deleteLater();
    }
}

void MonitoreoGpsService::ponerTimer_(int segundos) {
    // Un solo temporizador: el que hubiera se cancela antes.
    quitarTimer_();
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(segundos * 1000);
    QObject::connect(timer_.get(), &QTimer::timeout, this,
                     [this] { lanzar(cicloPeriodico_(), QStringLiteral("GPS")); });
    timer_->start();
}

QCoro::Task<> MonitoreoGpsService::detenerMuestreo_() {
    quitarTimer_();
    subPosicion_.reset();
    co_return;
}

QCoro::Task<> MonitoreoGpsService::arrancarMuestreo_(bool inmediato) {
    auto alto = detenerMuestreo_();
    co_await std::move(alto);
    if (!activo.value()) co_return;
    if (esTiempoReal()) {
        // El temporizador del modo va primero: si el flujo no puede abrirse, su periodo de
        // respaldo lo reemplaza en lugar de quedar al lado.
        ponerTimer_(modoDenso_() ? 5 : 60);
        lanzar(iniciarStreamTiempoReal_(), QStringLiteral("GPS"));
    } else {
        ponerTimer_(intervaloSeg.value());
    }
    if (inmediato) {
        auto ciclo = cicloPeriodico_();
        co_await std::move(ciclo);
    }
}

QCoro::Task<> MonitoreoGpsService::cicloPeriodico_() {
    if (!activo.value() || sesionCerrandoGps()) co_return;
    auto calor = revisarTemperatura_();
    co_await std::move(calor);
    if (!ultimaSyncIntervaloMs_ || ahoraCapturaMs() - *ultimaSyncIntervaloMs_ >= 60000) {
        auto intervalo = sincronizarIntervaloDesdeServidor_();
        co_await std::move(intervalo);
    }
    auto envio = subirYMuestrear_();
    co_await std::move(envio);
    marcarLatidoSiStreamVivo_();
}

QCoro::Task<> MonitoreoGpsService::subirYMuestrear_() {
    auto subida = vaciarColaPendiente();
    co_await std::move(subida);
    auto tick = tickGps_();
    co_await std::move(tick);
}

AjustesFlujoGps MonitoreoGpsService::ajustesStreamPersistente_() const {
    return ajustesFlujoGps(modoDenso_());
}

QCoro::Task<> MonitoreoGpsService::iniciarStreamTiempoReal_() {
    if (!activo.value() || sesionCerrandoGps()) co_return;
    auto permisos = asegurarPermisos_(false);
    const bool ok = co_await std::move(permisos);
    if (!ok) {
        ponerTimer_(15);
        co_return;
    }
    subPosicion_.reset();
    streamFallido_ = false;
    auto abierto = intentarAhora([this] { return abrirFlujo_(); });
    // Sin flujo, el temporizador de respaldo sigue tomando muestras.
    if (!abierto) {
        ponerTimer_(periodoRespaldoGpsSeg(intervaloSeg.value()));
        co_return;
    }
    subPosicion_ = std::move(abierto).valor();
}

std::unique_ptr<FlujoUbicacionGps> MonitoreoGpsService::abrirFlujo_() {
    const AjustesFlujoGps a = ajustesStreamPersistente_();
    // Las posiciones y el corte del flujo llegan cuando la fuente quiera: miran al servicio.
    QPointer<MonitoreoGpsService> yo(this);
    return FuenteUbicacionGps::actual().abrirFlujo(
        a.precision, a.filtroDistanciaM,
        [yo](FixGps p) {
            if (yo) lanzar(yo->onPosicionStream_(p), QStringLiteral("GPS"));
        },
        [yo](QString) {
            if (!yo) return;
            yo->streamFallido_ = true;
            yo->ponerTimer_(periodoRespaldoGpsSeg(yo->intervaloSeg.value()));
        });
}

QCoro::Task<bool> MonitoreoGpsService::asegurarPermisos_(bool interactivo) {
    auto& fuente = FuenteUbicacionGps::actual();
    auto consultaServicio = fuente.servicioActivo();
    if (!co_await std::move(consultaServicio)) {
        if (interactivo)
            avisoCapturaGps(QStringLiteral("GPS apagado"),
                            QStringLiteral("Activa la ubicación del dispositivo"));
        co_return false;
    }
    auto* config = buscarSiExiste<GeoviaConfig>();
    if (config && config->requestLocationAlwaysFn) {
        auto solicitud = config->requestLocationAlwaysFn(interactivo, interactivo);
        if (co_await std::move(solicitud)) co_return true;
        logCapturaGps(QStringLiteral("falta Permitir todo el tiempo"), QStringLiteral("permiso"));
        if (interactivo) {
            avisoCapturaGps(QStringLiteral("Ubicación requerida"),
                            QStringLiteral("Activa “Permitir todo el tiempo” en Ajustes para el monitoreo"),
                            5000);
        }
        auto consulta = fuente.permiso();
        const PermisoUbicacionGps p = co_await std::move(consulta);
        co_return p == PermisoUbicacionGps::mientrasSeUsa || p == PermisoUbicacionGps::siempre;
    }
    auto consulta = fuente.permiso();
    PermisoUbicacionGps p = co_await std::move(consulta);
    if (p == PermisoUbicacionGps::denegado) {
        auto pedido = fuente.pedirPermiso();
        p = co_await std::move(pedido);
    }
    if (p == PermisoUbicacionGps::denegado || p == PermisoUbicacionGps::denegadoParaSiempre) {
        if (interactivo) {
            avisoCapturaGps(QStringLiteral("Sin permiso"),
                            QStringLiteral("Concede ubicación a Nuvra para el monitoreo de equipo"));
        }
        co_return false;
    }
    if (p == PermisoUbicacionGps::mientrasSeUsa) {
        auto siempre = co_await intentar(fuente.pedirPermiso());
        ignorarFallo(siempre, "pedir «siempre» es un extra: con «mientras se usa» ya se captura");
    }
    co_return true;
}

bool MonitoreoGpsService::aceptaMuestra_(const FixGps& posicion) {
    return aceptaMuestraGps(
        filtro_, posicion, ahoraCapturaMs(),
        [](const QString& detalle, const QString& evento, const FixGps& m, std::optional<double> acc,
           std::optional<double> vel) { logCapturaGps(detalle, evento, m.lat, m.lng, acc, vel); });
}

double MonitoreoGpsService::velocidadDesde_(const FixGps& posicion) {
    return velocidadDesdeGps(filtro_, posicion, velocidadKmh.value());
}

void MonitoreoGpsService::marcarPosicionAceptada_(const FixGps& posicion) {
    marcarPosicionAceptadaGps(filtro_, posicion, ahoraCapturaMs());
}

QCoro::Task<> MonitoreoGpsService::onPosicionStream_(FixGps posicion) {
    if (!activo.value() || sesionCerrandoGps()) co_return;
    const qint64 gap = gapMinimoEnvioGpsMs(intervaloSeg.value());
    if (ultimoEnvioMs_ && ahoraCapturaMs() - *ultimoEnvioMs_ < gap) {
        if (!aceptaMuestra_(posicion)) co_return;
        const double vel = velocidadDesde_(posicion);
        velocidadKmh = vel;
        marcarPosicionAceptada_(posicion);
        auto archivo = GpsDiaArchivoService::archivarEstatico(posicion.lat, posicion.lng, posicion.tMs,
                                                              finitoGps(posicion.precisionM), vel,
                                                              QStringLiteral("fg"), esTiempoReal());
        const std::optional<QString> id = co_await std::move(archivo);
        auto enCola = encolar_(posicion, id, vel);
        const bool encolado = co_await std::move(enCola);
        auto marca = GpsDiaArchivoService::marcarEstatico(
            id.value_or(QString()), encolado ? QStringLiteral("encolado") : QStringLiteral("descartado"));
        co_await std::move(marca);
        co_return;
    }
    auto envio = enviarPosicion_(posicion, false);
    co_await std::move(envio);
}

QCoro::Task<bool> MonitoreoGpsService::encolar_(FixGps posicion, std::optional<QString> idArchivo,
                                                double velocidad) {
    PuntoGpsCola p;
    p.lat = posicion.lat;
    p.lng = posicion.lng;
    p.t = posicion.tMs;
    p.tr = esTiempoReal();
    p.acc = finitoGps(posicion.precisionM);
    p.vel = velocidad;
    p.ia = idArchivo;
    const double lat = posicion.lat, lng = posicion.lng;
    auto enCola = GpsColaStore::encolar(
        p.toJson(), [lat, lng](QString texto) { logCapturaGps(texto, QStringLiteral("error"), lat, lng); });
    if (!co_await std::move(enCola)) co_return false;
    auto carga = cargarCola_();
    co_await std::move(carga);
    co_return true;
}

QCoro::Task<bool> MonitoreoGpsService::cargarCola_() {
    // Una cola que no se pudo leer deja la de memoria como estaba; la siguiente vuelta la lee.
    auto cola = co_await intentar(GpsColaStore::leer());
    if (!cola || !*cola) co_return false;
    QList<PuntoGpsCola> puntos;
    for (const auto& x : **cola) {
        if (auto p = PuntoGpsCola::fromJson(x)) puntos.append(*p);
    }
    cola_ = puntos;
    pendientes = static_cast<int>(puntos.size());
    co_return true;
}

bool MonitoreoGpsService::hayRed_() const {
    // Sin poder preguntar por la red se intenta igual: el envío dirá si no la hay.
    return intentarAhora([] {
               auto* c = buscarSiExiste<GeoviaConfig>();
               return !c || c->isOnline();
           })
        .valorO(true);
}

QCoro::Task<> MonitoreoGpsService::sincronizarIntervaloDesdeServidor_() {
    if (!hayRed_()) co_return;
    ultimaSyncIntervaloMs_ = ahoraCapturaMs();
    ApiMonitoreoService local;
    auto* api = buscarSiExiste<ApiMonitoreoService>();
    auto respuesta = co_await intentar((api ? api : &local)->obtenerMiIntervalo());
    // Sin respuesta sigue el intervalo que había; se vuelve a preguntar en un minuto.
    if (!respuesta) co_return;
    const auto nuevo = normalizarIntervaloGps(*respuesta);
    if (!nuevo || *nuevo == intervaloSeg.value()) co_return;
    intervaloSeg = *nuevo;
    if (activo.value()) {
        auto reinicio = arrancarMuestreo_(false);
        co_await std::move(reinicio);
    }
}

QCoro::Task<> MonitoreoGpsService::revisarTemperatura_() {
    auto* config = buscarSiExiste<GeoviaConfig>();
    if (!config || !config->readThermalFn) co_return;
    const qint64 ahora = ahoraCapturaMs();
    if (ultimaRevisionTermicaMs_ && ahora - *ultimaRevisionTermicaMs_ < 60000) co_return;
    ultimaRevisionTermicaMs_ = ahora;
    // Sin lectura del calor, el modo sigue como estaba.
    auto leida = co_await intentar(config->readThermalFn());
    if (!leida || !*leida) co_return;
    const std::optional<GpsLecturaTermica>& lectura = *leida;
    const bool antes = caliente.value();
    const bool ahoraCaliente = calienteTrasLecturaGps(antes, lectura->bateriaC, lectura->estadoTermico);
    if (ahoraCaliente == antes) co_return;
    caliente = ahoraCaliente;
    logCapturaGps(textoCalorGps(ahoraCaliente, lectura->bateriaC, lectura->estadoTermico),
                  ahoraCaliente ? QStringLiteral("calor") : QStringLiteral("enfriado"));
    if (activo.value() && esTiempoReal()) {
        auto reinicio = arrancarMuestreo_(false);
        co_await std::move(reinicio);
    }
}

bool MonitoreoGpsService::tieneMuestraStreamReciente_() const {
    return subPosicion_ && filtro_.ancla && filtro_.ultimaAceptadaMs &&
           ahoraCapturaMs() - *filtro_.ultimaAceptadaMs <= 90000;
}

void MonitoreoGpsService::marcarLatidoSiStreamVivo_() {
    if (!activo.value() || !subPosicion_ || streamFallido_) return;
    const qint64 ahora = ahoraCapturaMs();
    if (ultimoLatidoMs_ && ahora - *ultimoLatidoMs_ < 60000) return;
    ultimoLatidoMs_ = ahora;
    lanzar(GpsStreamLatido::marcar(QDateTime::fromMSecsSinceEpoch(ahora, QTimeZone::utc())),
           QStringLiteral("GPS"));
}

void MonitoreoGpsService::cambioCicloVida(EstadoAppGps estado) {
    if (!activo.value()) return;
    auto* config = buscarSiExiste<GeoviaConfig>();
    if (estado == EstadoAppGps::reanudada) {
        lanzar(ponerseAlDia_(), QStringLiteral("GPS"));
        lanzar(arrancarMuestreo_(false), QStringLiteral("GPS"));
        if (config && config->ensureWakeUpFn) lanzar(config->ensureWakeUpFn(), QStringLiteral("GPS"));
    } else if (estado == EstadoAppGps::pausada) {
        if (config && config->ensureWakeUpFn) lanzar(config->ensureWakeUpFn(), QStringLiteral("GPS"));
        if (!tieneMuestraStreamReciente_() && config && config->armBackgroundWakeUpFn) {
            lanzar(config->armBackgroundWakeUpFn(), QStringLiteral("GPS"));
        }
    }
}

QCoro::Task<> MonitoreoGpsService::ponerseAlDia_() {
    auto carga = cargarCola_();
    co_await std::move(carga);
    auto intervalo = sincronizarIntervaloDesdeServidor_();
    co_await std::move(intervalo);
    auto envio = subirYMuestrear_();
    co_await std::move(envio);
}

QCoro::Task<> MonitoreoGpsService::detenerTrasCierreSesion() {
    const bool estabaActivo = activo.value();
    activo = false;
    auto alto = detenerMuestreo_();
    co_await std::move(alto);
    velocidadKmh = std::nullopt;
    filtro_.ancla.reset();
    filtro_.ultimaAceptadaMs.reset();
    ultimaSyncIntervaloMs_.reset();
    ultimoLatidoMs_.reset();
    lanzar(GpsStreamLatido::limpiar(), QStringLiteral("GPS"));
    const auto desconectado = intentarAhora([] {
        auto* ws = buscarSiExiste<MonitoreoWsClient>();
        if (ws && ws->habilitado()) ws->desconectar();
    });
    ignorarFallo(desconectado, "el canal en vivo se cierra de todos modos con la sesión");
    if (!estabaActivo) co_return;
    // Si el anfitrión no alcanza a decir si el módulo está encendido, no se avisa.
    if (!intentarAhora([] { return GeoviaConfig::isRegistered() && GeoviaConfig::I().isModuloOn(); }).valorO(false))
        co_return;
    ApiMonitoreoService local;
    auto* api = buscarSiExiste<ApiMonitoreoService>();
    auto reporte = co_await intentar((api ? api : &local)->reportarUbicacion(false, 0, 0));
    ignorarFallo(reporte, "avisar que ya no comparte es cortesía: el cierre de sesión sigue igual");
}

QCoro::Task<> MonitoreoGpsService::probarCapturaDiagnostico() {
    // La prueba enciende la captura solo mientras dura, salga como salga.
    std::optional<ReiniciarAlSalir<QProperty<bool>>> apagarAlSalir;
    if (!activo.value()) {
        apagarAlSalir.emplace(activo, false);
        activo = true;
    }
    logCapturaGps(QStringLiteral("prueba manual desde Configuración"), QStringLiteral("capturado"));
    auto tick = tickGps_(true, true);
    if (co_await std::move(tick)) {
        avisoCapturaGps(QStringLiteral("GPS"), QStringLiteral("Captura de prueba registrada en el log"));
    }
}

} // namespace nuvra
