#include "core/offline/sync_engine.h"
#include "core/offline/diario_escrituras.h"

#include "core/background/background_scheduler_service.h"
#include "core/background/background_sync_lock.h"
#include "core/diagnostics/app_console_service.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/network/interceptor_sesion.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/cifrado_local.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/errores_offline.h"
#include "core/offline/falla_sync.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_db_reparacion.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/segundo_plano.h"

#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>
#include <vector>
#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

DescargaCatalogoSync& descargaCatalogo() {
    static DescargaCatalogoSync d;
    return d;
}

GeneradorPdfCorreoVenta& generadorPdf() {
    static GeneradorPdfCorreoVenta g;
    return g;
}

bool motorEnLinea() {
    auto* c = buscarSiExiste<ConnectivityService>();
    return !c || c->online.value();
}

const QRegularExpression& patronVenta() {
    static const QRegularExpression p(QStringLiteral("\\{\\{venta:([^}]+)\\}\\}"));
    return p;
}

// Las filas por subir según cómo suben: peticiones guardadas, operaciones tipadas del
// lote y entidades una por una; cada clase en el orden en que llegó.
struct FilasPorClase {
    QList<OutboxItem> http;
    QList<OutboxItem> entidades;
    QList<OutboxItem> operaciones;
};

// Lo que la clase de la fila decidió sobre su fallo, anotado en el outbox.
QCoro::Task<> anotarDecision(OutboxRepository& outbox, const OutboxItem& fila, const DecisionFallaSync& decision,
                             const QString& mensaje) {
    switch (decision.fila) {
    case DecisionFallaSync::Fila::hecho: {
        auto tarea = outbox.marcarHecho(fila.id);
        co_await std::move(tarea);
        break;
    }
    case DecisionFallaSync::Fila::conflicto: {
        auto tarea = outbox.marcarConflicto(fila.id, mensaje, decision.intentosTras(fila.intentos));
        co_await std::move(tarea);
        break;
    }
    case DecisionFallaSync::Fila::reintentar: {
        auto tarea = outbox.marcarError(fila.id, mensaje, decision.intentosTras(fila.intentos));
        co_await std::move(tarea);
        break;
    }
    }
}

// Cada fila se mueve una sola vez, a la lista de su clase ya reservada: con decenas de miles,
// crecerlas de a una las movía todas una y otra vez. Si todas son de una clase (casi siempre),
// la lista leída es la de esa clase.
FilasPorClase porClase(QList<OutboxItem> filas) {
    FilasPorClase c;
    QList<OutboxItem>* const listas[] = {&c.http, &c.operaciones, &c.entidades};
    std::vector<quint8> claseDe;
    claseDe.reserve(static_cast<size_t>(filas.size()));
    qsizetype cuantas[] = {0, 0, 0};
    for (const OutboxItem& f : std::as_const(filas)) {
        const quint8 clase = f.entityType == u"http" ? 0 : f.esSyncOp() ? 1 : 2;
        claseDe.push_back(clase);
        ++cuantas[clase];
    }
    for (int clase = 0; clase < 3; ++clase) {
        if (cuantas[clase] != filas.size()) continue;
        *listas[clase] = std::move(filas);
        return c;
    }
    for (int clase = 0; clase < 3; ++clase)
        listas[clase]->reserve(cuantas[clase]);
    for (qsizetype i = 0; i < filas.size(); ++i)
        listas[claseDe[static_cast<size_t>(i)]]->append(std::move(filas[i]));
    return c;
}

} // namespace

QString SyncEngine::mensajeSecretoIlegible() {
    return QStringLiteral(u"La contraseña guardada ya no se puede leer en este equipo. No se envió: "
                          u"descarta la operación y captúrala otra vez.");
}

SyncEngine::SyncEngine() = default;
SyncEngine::~SyncEngine() = default;

void SyncEngine::ponerDescargaCatalogo(DescargaCatalogoSync descarga) { descargaCatalogo() = std::move(descarga); }

void SyncEngine::ponerGeneradorPdfCorreoVenta(GeneradorPdfCorreoVenta generador) {
    generadorPdf() = std::move(generador);
}

bool SyncEngine::hayGeneradorPdfCorreoVenta() { return static_cast<bool>(generadorPdf()); }

QCoro::Task<SyncEngine*> SyncEngine::init() {
    auto tarea = buscar<OutboxRepository>().refrescarPendientes();
    co_await std::move(tarea);
    // El gancho se queda en el outbox aunque el motor se cierre.
    buscar<OutboxRepository>().alEncolar = [yo = QPointer<SyncEngine>(this)] {
        if (!yo) return;
        lanzar(yo->sincronizarAhora(), QStringLiteral("Sync"));
        lanzar(BackgroundSchedulerService::registrarTrasLogin(), QStringLiteral("Sync"));
    };
    reaccionOnline_.reset();
    if (auto* c = buscarSiExiste<ConnectivityService>()) {
        reaccionOnline_ = std::make_shared<QPropertyChangeHandler<std::function<void()>>>(
            c->online.onValueChanged(std::function<void()>([this, c] {
                if (c->online.value()) lanzar(sincronizarAhora(), QStringLiteral("Sync"));
            })));
    }
    reaccionSesion_.reset();
    if (auto* tokens = buscarSiExiste<AuthTokenProvider>()) {
        reaccionSesion_ = std::make_shared<QPropertyChangeHandler<std::function<void()>>>(
            tokens->token.onValueChanged(std::function<void()>([this] { alEmpezarSesion_(); })));
    }
    if (auto* c = buscarSiExiste<ConnectivityService>()) {
        disconnect(vuelta_);
        vuelta_ = connect(c, &ConnectivityService::servidorDeVuelta, this, [this] { alVolverServidor_(); });
    }
    if (motorEnLinea()) lanzar(sincronizarAhora(), QStringLiteral("Sync"));
    temporizador_ = std::make_unique<QTimer>();
    temporizador_->setInterval(std::chrono::seconds(segundosPeriodo));
    connect(temporizador_.get(), &QTimer::timeout, this,
            [this] { lanzar(sincronizarAhora(), QStringLiteral("Sync")); });
    temporizador_->start();
    // Filas de antes que esperan su reintento.
    co_await programarReintento_();
    co_return this;
}

QCoro::Task<> SyncEngine::programarReintento_() {
    auto& outbox = buscar<OutboxRepository>();
    auto tarea = outbox.proximoReintento();
    std::optional<QDateTime> cuando = co_await std::move(tarea);
    // Mientras se espera al servidor nada sale antes; lo que ya venció sale cuando termina la espera.
    if (const auto hasta = esperaServidorHasta(); hasta && (cuando || outbox.hayPorSubir()))
        cuando = std::max(cuando.value_or(*hasta), *hasta);
    if (!cuando) {
        if (reintento_) reintento_->stop();
        co_return;
    }
    if (!reintento_) {
        reintento_ = std::make_unique<QTimer>();
        reintento_->setSingleShot(true);
        connect(reintento_.get(), &QTimer::timeout, this,
                [this] { lanzar(subirPendientesAhora(), QStringLiteral("Sync")); });
    }
    // Un segundo de más: la fila ya está vencida cuando la corrida la lista.
    const qint64 espera = std::max<qint64>(0, ahora().msecsTo(*cuando)) + 1000;
    reintento_->start(std::chrono::milliseconds(espera));
}

void SyncEngine::alVolverServidor_() {
    // Lo que falló durante la caída no espera su turno: sube ya. Durante una corrida nada
    // cambia (ella misma está hablando con el servidor), y una red que va y viene no dispara
    // más de una vuelta cada pocos segundos; las ventas esperan a lo más su minuto.
    if (enCurso_) return;
    const QDateTime t = ahora();
    if (ultimaVuelta_ && ultimaVuelta_->msecsTo(t) < msEntreVueltas) return;
    if (esperaServidorHasta()) {
        // Que el servidor conteste a otra cosa no dice que ya reciba lo que rechazó: se le cree una
        // vez por racha de negativas, y nunca contra lo que pidió esperar.
        if (esperaServidor_.pedida || esperaServidor_.adelantada) return;
        esperaServidor_.adelantada = true;
        esperaServidor_.hasta.reset();
    }
    auto* outbox = buscarSiExiste<OutboxRepository>();
    if (!outbox || outbox->adelantarReintentos() == 0) return;
    ultimaVuelta_ = t;
    // Sin conexión todavía: la corrida la lanza el cambio de `online`, que llega enseguida.
    if (motorEnLinea()) lanzar(subirPendientesAhora(), QStringLiteral("Sync"));
}

void SyncEngine::alEmpezarSesion_() {
    // Lo que quedó por subir de antes (de otro arranque, o de la sesión anterior de este
    // usuario) sube en cuanto hay sesión, sin esperar al periodo largo: antes de la sesión
    // ninguna corrida pudo subirlo. Sin conexión, lo lanza el cambio de `online`.
    auto* tokens = buscarSiExiste<AuthTokenProvider>();
    if (!tokens || !tokens->tieneToken() || enCurso_ || !motorEnLinea()) return;
    const QDateTime t = ahora();
    if (ultimaVuelta_ && ultimaVuelta_->msecsTo(t) < msEntreVueltas) return;
    auto* outbox = buscarSiExiste<OutboxRepository>();
    if (!outbox || !outbox->hayPorSubir()) return;
    ultimaVuelta_ = t;
    outbox->adelantarReintentos();
    lanzar(subirPendientesAhora(), QStringLiteral("Sync"));
}

QCoro::Task<> SyncEngine::sincronizarAPedido(bool descargarCatalogo) {
    if (auto* outbox = buscarSiExiste<OutboxRepository>()) outbox->adelantarReintentos();
    co_await ejecutarSync_(descargarCatalogo, true, true);
}

std::optional<QDateTime> SyncEngine::esperaServidorHasta() const {
    const auto& hasta = esperaServidor_.hasta;
    if (!hasta) return std::nullopt;
    const qint64 faltan = ahora().secsTo(*hasta);
    // Más allá de la espera más larga se anotó con el reloj adelantado: ya no es una espera.
    if (faltan <= 0 || faltan > OutboxRepository::esperaMaximaSegundos) return std::nullopt;
    return hasta;
}

bool SyncEngine::esperandoServidor_(bool aPedido) {
    if (!esperaServidorHasta()) {
        // La cuenta de negativas sigue: si vuelve a negarse, espera el doble.
        esperaServidor_.hasta.reset();
        return false;
    }
    if (aPedido && !esperaServidor_.pedida) {
        esperaServidor_.hasta.reset();
        return false;
    }
    return true;
}

void SyncEngine::anotarNegativa_(const FallaSync& falla) {
    using std::chrono::seconds;
    if (!negativaEnCorrida_ || falla.esperaPedida.value_or(seconds(0)) > negativaEnCorrida_->esperaPedida.value_or(seconds(0)))
        negativaEnCorrida_ = falla;
}

std::optional<QString> SyncEngine::cerrarEsperaServidor_() {
    const std::optional<FallaSync> negativa = std::exchange(negativaEnCorrida_, std::nullopt);
    EsperaServidor& e = esperaServidor_;
    if (!negativa) {
        e = {};
        return std::nullopt;
    }
    ++e.negativas;
    std::chrono::seconds espera = OutboxRepository::esperaReintento(e.negativas);
    e.pedida = negativa->esperaPedida.has_value();
    if (negativa->esperaPedida) espera = std::max(espera, *negativa->esperaPedida);
    e.hasta = ahora().addSecs(espera.count());
    return mensajeEsperaServidor(*e.hasta);
}

QCoro::Task<> SyncEngine::sincronizarAhora() {
    co_await ejecutarSync_(true, true);
}

QCoro::Task<> SyncEngine::subirPendientesAhora(bool adquirirLock) { co_await ejecutarSync_(false, adquirirLock); }

QCoro::Task<> SyncEngine::esperarCorridaEnCurso() {
    const QPointer<SyncEngine> yo(this);
    // Con plazo: si el motor se desmonta mientras tanto, su señal ya no llega.
    while (yo && yo->enCurso_) {
        auto fin = qCoro(yo.data(), &SyncEngine::corridaTerminada, std::chrono::milliseconds(500));
        co_await fin;
    }
}

void SyncEngine::onClose() {
    disconnect(vuelta_);
    temporizador_.reset();
    reintento_.reset();
    reaccionOnline_.reset();
    reaccionSesion_.reset();
}

bool SyncEngine::subible_(const OutboxItem& fila) const {
    if (fila.idUsuario) {
        const auto usuario = ContextoOffline::usuarioActual();
        if (!usuario || *usuario != *fila.idUsuario) return false;
    }
    // Las operaciones tipadas y las peticiones guardadas salen con la empresa de su fila; las de
    // entidad, con la activa: esperan a que se entre a la suya.
    if (fila.idEmpresa && fila.entityType != u"http" && !fila.esSyncOp()) {
        const auto empresa = ContextoOffline::empresaActiva();
        if (empresa && *empresa != *fila.idEmpresa) return false;
    }
    const TipoFilaSync* tipo = RegistroTiposSync::instancia().buscar(fila);
    return !tipo || tipo->subibleAhora();
}

QCoro::Task<QList<OutboxItem>> SyncEngine::listarSubibles_() {
    auto tarea = buscar<OutboxRepository>().listarPendientes();
    QList<OutboxItem> todas = co_await std::move(tarea);
    // La respuesta depende solo del tipo, la operación y quién la hizo, y las filas seguidas
    // casi siempre comparten los tres: se pregunta una vez por racha. Recorrer decenas de
    // miles de filas para hallar las rachas, y apartar las que no suben, se hace en otro
    // hilo; la pregunta, que lee el estado de la sesión, en este.
    auto buscarRachas = [todas = std::move(todas)]() mutable {
        std::vector<qsizetype> inicios;
        for (qsizetype i = 0; i < todas.size(); ++i) {
            const OutboxItem& f = todas[i];
            if (i == 0 || f.entityType != todas[i - 1].entityType || f.op != todas[i - 1].op ||
                f.idUsuario != todas[i - 1].idUsuario || f.idEmpresa != todas[i - 1].idEmpresa)
                inicios.push_back(i);
        }
        return std::pair{std::move(todas), std::move(inicios)};
    };
    auto tareaRachas = enSegundoPlano(std::move(buscarRachas));
    auto [filas, inicios] = co_await std::move(tareaRachas);
    std::vector<bool> suben(inicios.size());
    bool todasSuben = true;
    for (size_t r = 0; r < inicios.size(); ++r) {
        suben[r] = subible_(filas[inicios[r]]);
        todasSuben = todasSuben && suben[r];
    }
    if (todasSuben) co_return std::move(filas);
    auto filtrar = [todas = std::move(filas), inicios = std::move(inicios), suben = std::move(suben)]() mutable {
        QList<OutboxItem> subibles;
        subibles.reserve(todas.size());
        for (size_t r = 0; r < inicios.size(); ++r) {
            if (!suben[r]) continue;
            const qsizetype fin = r + 1 < inicios.size() ? inicios[r + 1] : todas.size();
            for (qsizetype i = inicios[r]; i < fin; ++i)
                subibles.append(std::move(todas[i]));
        }
        return subibles;
    };
    auto tarea2 = enSegundoPlano(std::move(filtrar));
    co_return co_await std::move(tarea2);
}

int SyncEngine::prioridad(const OutboxItem& fila) {
    const TipoFilaSync* tipo = RegistroTiposSync::instancia().buscar(fila);
    return tipo ? tipo->orden : 9;
}

QCoro::Task<FilaRepetidaSync> SyncEngine::procesar_(OutboxItem fila, ZonaSinColaHttp zona) {
    const TipoFilaSync* tipo = RegistroTiposSync::instancia().buscar(fila);
    if (!tipo || !tipo->repetir)
        throw std::runtime_error(("Entidad outbox desconocida: " + fila.entityType).toStdString());
    auto tarea = tipo->repetir(std::move(fila), zona);
    co_return co_await std::move(tarea);
}

QCoro::Task<bool> SyncEngine::procesarEntidades_(QList<OutboxItem> filas, ZonaSinColaHttp zona, bool& huboError,
                                             std::optional<QString>& ultimoMensaje) {
    std::stable_sort(filas.begin(), filas.end(),
                     [](const OutboxItem& a, const OutboxItem& b) { return prioridad(a) < prioridad(b); });
    auto& outbox = buscar<OutboxRepository>();
    for (const OutboxItem& fila : filas) {
        auto toma = outbox.marcarProcesando(fila.id);
        if (!co_await std::move(toma)) continue;
        std::optional<FilaRepetidaSync> repetida;
        std::exception_ptr fallo;
        try {
            auto tarea = procesar_(fila, zona);
            repetida.emplace(co_await std::move(tarea));
        } catch (...) {
            relanzarSiCierre();
            fallo = std::current_exception();
        }
        if (!fallo) {
            OpcionesHecho hecho;
            if (repetida->motivoRevision) {
                // El servidor sí hizo el alta, pero con el id de otro registro del equipo: queda
                // hecha y a la vista para revisarla, sin ligarla a ese id.
                hecho.requiereRevision = true;
                hecho.motivoRevision = repetida->motivoRevision;
            }
            auto tarea = outbox.marcarHecho(fila.id, hecho);
            co_await std::move(tarea);
            continue;
        }
        const TipoFilaSync* tipo = RegistroTiposSync::instancia().buscar(fila);
        const FallaSync falla = TipoFilaSync::clasificarPara(tipo, fallo);
        const DecisionFallaSync decision = TipoFilaSync::decidirPara(tipo, falla, AlcanceFallaSync::fila);
        const QString mensaje = decision.mensaje.isEmpty() ? mensajeDesdeDio(fallo) : decision.mensaje;
        auto anotar = anotarDecision(outbox, fila, decision, mensaje);
        co_await std::move(anotar);
        // El servidor se negó a recibir: las filas que siguen esperan con esta.
        const bool negativa = falla.clase == ClaseFallaSync::esperar;
        if (negativa) anotarNegativa_(falla);
        if (!decision.errorDeCorrida) {
            if (auto* consola = buscarSiExiste<AppConsoleService>()) {
                consola->registrarWarning(QStringLiteral("Ítem ") + fila.entityType + QLatin1Char('/') +
                                              fila.op + QStringLiteral(" sin permiso: queda en conflicto"),
                                          QStringLiteral("SyncOutbox"));
            }
            if (decision.detener || negativa) co_return true;
            continue;
        }
        // Buscada otra vez: lo de arriba esperó a la base.
        if (const TipoFilaSync* t = RegistroTiposSync::instancia().buscar(fila); t && t->alFallar) {
            auto tarea = t->alFallar(fila, mensaje);
            co_await std::move(tarea);
        }
        huboError = true;
        ultimoMensaje = mensaje;
        if (decision.detener || negativa) co_return true;
    }
    co_return false;
}

QCoro::Task<> SyncEngine::ejecutarSync_(bool descargarCatalogo, bool adquirirLock, bool aPedido) {
    if (!OfflineDb::abiertaEnRegistro()) {
        // Cerrada al arrancar por el disco lleno o por otro programa: cada corrida la intenta
        // abrir otra vez, y lo guardado sube sin reiniciar el programa.
        auto reapertura = OfflineDb::reintentarRegistrada();
        if (!co_await std::move(reapertura)) co_return;
    }
    if (auto* tokens = buscarSiExiste<AuthTokenProvider>()) {
        const auto token = tokens->token.value();
        if (!token || token->isEmpty()) co_return;
    }
    auto* conectividad = buscarSiExiste<ConnectivityService>();
    if (conectividad && !conectividad->online.value()) {
        conectividad->marcarError(QStringLiteral("Sin internet"));
        co_return;
    }
    if (enCurso_) co_return;
    if (esperandoServidor_(aPedido)) {
        // Lo que el servidor pidió esperar no se le manda antes, tampoco a pedido; el usuario lee
        // cuándo se vuelve a intentar.
        if (aPedido && conectividad) conectividad->marcarError(mensajeEsperaServidor(*esperaServidor_.hasta));
        co_return;
    }
    // El turno se suelta en cualquier salida, también cuando el motor se cierra a media corrida
    // (la salida del programa): si no, el siguiente arranque no subiría nada hasta que venciera.
    struct SoltarTurno {
        bool tomado = false;
        ~SoltarTurno() {
            if (tomado) BackgroundSyncLock::soltar();
        }
    } turno;
    if (adquirirLock) {
        if (!co_await BackgroundSyncLock::intentarAdquirir()) co_return;
        turno.tomado = true;
    }
    // Otro pedido pudo entrar mientras se esperaba el turno; ese ya lo encontró tomado.
    enCurso_ = true;
    int porSubirAntes = 0;
    // La descarga del catálogo espera a la red; si el motor se desmonta mientras tanto
    // (salida del programa, fin de una prueba), la corrida no vuelve a tocarlo.
    // Cada catch (...) de la corrida deja pasar el cierre del motor (relanzarSiCierre): un paso
    // que falla no detiene los demás, pero tras el cierre nada sigue con el motor ya borrado.
    // a mano: quien atiende corridaTerminada puede borrar el motor sin esperar nada.
    const QPointer<SyncEngine> yo(this);
    if (conectividad) conectividad->marcarSincronizando();

    bool huboError = false;
    bool falloCatalogo = false;
    std::optional<QString> ultimoMensaje;
    std::exception_ptr escapado;
    const ZonaSinColaHttp zona = ZonaSinColaHttp::activa();
    negativaEnCorrida_.reset();
    try {
        // Lo que otra corrida del programa mandó y no vio contestado pasa a la cola con su clave.
        try {
            auto reponer = DiarioEscrituras::reponerEnDuda();
            co_await std::move(reponer);
        } catch (...) {
            relanzarSiCierre();
        }
        auto tarea2 = buscar<OutboxRepository>().contarPendientes();
        porSubirAntes = co_await std::move(tarea2);
        for (int pasada = 0; pasada < maximoPasadas; ++pasada) {
            QList<OutboxItem> pendientes = co_await listarSubibles_();
            if (pendientes.isEmpty()) break;
            auto repartir = [filas = std::move(pendientes)]() mutable { return porClase(std::move(filas)); };
            auto tareaClases = enSegundoPlano(std::move(repartir));
            auto [http, entidades, operaciones] = co_await std::move(tareaClases);
            if (!entidades.isEmpty()) {
                auto tarea = procesarEntidades_(std::move(entidades), zona, huboError, ultimoMensaje);
                if (co_await std::move(tarea)) break;
            }
            if (!operaciones.isEmpty()) {
                auto tarea = subirOperacionesSync_(std::move(operaciones));
                const ResultadoPasoSync r = co_await std::move(tarea);
                if (r.error) {
                    huboError = true;
                    ultimoMensaje = r.error;
                }
                if (r.detener) break;
            }
            if (!http.isEmpty()) {
                auto tarea = subirHttpGenerico_(http);
                const ResultadoPasoSync r = co_await std::move(tarea);
                if (r.error) {
                    huboError = true;
                    ultimoMensaje = r.error;
                }
                if (r.detener) break;
            }
        }
        if (auto* ops = buscarSiExiste<OfflineOperacionesRepository>()) {
            try {
                co_await ops->purgarSincronizadas();
            } catch (...) {
                relanzarSiCierre();
            }
        }
        // Al servidor que pidió esperar tampoco se le pide el catálogo.
        if (descargarCatalogo && descargaCatalogo() && !negativaEnCorrida_) {
            const auto fallo = co_await descargaCatalogo()();
            if (fallo) {
                falloCatalogo = true;
                ultimoMensaje = *fallo;
            }
        }
    } catch (...) {
        relanzarSiCierre();
        escapado = std::current_exception();
        // Un fallo de la base local se cuenta con su causa, no como "Error al sincronizar".
        if (esErrorOffline(escapado))
            ultimoMensaje = QStringLiteral(u"No se pudo sincronizar: %1").arg(causaLegibleOffline(escapado));
    }
    if (!yo) co_return;

    enCurso_ = false;
    Q_EMIT corridaTerminada();
    if (!yo) co_return;
    std::exception_ptr falloCierre;
    try {
        auto tarea = buscar<OutboxRepository>().refrescarPendientes();
        co_await std::move(tarea);
    } catch (...) {
        relanzarSiCierre();
        falloCierre = std::current_exception();
    }
    if (auto aviso = cerrarEsperaServidor_()) {
        huboError = true;
        ultimoMensaje = std::move(aviso);
    }
    if (auto* c = buscarSiExiste<ConnectivityService>()) {
        if (huboError || falloCatalogo || escapado) {
            c->marcarError(ultimoMensaje.value_or(QStringLiteral("Error al sincronizar")));
        } else {
            c->marcarIdle();
        }
    }
    if (turno.tomado) {
        turno.tomado = false;
        BackgroundSyncLock::soltar();
    }
    if (!yo) co_return;
    if (!falloCierre) {
        try {
            auto tarea = buscar<OutboxRepository>().contarPendientes();
            if (co_await std::move(tarea) < porSubirAntes) Q_EMIT filasSubidas();
            if (!yo) co_return;
            co_await programarReintento_();
        } catch (...) {
            relanzarSiCierre();
            // Sin base no hay nada que reintentar; el periodo y la conexión siguen.
        }
    }
    if (escapado) std::rethrow_exception(escapado);
    if (falloCierre) std::rethrow_exception(falloCierre);

    if (!huboError && !falloCatalogo && motorEnLinea()) {
        const QList<OutboxItem> quedan = co_await listarSubibles_();
        if (!quedan.isEmpty()) {
            lanzar(ejecutarSync_(descargarCatalogo, adquirirLock), QStringLiteral("Sync"));
        }
    }
}

// --- Peticiones HTTP guardadas ---

ClienteHttp& SyncEngine::dioReplay_() {
    if (!clienteReplay_) {
        clienteReplay_ = std::make_unique<ClienteHttp>(
            crearClienteDioApi(std::chrono::seconds(20), std::chrono::seconds(90)));
    }
    return *clienteReplay_;
}

QCoro::Task<std::optional<QString>> SyncEngine::resolverRutaOffline(QString ruta) {
    auto coincidencias = patronVenta().globalMatch(ruta);
    if (!coincidencias.hasNext()) co_return ruta;
    QList<QPair<QString, QString>> reemplazos;
    while (coincidencias.hasNext()) {
        const auto m = coincidencias.next();
        reemplazos.append({m.captured(0), m.captured(1)});
    }
    for (const auto& [texto, localId] : reemplazos) {
        std::optional<qint64> serverId;
        if (auto* db = OfflineDb::abiertaEnRegistro()) {
            const QVariant v =
                db->valor(QStringLiteral("SELECT serverId FROM venta_local WHERE localId = ?"), {localId});
            if (!v.isNull()) serverId = v.toLongLong();
        }
        if (!serverId || *serverId < 1) {
            auto tarea = buscar<OutboxRepository>().resolverServerId(QStringLiteral("venta"), localId);
            serverId = co_await std::move(tarea);
        }
        if (!serverId || *serverId < 1) co_return std::nullopt;
        const qsizetype pos = ruta.indexOf(texto);
        if (pos >= 0) ruta.replace(pos, texto.size(), QString::number(*serverId));
    }
    co_return ruta;
}

QCoro::Task<ResultadoPasoSync> SyncEngine::subirHttpGenerico_(QList<OutboxItem> filas) {
    std::sort(filas.begin(), filas.end(), [](const OutboxItem& a, const OutboxItem& b) { return a.id < b.id; });
    auto& outbox = buscar<OutboxRepository>();
    std::optional<QString> ultimo;
    for (const OutboxItem& fila : filas) {
        Json guardada = Json::object();
        std::exception_ptr falloLectura;
        try {
            guardada = fila.payload();
        } catch (...) {
            relanzarSiCierre();
            falloLectura = std::current_exception();
        }
        if (falloLectura) {
            ultimo = mensajeDesdeDio(falloLectura);
            auto tarea = outbox.marcarError(fila.id, *ultimo, fila.intentos + 1);
            co_await std::move(tarea);
            continue;
        }
        const Json* m = json::campo(guardada, "metodo");
        const QString metodo = m && !m->is_null() ? json::textoDe(*m) : QStringLiteral("POST");
        const QString ruta = json::leerTexto(guardada, "ruta");
        auto tarea = resolverRutaOffline(ruta);
        const auto rutaFinal = co_await std::move(tarea);
        if (!rutaFinal) {
            ultimo = QStringLiteral("Esperando que suba la venta sin conexión");
            auto tarea = outbox.marcarError(fila.id, *ultimo, fila.intentos + 1);
            co_await std::move(tarea);
            continue;
        }
        const QString clave = json::leerTexto(guardada, "idempotencyKey").trimmed();
        Json datos = guardada.contains("data") ? guardada["data"] : Json();
        const Json* pdf = json::campo(guardada, "pdfVenta");
        if (pdf && pdf->is_string()) {
            static const QRegularExpression patronId(QStringLiteral("^/ventas/(\\d+)/"));
            const auto m2 = patronId.match(*rutaFinal);
            if (!m2.hasMatch() || !generadorPdf()) {
                ultimo = QStringLiteral("Abre la app para generar el PDF del correo");
                auto tarea = outbox.marcarError(fila.id, *ultimo, fila.intentos);
                co_await std::move(tarea);
                continue;
            }
            Json conPdf = datos.is_object() ? datos : Json::object();
            std::exception_ptr falloPdf;
            try {
                auto tarea = generadorPdf()(m2.captured(1).toLongLong(), json::textoDe(*pdf));
                const QString base64 = co_await std::move(tarea);
                conPdf["pdfBase64"] = base64;
            } catch (...) {
                relanzarSiCierre();
                falloPdf = std::current_exception();
            }
            if (falloPdf) {
                ultimo = QStringLiteral("No se pudo generar el PDF: ") + mensajeDesdeDio(falloPdf);
                auto tarea = outbox.marcarError(fila.id, *ultimo, fila.intentos + 1);
                co_await std::move(tarea);
                continue;
            }
            datos = std::move(conPdf);
        }
        // Las contraseñas esperan cifradas en la cola: se abren aquí, en memoria, justo antes
        // de mandar. Sin la clave del equipo la fila espera (sin contar el intento) en lugar de
        // mandar al servidor el texto cifrado como si fuera la contraseña.
        bool secretosAbiertos = true;
        try {
            datos = CifradoLocal::descifrarCampos(datos);
        } catch (const ErrorCifradoLocal&) {
            secretosAbiertos = false;
        }
        if (!secretosAbiertos) {
            ultimo = mensajeSecretoIlegible();
            co_await outbox.marcarError(fila.id, *ultimo, fila.intentos);
            continue;
        }
        auto toma = outbox.marcarProcesando(fila.id);
        if (!co_await std::move(toma)) continue;

        PeticionHttp peticion;
        peticion.metodo = metodo;
        peticion.ruta = *rutaFinal;
        peticion.cuerpo = CuerpoHttp(datos);
        if (const Json* q = json::campo(guardada, "query"); q && q->is_object()) peticion.consulta = *q;
        if (!clave.isEmpty()) {
            peticion.cabeceras.poner(QStringLiteral("Idempotency-Key"), clave);
        } else {
            peticion.cabeceras.poner(QStringLiteral("X-Nuvra-Offline-Op"), fila.opUuid.value_or(fila.localId));
        }
        peticion.extra.insert(InterceptorOfflineGenerico::banderaReplay(), true);
        ZonaSinColaHttp::activa().marcar(peticion);
        if (fila.idEmpresa) peticion.extra.insert(InterceptorSesion::claveExtraIdEmpresa, *fila.idEmpresa);

        std::optional<RespuestaHttp> respuesta;
        std::exception_ptr fallo;
        try {
            auto tarea = dioReplay_().enviar(std::move(peticion));
            respuesta.emplace(co_await std::move(tarea));
        } catch (...) {
            relanzarSiCierre();
            fallo = std::current_exception();
        }
        if (!fallo) {
            OpcionesHecho hecho;
            // La respuesta se guarda sin los secretos que el servidor devuelva tal cual.
            if (respuesta->esJson() && !respuesta->json().is_null()) {
                hecho.respuestaJson = json::aTexto(OutboxRepository::sinSecretos(respuesta->json()));
            } else if (respuesta->esTexto() && !respuesta->texto().isEmpty()) {
                hecho.respuestaJson = json::aTexto(Json(respuesta->texto()));
            }
            auto tarea = outbox.marcarHecho(fila.id, hecho);
            co_await std::move(tarea);
            continue;
        }
        const TipoFilaSync* tipo = RegistroTiposSync::instancia().buscar(fila);
        const FallaSync falla = TipoFilaSync::clasificarPara(tipo, fallo);
        const DecisionFallaSync decision = TipoFilaSync::decidirPara(tipo, falla, AlcanceFallaSync::fila);
        const QString mensaje = decision.mensaje.isEmpty() ? mensajeDesdeDio(fallo) : decision.mensaje;
        ultimo = mensaje;
        auto anotar = anotarDecision(outbox, fila, decision, mensaje);
        co_await std::move(anotar);
        if (falla.clase == ClaseFallaSync::esperar) {
            anotarNegativa_(falla);
            co_return ResultadoPasoSync{true, mensaje};
        }
        if (decision.detener) co_return ResultadoPasoSync{true, mensaje};
    }
    co_return ResultadoPasoSync{false, ultimo};
}

} // namespace nuvra
