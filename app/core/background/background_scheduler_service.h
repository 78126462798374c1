#pragma once

#include <qcoro/qcorotask.h>

namespace nuvra {

// Registro de los trabajos periódicos del sistema operativo (subida en segundo plano y
// despertador del GPS). El escritorio no los tiene: el sistema nunca arranca el proceso de
// segundo plano, así que las tres entradas terminan sin hacer nada.
class BackgroundSchedulerService {
public:
    static QCoro::Task<> registrarTrasLogin() { co_return; }
    static QCoro::Task<> registrarDespertadorGps() { co_return; }
    static QCoro::Task<> cancelarDespertadorGps() { co_return; }
};

} // namespace nuvra
