/*
 * Decides which missing data stops an invoice, which rows can be captured, and which payment
 * choices the review starts from and sends on.
 */
#include "modulos/ventas/cobranza/cinta/revision_factura_cinta.h"

#include "modulos/ventas/services/venta_facturacion_sat_helper.h"

#include <QSet>

namespace nuvra {

QStringList faltantesBloqueanFacturaCinta(const ResultadoValidacionFactura& validacion) {
    // faltantes is a flat list of texts, so the same "label: problem" text is rebuilt here to
    // recognise them. The filter works by exact match, so both must be worded alike.
    QSet<QString> soloSat;
    for (const auto& c : validacion.conceptos) {
        if (c.listo || !c.soloFaltaSat) continue;
        for (const auto& p : c.problemas)
            soloSat.insert(c.etiqueta + QStringLiteral(": ") + p);
    }
    QStringList r;
    for (const auto& f : validacion.faltantes)
        if (!soloSat.contains(f)) r.append(f);
    return r;
}

bool renglonCapturableCinta(const ConceptoRevisionFactura& concepto) {
    return !concepto.listo && concepto.linea.idMovimientoCinta.value_or(0) > 0;
}

SeleccionTimbradoCfdi EleccionPagoFacturaCinta::seleccionActual() const {
    SeleccionTimbradoCfdi s;
    s.metodoPagoSat = metodoPago;
    // formaPago itself is left unchanged, so going back from PPD brings the earlier form back.
    s.formaPagoSat = metodoPago == u"PPD" ? QStringLiteral("99") : formaPago;
    s.usoCfdi = usoCfdi;
    return s;
}

EleccionPagoFacturaCinta eleccionInicialFacturaCinta(const QString& formaPagoEmpresa, bool publicoGeneral,
                                                     const QString& regimenCliente, const QString& usoCliente) {
    EleccionPagoFacturaCinta e;
    const QString forma = formaPagoEmpresa.trimmed();
    // A company form that fails the check leaves the default "03" in place.
    if (esFormaPagoSatContadoValida(forma)) e.formaPago = forma;
    e.usoCfdi = publicoGeneral ? QStringLiteral("S01") : usoCliente.trimmed().toUpper();
    e.regimenUsos = publicoGeneral ? QStringLiteral("616") : regimenCliente;
    return e;
}

} // namespace nuvra
