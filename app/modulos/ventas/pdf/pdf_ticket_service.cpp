/*
 * Chooses which generator draws a sale document and delivers the result as bytes, as pages added
 * to someone else's document, or as a temporary file. Quotations go to one generator and other
 * types to the ticket one, while the credit purchase letter has its own methods. When the settings
 * ask for product images, a failed drawing is repeated without them; an error in that second
 * attempt reaches the caller.
 */
#include "modulos/ventas/pdf/pdf_ticket_service.h"

#include "core/pdf/documento_pdf.h"
#include "core/pdf/pdf_venta_documentos_shared.h"
#include "core/platform/archivo_temporal_helper_io.h"
#include "core/settings/app_settings_service.h"
#include "core/ui/abrir_archivo_guardado.h"
#include "marco/http/peticion_http.h"
#include "marco/limite_tiempo.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "models/venta_documento.h"
#include "modulos/ventas/pdf/pdf_compra_credito_carta_service.h"
#include "modulos/ventas/pdf/pdf_cotizacion_service.h"
#include "modulos/ventas/pdf/pdf_ticket_venta_service.h"

#include <stdexcept>

namespace nuvra {

PdfTicketService::PdfTicketService()
    : PdfTicketService(std::make_unique<PdfCotizacionService>(),
                       std::make_unique<PdfTicketVentaService>(buscarSiExiste<AppSettingsService>()),
                       std::make_unique<PdfCompraCreditoCartaService>()) {}

// Takes ownership of the three generators. They are used later without a null check, so all must
// be present.
PdfTicketService::PdfTicketService(std::unique_ptr<PdfCotizacionService> cotizacion,
                                   std::unique_ptr<PdfTicketVentaService> ticket,
                                   std::unique_ptr<PdfCompraCreditoCartaService> carta)
    : cotizacion_(std::move(cotizacion)),
      ticket_(std::move(ticket)),
      carta_(std::move(carta)) {}

// Defined here because unique_ptr needs the complete generator types to delete them.
PdfTicketService::~PdfTicketService() = default;

bool PdfTicketService::conImagenes_() const {
    // Without a settings service, documents are drawn without images. The setting is read on each
    // call, so a change applies to the next document.
    auto* ajustes = buscarSiExiste<AppSettingsService>();
    return ajustes && ajustes->pdfConImagenesProductos.value();
}

QCoro::Task<QByteArray> PdfTicketService::generarSegunTipo_(const VentaTicket& ticket, bool conImagenes) {
    // Case is ignored, so "cotizacion" matches too, but an accented "COTIZACIÓN" does not and is
    // drawn as a ticket. The ticket is held by reference and must outlive the task; the callers
    // keep it in their own coroutine.
    auto dibujo = ticket.tipoDocumento.toUpper() == u"COTIZACION" ? cotizacion_->generarPdfBytes(ticket, conImagenes)
                                                                  : ticket_->generarPdfBytes(ticket, conImagenes);
    co_return co_await std::move(dibujo);
}

QCoro::Task<> PdfTicketService::anexarSegunTipo_(DocumentoPdf& documento, const VentaTicket& ticket, bool conImagenes) {
    auto dibujo = ticket.tipoDocumento.toUpper() == u"COTIZACION"
                      ? cotizacion_->anexarPaginas(documento, ticket, conImagenes)
                      : ticket_->anexarPaginas(documento, ticket, conImagenes);
    co_await std::move(dibujo);
}

QCoro::Task<QByteArray> PdfTicketService::generarPdfTicketBytes(VentaTicket ticket) {
    // Taken before the first co_await so that the attempt without images runs under the same
    // cancellation as the original request.
    const std::shared_ptr<CancelacionHttp> cancelacion = cancelacionHttpActual();
    if (conImagenes_()) {
        // Una foto que rompe el dibujo no deja al cliente sin su ticket: otra vez, sin fotos.
        auto dibujo = generarSegunTipo_(ticket, true);
        auto conFotos = co_await intentar(dibujo);
        if (conFotos) co_return std::move(conFotos).valor();
    }
    auto dibujo = conCancelacionHttp(cancelacion, [&] { return generarSegunTipo_(ticket, false); });
    co_return co_await std::move(dibujo);
}

QCoro::Task<> PdfTicketService::anexarPaginasADocumento(DocumentoPdf& documento, VentaTicket ticket) {
    if (conImagenes_()) {
        // El documento de quien llama solo recibe la sección cuando el dibujo termina.
        auto dibujo = anexarSegunTipo_(documento, ticket, true);
        const auto hecho = co_await intentar(dibujo);
        if (hecho) co_return;
    }
    // Reached with images turned off or after a failed attempt. The document is used by reference
    // and must stay alive until this task ends.
    auto dibujo = anexarSegunTipo_(documento, ticket, false);
    co_await std::move(dibujo);
}

QCoro::Task<QString> PdfTicketService::generarPdfTicket(VentaTicket ticket) {
    auto generacion = generarPdfTicketBytes(ticket);
    const QByteArray bytes = co_await std::move(generacion);
    // The file is written only once the bytes exist, so a failed drawing leaves none behind. Its
    // name depends on the ticket's type.
    co_return escribirBytesTemp(bytes, nombreArchivoPdfSegunTipo(ticket));
}

QCoro::Task<> PdfTicketService::abrirPdf(QString archivo) {
    auto apertura = abrirArchivoGuardado(archivo, QStringLiteral("application/pdf"));
    co_await std::move(apertura);
}

QCoro::Task<QString> PdfTicketService::generarPdfCompraCreditoCarta(VentaTicket ticket) {
    // Goes straight to the letter generator, without looking at the document type or the image
    // setting.
    auto generacion = carta_->generarPdf(ticket);
    co_return co_await std::move(generacion);
}

QCoro::Task<QByteArray> PdfTicketService::generarPdfCompraCreditoCartaBytes(VentaTicket ticket) {
    auto generacion = carta_->generarPdfBytes(ticket);
    co_return co_await std::move(generacion);
}

} // namespace nuvra
