/*
 * Recognises documents whose VAT covers just part of the subtotal and works the covered amounts
 * back from the VAT itself. The predicate decides the case, the resolver derives the figures, and
 * the notice and the label turn them into text. The document's own percentage serves for detection
 * and for the ordinary label; the partial figures use the fixed 16% rate.
 */
#include "core/pdf/iva_documento_etiqueta.h"

#include "core/formato/formato_moneda.h"

#include <cmath>

namespace nuvra {

namespace {

constexpr double tasaIvaParcial = 0.16;

// Al centavo, con las mitades lejos del cero.
double alCentavoIva(double v) {
    return std::round(v * 100) / 100;
}

} // namespace

bool ivaDocumentoEsParcial(double ivaMonto, double ivaPorcentaje, double subtotal) {
    // Amounts up to 0.009 count as zero, less than one cent.
    if (ivaMonto <= 0.009 || subtotal <= 0.009 || ivaPorcentaje <= 0) return false;
    // A percentage that is not whole marks the case: 82.76 over 1000 is 8.276%, which is 0.276
    // from 8, so partial. 16.004 is 0.004 away and passes as rounding noise.
    return std::abs(ivaPorcentaje - std::round(ivaPorcentaje)) >= 0.005;
}

std::optional<IvaFacturaParcial> resolverIvaFacturaParcial(double ivaMonto, double ivaPorcentaje, double subtotal,
                                                           double total) {
    if (!ivaDocumentoEsParcial(ivaMonto, ivaPorcentaje, subtotal)) return std::nullopt;
    IvaFacturaParcial p;
    // With VAT 82.76, subtotal 1000 and total 1082.76: base 517.25, covered 600.01, paid before
    // 482.75.
    p.base = alCentavoIva(ivaMonto / tasaIvaParcial);
    // A base above the subtotal cannot be a part of it; the extra cent absorbs rounding. VAT 82.76
    // on a subtotal of 500 gives 517.25 and is rejected.
    if (p.base > subtotal + 0.01) return std::nullopt;
    p.cubierto = alCentavoIva(ivaMonto + p.base);
    p.pagadoAntes = std::max(0.0, alCentavoIva(total - p.cubierto));
    return p;
}

QString textoAvisoFacturaParcial(const IvaFacturaParcial& parcial, const QString& folioFactura) {
    const QString folio = folioFactura.trimmed();
    QString t = QStringLiteral("La factura");
    if (!folio.isEmpty()) t += u' ' + folio;
    t += QStringLiteral(" cubre solo el saldo restante: ") + formatoMoneda(parcial.cubierto) + QStringLiteral(" (") +
         formatoMoneda(parcial.base) + QStringLiteral(" + IVA 16%).");
    if (parcial.pagadoAntes > 0.009)
        t += QStringLiteral(" Lo pagado antes de facturar (") + formatoMoneda(parcial.pagadoAntes) +
             QStringLiteral(") no lleva IVA.");
    return t;
}

QString avisoFacturaParcialTicket(const QString& folioFactura, double ivaMonto, double ivaPorcentaje,
                                  double subtotal, double total) {
    if (folioFactura.trimmed().isEmpty()) return {};
    const auto parcial = resolverIvaFacturaParcial(ivaMonto, ivaPorcentaje, subtotal, total);
    if (!parcial) return {};
    return textoAvisoFacturaParcial(*parcial, folioFactura);
}

QString etiquetaIvaDocumento(double ivaMonto, double ivaPorcentaje, double subtotal) {
    if (!ivaDocumentoEsParcial(ivaMonto, ivaPorcentaje, subtotal))
        return QStringLiteral("IVA (") + QString::number(qint64(std::round(ivaPorcentaje))) + QStringLiteral("%)");
    const double base = alCentavoIva(ivaMonto / tasaIvaParcial);
    // Same tolerance as the resolver, so the label names a base just when the resolver would also
    // return figures.
    if (base > subtotal + 0.01) return QStringLiteral("IVA");
    return QStringLiteral("IVA 16% sobre ") + formatoMoneda(base);
}

} // namespace nuvra
