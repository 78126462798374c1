#pragma once

#include "core/background/background_auth_headers.h"

#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Pone al día con el servidor los avisos de citas que el sistema muestra como
// notificaciones programadas: cancela los de citas que ya no están pendientes, vuelve a
// programar los futuros de las pendientes y recuerda qué citas programó. El servicio de
// avisos de la agenda comparte la misma lista de ids, así cada lado cancela lo del otro.
class BackgroundAgendaScheduler {
public:
    static inline const QString claveIds = QStringLiteral("crm_agenda_notif_ids");

    // Nunca falla: los errores se tragan y lo programado queda como estaba.
    static QCoro::Task<> reconciliarDesdeServidor(BackgroundAuthCredentials credenciales);
    static QCoro::Task<> cancelarTodasConocidas();

    static QSet<qint64> leerIdsNotif();
    static void guardarIdsNotif(const QSet<qint64>& ids);

    // Llena el paso del cierre de sesión que cancela los avisos conocidos.
    static void instalarGanchos();
};

} // namespace nuvra
