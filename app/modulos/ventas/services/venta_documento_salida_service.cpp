/*
 * Finds or registers the single service instance, forgets the path of the last PDF, and opens the
 * client's WhatsApp chat once the phone, trimmed, turns out not to be empty.
 */
#include "modulos/ventas/services/venta_documento_salida_service.h"

#include "core/contact/abrir_whatsapp.h"
#include "core/ui/app_snackbar.h"
#include "marco/registro.h"

namespace nuvra {

VentaDocumentoSalidaService& VentaDocumentoSalidaService::asegurar() {
    auto& r = Registro::instancia();
    if (auto* s = r.buscarSiExiste<VentaDocumentoSalidaService>()) return *s;
    return r.crear<VentaDocumentoSalidaService>();
}

void VentaDocumentoSalidaService::limpiarArchivoPdf() {
    archivoPdf = QString();
}

QCoro::Task<> VentaDocumentoSalidaService::abrirWhatsAppCliente(PaisTelefonoCliente pais, QString telefono) {
    // A phone made only of spaces counts as missing, so the banner comes before any chat is
    // attempted.
    const QString limpio = telefono.trimmed();
    if (limpio.isEmpty()) {
        AppSnackbar::banner(QStringLiteral("WhatsApp"), QStringLiteral(u"Capture el teléfono del cliente"));
        co_return;
    }
    auto tarea = abrirWhatsAppConTelefonoPais(pais, limpio);
    co_await std::move(tarea);
}

} // namespace nuvra
