#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las citas y tareas del CRM guardadas sin conexión: cada una queda como fila del outbox
// que el motor de sincronización repite contra el servidor al volver la red. Reciben el
// JSON del registro tal como lo serializa el propio registro (cita o tarea) y no guardan
// estado. Quien llama pregunta antes estaOffline() y puedeEncolar().
class OfflineCrmOutbox {
public:
    static bool estaOffline();
    static bool puedeEncolar();

    // Devuelven el id local de la fila.
    static QCoro::Task<QString> encolarAgendaCrear(Json agenda);
    static QCoro::Task<QString> encolarAgendaActualizar(qint64 idAgenda, Json agenda);
    static QCoro::Task<QString> encolarTareaCrear(Json tarea);
    static QCoro::Task<QString> encolarTareaSerie(Json serie);
    // Lanza std::invalid_argument sin "idTarea" mayor que 0.
    static QCoro::Task<QString> encolarTareaActualizar(Json tarea);
};

} // namespace nuvra
