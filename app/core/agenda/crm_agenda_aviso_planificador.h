#pragma once

#include "core/push/payload_aviso_agenda.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace nuvra {

struct CrmAgendaItem;

// El orden cuenta: el índice es la última cifra del id de notificación del sistema.
enum class CrmAgendaAvisoTipo { diaAntes = 0, minutosAntes = 1, alInicio = 2 };

// Un aviso de una cita.
struct CrmAgendaAviso {
    // "<idAgenda>_diaAntes", "<idAgenda>_minutosAntes" o "<idAgenda>_alInicio".
    QString clave;
    qint64 idAgenda = 0;
    CrmAgendaAvisoTipo tipo = CrmAgendaAvisoTipo::alInicio;
    QDateTime cuando;
    QString titulo;
    QString cuerpo;
};

// Las reglas de los avisos de la agenda: qué avisos tiene una cita, cuáles faltan y cuáles
// tocan ya, y las tres formas de nombrar un aviso (clave, texto de la notificación e id del
// sistema). No guardan estado ni leen el reloj: la hora la da quien llama, y el servicio de
// avisos, el programador de fondo y el enrutador de toques usan las mismas.
class CrmAgendaAvisoPlanificador {
public:
    static inline const QString& prefijoPayload = PayloadAvisoAgenda::prefijo;
    // El servidor manda su propio aviso a la hora de la cita.
    static constexpr bool pushHoraDisponible = true;

    // De 0 a 3 avisos: día antes, minutos antes, al inicio.
    static QList<CrmAgendaAviso> avisosDeCita(const CrmAgendaItem& cita, const QDateTime& ahora);
    // Los avisos estrictamente posteriores a `ahora`, cita por cita.
    static QList<CrmAgendaAviso> avisosFuturos(const QDateTime& ahora, const QList<CrmAgendaItem>& citas);
    // Los que ya tocan y aún valen la pena. `mostrados` guarda entradaMostrado() de los que
    // ya salieron: una cita movida a otra hora vuelve a avisar.
    static QList<CrmAgendaAviso> avisosAMostrarAhora(const QDateTime& ahora, const QList<CrmAgendaItem>& citas,
                                                     const QSet<QString>& mostrados);

    static QString claveDiaAntes(qint64 idAgenda);
    static QString claveMinutosAntes(qint64 idAgenda);
    static QString claveAlInicio(qint64 idAgenda);
    static QString claveDe(qint64 idAgenda, CrmAgendaAvisoTipo tipo);
    // La clave, "@" y el momento del aviso en hora de pared: "15_minutosAntes@2025-03-05T09:30:00".
    static QString entradaMostrado(const CrmAgendaAviso& aviso);
    static QString entradaMostrado(const QString& clave, const QDateTime& cuando);

    static QString payloadDeId(qint64 idAgenda) { return PayloadAvisoAgenda::deId(idAgenda); }
    static QString payloadDeAviso(const CrmAgendaAviso& aviso) { return payloadDeId(aviso.idAgenda); }
    static std::optional<qint64> idAgendaDesdePayload(const std::optional<QString>& payload) {
        return PayloadAvisoAgenda::idAgendaDe(payload);
    }
    static qint64 idNotificacionNativoDe(const CrmAgendaAviso& aviso);
    static QString cuerpoDe(const CrmAgendaItem& cita);
};

} // namespace nuvra
