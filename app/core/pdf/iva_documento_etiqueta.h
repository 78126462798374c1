#pragma once

#include <QString>
#include <optional>

// La factura de un saldo parcial: cuando se factura una venta ya abonada en parte, el CFDI
// cubre solo lo que faltaba, con IVA sobre esa parte, y el porcentaje de IVA del documento
// deja de ser entero. Aquí se decide si un documento está en ese caso, se sacan las cifras
// y se escriben el aviso y la etiqueta del renglón de IVA. La tasa de esta regla es el 16 %.
namespace nuvra {

struct IvaFacturaParcial {
    // La base del IVA: ivaMonto / 0.16, al centavo.
    double base = 0;
    // Lo que cubre la factura: ivaMonto + base, al centavo.
    double cubierto = 0;
    // Lo pagado antes de facturar: total − cubierto, al centavo; nunca negativo.
    double pagadoAntes = 0;
};

bool ivaDocumentoEsParcial(double ivaMonto, double ivaPorcentaje, double subtotal);
std::optional<IvaFacturaParcial> resolverIvaFacturaParcial(double ivaMonto, double ivaPorcentaje, double subtotal,
                                                           double total);
QString textoAvisoFacturaParcial(const IvaFacturaParcial& parcial, const QString& folioFactura);
// El aviso para el folio de la factura, o "" cuando no hay folio o no aplica.
QString avisoFacturaParcialTicket(const QString& folioFactura, double ivaMonto, double ivaPorcentaje,
                                  double subtotal, double total);
// "IVA (16%)", "IVA 16% sobre $517.25" o "IVA".
QString etiquetaIvaDocumento(double ivaMonto, double ivaPorcentaje, double subtotal);

} // namespace nuvra
