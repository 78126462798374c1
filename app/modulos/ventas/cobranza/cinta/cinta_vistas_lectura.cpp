/*
 * Turns the sales, tickets and subgroups of a client's account into read-only rows and sections.
 * seccionesResumenCinta walks the subgroups first and the sales after them, looks up the ticket of
 * each sale by id and hands both records to renglonesDeVentaCinta. The rows of a sale come from
 * the ticket when there is one and otherwise from the shorter history record. Balances, totals and
 * taxes are copied from the records; only line amounts and what has been paid without a ticket are
 * worked out here. No state is kept between calls.
 */
#include "modulos/ventas/cobranza/cinta/cinta_vistas_lectura.h"

#include "core/formato/formato_moneda.h"
#include "marco/json/json.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"
#include "modulos/ventas/services/notas_pie_cotizacion.h"

#include <cmath>

namespace nuvra {

namespace {

// A ticket value made only of spaces counts as empty, so the fallback still gets its turn. The
// result may be empty, and callers test for that.
QString primeroNoVacioCinta(const QString& delTicket, const QString& delRenglon) {
    const QString t = delTicket.trimmed();
    return t.isEmpty() ? delRenglon.trimmed() : t;
}

// The type label goes in unconditionally; date, method and note are added only when they have
// text, so the join never leaves double spaces.
QString textoAbonoCinta(const VentaAbono& abono) {
    QStringList partes{abono.etiquetaTipo()};
    const QString fecha = fmtFechaCinta(abono.fechaAbono);
    if (!fecha.isEmpty()) partes << fecha;
    if (!abono.metodoPago.trimmed().isEmpty()) partes << abono.metodoPago.trimmed();
    if (!abono.nota.trimmed().isEmpty()) partes << abono.nota.trimmed();
    return partes.join(QLatin1Char(' '));
}

RenglonVentaCinta renglonMontoCinta(double monto, const QString& texto) {
    RenglonVentaCinta r;
    r.monto = monto;
    r.texto = texto;
    return r;
}

RenglonVentaCinta renglonTotalCinta(double monto, const QString& texto, bool subrayar = false) {
    RenglonVentaCinta r = renglonMontoCinta(monto, texto);
    r.destacado = true;
    r.lineaSuperior = true;
    r.subrayar = subrayar;
    return r;
}

RenglonVentaCinta renglonNotaCinta(const QString& texto) {
    RenglonVentaCinta r;
    r.texto = texto;
    r.esNota = true;
    return r;
}

} // namespace

// 0.125 becomes 12.5, rounds to 13 and returns 0.13; -0.125 gives -0.13, so a charge and its
// opposite keep the same size.
double redondearCentavosCinta(double valor) {
    return std::round(valor * 100) / 100;
}

QString chipDeVentaCinta(const VentaDocumentoResumen& venta) {
    const QString folio = venta.folio.trimmed();
    if (!folio.isEmpty()) return QStringLiteral("venta #") + folio;
    if (venta.idVenta >= 1) return QStringLiteral("venta #%1").arg(venta.idVenta);
    return QStringLiteral("venta");
}

QStringList nombresChipsCinta(const QList<VentaDocumentoResumen>& ventas,
                              const QList<CintaCxcGrupo>& grupos) {
    // The summary chip enters first, so a subgroup with that same name adds no second chip. The
    // comparison is case-sensitive: «Obra» and «obra» stay as two chips.
    QStringList chips{kChipResumenCinta};
    for (const auto& v : ventas) {
        const QString chip = chipDeVentaCinta(v);
        if (!chips.contains(chip)) chips << chip;
    }
    for (const auto& g : grupos) {
        const QString nombre = g.nombreGrupo.trimmed();
        if (!nombre.isEmpty() && !chips.contains(nombre)) chips << nombre;
    }
    return chips;
}

QString fmtFechaCinta(const std::optional<QDateTime>& fecha) {
    if (!fecha || !fecha->isValid()) return {};
    // The date is taken after converting to local time. Six hours behind UTC, 02:00 UTC on March 6
    // reads 05/03/2025; without the conversion it would show the next day.
    return fecha->toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString conceptoConCantidadCinta(const VentaLinea& linea) {
    QString nombre = linea.nombreArticulo.trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral(u"Artículo");
    const QString cantidad = _cantidadTexto(linea.cantidad);
    // The margin lets a quantity such as 1.00005 count as one. Fractions below one, such as 0.5,
    // also take the short form without a unit price.
    if (linea.cantidad > 1.0001)
        return QStringLiteral("X ") + cantidad + u' ' + formatoMoneda(linea.precioUnitario) +
               QStringLiteral(" C/U ") + nombre;
    return QStringLiteral("X ") + cantidad + u' ' + nombre;
}

QStringList partesNotasHumanasCinta(const QString& notas) {
    const QString t = sinBomTexto(notas).trimmed();
    if (t.isEmpty()) return {};
    const qsizetype marca = t.indexOf(marcaPieCotizacion());
    // Without the footer mark the whole text was typed by someone and comes back as a single part.
    if (marca < 0) return {t};
    QStringList partes;
    const QString antes = t.left(marca).trimmed();
    if (marca > 0 && !antes.isEmpty()) partes << antes;
    const std::optional<QString> pie = extraerJsonPieTrasMarca(t);
    // From here on a footer that can't be extracted or parsed costs only its own two lines: the
    // text before the mark is still returned.
    if (!pie) return partes;
    const std::optional<Json> j = json::parsear(*pie);
    if (!j || !j->is_object()) return partes;
    // The order of the keys is the order of the parts; a missing or blank key adds nothing.
    for (const char* clave : {"advertencia", "factura"}) {
        const Json* v = json::campo(*j, clave);
        const QString texto = v ? json::textoDe(*v).trimmed() : QString();
        if (!texto.isEmpty()) partes << texto;
    }
    return partes;
}

QList<RenglonVentaCinta> renglonesDeVentaCinta(const std::optional<VentaDocumentoResumen>& venta,
                                               const std::optional<VentaTicket>& ticket) {
    QList<RenglonVentaCinta> r;
    // This exit guarantees that a sale exists whenever the ticket is missing, which the branch at
    // the end relies on to dereference it.
    if (!venta && !ticket) return r;

    std::optional<QDateTime> fecha = ticket && ticket->fechaDocumento
                                         ? ticket->fechaDocumento
                                         : (venta ? venta->fechaDocumento : std::nullopt);
    // Takes the same field from both records through member pointers, with the ticket's value
    // first. A missing record counts as empty text.
    auto campo = [&](QString VentaTicket::*deTicket, QString VentaDocumentoResumen::*deVenta) {
        return primeroNoVacioCinta(ticket ? (*ticket).*deTicket : QString(),
                                   venta ? (*venta).*deVenta : QString());
    };
    QStringList meta;
    for (const QString& parte :
         {fmtFechaCinta(fecha), campo(&VentaTicket::tipoDocumento, &VentaDocumentoResumen::tipoDocumento),
          campo(&VentaTicket::formaPago, &VentaDocumentoResumen::formaPago),
          campo(&VentaTicket::estadoCobro, &VentaDocumentoResumen::estadoCobro)})
        if (!parte.isEmpty()) meta << parte;
    if (!meta.isEmpty()) r << renglonNotaCinta(meta.join(QStringLiteral(u" · ")));

    QStringList notas;
    const QString descripcion = campo(&VentaTicket::descripcion, &VentaDocumentoResumen::descripcion);
    if (!descripcion.isEmpty()) notas << descripcion;
    // Only the ticket's notes are read; without a ticket this row holds at most the description.
    if (ticket) notas << partesNotasHumanasCinta(ticket->notas);
    if (!notas.isEmpty()) r << renglonNotaCinta(notas.join(QStringLiteral(" - ")));

    if (ticket) {
        for (qsizetype i = 0; i < ticket->items.size(); ++i) {
            const VentaLinea& item = ticket->items[i];
            RenglonVentaCinta renglon =
                renglonMontoCinta(item.precioUnitario * item.cantidad, conceptoConCantidadCinta(item));
            // The line goes under the last article only, like the stroke of a sum before its
            // SUBTOTAL.
            renglon.subrayar = i == ticket->items.size() - 1;
            r << renglon;
        }
        r << renglonMontoCinta(ticket->subtotal, QStringLiteral("SUBTOTAL"));
        // Amounts under a cent are treated as zero: 0.004 adds no row and 0.01 does.
        if (ticket->descuentoMonto > 0.009)
            r << renglonMontoCinta(-ticket->descuentoMonto, QStringLiteral("DESCUENTO"));
        if (ticket->ivaMonto > 0.009) r << renglonMontoCinta(ticket->ivaMonto, QStringLiteral("IVA"));
        // The active payments are gathered before TOTAL is written because its underline depends
        // on whether any row will follow to be subtracted.
        QList<VentaAbono> activos;
        for (const auto& a : ticket->abonos)
            if (a.estaActivo()) activos << a;
        // The discount of a payment lowers the debt like the money does: 100 paid with a discount
        // of 10 shows as -110.
        r << renglonTotalCinta(ticket->total, QStringLiteral("TOTAL"), !activos.isEmpty());
        for (const auto& a : activos)
            r << renglonMontoCinta(-(a.montoAbono + a.montoDescuento), textoAbonoCinta(a));
        if (!activos.isEmpty()) r << renglonTotalCinta(ticket->saldoPendiente, QStringLiteral("SALDO"));
        return r;
    }

    r << renglonTotalCinta(venta->total, QStringLiteral("TOTAL"));
    // Without a ticket the payments are inferred from the balance: a total of 500 with 320 pending
    // gives a row of -180 and SALDO 320. With nothing paid, TOTAL is the only amount.
    const double pagado = venta->total - venta->saldoPendiente;
    if (pagado > 0.009) {
        r << renglonMontoCinta(-pagado, QStringLiteral("Abonos / ajustes"));
        r << renglonTotalCinta(venta->saldoPendiente, QStringLiteral("SALDO"));
    }
    return r;
}

QList<SeccionResumenCinta> seccionesResumenCinta(const std::optional<CintaCxcCliente>& cinta,
                                                 const QList<VentaDocumentoResumen>& ventas,
                                                 const QHash<qint64, VentaTicket>& tickets) {
    QList<SeccionResumenCinta> secciones;
    // Without a cinta the sales still get their sections.
    if (cinta) {
        for (const auto& g : cinta->grupos) {
            SeccionResumenCinta s;
            s.titulo = g.nombreGrupo;
            for (qsizetype i = 0; i < g.movimientos.size(); ++i) {
                const auto& m = g.movimientos[i];
                RenglonVentaCinta renglon =
                    renglonMontoCinta(m.monto, conceptoVisibleCinta(m.concepto, m.textoCaptura));
                renglon.subrayar = i == g.movimientos.size() - 1;
                s.renglones << renglon;
            }
            s.monto = g.total;
            s.aplicaIva = g.aplicaIva;
            s.ivaMonto = g.ivaMonto;
            s.subtotal = g.subtotal;
            secciones << s;
        }
    }
    for (const auto& v : ventas) {
        const auto it = tickets.constFind(v.idVenta);
        const std::optional<VentaTicket> ticket =
            it == tickets.constEnd() ? std::nullopt : std::optional<VentaTicket>(*it);
        SeccionResumenCinta s;
        s.titulo = chipDeVentaCinta(v);
        s.renglones = renglonesDeVentaCinta(v, ticket);
        // The balance follows the same source as the rows above it, so the section amount matches
        // its own SALDO when that row is present.
        s.monto = ticket ? ticket->saldoPendiente : v.saldoPendiente;
        secciones << s;
    }
    return secciones;
}

} // namespace nuvra
