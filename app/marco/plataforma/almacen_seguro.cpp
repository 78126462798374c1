/*
 * Reads, writes and deletes secrets through QtKeychain jobs awaited as coroutines, and moves to
 * memory when the machine turns out to have no secret store. A system operation builds a job,
 * waits for it in correr and passes it through comprobar, which turns job errors into
 * ErrorAlmacenSeguro. The sinAlmacen flag of that error drives the wrapper: true switches it to
 * memory, false goes on to the caller. The process-wide store and its notice callback live in
 * function-local statics, so a notice set before the first secret operation is the one that hears
 * about the switch.
 */
#include "marco/plataforma/almacen_seguro.h"

#include <QObject>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace nuvra {

namespace {

std::shared_ptr<AlmacenSeguro>& almacenSeguroProceso() {
    static std::shared_ptr<AlmacenSeguro> a;
    return a;
}

AlmacenSeguro::AvisoSoloMemoria& avisoProceso() {
    static AlmacenSeguro::AvisoSoloMemoria a;
    return a;
}

// Los trabajos de QtKeychain se borran con deleteLater: pueden estar aún dentro de su
// propia señal cuando la corrutina que los esperaba termina.
struct BorrarLuego {
    void operator()(QKeychain::Job* j) const {
        if (j) j->deleteLater();
    }
};
template <class J> using Trabajo = std::unique_ptr<J, BorrarLuego>;

template <class J> Trabajo<J> nuevoTrabajo(const QString& servicio, const QString& clave) {
    Trabajo<J> j(new J(servicio));
    // The unique_ptr owns the job. With auto-delete on, the job could be gone before the caller
    // reads its error and text after the wait.
    j->setAutoDelete(false);
    // Nunca un archivo en claro en lugar del almacén del sistema.
    j->setInsecureFallback(false);
    j->setKey(clave);
    return j;
}

// A job may emit finished inside start(), and awaiting the signal after that would never resume.
// The flag records an early finish and skips the wait. guardia is declared after hecho, so it dies
// first and drops the connection before the captured reference goes stale.
QCoro::Task<> correr(QKeychain::Job& job) {
    bool hecho = false;
    QObject guardia;
    QObject::connect(&job, &QKeychain::Job::finished, &guardia, [&hecho] { hecho = true; });
    job.start();
    if (!hecho) co_await qCoro(&job, &QKeychain::Job::finished);
}

// Sin servicio de secretos (o sin bus de sesión) QtKeychain no dice "no hay almacén":
// en Linux el trabajo termina con OtherError. Ese caso, igual que NoBackendAvailable y
// NotImplemented, cuenta como un equipo sin almacén seguro.
void comprobar(const QKeychain::Job& job) {
    const QString texto = QStringLiteral("Almacén seguro: %1").arg(job.errorString());
    // EntryNotFound passes as success: leer turns it into nullopt, and quitar treats a missing key
    // as already deleted.
    switch (job.error()) {
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
        return;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
        throw ErrorAlmacenSeguro(texto, true);
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        break;
    }
    throw ErrorAlmacenSeguro(texto, false);
}

} // namespace

AlmacenSeguro& AlmacenSeguro::actual() {
    auto& a = almacenSeguroProceso();
    if (!a) a = std::make_shared<AlmacenSeguroConRespaldo>(std::make_shared<AlmacenSeguroSistema>());
    return *a;
}

// Passing null makes the next actual() build the default store again. A reference taken earlier
// from actual() stays valid only while someone else shares ownership of the old store.
void AlmacenSeguro::reemplazar(std::shared_ptr<AlmacenSeguro> almacen) {
    almacenSeguroProceso() = std::move(almacen);
}

void AlmacenSeguro::ponerAvisoSoloMemoria(AvisoSoloMemoria aviso) {
    avisoProceso() = std::move(aviso);
}

void AlmacenSeguro::avisarSoloMemoria(const QString& detalle) {
    if (const auto& a = avisoProceso()) a(detalle);
}

// --- Memoria ---------------------------------------------------------------------------

void AlmacenSeguroMemoria::comprobar_() {
    // Counted before the failure checks, so refused attempts add to the total too. With both flags
    // set, sinAlmacen wins.
    ++operaciones;
    if (sinAlmacen)
        throw ErrorAlmacenSeguro(QStringLiteral("Almacén seguro: no hay servicio de secretos"), true);
    if (fallar) throw ErrorAlmacenSeguro(QStringLiteral("Almacén seguro: acceso negado"), false);
}

std::optional<QString> AlmacenSeguroMemoria::valor(const QString& clave) const {
    // Tells a missing key (nullopt) from a key stored with an empty string.
    if (!valores_.contains(clave)) return std::nullopt;
    return valores_.value(clave);
}

QCoro::Task<std::optional<QString>> AlmacenSeguroMemoria::leer(QString clave) {
    comprobar_();
    co_return valor(clave);
}

QCoro::Task<> AlmacenSeguroMemoria::escribir(QString clave, QString valor) {
    comprobar_();
    valores_.insert(clave, valor);
    co_return;
}

QCoro::Task<> AlmacenSeguroMemoria::quitar(QString clave) {
    comprobar_();
    valores_.remove(clave);
    co_return;
}

// --- Sistema ---------------------------------------------------------------------------

AlmacenSeguroSistema::AlmacenSeguroSistema(QString servicio)
    : servicio_(std::move(servicio)) {}

QCoro::Task<std::optional<QString>> AlmacenSeguroSistema::leer(QString clave) {
    auto job = nuevoTrabajo<QKeychain::ReadPasswordJob>(servicio_, clave);
    co_await correr(*job);
    comprobar(*job);
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<> AlmacenSeguroSistema::escribir(QString clave, QString valor) {
    auto job = nuevoTrabajo<QKeychain::WritePasswordJob>(servicio_, clave);
    job->setTextData(valor);
    co_await correr(*job);
    comprobar(*job);
}

QCoro::Task<> AlmacenSeguroSistema::quitar(QString clave) {
    auto job = nuevoTrabajo<QKeychain::DeletePasswordJob>(servicio_, clave);
    co_await correr(*job);
    comprobar(*job);
}

// --- Con respaldo ----------------------------------------------------------------------

AlmacenSeguroConRespaldo::AlmacenSeguroConRespaldo(std::shared_ptr<AlmacenSeguro> base)
    : base_(std::move(base)) {}

// Several operations can be waiting on the base store and all fail for lack of one; only the first
// gives the notice. The flag is set before the call, so a callback that uses this store again
// already goes to memory.
void AlmacenSeguroConRespaldo::pasarAMemoria_(const QString& detalle) {
    if (soloMemoria_) return;
    soloMemoria_ = true;
    AlmacenSeguro::avisarSoloMemoria(detalle);
}

QCoro::Task<std::optional<QString>> AlmacenSeguroConRespaldo::leer(QString clave) {
    if (!soloMemoria_) {
        try {
            auto tarea = base_->leer(clave);
            co_return co_await std::move(tarea);
        } catch (const ErrorAlmacenSeguro& e) {
            if (!e.sinAlmacen()) throw;
            pasarAMemoria_(QString::fromStdString(e.what()));
        }
    }
    auto tarea = memoria_.leer(clave);
    co_return co_await std::move(tarea);
}

// With no system store, escribir("a", "1") fails in base_ with sinAlmacen true, sets soloMemoria_
// and then stores "1" in memoria_; a later leer("a") goes straight to memory and returns "1".
QCoro::Task<> AlmacenSeguroConRespaldo::escribir(QString clave, QString valor) {
    if (!soloMemoria_) {
        try {
            // clave and valor are passed as copies, not moved, because the memory path below needs
            // them if this attempt fails.
            auto tarea = base_->escribir(clave, valor);
            co_await std::move(tarea);
            co_return;
        } catch (const ErrorAlmacenSeguro& e) {
            if (!e.sinAlmacen()) throw;
            pasarAMemoria_(QString::fromStdString(e.what()));
        }
    }
    // The retry sits outside the handler because C++ forbids co_await inside a catch block.
    auto tarea = memoria_.escribir(clave, valor);
    co_await std::move(tarea);
}

QCoro::Task<> AlmacenSeguroConRespaldo::quitar(QString clave) {
    if (!soloMemoria_) {
        try {
            auto tarea = base_->quitar(clave);
            co_await std::move(tarea);
            co_return;
        } catch (const ErrorAlmacenSeguro& e) {
            if (!e.sinAlmacen()) throw;
            pasarAMemoria_(QString::fromStdString(e.what()));
        }
    }
    auto tarea = memoria_.quitar(clave);
    co_await std::move(tarea);
}

} // namespace nuvra
