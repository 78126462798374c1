/*
 * Turns the controller's lists into rows whose texts, icons and amounts are already built, so the
 * screen only has to paint them. Each row keeps in indice the position of its record in the source
 * list, which is how a tap finds its way back from row to record. Input order is kept except for
 * services, which are regrouped under headings. The functions hold no state, so the same lists
 * give the same rows, apart from what depends on the time zone or on an appointment being overdue.
 */
#include "modulos/crm/expediente/crm_expediente_filas.h"

#include "core/formato/formato_hora.h"
#include "core/formato/formato_moneda.h"

#include <QHash>

namespace nuvra {

QList<FilaExpediente> filasVentasExpediente(const QList<VentaDocumentoResumen>& ventas) {
    QList<FilaExpediente> r;
    for (int i = 0; i < ventas.size(); ++i) {
        const auto& v = ventas.at(i);
        FilaExpediente f;
        f.icono = QStringLiteral("receipt_long");
        f.titulo = v.folio + QStringLiteral(u" · ") + v.tipoDocumento;
        f.subtitulo << v.estadoDocumento + QStringLiteral(u" · Total ") + formatoMoneda(v.total);
        f.chevron = true;
        f.indice = i;
        r << f;
    }
    return r;
}

QList<FilaExpediente> filasSeguimientosExpediente(const QList<CrmActividad>& actividades) {
    QList<FilaExpediente> r;
    for (int i = 0; i < actividades.size(); ++i) {
        const auto& a = actividades.at(i);
        FilaExpediente f;
        f.icono = QStringLiteral("timeline");
        f.titulo = a.titulo;
        QString linea = a.tipo + QStringLiteral(u" · ") + a.estado;
        if (a.idVenta) linea += QStringLiteral(u" · Doc #") + QString::number(*a.idVenta);
        // The detail is added even when blank: the delegate skips blank lines both when it
        // measures a row and when it paints it.
        f.subtitulo << linea << a.detalle;
        f.indice = i;
        r << f;
    }
    return r;
}

// The time is made local before the day is taken, since near midnight the stored and local dates
// can differ. Day and month go in as plain numbers, without leading zeros. Cancelled is tested
// before overdue, so an appointment that is both shows only " · Cancelada".
QStringList subtituloCitaExpediente(const CrmAgendaItem& cita) {
    const QDateTime local = cita.fechaHoraInicio.toLocalTime();
    const QDate d = local.date();
    QString primera = QStringLiteral("%1/%2/%3 ").arg(d.day()).arg(d.month()).arg(d.year()) + horaAmPmDe(local);
    if (cita.esCancelada())
        primera += QStringLiteral(u" · Cancelada");
    else if (cita.esVencida())
        primera += QStringLiteral(u" · Vencida");
    QStringList r{primera};
    if (cita.tieneDestino()) {
        const QString dir = cita.direccionTexto.trimmed();
        // The trimmed copy only decides whether there is an address; the one displayed is the text
        // as stored.
        r << QStringLiteral("Destino: ") + (dir.isEmpty() ? QStringLiteral("marcado en mapa") : cita.direccionTexto);
    }
    if (const QString notas = cita.notas.trimmed(); !notas.isEmpty()) r << notas;
    return r;
}

QList<FilaExpediente> filasAgendaExpediente(const QList<CrmAgendaItem>& agenda) {
    QList<FilaExpediente> r;
    for (int i = 0; i < agenda.size(); ++i) {
        const auto& c = agenda.at(i);
        FilaExpediente f;
        f.icono = c.esCompletada()  ? QStringLiteral("event_available")
                  : c.esCancelada() ? QStringLiteral("event_busy")
                                    : QStringLiteral("event");
        f.titulo = c.titulo;
        f.subtitulo = subtituloCitaExpediente(c);
        f.menu = true;
        f.indice = i;
        r << f;
    }
    return r;
}

QList<FilaExpediente> filasServiciosExpediente(const QList<CrmServicio>& servicios) {
    // La clave 0 es el grupo sin sucursal.
    QList<qint64> orden;
    // The hash has no order of its own, so orden remembers when each branch first appeared. With
    // branches 7, none, 7, orden is 7, 0 and the groups are 7: [0, 2] and 0: [1]. The rows come
    // out as heading 7 (count 2), sheets 0 and 2, heading "Sin sucursal" (count 1) and sheet 1, if
    // that sheet has no branch name.
    QHash<qint64, QList<int>> grupos;
    for (int i = 0; i < servicios.size(); ++i) {
        // An absent id, 0 and negatives all fall into key 0. The optional is dereferenced only
        // when it holds a value of at least 1.
        const qint64 id = servicios.at(i).idSucursal.value_or(0) < 1 ? 0 : *servicios.at(i).idSucursal;
        if (!grupos.contains(id)) orden << id;
        grupos[id] << i;
    }
    QList<FilaExpediente> r;
    for (qint64 id : orden) {
        const QList<int>& hojas = grupos.value(id);
        FilaExpediente e;
        e.tipo = FilaExpediente::encabezado;
        e.icono = id == 0 ? QStringLiteral("folder") : QStringLiteral("storefront");
        // The first sheet of the group names the heading; a group exists only once a sheet was
        // added, so first() has an element.
        e.titulo = servicios.at(hojas.first()).nombreSucursal.trimmed();
        if (e.titulo.isEmpty())
            e.titulo = id == 0 ? QStringLiteral("Sin sucursal") : QStringLiteral("Sucursal #%1").arg(id);
        e.derecha = QString::number(hojas.size());
        r << e;
        for (int i : hojas) {
            const auto& h = servicios.at(i);
            FilaExpediente f;
            f.tipoHoja = h.tipo;
            f.titulo = h.titulo;
            f.subtitulo << h.estado;
            f.chevron = true;
            f.indice = i;
            r << f;
        }
    }
    return r;
}

QList<FilaExpediente> filasAbonosExpediente(const QList<VentaAbonoHistorial>& abonos) {
    QList<FilaExpediente> r;
    for (int i = 0; i < abonos.size(); ++i) {
        const auto& h = abonos.at(i);
        FilaExpediente f;
        f.tipo = FilaExpediente::compacta;
        f.titulo = QStringLiteral("Folio ") + h.folio + QStringLiteral(u" · ") + h.abono.etiquetaTipo();
        if (!h.abono.estaActivo()) f.titulo += QStringLiteral(" (anulado)");
        QString sub;
        if (h.abono.fechaAbono)
            sub = h.abono.fechaAbono->toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(u" · ");
        f.subtitulo << sub + h.abono.metodoPago;
        // The amount is what the payment takes off the debt, discount included: 900 paid plus 100
        // discount shows as 1000.
        f.derecha = formatoMoneda(h.abono.montoAbono + h.abono.montoDescuento);
        f.indice = i;
        r << f;
    }
    return r;
}

// Editing and deleting are offered in any state. Completing and cancelling need a pending
// appointment, and directions need a destination.
QList<AccionCitaExpediente> accionesCitaExpediente(const CrmAgendaItem& cita) {
    QList<AccionCitaExpediente> r{AccionCitaExpediente::editar};
    if (cita.tieneDestino()) r << AccionCitaExpediente::comoLlegar;
    if (cita.esPendiente()) r << AccionCitaExpediente::completar << AccionCitaExpediente::cancelar;
    r << AccionCitaExpediente::eliminar;
    return r;
}

QString etiquetaAccionCitaExpediente(AccionCitaExpediente accion) {
    switch (accion) {
    case AccionCitaExpediente::editar:
        return QStringLiteral("Editar / reagendar / anotar");
    case AccionCitaExpediente::comoLlegar:
        return QStringLiteral(u"Cómo llegar (Maps)");
    case AccionCitaExpediente::completar:
        return QStringLiteral("Completar");
    case AccionCitaExpediente::cancelar:
        return QStringLiteral("Cancelar cita");
    case AccionCitaExpediente::eliminar:
        return QStringLiteral("Eliminar");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace nuvra
