#pragma once

#include "marco/controlador.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class DocumentoPdf;
class PdfCompraCreditoCartaService;
class PdfCotizacionService;
class PdfTicketVentaService;
struct VentaAbono;
struct VentaTicket;

// La entrada por la que el programa pide el PDF de un documento de venta: la cotización en
// hoja carta y todo lo demás como ticket de rollo de 80 mm, con o sin fotos según el ajuste
// (si con fotos falla, una vez más sin ellas). También escribe los archivos en la carpeta
// temporal, abre el visor, da la carta de compra a crédito y dibuja el comprobante de un
// abono, liquidación o ajuste. Vive lo que el proceso; no guarda nada de cada llamada.
class PdfTicketService : public Servicio {
    Q_OBJECT
public:
    PdfTicketService();
    // Las pruebas ponen sus propios dibujantes.
    PdfTicketService(std::unique_ptr<PdfCotizacionService> cotizacion, std::unique_ptr<PdfTicketVentaService> ticket,
                     std::unique_ptr<PdfCompraCreditoCartaService> carta);
    ~PdfTicketService() override;

    QCoro::Task<QByteArray> generarPdfTicketBytes(VentaTicket ticket);
    // Escribe el PDF con el nombre del documento y da su ruta.
    QCoro::Task<QString> generarPdfTicket(VentaTicket ticket);
    QCoro::Task<> anexarPaginasADocumento(DocumentoPdf& documento, VentaTicket ticket);
    // Falla con "No se pudo abrir el PDF" si el visor no lo abre y con ErrorTiempoAgotado a
    // los 12 s.
    QCoro::Task<> abrirPdf(QString archivo);

    QCoro::Task<QString> generarPdfCompraCreditoCarta(VentaTicket ticket);
    QCoro::Task<QByteArray> generarPdfCompraCreditoCartaBytes(VentaTicket ticket);

    // "abono_<folio>_<id>.pdf".
    static QString nombreArchivoComprobanteAbono(const VentaTicket& ticket, const VentaAbono& movimiento);
    QCoro::Task<QByteArray> generarPdfComprobanteAbonoBytes(VentaTicket ticket, VentaAbono movimiento,
                                                            std::optional<double> deudaTotalCliente = std::nullopt);
    QCoro::Task<QString> generarPdfComprobanteAbono(VentaTicket ticket, VentaAbono movimiento,
                                                    std::optional<double> deudaTotalCliente = std::nullopt);
    QCoro::Task<> generarYAbrirPdfComprobanteAbono(VentaTicket ticket, VentaAbono movimiento,
                                                   std::optional<double> deudaTotalCliente = std::nullopt);

private:
    QCoro::Task<QByteArray> generarSegunTipo_(const VentaTicket& ticket, bool conImagenes);
    QCoro::Task<> anexarSegunTipo_(DocumentoPdf& documento, const VentaTicket& ticket, bool conImagenes);
    bool conImagenes_() const;
    QCoro::Task<> escribirYAbrirComprobanteAbono_(VentaTicket ticket, VentaAbono movimiento,
                                                  std::optional<double> deudaTotalCliente);

    std::unique_ptr<PdfCotizacionService> cotizacion_;
    std::unique_ptr<PdfTicketVentaService> ticket_;
    std::unique_ptr<PdfCompraCreditoCartaService> carta_;
};

} // namespace nuvra
