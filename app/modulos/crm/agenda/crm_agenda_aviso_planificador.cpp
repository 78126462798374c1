#include "modulos/crm/agenda/crm_agenda_aviso_planificador.h"

#include "models/crm_models.h"

#include <QLocale>

namespace nuvra {

QList<CrmAgendaAviso> CrmAgendaAvisoPlanificador::avisosFuturos(const QDateTime& ahora,
                                                                const QList<CrmAgendaItem>& citas) {
    QList<CrmAgendaAviso> avisos;
    const QLocale mx(QStringLiteral("es_MX"));
    for (const auto& c : citas) {
        // Una cita que ya no está pendiente no avisa de nada.
        if (!c.idAgenda || *c.idAgenda < 1 || !c.esPendiente()) continue;
        const QDateTime inicio = c.fechaHoraInicio;
        const QString titulo = c.titulo.trimmed().isEmpty() ? QStringLiteral("Cita") : c.titulo.trimmed();
        const QString hora = mx.toString(inicio.time(), QStringLiteral("h:mm AP"));
        auto agregar = [&](CrmAgendaAviso::Tipo tipo, const QDateTime& cuando, const QString& cuerpo) {
            if (cuando > ahora) avisos << CrmAgendaAviso{*c.idAgenda, tipo, cuando, titulo, cuerpo};
        };
        if (c.avisarUnDiaAntes) {
            agregar(CrmAgendaAviso::Tipo::unDiaAntes, inicio.addDays(-1),
                    QStringLiteral("Mañana a las ") + hora);
        }
        if (c.recordarMinutosAntes > 0) {
            agregar(CrmAgendaAviso::Tipo::minutosAntes, inicio.addSecs(-60LL * c.recordarMinutosAntes),
                    QStringLiteral("En %1 min (%2)").arg(c.recordarMinutosAntes).arg(hora));
        }
        agregar(CrmAgendaAviso::Tipo::alInicio, inicio, QStringLiteral("Ahora: ") + hora);
    }
    return avisos;
}

std::optional<qint64>
CrmAgendaAvisoPlanificador::idAgendaDesdePayload(const std::optional<QString>& payload) {
    const QString p = payload.value_or(QString()).trimmed();
    if (!p.startsWith(prefijoPayload)) return std::nullopt;
    const QString resto = p.mid(prefijoPayload.size());
    const QString id = resto.section(QLatin1Char(':'), 0, 0).trimmed();
    bool ok = false;
    const qint64 n = id.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

qint64 CrmAgendaAvisoPlanificador::idNotificacionNativoDe(const CrmAgendaAviso& aviso) {
    return aviso.idAgenda * 10 + static_cast<int>(aviso.tipo);
}

} // namespace nuvra
