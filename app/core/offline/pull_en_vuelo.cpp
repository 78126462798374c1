/*
 * Lets overlapping callers share one run: the first fills the slot and starts a detached
 * coroutine, later ones wait for its signal, and each reads the same result or rethrows the same
 * exception.
 */
#include "core/offline/pull_en_vuelo.h"

#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

QCoro::Task<> correr(PullEnVuelo::Iniciar iniciar, std::shared_ptr<DescargaCompartida> descarga,
                     std::weak_ptr<std::shared_ptr<DescargaCompartida>> ranura) {
    try {
        descarga->resultado = co_await iniciar();
    } catch (...) {
        descarga->error = std::current_exception();
    }
    descarga->terminada = true;
    // Emptied before the signal, so a waiter that asks again on waking starts a new run.
    if (auto r = ranura.lock(); r && *r == descarga) r->reset();
    Q_EMIT descarga->termino();
}

} // namespace

QCoro::Task<bool> PullEnVuelo::compartir(Iniciar iniciar) {
    std::shared_ptr<DescargaCompartida> descarga = *ranura_;
    if (!descarga) {
        descarga = std::make_shared<DescargaCompartida>();
        *ranura_ = descarga;
        correr(std::move(iniciar), descarga, ranura_);
    }
    // A run that ended without suspending has already emitted its signal; waiting for it would
    // never end.
    if (!descarga->terminada) co_await qCoro(descarga.get(), &DescargaCompartida::termino);
    if (descarga->error) std::rethrow_exception(descarga->error);
    co_return descarga->resultado;
}

bool esFalloDescargaCatalogo(const std::optional<QString>& error, std::optional<bool> ok) {
    if (ok.value_or(false)) return false;
    return !error.value_or(QString()).trimmed().isEmpty();
}

} // namespace nuvra
