// La pantalla del editor de ventas con datos de muestra: el carrito en tarjetas y en tabla,
// una nota a crédito abierta para editarse y una hoja de trabajo ya cerrada. El editor no
// pide nada al servidor: sin cliente de artículos no carga catálogo.

#include "core/settings/app_settings_service.h"
#include "data/auth/auth_session_store.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/crear_venta/crear_venta_pantalla.h"
#include "modulos/ventas/services/venta_borrador_service.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "modulos/ventas/services/venta_lineas_service.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"
#include "services/api_ventas_service.h"

#include <memory>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Stages the sales editor for four captures: cart as cards, cart as table, a credit note being
// edited and a closed worksheet. Each scene calls editorGaleria, which prepares the services in
// the shared Registro, builds a fresh controller and loads the same three lines, description and
// discount. The scene then adjusts that controller and creates the screen last, so the screen
// starts from the finished state. This template replaces a service with a new instance, which
// keeps one capture's cart or draft out of the next.
template <class S> void nuevoEnGaleriaVenta() {
    auto& r = Registro::instancia();
    if (r.registrado<S>()) r.quitar<S>(QString(), true);
    r.poner(std::make_unique<S>());
}

VentaLinea lineaGaleriaVenta(qint64 id, const QString& nombre, const QString& sku, double precio, double cantidad,
                             bool personal = false) {
    VentaLinea l;
    l.idArticulo = id;
    l.nombreArticulo = nombre;
    l.sku = sku;
    l.precioUnitario = precio;
    l.cantidad = cantidad;
    l.esDineroPersonal = personal;
    return l;
}

// Works with two groups of services. Settings, session, API and document operations are created
// once and reused between captures, while the four that hold editing state are rebuilt each time.
// The returned reference belongs to Registro and stops being valid once the next call removes the
// controller.
CrearVentaController& editorGaleria() {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    if (!r.registrado<AuthSessionStore>()) r.crear<AuthSessionStore>();
    if (!r.registrado<ApiVentasService>()) r.crear<ApiVentasService>();
    if (!r.registrado<VentaDocumentoOperacionesService>()) r.crear<VentaDocumentoOperacionesService>();
    // The old controller goes first, because it works with the services that are about to be
    // replaced and must not outlive them.
    if (r.registrado<CrearVentaController>()) r.quitar<CrearVentaController>(QString(), true);
    nuevoEnGaleriaVenta<VentaLineasService>();
    nuevoEnGaleriaVenta<VentaBorradorService>();
    nuevoEnGaleriaVenta<VentaPieCotizacionService>();
    nuevoEnGaleriaVenta<VentaClienteBusquedaService>();
    // Created after the four fresh services are registered, so those are the ones it can find.
    auto& c = r.poner(std::make_unique<CrearVentaController>(OpcionesCrearVenta{.procesarArgumentosGet = false}));
    // The lines cover three cases: a regular article, one with id 0 and a fractional quantity, and
    // one marked as personal money without a SKU. Price times quantity gives 2499.80, 41.625 and
    // 320, that is 2861.425 before the discount.
    c.lineasService().asignarLineas(
        {lineaGaleriaVenta(118, QStringLiteral(u"CÁMARA DOMO 4 MP CON VISIÓN NOCTURNA"), QStringLiteral("CAM-DOMO-4MP"),
                           1249.9, 2),
         lineaGaleriaVenta(0, QStringLiteral("CABLE UTP CAT6 EXTERIOR"), QStringLiteral("UTP-6E"), 18.5, 2.25),
         lineaGaleriaVenta(204, QStringLiteral("FUENTE 12V 5A"), QString(), 320, 1, true)});
    c.descripcionController().ponerTexto(QStringLiteral("INSTALACION RECEPCION"));
    c.descuentoController().ponerTexto(QStringLiteral("50"));
    return c;
}

QWidget* crearVentaTarjetas() {
    editorGaleria();
    return new CrearVentaPantalla();
}

QWidget* crearVentaTabla() {
    // The toggle switches to the table because the controller was just created; on a reused one it
    // could just as well switch back to cards.
    editorGaleria().alternarVistaCarritoTabla();
    return new CrearVentaPantalla();
}

// The document is filled by hand and is independent of the cart: its pending balance of 1850 does
// not come from the sample lines. Mode, payment form and document are set together so that they
// describe the same credit sale.
QWidget* crearVentaCredito() {
    auto& c = editorGaleria();
    c.modoEdicionCredito = true;
    c.formaPago = FormaPagoVenta::credito;
    VentaDocumento d;
    d.idVenta = 88;
    d.folio = QStringLiteral("V-88");
    d.tipoDocumento = QStringLiteral("VENTA");
    d.formaPago = QStringLiteral("CREDITO");
    d.estadoCobro = QStringLiteral("PENDIENTE");
    d.saldoPendiente = 1850;
    c.documentoActual = d;
    return new CrearVentaPantalla();
}

// Turns the common editor into a quotation tied to worksheet 41 and marks that sheet as closed,
// keeping the three lines so the closed state is seen with content.
QWidget* crearVentaHojaCerrada() {
    auto& c = editorGaleria();
    c.idServicioHojaTrabajo = 41;
    c.tipoHojaTrabajo = QStringLiteral("CAMARAS");
    c.hojaCerrada = true;
    c.tipoDocumento = TipoDocumentoVenta::cotizacion;
    return new CrearVentaPantalla(true);
}

} // namespace

NUVRA_CAPTURA(crearVentaTarjetas, {QStringLiteral("crear-venta-tarjetas"), crearVentaTarjetas, {}, 2300, {1000, 700}})
NUVRA_CAPTURA(crearVentaTabla, {QStringLiteral("crear-venta-tabla"), crearVentaTabla, {}, 2300, {1000, 700}})
NUVRA_CAPTURA(crearVentaCredito, {QStringLiteral("crear-venta-credito"), crearVentaCredito, {}, 2300, {1000, 700}})
NUVRA_CAPTURA(crearVentaHojaCerrada,
              {QStringLiteral("crear-venta-hoja-cerrada"), crearVentaHojaCerrada, {}, 2300, {1000, 700}})
