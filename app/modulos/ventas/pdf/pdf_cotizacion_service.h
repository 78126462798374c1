#pragma once

#include <QByteArray>
#include <qcoro/qcorotask.h>

namespace nuvra {

class DocumentoPdf;
struct VentaTicket;

// La cotización en hoja carta con el estilo corporativo: encabezado con folio, cliente,
// conceptos (con fotos si se piden), condiciones del pie guardado en las notas, totales,
// firma de quien autoriza y, si el pie lo pide, la cuenta para transferencias. Sin estado.
class PdfCotizacionService {
public:
    virtual ~PdfCotizacionService() = default;

    virtual QCoro::Task<QByteArray> generarPdfBytes(VentaTicket ticket, bool conImagenes) const;
    // Suma las páginas de la cotización a un documento de quien llama.
    virtual QCoro::Task<> anexarPaginas(DocumentoPdf& documento, VentaTicket ticket, bool conImagenes) const;
};

} // namespace nuvra
