/*
 * Builds what is needed to invoice movements from the tape: the invoice lines, a provisional
 * document summary, the base and total, and the text of the bar. The functions keep no state and
 * work from their arguments alone. The amounts are rounded to cents at each step, so the total
 * from totalFacturaCinta expects a base that baseFacturaCinta has already rounded.
 */
#include "modulos/ventas/cobranza/cinta/factura_cinta.h"

#include "core/formato/formato_moneda.h"
#include "modulos/ventas/cobranza/cinta/cinta_vistas_lectura.h"
#include "modulos/ventas/cobranza/cinta/texto_captura_articulo_cinta.h"

namespace nuvra {

QList<VentaLinea> lineasFacturaCintaDesdeMovimientos(const QList<CintaCxcMovimiento>& movimientos) {
    QList<VentaLinea> lineas;
    lineas.reserve(movimientos.size());
    for (const auto& m : movimientos) {
        VentaLinea l;
        l.nombreArticulo = m.concepto.trimmed();
        // The name falls back in order: concept, captured text, SAT description. Each is trimmed
        // first, so a concept made of spaces counts as empty.
        if (l.nombreArticulo.isEmpty()) l.nombreArticulo = m.textoCaptura.trimmed();
        if (l.nombreArticulo.isEmpty() && m.conceptoSat) l.nombreArticulo = m.conceptoSat->descripcion.trimmed();
        l.cantidad = cantidadCapturadaCinta(m.textoCaptura, m.monto);
        // An amount of 250 with a captured quantity of 2 gives a unit price of 125.00.
        l.precioUnitario = redondearCentavosCinta(m.monto / l.cantidad);
        l.idArticulo = m.idArticulo;
        l.sku = QString();
        l.claveProdServ = m.conceptoSat ? m.conceptoSat->claveProdServ.trimmed() : QString();
        l.claveUnidad = m.conceptoSat ? m.conceptoSat->claveUnidad.trimmed() : QString();
        l.objetoImp = m.conceptoSat ? m.conceptoSat->objetoImp.trimmed() : QString();
        l.esDineroPersonal = false;
        l.idMovimientoCinta = m.idMovimiento;
        lineas.append(l);
    }
    return lineas;
}

VentaDocumentoResumen resumenFacturaCintaPrevio(qint64 idCliente, const QString& nombreCliente,
                                                const QString& nombreGrupo, double total) {
    VentaDocumentoResumen r;
    r.idVenta = 0;
    const QString nombre = nombreGrupo.trimmed();
    r.folio = nombre.isEmpty() ? QStringLiteral("Cinta") : QStringLiteral("Cinta ") + nombre;
    r.tipoDocumento = QStringLiteral("CINTA");
    r.estadoDocumento = QStringLiteral("CERRADA");
    r.formaPago = QStringLiteral("CONTADO");
    r.estadoCobro = QStringLiteral("PAGADO");
    // An id below 1 leaves the field as the summary was constructed.
    if (idCliente >= 1) r.idCliente = idCliente;
    r.nombreCliente = nombreCliente;
    r.total = total;
    r.saldoPendiente = 0;
    r.esLocal = false;
    return r;
}

double baseFacturaCinta(const QList<CintaCxcMovimiento>& movimientos) {
    double suma = 0;
    for (const auto& m : movimientos)
        suma += m.monto;
    return redondearCentavosCinta(suma);
}

double totalFacturaCinta(double base, bool conIva) {
    if (!conIva) return base;
    // The tax is rounded before it is added: a base of 99.99 gives 15.9984, so 16.00, and a total
    // of 115.99.
    const double iva = redondearCentavosCinta(base * 0.16);
    return redondearCentavosCinta(base + iva);
}

QString textoBarraFacturarCinta(int cantidad, double total) {
    return QStringLiteral("Facturar ") + QString::number(cantidad) +
           (cantidad == 1 ? QStringLiteral(" renglón") : QStringLiteral(" renglones")) + QStringLiteral(" · ") +
           formatoMoneda(total);
}

bool grupoFacturableCinta(const CintaCxcGrupo& grupo) {
    return grupo.idCuenta > 0 && grupo.nombreGrupo != u"Descuentos" && !grupo.movimientosFacturables().isEmpty();
}

} // namespace nuvra
