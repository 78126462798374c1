#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Convierte en navegación lo que trae una notificación tocada: una cita de la agenda
// ("crm-agenda:" y su id) o una ruta ("/deudas"…). Antes abre la ruta solo si el usuario
// puede verla, y guarda el destino para después cuando aún no se puede navegar (al
// arrancar, antes de entrar); el arranque y el inicio de sesión lo consumen.
class PushRouter {
public:
    PushRouter() = delete;

    static QCoro::Task<> abrirDesdePayloadLocal(std::optional<QString> payload);
    static QCoro::Task<> consumirDestinoPendiente();

    // El servicio de avisos de la agenda, cuando existe, pone aquí cómo abre una cita
    // desde su texto; sin él, la cita queda pendiente.
    using AbridorAgenda = std::function<QCoro::Task<>(QString payload)>;
    static void ponerAbridorAgenda(AbridorAgenda abridor);

    // ¿Puede el usuario de la sesión abrir la ruta (sin consulta)?
    static bool puedeRuta(const QString& ruta);

    static std::optional<QString> rutaPendiente();
    static std::optional<QString> idAgendaPendiente();
    // Olvida lo pendiente y el abridor de la agenda (pruebas).
    static void limpiar();
};

} // namespace nuvra
