#include "modulos/ventas/crear_venta/crear_venta_binding.h"

#include "core/auth/ganchos_sesion.h"
#include "marco/registro.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "core/ui/selector_cliente.h"
#include "modulos/ventas/crear_venta/venta_alta_cliente_dialogo.h"
#include "modulos/ventas/services/venta_borrador_service.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"

namespace nuvra {

void CrearVentaBinding::dependencies() {
    auto& r = Registro::instancia();
    if (!r.registrado<BusquedaArticulosService>()) {
        r.perezoso<BusquedaArticulosService>([] { return std::make_unique<BusquedaArticulosService>(); },
                                             true);
    }
    r.perezoso<VentaLineasService>([] { return std::make_unique<VentaLineasService>(); }, true);
    r.perezoso<VentaBorradorService>([] { return std::make_unique<VentaBorradorService>(); }, true);
    r.perezoso<VentaPieCotizacionService>([] { return std::make_unique<VentaPieCotizacionService>(); }, true);
    // La cobranza y el selector pueden haber registrado ya el suyo: se comparte.
    if (!r.registrado<VentaClienteBusquedaService>()) {
        r.perezoso<VentaClienteBusquedaService>([] { return std::make_unique<VentaClienteBusquedaService>(); },
                                                true);
    }
    if (!SelectorCliente::hayAltaRapida()) {
        SelectorCliente::fijarAltaRapida([](QWidget* contexto, QString nombre) {
            return VentaAltaClienteDialogo::mostrar(contexto, std::move(nombre));
        });
    }
    // Es de la sesión, no de la ruta (su ámbito no es el de ninguna): la venta que el editor le
    // dio sigue aunque el editor se cierre, hasta el servidor o la base local.
    if (!r.registrado<VentaDocumentoOperacionesService>()) {
        r.perezoso<VentaDocumentoOperacionesService>(
            [] { return std::make_unique<VentaDocumentoOperacionesService>(); }, true, {}, QStringLiteral("sesion"));
    }
    r.perezoso<CrearVentaController>([] { return std::make_unique<CrearVentaController>(); }, true);
    // Al cerrar sesión el editor se va con lo demás de la sesión.
    GanchosSesion::actuales().quitasDeSesion.insert(
        QStringLiteral("CrearVentaController"), [] { Registro::instancia().quitar<CrearVentaController>(); });
}

} // namespace nuvra
