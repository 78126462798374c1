#include "modulos/ventas/historial_ventas/historial_ventas_menu_visibilidad.h"

#include "models/venta_documento.h"

namespace nuvra {

bool HistorialVentasMenuVisibilidad::mostrarRetomarCotizacion(const VentaDocumentoResumen& r) {
    return !r.esLocal && r.tipoDocumento.toUpper() == u"COTIZACION" && r.estadoDocumento.toUpper() != u"CANCELADA";
}

bool HistorialVentasMenuVisibilidad::mostrarImprimirTicket(const VentaDocumentoResumen& r) {
    return r.tipoDocumento.toUpper() == u"VENTA";
}

bool HistorialVentasMenuVisibilidad::mostrarCambiarFormaPago(const VentaDocumentoResumen& r) {
    return !r.esLocal && r.tipoDocumento.toUpper() == u"VENTA" && r.estadoDocumento.toUpper() != u"CANCELADA" &&
           r.formaPago.toUpper() != u"CREDITO" && !r.tieneFacturaTimbrada();
}

std::optional<QString> HistorialVentasMenuVisibilidad::mensajeBloqueoCambiarFormaPago(const VentaDocumentoResumen& r) {
    if (r.tieneFacturaTimbrada())
        return QStringLiteral("Cancele el CFDI, cancele la venta y cree una nueva para cambiar la forma de pago");
    return std::nullopt;
}

bool HistorialVentasMenuVisibilidad::mostrarCancelarVenta(const VentaDocumentoResumen& r, bool esAdministrador) {
    return esAdministrador && !r.esLocal && r.tipoDocumento.toUpper() == u"VENTA" &&
           r.estadoDocumento.toUpper() == u"CERRADA" && !r.tieneFacturaTimbrada();
}

std::optional<QString> HistorialVentasMenuVisibilidad::mensajeBloqueoCancelarVenta(const VentaDocumentoResumen& r) {
    if (r.tieneFacturaTimbrada()) return QStringLiteral("Cancele el CFDI antes de cancelar la venta");
    return std::nullopt;
}

} // namespace nuvra
