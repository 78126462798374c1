#pragma once

#include "modulos/datos_empresa/datos_facturacion_pdf.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El PDF de media carta con los datos bancarios de una cuenta, para mandarlo a un cliente
// que va a transferir.
class PdfDatosFacturacionService {
public:
    static constexpr qreal anchoPagina = 396;
    static constexpr qreal altoPagina = 612;

    QCoro::Task<QByteArray> generarPdfBytes(DatosFacturacionPdf datos) const;
    // Lo escribe en los temporales privados ("datos_facturacion_fiscal.pdf" o
    // "datos_cuenta_personal.pdf", encima del anterior) y devuelve la ruta.
    QCoro::Task<QString> generarPdf(DatosFacturacionPdf datos) const;

    static QString nombreArchivo(TipoCuentaFacturacion tipo);
};

} // namespace nuvra
