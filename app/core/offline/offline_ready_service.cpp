/*
 * Flips a one-way flag and emits its signal once; a waiter re-reads the flag after the signal or
 * the time limit.
 */
#include "core/offline/offline_ready_service.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace nuvra {

void OfflineReadyService::marcarListo() {
    if (listo_) return;
    listo_ = true;
    Q_EMIT quedoListo();
}

QCoro::Task<bool> OfflineReadyService::esperarListo(std::chrono::milliseconds limite) {
    if (listo_) co_return true;
    co_await qCoro(this, &OfflineReadyService::quedoListo, limite);
    co_return listo_;
}

} // namespace nuvra
