/*
 * Decides from a document's type, state, origin and invoice which menu actions apply, and gives
 * the text that explains a block caused by a stamped invoice. The functions keep no state and
 * change nothing, so the result depends on the arguments alone.
 */
#include "modulos/ventas/historial_ventas/historial_ventas_menu_visibilidad.h"

#include "models/venta_documento.h"
#include "modulos/ventas/models/tipo_documento_venta.h"

namespace nuvra {

bool HistorialVentasMenuVisibilidad::mostrarRetomarCotizacion(const VentaDocumentoResumen& r) {
    return !r.esLocal && tipoDocumentoVentaDeTexto(r.tipoDocumento) == TipoDocumentoVenta::cotizacion && r.estadoDocumento.toUpper() != u"CANCELADA";
}

// Local and cancelled sales pass too; imprimirVenta asks this same question before printing.
bool HistorialVentasMenuVisibilidad::mostrarImprimirTicket(const VentaDocumentoResumen& r) {
    return tipoDocumentoVentaDeTexto(r.tipoDocumento) == TipoDocumentoVenta::venta;
}

bool HistorialVentasMenuVisibilidad::mostrarCambiarFormaPago(const VentaDocumentoResumen& r) {
    return !r.esLocal && tipoDocumentoVentaDeTexto(r.tipoDocumento) == TipoDocumentoVenta::venta && r.estadoDocumento.toUpper() != u"CANCELADA" &&
           formaPagoVentaDeTexto(r.formaPago) != FormaPagoVenta::credito && !r.tieneFacturaTimbrada();
}

// Looks at the stamped invoice and nothing else: no message does not mean that
// mostrarCambiarFormaPago is true, since a credit or cancelled sale also gets none.
std::optional<QString> HistorialVentasMenuVisibilidad::mensajeBloqueoCambiarFormaPago(const VentaDocumentoResumen& r) {
    if (r.tieneFacturaTimbrada())
        return QStringLiteral("Cancele el CFDI, cancele la venta y cree una nueva para cambiar la forma de pago");
    return std::nullopt;
}

// The state must be exactly CERRADA, a narrower test than the "not CANCELADA" used above.
bool HistorialVentasMenuVisibilidad::mostrarCancelarVenta(const VentaDocumentoResumen& r, bool esAdministrador) {
    return esAdministrador && !r.esLocal && tipoDocumentoVentaDeTexto(r.tipoDocumento) == TipoDocumentoVenta::venta &&
           r.estadoDocumento.toUpper() == u"CERRADA" && !r.tieneFacturaTimbrada();
}

std::optional<QString> HistorialVentasMenuVisibilidad::mensajeBloqueoCancelarVenta(const VentaDocumentoResumen& r) {
    if (r.tieneFacturaTimbrada()) return QStringLiteral("Cancele el CFDI antes de cancelar la venta");
    return std::nullopt;
}

} // namespace nuvra
