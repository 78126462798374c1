#pragma once

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AppSettingsService;
class DocumentoPdf;
struct VentaTicket;

// El ticket de rollo de un documento de venta (todo lo que no es cotización), de 80 o de
// 58 mm. Sin fotos es una sola página tan alta como el contenido; con fotos, hojas de
// 297 mm del ancho del rollo. Solo guarda el servicio de ajustes: la escala y lo demás son
// de cada dibujo, así que dos dibujos de distinto ancho pueden ir a la vez.
class PdfTicketVentaService {
public:
    // Sin ajustes, los busca en el registro al dibujar.
    explicit PdfTicketVentaService(AppSettingsService* ajustes = nullptr)
        : ajustes_(ajustes) {}
    virtual ~PdfTicketVentaService() = default;

    virtual QCoro::Task<QByteArray> generarPdfBytes(VentaTicket ticket, bool conImagenes, int anchoMm = 80) const;
    // Suma las páginas del ticket a un documento de quien llama, que lo guarda.
    virtual QCoro::Task<> anexarPaginas(DocumentoPdf& documento, VentaTicket ticket, bool conImagenes,
                                int anchoMm = 80) const;

    // El número entero más cercano cuando la cantidad está a menos de 0.000001 de él; si
    // no, la cantidad con dos decimales.
    static QString textoCantidadTicket(double cantidad);

private:
    AppSettingsService* ajustes_ = nullptr;
};

} // namespace nuvra
