#pragma once

#include "marco/controlador.h"

#include <chrono>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Aviso de una sola vez: el arranque offline terminó (base abierta, conectividad
// comprobada, outbox contado y motor de sincronización en marcha). Nunca vuelve atrás.
class OfflineReadyService : public Servicio {
    Q_OBJECT
public:
    // Solo la primera llamada cuenta.
    void marcarListo();
    bool listo() const { return listo_; }
    // Espera el aviso a lo sumo `limite`; true si llegó (o ya estaba), false si no.
    QCoro::Task<bool> esperarListo(std::chrono::milliseconds limite);

Q_SIGNALS:
    void quedoListo();

private:
    bool listo_ = false;
};

} // namespace nuvra
