/*
 * Runs a daily reminder: wakes up on timers and on return to the foreground, and lets at most one
 * check run at a time. Each trigger ends in revisarAhora, which drops out cheaply while the hour,
 * session, client or permission is not right. revisarHoy_ then consults the stored mark, reads the
 * data, writes the mark and shows what was chosen. Failures are logged rather than passed on, so a
 * later trigger finds the service ready to run again.
 */
#include "modulos/ahorros/services/aviso_diario_ahorro.h"

#include "core/auth/app_capacidades.h"
#include "core/platform/notificador_local.h"
#include "core/ui/app_banner.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QDebug>
#include <QGuiApplication>
#include <QTimer>
#include <chrono>
#include <exception>

namespace nuvra {

namespace {

// Anything not derived from std::exception has no message to read, so a fixed text stands in for
// it.
QString textoDeExcepcion(const std::exception_ptr& e) {
    if (const auto* x = falloDe<std::exception>(e)) return QString::fromUtf8(x->what());
    return QStringLiteral("error desconocido");
}

} // namespace

AvisoDiarioAhorro::AvisoDiarioAhorro(ConfigAvisoDiario config, std::shared_ptr<NotificadorLocal> notificador)
    : config_(std::move(config))
    , notificador_(std::move(notificador)) {}

AvisoDiarioAhorro::~AvisoDiarioAhorro() = default;

// The day is that of the local zone: 2026-03-07 03:00 UTC is still "2026-03-06" at UTC-6.
QString AvisoDiarioAhorro::fechaLocal(const QDateTime& momento) {
    return momento.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

// With prefix "ahorros.aviso_recordatorio", user 7 and company 3 the key is
// "ahorros.aviso_recordatorio.7.3". Changing this form makes earlier marks unfindable, and the
// day's notice could appear again.
QString AvisoDiarioAhorro::claveMarca(qint64 idUsuario, qint64 idEmpresa) const {
    return config_.prefijoMarca + QLatin1Char('.') + QString::number(idUsuario) + QLatin1Char('.') +
           QString::number(idEmpresa);
}

qint64 AvisoDiarioAhorro::idNotificacion(qint64 idEmpresa) const {
    qint64 resto = idEmpresa % 10000;
    // The remainder keeps the sign of the dividend in C++: -1 % 10000 is -1, which becomes 9999.
    // Company 12345 gives 2345, the same id as company 2345.
    if (resto < 0) resto += 10000;
    return config_.baseId + resto;
}

void AvisoDiarioAhorro::iniciar() {
    // The cast yields null when there is no GUI application, and then only the timers trigger
    // checks. Testing ciclo_ avoids a second connection if this is called again.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); app && !ciclo_) {
        ciclo_ =
            connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState e) {
                if (e == Qt::ApplicationActive) alVolverAlFrente();
            });
    }
    // The timers are rebuilt on each call, so calling again restarts both waits instead of leaving
    // two sets running.
    delete inicial_;
    inicial_ = new QTimer(this);
    inicial_->setSingleShot(true);
    connect(inicial_, &QTimer::timeout, this, [this] { lanzar(revisarAhora(), config_.payload); });
    inicial_->start(config_.primeraRevisionMs);
    delete periodico_;
    periodico_ = new QTimer(this);
    connect(periodico_, &QTimer::timeout, this, [this] { lanzar(revisarAhora(), config_.payload); });
    periodico_->start(config_.periodoMs);
}

void AvisoDiarioAhorro::alVolverAlFrente() {
    lanzar(revisarAhora(), config_.payload);
}

// Cuts off all three triggers. The timers are only stopped; as children of this object they are
// deleted along with it.
void AvisoDiarioAhorro::onClose() {
    if (ciclo_) disconnect(ciclo_);
    if (inicial_) inicial_->stop();
    if (periodico_) periodico_->stop();
}

QCoro::Task<> AvisoDiarioAhorro::revisarAhora() {
    // Nothing suspends between this test and setting the flag below, so two triggers on the same
    // thread cannot both get through.
    if (revisando_) co_return;
    const QDateTime momento = ahora().toLocalTime();
    // With the default of 8, a check at 07:59 leaves without touching the mark and one at 08:00
    // goes on.
    if (momento.time().hour() < config_.horaMinima) co_return;
    auto* token = buscarSiExiste<AuthTokenProvider>();
    if (!token || !token->tieneToken()) co_return;
    // An unset function counts as a refusal, here and for the permission below.
    if (!config_.clienteRegistrado || !config_.clienteRegistrado()) co_return;
    if (!config_.permitido || !config_.permitido(CapacidadesService::deSesion())) co_return;
    revisando_ = true;
    auto revision = revisarHoy_(momento);
    // The failure comes back as a value, so the flag below is always cleared after it. If the
    // exception escaped instead, revisando_ would stay true and block later checks.
    const auto revisado = co_await intentar(revision);
    if (!revisado) qDebug().noquote() << config_.prefijoFallo + textoDeExcepcion(revisado.fallo());
    revisando_ = false;
}

// Takes the moment from the caller so that the hour already checked and the date written come from
// the same reading of the clock. A missing user or company counts as 0 in the mark.
QCoro::Task<> AvisoDiarioAhorro::revisarHoy_(QDateTime momento) {
    const qint64 idUsuario =
        AlmacenPreferencias::actual().entero(AuthSessionStore::claveUsuarioId).value_or(0);
    auto* empresas = buscarSiExiste<EmpresaContextoService>();
    const qint64 idEmpresa = empresas ? empresas->idEmpresaActiva.value() : 0;
    const QString clave = claveMarca(idUsuario, idEmpresa);
    const QString hoy = fechaLocal(momento);
    if (AlmacenPreferencias::actual().texto(clave) == hoy) co_return;
    auto lectura = config_.leer(idUsuario, hoy);
    auto elegir = co_await std::move(lectura);
    // Written only after a successful read, so a failed one is tried again at the next trigger. A
    // day with nothing to announce is marked too, which spares reading the server every few
    // minutes.
    AlmacenPreferencias::actual().ponerTexto(clave, hoy);
    if (const auto aviso = elegir()) {
        auto muestra = mostrar_(*aviso, idNotificacion(idEmpresa));
        co_await std::move(muestra);
    }
}

QCoro::Task<> AvisoDiarioAhorro::mostrar_(TextoAvisoDiario aviso, qint64 id) {
    // The banner goes first and does not depend on the system notification, whose failure is only
    // logged.
    AppBanner::mostrar(aviso.titulo, aviso.cuerpo, AppBannerTipo::aviso, std::chrono::seconds(10));
    auto nativo = mostrarNativo_(std::move(aviso), id);
    const auto mostrado = co_await intentar(nativo);
    if (!mostrado) qDebug().noquote() << config_.prefijoFalloNativo + textoDeExcepcion(mostrado.fallo());
}

QCoro::Task<> AvisoDiarioAhorro::mostrarNativo_(TextoAvisoDiario aviso, qint64 id) {
    auto init = initNativo_();
    co_await std::move(init);
    if (!notificador_) co_return;
    auto muestra = notificador_->mostrarAhora(id, aviso.titulo, aviso.cuerpo, config_.payload, config_.canal);
    co_await std::move(muestra);
}

QCoro::Task<> AvisoDiarioAhorro::initNativo_() {
    if (nativoListo_ || !notificador_) co_return;
    auto preparar = notificador_->preparar();
    const bool listo = co_await std::move(preparar);
    // Ends up in the log through intentar in mostrar_. The ready flag stays false, so preparation
    // is tried again with the next notice.
    if (!listo) throw std::runtime_error("No hay dónde mostrar notificaciones locales");
    nativoListo_ = true;
}

} // namespace nuvra
