#pragma once

#include "modulos/ventas/models/cfdi_representacion_models.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La factura timbrada al ancho del rollo de ticket (80 mm, o el angosto con cualquier otro
// valor), en una sola página tan larga como su contenido. Sin estado.
class PdfFacturaCfdiTicketService {
public:
    QCoro::Task<QByteArray> generarPdfBytes(CfdiRepresentacion cfdi, int anchoMm, std::optional<QImage> logo,
                                            QString nombreComercial, QString referenciaPago) const;
};

// El texto recortado en trozos seguidos de `caracteres` (el último, más corto); nada con un
// texto vacío o menos de un carácter por trozo.
QStringList partirEnRenglones(const QString& texto, int caracteres);

} // namespace nuvra
