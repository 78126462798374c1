// El cliente del editor de ventas: su bloque con sugerencias, la hoja de opciones, el alta
// rápida, la forma de pago y el comprobante de una compra a crédito.

#include "core/ui/app_modal_pantalla_completa.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/ventas/crear_venta/bloque_cliente_venta.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"
#include "modulos/ventas/crear_venta/forma_pago_venta_dialogo.h"
#include "modulos/ventas/crear_venta/opciones_cliente_venta_sheet.h"
#include "modulos/ventas/crear_venta/venta_alta_cliente_dialogo.h"
#include "modulos/ventas/services/venta_cliente_busqueda_service.h"
#include "modulos/ventas/services/venta_documento_operaciones_service.h"
#include "services/api_ventas_service.h"

#include <QPointer>
#include <QVBoxLayout>
#include <memory>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds the customer-related pages of the sales editor: the customer block, the options sheet,
// quick registration, payment method and credit receipt. Only the customer block needs a sales
// controller, which is prepared once with sample data and shared between captures; this tag ties
// it to its own customer search service in the registry. The others are built without it, and the
// modal ones go through one helper that turns a dialog page into an embeddable widget.
const QString kEtiquetaGaleriaCliente = QStringLiteral("capturas-cliente");

// An empty alias or billing name is valid, and the suggestions below use both cases.
Cliente clienteGaleria(qint64 id, const QString& nombre, const QString& alias, const QString& fiscal = {}) {
    Cliente c;
    c.idCliente = id;
    c.nombreCliente = nombre;
    c.aliasCliente = alias;
    c.nombreFacturacion = fiscal;
    return c;
}

// Un editor sin registrar (no guarda borrador ni sale a la red) con un cliente con crédito
// ya elegido y la búsqueda de "taller" con sus sugerencias.
CrearVentaController& editorGaleriaCliente() {
    // QPointer doesn't own the controller and turns null if it is destroyed, in which case the
    // next call builds another. Otherwise the same editor comes back with whatever state it has;
    // the sample values aren't applied again.
    static QPointer<CrearVentaController> editor;
    if (editor) return *editor;
    auto& r = Registro::instancia();
    if (!r.registrado<ApiVentasService>()) r.crear<ApiVentasService>();
    if (!r.registrado<VentaDocumentoOperacionesService>()) r.crear<VentaDocumentoOperacionesService>();
    // The search service is registered under the tag that the controller receives below; with a
    // different tag the two would not correspond.
    if (!r.registrado<VentaClienteBusquedaService>(kEtiquetaGaleriaCliente))
        r.poner<VentaClienteBusquedaService>(std::make_unique<VentaClienteBusquedaService>(),
                                             kEtiquetaGaleriaCliente);
    editor = new CrearVentaController(
        OpcionesCrearVenta{.instanciaTag = kEtiquetaGaleriaCliente, .procesarArgumentosGet = false});
    CrearVentaController& c = *editor;
    c.descripcionController().ponerTexto(QStringLiteral(u"COTIZACIÓN DE 4 CÁMARAS PARA BODEGA"));
    // This id is the one of the first suggestion, TALLER MECÁNICO HERNÁNDEZ, so the chosen
    // customer and the list agree.
    c.idClienteController().ponerTexto(QStringLiteral("120"));
    c.nombreClienteController().ponerTexto(QStringLiteral("TALLER"));
    c.telefonoClienteController().ponerTexto(QStringLiteral("5512345678"));
    c.limiteCredito = 15000;
    // With a limit of 15000, this leaves 2249.5 of the credit in use, so the two amounts can be
    // told apart in the image.
    c.creditoDisponible = 12750.5;
    c.formaPago = FormaPagoVenta::credito;
    auto& busqueda = c.clienteService();
    // The rows cover different matches for "TALLER": at the start of the name, only in the alias
    // (45), and in the middle of the name (301). Only 120 carries a billing name.
    busqueda.sugerenciasClientes = QList<Cliente>{
        clienteGaleria(120, QStringLiteral(u"TALLER MECÁNICO HERNÁNDEZ"), QStringLiteral("TALLER SUR"),
                       QStringLiteral(u"SERVICIOS AUTOMOTRICES HERNÁNDEZ SA DE CV")),
        clienteGaleria(87, QStringLiteral(u"TALLER ELÉCTRICO LÓPEZ"), {}),
        clienteGaleria(45, QStringLiteral("JUAN RAMOS"), QStringLiteral("TALLER DON JUAN")),
        clienteGaleria(301, QStringLiteral("REFACCIONES Y TALLER NORTE"), {})};
    return c;
}

// The stretch takes up the spare height, so the block stays at the top instead of being spread
// over the page. The editor isn't parented to this widget and can outlive it.
QWidget* bloqueCliente() {
    auto* fondo = new QWidget;
    auto* l = new QVBoxLayout(fondo);
    l->setContentsMargins(16, 16, 16, 16);
    l->addWidget(new BloqueClienteVenta(editorGaleriaCliente(), fondo));
    l->addStretch(1);
    return fondo;
}

QWidget* opcionesCliente() {
    auto* hoja = new OpcionesClienteVentaSheet(nullptr);
    // Plain widget flags remove the window type, so the sheet can be drawn inside the gallery
    // window; as a window of its own it would be missing from the grabbed image.
    hoja->setWindowFlags(Qt::Widget);
    return hoja;
}

// Takes the body constructor by value and moves it into the page. The window type is cleared for
// the same reason as in the options sheet.
QWidget* paginaGaleriaCliente(const QString& titulo, ConstructorContenidoModal cuerpo) {
    auto* p = new PaginaModal(nullptr, titulo, std::move(cuerpo), {}, {});
    p->setWindowFlags(Qt::Widget);
    return p;
}

QWidget* altaCliente() {
    return paginaGaleriaCliente(QStringLiteral(u"Alta rápida de cliente"), [](PaginaModal&) -> QWidget* {
        // Both callbacks are empty because no sale is waiting for the new customer here.
        return new AltaClienteCuerpo(QStringLiteral("TALLER SUR"), [](const Cliente&) {}, [] {});
    });
}

QWidget* formaPago() {
    OpcionesFormaPagoVenta op;
    // The key is text, so its leading zero is kept.
    op.claveInicial = QStringLiteral("04");
    op.terminacionInicial = QStringLiteral("4821");
    op.permitirTerminalMp = true;
    return paginaGaleriaCliente(
        QStringLiteral("Forma de pago"),
        AppModalPantallaCompleta::cuerpoConAcciones(FormaPagoVentaDialogo::acciones(),
                                                    FormaPagoVentaDialogo::contenido(op)));
}

// Assembled like the payment page, from the dialog's own actions and content, but with no initial
// options to pass.
QWidget* comprobanteCredito() {
    return paginaGaleriaCliente(
        QStringLiteral(u"Comprobante de compra a crédito"),
        AppModalPantallaCompleta::cuerpoConAcciones(SalidaComprobanteCreditoDialogo::acciones(),
                                                    SalidaComprobanteCreditoDialogo::contenido()));
}

} // namespace

// These pages need no step after being shown, hence the empty third element: their builders leave
// them complete. Filtering by "venta-cliente" picks the first three of this group.
NUVRA_CAPTURA(ventaClienteBloque, {QStringLiteral("venta-cliente-bloque"), bloqueCliente, {}, 0})
NUVRA_CAPTURA(ventaClienteOpciones, {QStringLiteral("venta-cliente-opciones"), opcionesCliente, {}, 420})
NUVRA_CAPTURA(ventaClienteAlta, {QStringLiteral("venta-cliente-alta"), altaCliente, {}, 900})
NUVRA_CAPTURA(ventaFormaPago, {QStringLiteral("venta-forma-pago"), formaPago, {}, 640})
NUVRA_CAPTURA(ventaComprobanteCredito, {QStringLiteral("venta-comprobante-credito"), comprobanteCredito, {}, 480})
