/*
 * Turns appointments into notices by computing up to three moments for each one and comparing them
 * with the time the caller passes in. Both list queries share the same path: citaConAvisos()
 * filters the appointment, momentosDe() gives the moments, and avisoDe() writes the texts for
 * those that remain. A moment later than now belongs to avisosFuturos(), and one equal to now or
 * earlier to avisosAMostrarAhora(), which also drops notices that are stale or already shown.
 * Results follow the order of the appointments, not the order of the moments.
 */
#include "core/agenda/crm_agenda_aviso_planificador.h"

#include "core/formato/formato_hora.h"
#include "models/crm_models.h"

namespace nuvra {

namespace {

constexpr qint64 kSegundosDia = 86400;
constexpr qint64 kGraciaAlInicioS = 120;
constexpr qint64 kVigenciaAlInicioS = 172800;

// Guards every later dereference of idAgenda: an appointment without a saved id, or no longer
// pending, has no notices.
bool citaConAvisos(const CrmAgendaItem& c) {
    return c.idAgenda && *c.idAgenda >= 1 && c.esPendiente();
}

QString tituloAlInicio(const CrmAgendaItem& c, const QDateTime& ahora) {
    // Exactly 120 seconds after the start the title still says "Cita ahora"; at 121 it becomes
    // "Cita vencida". Before the start the difference is negative, so a notice prepared in advance
    // also says "ahora".
    const bool vencida = c.fechaHoraInicio.secsTo(ahora) > kGraciaAlInicioS;
    return (vencida ? QStringLiteral("Cita vencida: ") : QStringLiteral("Cita ahora: ")) + c.titulo;
}

// La revisión corre cada medio minuto sobre todas las citas de la sesión: las cuentas van en
// milisegundos y los textos se escriben solo para lo que se queda.
struct Momento {
    CrmAgendaAvisoTipo tipo;
    qint64 ms;
};

// Converts the current time once per pass, so the local date is not worked out again for every
// appointment.
struct Instante {
    qint64 ms;
    QDate dia;
    explicit Instante(const QDateTime& t) : ms(t.toMSecsSinceEpoch()), dia(t.toLocalTime().date()) {}
};

bool sigueVigente(const CrmAgendaItem& c, qint64 inicioMs, CrmAgendaAvisoTipo tipo, const Instante& ahora) {
    if (!c.esPendiente()) return false;
    switch (tipo) {
    case CrmAgendaAvisoTipo::alInicio:
        // A start notice remains worth showing for 48 hours, limits included, so one missed while
        // the program was closed still appears.
        return inicioMs <= ahora.ms && ahora.ms - inicioMs <= kVigenciaAlInicioS * 1000;
    case CrmAgendaAvisoTipo::minutosAntes:
        // Once the appointment begins, the reminder gives way: for a 10:00 start with 30 minutes'
        // warning it is valid from 09:30 until just before 10:00.
        return inicioMs > ahora.ms;
    case CrmAgendaAvisoTipo::diaAntes:
        // El mismo día se compara en hora local: el aviso de la víspera visto ya el día de la cita se descarta.
        return inicioMs > ahora.ms && c.fechaHoraInicio.toLocalTime().date() != ahora.dia;
    }
    return false;
}

// Fills salida in the order day before, minutes before, start, and returns how many entries are
// valid; the rest of the array stays uninitialized. Three slots are enough because each kind is
// added at most once.
int momentosDe(const CrmAgendaItem& c, qint64 inicioMs, Momento (&salida)[3]) {
    if (!citaConAvisos(c)) return 0;
    int n = 0;
    // This is exactly 24 hours earlier, not the same wall time on the previous date, so a clock
    // change in between shifts it by an hour.
    if (c.avisarUnDiaAntes) salida[n++] = {CrmAgendaAvisoTipo::diaAntes, inicioMs - kSegundosDia * 1000};
    if (c.recordarMinutosAntes > 0)
        salida[n++] = {CrmAgendaAvisoTipo::minutosAntes, inicioMs - 60000 * c.recordarMinutosAntes};
    // The local start notice is left out when the server sends its own, which would otherwise make
    // two for the same moment.
    if (!(CrmAgendaAvisoPlanificador::pushHoraDisponible && c.avisoHoraServidor))
        salida[n++] = {CrmAgendaAvisoTipo::alInicio, inicioMs};
    return n;
}

QDateTime cuandoDe(const CrmAgendaItem& c, qint64 inicioMs, const Momento& m) {
    // Offsetting the original date keeps its time zone, which rebuilding it from milliseconds
    // would lose.
    return c.fechaHoraInicio.addMSecs(m.ms - inicioMs);
}

// Requires an appointment that passed citaConAvisos(), since idAgenda is dereferenced unchecked.
// The body comes from outside because all notices of one appointment share it.
CrmAgendaAviso avisoDe(const CrmAgendaItem& c, qint64 inicioMs, const Momento& m, const QDateTime& ahora,
                       const QString& cuerpo) {
    CrmAgendaAviso a;
    a.idAgenda = *c.idAgenda;
    a.tipo = m.tipo;
    a.clave = CrmAgendaAvisoPlanificador::claveDe(a.idAgenda, m.tipo);
    a.cuando = cuandoDe(c, inicioMs, m);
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

QString CrmAgendaAvisoPlanificador::entradaMostrado(const QString& clave, const QDateTime& cuando) {
    // Including the moment lets a rescheduled appointment produce a different entry, so the old
    // one no longer silences it.
    return clave + QLatin1Char('@') + wallClockIso(cuando.toLocalTime());
}

QString CrmAgendaAvisoPlanificador::entradaMostrado(const CrmAgendaAviso& aviso) {
    return entradaMostrado(aviso.clave, aviso.cuando);
}

QString CrmAgendaAvisoPlanificador::cuerpoDe(const CrmAgendaItem& cita) {
    const QString cliente = cita.nombreCliente.trimmed();
    const QDateTime inicio = cita.fechaHoraInicio.toLocalTime();
    const QDate d = inicio.date();
    // Day and month carry no leading zero, as in 5/3/2025. The result is never empty, which the
    // list methods rely on when they use an empty body to mean not written yet.
    return (cliente.isEmpty() ? QStringLiteral("Sin cliente") : cliente) + QStringLiteral(u" · ") +
           QString::number(d.day()) + QLatin1Char('/') + QString::number(d.month()) + QLatin1Char('/') +
           QString::number(d.year()) + QLatin1Char(' ') + horaAmPmDe(inicio);
}

// Returns past and future notices alike; ahora only affects the wording of the start title.
QList<CrmAgendaAviso> CrmAgendaAvisoPlanificador::avisosDeCita(const CrmAgendaItem& cita, const QDateTime& ahora) {
    QList<CrmAgendaAviso> avisos;
    if (!citaConAvisos(cita)) return avisos;
    const qint64 inicioMs = cita.fechaHoraInicio.toMSecsSinceEpoch();
    Momento m[3];
    const int n = momentosDe(cita, inicioMs, m);
    const QString cuerpo = cuerpoDe(cita);
    for (int i = 0; i < n; ++i)
        avisos << avisoDe(cita, inicioMs, m[i], ahora, cuerpo);
    return avisos;
}

QList<CrmAgendaAviso> CrmAgendaAvisoPlanificador::avisosFuturos(const QDateTime& ahora,
                                                                const QList<CrmAgendaItem>& citas) {
    QList<CrmAgendaAviso> avisos;
    const qint64 ahoraMs = ahora.toMSecsSinceEpoch();
    for (const CrmAgendaItem& c : citas) {
        if (!citaConAvisos(c)) continue;
        const qint64 inicioMs = c.fechaHoraInicio.toMSecsSinceEpoch();
        Momento m[3];
        const int n = momentosDe(c, inicioMs, m);
        QString cuerpo;
        for (int i = 0; i < n; ++i) {
            if (m[i].ms <= ahoraMs) continue;
            if (cuerpo.isEmpty()) cuerpo = cuerpoDe(c);
            avisos << avisoDe(c, inicioMs, m[i], ahora, cuerpo);
        }
    }
    return avisos;
}

QList<CrmAgendaAviso> CrmAgendaAvisoPlanificador::avisosAMostrarAhora(const QDateTime& ahora,
                                                                      const QList<CrmAgendaItem>& citas,
                                                                      const QSet<QString>& mostrados) {
    QList<CrmAgendaAviso> avisos;
    const Instante ya(ahora);
    for (const CrmAgendaItem& c : citas) {
        if (!citaConAvisos(c)) continue;
        const qint64 inicioMs = c.fechaHoraInicio.toMSecsSinceEpoch();
        Momento m[3];
        const int n = momentosDe(c, inicioMs, m);
        QString cuerpo;
        for (int i = 0; i < n; ++i) {
            if (m[i].ms > ya.ms || !sigueVigente(c, inicioMs, m[i].tipo, ya)) continue;
            // The entry must be built from the same key and moment that avisoDe() would store, or
            // shown notices would come back. With an empty set the text is not built at all.
            // Nothing is added to mostrados here: recording what was shown is up to the caller.
            if (!mostrados.isEmpty() &&
                mostrados.contains(entradaMostrado(claveDe(*c.idAgenda, m[i].tipo), cuandoDe(c, inicioMs, m[i]))))
                continue;
            if (cuerpo.isEmpty()) cuerpo = cuerpoDe(c);
            avisos << avisoDe(c, inicioMs, m[i], ahora, cuerpo);
        }
    }
    return avisos;
}

qint64 CrmAgendaAvisoPlanificador::idNotificacionNativoDe(const CrmAgendaAviso& aviso) {
    // Multiplying by ten leaves the last digit for the kind, so ids never collide between
    // appointments: 15 with minutosAntes gives 151.
    return aviso.idAgenda * 10 + static_cast<int>(aviso.tipo);
}

} // namespace nuvra
