#pragma once

#include "modulos/ventas/models/cfdi_representacion_models.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace nuvra {

// La representación impresa de una factura en hoja carta: la timbrada (con QR, sellos y
// cadena original) o la previa sin timbre (con su leyenda y la marca de agua "PREVIA").
// Sin estado: cada llamada arma un documento nuevo.
class PdfFacturaCfdiService {
public:
    // Los textos del emisor que falten (recortados) salen de los ajustes de la empresa.
    QCoro::Task<QByteArray> generarPdfBytes(CfdiRepresentacion cfdi, std::optional<QString> direccion = std::nullopt,
                                            std::optional<QString> email = std::nullopt, bool previa = false,
                                            std::optional<QString> nombreComercial = std::nullopt,
                                            std::optional<QString> telefono = std::nullopt,
                                            std::optional<QString> web = std::nullopt,
                                            QString referenciaPago = {}) const;
    // Lee el XML timbrado y lo arma como factura timbrada; un XML que no se puede leer se
    // registra y su error se lanza de nuevo.
    QCoro::Task<QByteArray> generarPdfBytesDesdeXml(QString xml, QString referenciaPago = {}) const;
};

// (nombre a mostrar, nombre fiscal): con nombre comercial, (comercial, razón social); sin él,
// la razón social las dos veces. Ambos recortados.
std::pair<QString, QString> resolverNombresEmisorPdf(const QString& razonSocial, const QString& nombreComercial);

} // namespace nuvra
