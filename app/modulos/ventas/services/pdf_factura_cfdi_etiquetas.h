#pragma once

#include "modulos/ventas/models/cfdi_representacion_models.h"

#include <QList>
#include <QString>
#include <QStringList>

// Los textos que las facturas impresas muestran en lugar de las claves del SAT. Una clave
// fuera de la tabla vuelve recortada, tal cual.
namespace nuvra {

QString etiquetaExportacionCfdi(const QString& codigo);
QString etiquetaTipoComprobanteCfdi(const QString& codigo);
QString etiquetaMonedaCfdi(const QString& codigo);
QString etiquetaMetodoPagoCfdi(const QString& codigo);
QString etiquetaFormaPagoCfdi(const QString& codigo);

// El folio recortado, o "—" si está en blanco.
QString folioCfdiVisible(const QString& folio);
// Siempre tres: "Fecha: …", "Tipo: …" y "C.P.: …".
QStringList lineasFolioComprobantePdf(const QString& codigoPostal, const QString& fecha, const QString& tipo);
// Versión, fecha de timbrado, RFC del PAC y certificado del SAT; solo los que traen valor.
QStringList lineasCertificacionSatPdf(const QString& fechaTimbrado, const QString& noCertificadoSat,
                                      const QString& rfcProvCertif, const QString& version);
// "Folio fiscal: <uuid>", o nada sin UUID.
QStringList lineasTimbreFiscalCompactas(const QString& uuid);
// "2024-05-01T14:05:09" → "01/05/2024 2:05:09 p. m."; sin hora, solo la fecha.
QString formatoFechaCfdiMexicana(const QString& iso);

// Un importe como dinero y, en una moneda que no es el peso, su clave al lado
// ("$1,250.00 USD"). "XXX" (sin moneda, la de un comprobante de pago) no se escribe.
QString montoCfdiConMoneda(double monto, const QString& moneda);

// Un renglón de los totales entre el subtotal (y el descuento) y el total.
struct RenglonTotalCfdi {
    QString etiqueta;
    double monto = 0;
};
// Cada impuesto trasladado ("IVA", "IEPS", y los locales: "IH 2.5 %") y, en negativo, cada
// retenido ("ISR retenido", "IVA retenido", "5 al millar 0.5 % retenido"), para que lo que
// la página muestra sume el total. Sin desglose (una previa), el total trasladado como
// "IVA". Solo los que pasan de 0. Si aun así no suma y el comprobante trae un complemento que
// no se lee, lo que falta va como "Incluye <complemento>".
QList<RenglonTotalCfdi> renglonesImpuestosCfdi(const CfdiRepresentacion& cfdi);
// "IH 2.5 %": el nombre del impuesto local ("Impuesto local" sin él) y su tasa, si la trae.
QString etiquetaImpuestoLocalCfdi(const CfdiImpuestoLocalRep& impuesto);

// "A-15" con la serie y el folio de un documento relacionado; vacío sin ninguno.
QString serieFolioCfdi(const QString& serie, const QString& folio);

} // namespace nuvra
