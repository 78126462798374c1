#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

struct CrmAgendaItem;

// Un aviso programable de una cita.
struct CrmAgendaAviso {
    enum class Tipo { unDiaAntes = 0, minutosAntes = 1, alInicio = 2 };
    qint64 idAgenda = 0;
    Tipo tipo = Tipo::alInicio;
    QDateTime cuando;
    QString titulo;
    QString cuerpo;
};

// Las reglas compartidas de los avisos de la agenda: qué avisos tiene una cita, sus ids
// de notificación y el texto que llevan para abrir la cita al tocarlos.
class CrmAgendaAvisoPlanificador {
public:
    static inline const QString prefijoPayload = QStringLiteral("crm-agenda:");

    // Los avisos posteriores a `ahora`, cita por cita.
    static QList<CrmAgendaAviso> avisosFuturos(const QDateTime& ahora, const QList<CrmAgendaItem>& citas);
    static std::optional<qint64> idAgendaDesdePayload(const std::optional<QString>& payload);
    static qint64 idNotificacionNativoDe(const CrmAgendaAviso& aviso);
    static QString payloadDeAviso(const CrmAgendaAviso& aviso) { return payloadDeId(aviso.idAgenda); }
    static QString payloadDeId(qint64 idAgenda) { return prefijoPayload + QString::number(idAgenda); }
};

} // namespace nuvra
