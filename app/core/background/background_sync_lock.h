#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El turno de sincronización entre procesos: una subida en segundo plano y una
// sincronización del programa abierto no trabajan a la vez. El turno es una fecha-hora
// local en las preferencias con el proceso que lo tomó; uno que nunca se libera vence solo a
// los 120 segundos, y el de un proceso que ya no existe se toma en el acto.
class BackgroundSyncLock {
public:
    static inline const QString clave = QStringLiteral("bg_sync_running_until");
    // El proceso que tomó el turno.
    static inline const QString claveProceso = QStringLiteral("bg_sync_running_pid");
    static constexpr int duracionSegundos = 120;

    // Toma el turno si está libre (o vencido). False si otro lo tiene.
    static QCoro::Task<bool> intentarAdquirir();
    static QCoro::Task<> liberar();
    // Lo mismo sin esperar: para soltarlo desde un destructor (la corrida que se cierra).
    static void soltar();
};

} // namespace nuvra
