#pragma once

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct VentaTicket;

// El comprobante de una compra a crédito en hoja carta: encabezado, cliente, conceptos,
// totales con el crédito que le queda al cliente, el aviso de factura de saldo parcial y el
// historial de pagos y ajustes con el saldo. Sin estado.
class PdfCompraCreditoCartaService {
public:
    virtual ~PdfCompraCreditoCartaService() = default;

    virtual QCoro::Task<QByteArray> generarPdfBytes(VentaTicket ticket) const;
    // Escribe "compra_credito_<folio>.pdf" en la carpeta temporal y da su ruta.
    QCoro::Task<QString> generarPdf(VentaTicket ticket) const;

    static QString nombreArchivo(const VentaTicket& ticket);
};

} // namespace nuvra
