#include "modulos/crm/agenda/crm_agenda_aviso_planificador.h"

#include <QLocale>

namespace nuvra {

CitaAgendaAviso CitaAgendaAviso::fromJson(const Json& j) {
    CitaAgendaAviso c;
    c.idAgenda = json::leerEnteroOpcional(j, "idAgenda");
    c.titulo = json::leerTexto(j, "titulo").trimmed();
    c.estado = json::leerTexto(j, "estado").trimmed().toUpper();
    // Hora de pared local, sin zona.
    const QString inicio = json::leerTexto(j, "fechaHoraInicio").trimmed();
    QDateTime t = QDateTime::fromString(inicio.left(19), Qt::ISODate);
    if (t.isValid()) {
        t.setTimeSpec(Qt::LocalTime);
        c.fechaHoraInicio = t;
    }
    c.recordarMinutosAntes = static_cast<int>(json::leerEntero(j, "recordarMinutosAntes"));
    c.avisarUnDiaAntes = json::leerBandera(j, "avisarUnDiaAntes");
    return c;
}

QList<CrmAgendaAviso> CrmAgendaAvisoPlanificador::avisosFuturos(const QDateTime& ahora,
                                                                const QList<CitaAgendaAviso>& citas) {
    QList<CrmAgendaAviso> avisos;
    const QLocale mx(QStringLiteral("es_MX"));
    for (const auto& c : citas) {
        if (!c.idAgenda || *c.idAgenda < 1 || !c.fechaHoraInicio) continue;
        const QDateTime inicio = *c.fechaHoraInicio;
        const QString titulo = c.titulo.isEmpty() ? QStringLiteral("Cita") : c.titulo;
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
