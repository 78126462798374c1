#pragma once

#include "marco/controlador.h"
#include "models/crm_models.h"

#include <QSet>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El calendario del dispositivo de la agenda. En el escritorio no hay: quitar el evento de
// una cita no hace nada y siempre termina.
class CrmAgendaCalendarioDispositivoService : public Servicio {
    Q_OBJECT
public:
    QCoro::Task<CrmAgendaCalendarioDispositivoService*> init();
    QCoro::Task<> eliminarEvento(qint64 idAgenda);
};

// Mantiene los avisos del equipo al paso de las citas: tras recargar las pendientes del
// servidor, tras guardar una cita y tras completarla, cancelarla u ocultarla. Guarda en
// "crm_agenda_notif_ids" qué citas tienen avisos, lista que comparte con el programador de
// fondo.
class CrmAgendaSyncHelper {
public:
    CrmAgendaSyncHelper() = delete;

    // Nunca falla; la lista guardada solo cambia tras una vuelta completa.
    static QCoro::Task<> reprogramarDesdeServidor();
    static QCoro::Task<> trasGuardar(CrmAgendaItem cita);
    static QCoro::Task<> trasCompletarOCancelar(CrmAgendaItem cita);

    // Llena los ganchos de la sesión (reprogramar al entrar, detener al salir, el destino
    // pendiente de un aviso) y las entradas de la agenda de los formularios del CRM.
    static void instalarGanchos();

private:
    // Las citas pendientes del servidor, y los avisos del equipo ajustados a ellas.
    static QCoro::Task<> reconciliarConServidor();
    static QCoro::Task<> registrarIdNotif_(std::optional<qint64> idAgenda);
    static void guardarIdsNotif_(const QSet<qint64>& ids);
};

} // namespace nuvra
