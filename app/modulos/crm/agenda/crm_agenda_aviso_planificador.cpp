/*
 * Works out which notices an appointment has, when each is due and what it says. momentosDe first
 * yields up to three bare pairs of type and time; the public methods pick among them and only then
 * have avisoDe write the texts. avisosFuturos takes the moments still to come and
 * avisosAMostrarAhora those already due, so for one value of ahora no moment falls in both.
 * Nothing is remembered here: the caller supplies the current time and the set of entries already
 * shown, which must have the form entradaMostrado gives.
 */
#include "modulos/crm/agenda/crm_agenda_aviso_planificador.h"

#include "core/formato/formato_hora.h"
#include "models/crm_models.h"

namespace nuvra {

namespace {

constexpr qint64 kSegundosDia = 86400;
// Up to 120 seconds after the start, inclusive, the title still says the appointment is now; from
// 121 on it says overdue.
constexpr qint64 kGraciaAlInicioS = 120;
constexpr qint64 kVigenciaAlInicioS = 172800;

// The id check leaves out appointments without an id and those created offline, whose id is
// negative. Later code dereferences idAgenda relying on it.
bool citaConAvisos(const CrmAgendaItem& c) {
    return c.idAgenda && *c.idAgenda >= 1 && c.esPendiente();
}

bool mismoDia(const QDateTime& a, const QDateTime& b) {
    return a.toLocalTime().date() == b.toLocalTime().date();
}

QString tituloAlInicio(const CrmAgendaItem& c, const QDateTime& ahora) {
    const bool vencida = c.fechaHoraInicio.secsTo(ahora) > kGraciaAlInicioS;
    return (vencida ? QStringLiteral("Cita vencida: ") : QStringLiteral("Cita ahora: ")) + c.titulo;
}

// Tells whether a due notice still makes sense. For an appointment on the 12th at 9:00, the
// day-before notice is due on the 11th at 9:00 and lapses at local midnight, the minutes-before
// one lapses at 9:00 on the 12th, and the start one lasts 48 hours from then.
bool sigueVigente(const CrmAgendaItem& c, CrmAgendaAvisoTipo tipo, const QDateTime& ahora) {
    if (!c.esPendiente()) return false;
    const QDateTime& inicio = c.fechaHoraInicio;
    switch (tipo) {
    case CrmAgendaAvisoTipo::alInicio:
        return inicio <= ahora && inicio.secsTo(ahora) <= kVigenciaAlInicioS;
    case CrmAgendaAvisoTipo::minutosAntes:
        return inicio > ahora;
    case CrmAgendaAvisoTipo::diaAntes:
        return inicio > ahora && !mismoDia(inicio, ahora);
    }
    return false;
}

// Los momentos de los avisos de una cita, sin textos: elegir primero y escribir después
// mantiene barata la revisión de cada medio minuto.
struct Momento {
    CrmAgendaAvisoTipo tipo;
    QDateTime cuando;
};

// Fills salida from the front and returns how many entries count; the caller must not read past
// that number.
int momentosDe(const CrmAgendaItem& c, Momento (&salida)[3]) {
    if (!citaConAvisos(c)) return 0;
    int n = 0;
    const QDateTime& inicio = c.fechaHoraInicio;
    // Exactly 24 hours are subtracted, so across a clock change the local hour can differ from
    // that of the appointment.
    if (c.avisarUnDiaAntes) salida[n++] = {CrmAgendaAvisoTipo::diaAntes, inicio.addSecs(-kSegundosDia)};
    if (c.recordarMinutosAntes > 0)
        salida[n++] = {CrmAgendaAvisoTipo::minutosAntes, inicio.addSecs(-60 * c.recordarMinutosAntes)};
    // The start notice is left out only when both conditions hold; if either fails, it is listed
    // here.
    if (!(CrmAgendaAvisoPlanificador::pushHoraDisponible && c.avisoHoraServidor))
        salida[n++] = {CrmAgendaAvisoTipo::alInicio, inicio};
    return n;
}

CrmAgendaAviso avisoDe(const CrmAgendaItem& c, const Momento& m, const QDateTime& ahora, const QString& cuerpo) {
    CrmAgendaAviso a;
    a.idAgenda = *c.idAgenda;
    a.tipo = m.tipo;
    a.clave = CrmAgendaAvisoPlanificador::claveDe(a.idAgenda, m.tipo);
    a.cuando = m.cuando;
    a.cuerpo = cuerpo;
    switch (m.tipo) {
    case CrmAgendaAvisoTipo::diaAntes:
        a.titulo = QStringLiteral(u"Cita mañana: ") + c.titulo;
        break;
    case CrmAgendaAvisoTipo::minutosAntes:
        a.titulo = QStringLiteral("Recordatorio: ") + c.titulo;
        break;
    case CrmAgendaAvisoTipo::alInicio:
        a.titulo = tituloAlInicio(c, ahora);
        break;
    }
    return a;
}

} // namespace

QString CrmAgendaAvisoPlanificador::claveDe(qint64 idAgenda, CrmAgendaAvisoTipo tipo) {
    switch (tipo) {
    case CrmAgendaAvisoTipo::diaAntes:
        return claveDiaAntes(idAgenda);
    case CrmAgendaAvisoTipo::minutosAntes:
        return claveMinutosAntes(idAgenda);
    case CrmAgendaAvisoTipo::alInicio:
        break;
    }
    return claveAlInicio(idAgenda);
}

QString CrmAgendaAvisoPlanificador::claveDiaAntes(qint64 idAgenda) {
    return QString::number(idAgenda) + QStringLiteral("_diaAntes");
}

QString CrmAgendaAvisoPlanificador::claveMinutosAntes(qint64 idAgenda) {
    return QString::number(idAgenda) + QStringLiteral("_minutosAntes");
}

QString CrmAgendaAvisoPlanificador::claveAlInicio(qint64 idAgenda) {
    return QString::number(idAgenda) + QStringLiteral("_alInicio");
}

// The time is part of the entry, so a rescheduled appointment gives a different one and its notice
// can be shown again.
QString CrmAgendaAvisoPlanificador::entradaMostrado(const QString& clave, const QDateTime& cuando) {
    return clave + QLatin1Char('@') + wallClockIso(cuando.toLocalTime());
}

QString CrmAgendaAvisoPlanificador::entradaMostrado(const CrmAgendaAviso& aviso) {
    return entradaMostrado(aviso.clave, aviso.cuando);
}

QString CrmAgendaAvisoPlanificador::cuerpoDe(const CrmAgendaItem& cita) {
    const QString cliente = cita.nombreCliente.trimmed();
    const QDateTime inicio = cita.fechaHoraInicio.toLocalTime();
    const QDate d = inicio.date();
    return (cliente.isEmpty() ? QStringLiteral("Sin cliente") : cliente) + QStringLiteral(u" · ") +
           QString::number(d.day()) + QLatin1Char('/') + QString::number(d.month()) + QLatin1Char('/') +
           QString::number(d.year()) + QLatin1Char(' ') + horaAmPmDe(inicio);
}

QList<CrmAgendaAviso> CrmAgendaAvisoPlanificador::avisosDeCita(const CrmAgendaItem& cita, const QDateTime& ahora) {
    Momento m[3];
    const int n = momentosDe(cita, m);
    QList<CrmAgendaAviso> avisos;
    if (n == 0) return avisos;
    const QString cuerpo = cuerpoDe(cita);
    for (int i = 0; i < n; ++i)
        avisos << avisoDe(cita, m[i], ahora, cuerpo);
    return avisos;
}

QList<CrmAgendaAviso> CrmAgendaAvisoPlanificador::avisosFuturos(const QDateTime& ahora,
                                                                const QList<CrmAgendaItem>& citas) {
    QList<CrmAgendaAviso> avisos;
    for (const CrmAgendaItem& c : citas) {
        Momento m[3];
        const int n = momentosDe(c, m);
        QString cuerpo;
        for (int i = 0; i < n; ++i) {
            if (!(m[i].cuando > ahora)) continue;
            // Written once per appointment, and only if some notice passes. The body has a fixed
            // separator in it, so an empty string can only mean it is not written yet.
            if (cuerpo.isEmpty()) cuerpo = cuerpoDe(c);
            avisos << avisoDe(c, m[i], ahora, cuerpo);
        }
    }
    return avisos;
}

QList<CrmAgendaAviso> CrmAgendaAvisoPlanificador::avisosAMostrarAhora(const QDateTime& ahora,
                                                                      const QList<CrmAgendaItem>& citas,
                                                                      const QSet<QString>& mostrados) {
    QList<CrmAgendaAviso> avisos;
    for (const CrmAgendaItem& c : citas) {
        Momento m[3];
        const int n = momentosDe(c, m);
        QString cuerpo;
        for (int i = 0; i < n; ++i) {
            if (m[i].cuando > ahora || !sigueVigente(c, m[i].tipo, ahora)) continue;
            if (!mostrados.isEmpty() && mostrados.contains(entradaMostrado(claveDe(*c.idAgenda, m[i].tipo), m[i].cuando)))
                continue;
            if (cuerpo.isEmpty()) cuerpo = cuerpoDe(c);
            avisos << avisoDe(c, m[i], ahora, cuerpo);
        }
    }
    return avisos;
}

// A payload of crm-agenda:57:x gives 57, since the id ends at the next colon. A missing payload,
// another prefix or a non-numeric id gives nullopt.
std::optional<qint64> CrmAgendaAvisoPlanificador::idAgendaDesdePayload(const std::optional<QString>& payload) {
    const QString p = payload.value_or(QString()).trimmed();
    if (!p.startsWith(prefijoPayload)) return std::nullopt;
    const QString id = p.mid(prefijoPayload.size()).section(QLatin1Char(':'), 0, 0);
    bool ok = false;
    const qint64 n = id.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return n;
}

// The last decimal digit is left for the type, so the notices of one appointment get different
// ids: appointment 57 with type value 2 gives 572.
qint64 CrmAgendaAvisoPlanificador::idNotificacionNativoDe(const CrmAgendaAviso& aviso) {
    return aviso.idAgenda * 10 + static_cast<int>(aviso.tipo);
}

} // namespace nuvra
