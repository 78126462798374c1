/*
 * Decides whether a customer's SAT list severity stops an action and which notice to show.
 * evaluarRestriccionListaSat normalizes the severity, then picks the result by action. The outcome
 * is a plain value with no shared state, so the caller is the one who has to stop the action and
 * show the message. The text and QDebug helpers turn an action into a readable name for logs.
 */
#include "modulos/ventas/services/venta_lista_sat_reglas.h"

#include <QDebug>

namespace nuvra {

namespace {

// Ignores case and surrounding spaces, so " Bloquea " also blocks.
bool esBloqueoListaSat(const QString& severidad) {
    return severidad.trimmed().toLower() == u"bloquea";
}

} // namespace

QString textoAccionListaSat(AccionListaSat accion) {
    switch (accion) {
    case AccionListaSat::facturar:
        return QStringLiteral("AccionListaSat.facturar");
    case AccionListaSat::ventaCredito:
        return QStringLiteral("AccionListaSat.ventaCredito");
    case AccionListaSat::ventaContado:
        // Leaves the switch so that the return below serves as the common exit, and every path
        // returns a text.
        break;
    }
    return QStringLiteral("AccionListaSat.ventaContado");
}

QDebug operator<<(QDebug d, AccionListaSat accion) {
    // Restores the stream's settings on exit; without it, noquote would stay on for whatever the
    // caller prints next.
    QDebugStateSaver guardar(d);
    d.noquote() << textoAccionListaSat(accion);
    return d;
}

ResultadoRestriccionListaSat evaluarRestriccionListaSat(AccionListaSat accion, const QString& severidad) {
    if (esBloqueoListaSat(severidad)) {
        switch (accion) {
        case AccionListaSat::facturar:
            return {true, true,
                    QStringLiteral(u"No se puede emitir CFDI: el RFC está en lista EFOS/EDOS (Art. 69-B). Las "
                                   u"facturas ya timbradas no se cancelan solas. Revise el caso.")};
        case AccionListaSat::ventaCredito:
            return {true, true,
                    QStringLiteral(u"No venda a crédito: el RFC está en lista EFOS/EDOS (Art. 69-B). Revise el "
                                   u"caso.")};
        case AccionListaSat::ventaContado:
            // A cash sale goes on to the result below: not blocked, but still with a notice.
            break;
        }
        return {false, true,
                QStringLiteral(u"RFC en lista EFOS/EDOS (Art. 69-B). No emita CFDI ni venda a crédito. Puede "
                               u"cobrar de contado. Revise el caso.")};
    }
    // A warning never blocks: the three actions get the same notice.
    if (severidad.trimmed().toLower() == u"advertencia") {
        return {false, true, QStringLiteral(u"Advertencia SAT (Art. 69). Revise el RFC antes de operar.")};
    }
    // Any other severity, empty text included, gives the default result: no block, no notice,
    // empty message.
    return {};
}

} // namespace nuvra
