#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El turno de sincronización entre procesos: una subida en segundo plano y una
// sincronización del programa abierto no trabajan a la vez. El turno es una fecha-hora
// local en las preferencias; uno que nunca se libera vence solo a los 120 segundos.
class BackgroundSyncLock {
public:
    static inline const QString clave = QStringLiteral("bg_sync_running_until");
    static constexpr int duracionSegundos = 120;

    // Toma el turno si está libre (o vencido). False si otro lo tiene.
    static QCoro::Task<bool> intentarAdquirir();
    static QCoro::Task<> liberar();
};

} // namespace nuvra
