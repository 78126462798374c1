#pragma once

#include <QString>
#include <optional>

namespace nuvra {

struct VentaDocumentoResumen;

// Qué acciones ofrece el menú de un documento del historial y qué mensaje las bloquea. Sin
// efectos: el menú y las acciones las consultan igual.
struct HistorialVentasMenuVisibilidad {
    HistorialVentasMenuVisibilidad() = delete;

    static bool mostrarRetomarCotizacion(const VentaDocumentoResumen& renglon);
    static bool mostrarImprimirTicket(const VentaDocumentoResumen& renglon);
    static bool mostrarCambiarFormaPago(const VentaDocumentoResumen& renglon);
    static std::optional<QString> mensajeBloqueoCambiarFormaPago(const VentaDocumentoResumen& renglon);
    static bool mostrarCancelarVenta(const VentaDocumentoResumen& renglon, bool esAdministrador);
    static std::optional<QString> mensajeBloqueoCancelarVenta(const VentaDocumentoResumen& renglon);
};

} // namespace nuvra
