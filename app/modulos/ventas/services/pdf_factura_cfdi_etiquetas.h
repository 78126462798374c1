#pragma once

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

} // namespace nuvra
