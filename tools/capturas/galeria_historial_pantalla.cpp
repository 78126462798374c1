// La pantalla del historial con renglones de muestra en los siete colores, la selección para
// unir, el menú de una tarjeta, el menú de ventas, el selector de documento y la
// configuración de ventas con su diálogo de color. El controlador del historial es uno que no
// carga: los renglones son los de muestra.

#include "core/settings/app_settings_service.h"
#include "core/ui/dialogo_tarjeta.h"
#include "data/auth/auth_session_store.h"
#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/ventas/configuracion_ventas/configuracion_ventas_binding.h"
#include "modulos/ventas/configuracion_ventas/configuracion_ventas_pantalla.h"
#include "modulos/ventas/historial_ventas/historial_ventas_contenido.h"
#include "modulos/ventas/historial_ventas/historial_ventas_controller.h"
#include "modulos/ventas/historial_ventas/tarjeta_historial.h"
#include "modulos/ventas/menu_principal/menu_principal_ventas_binding.h"
#include "modulos/ventas/menu_principal/menu_principal_ventas_pantalla.h"
#include "modulos/ventas/widgets/selector_documento_venta.h"

#include <QMainWindow>
#include <QMenu>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Builds one row whose folio, total, creator and date derive from the id, so rows differ without
// more arguments. The folio takes the first letter of the type: VENTA with 120 gives V-120,
// COTIZACION with 116 gives C-116. Only the client is read as UTF-8, because the other texts are
// decoded as Latin-1 and must stay plain ASCII.
VentaDocumentoResumen muestraHistorial(qint64 id, const char* tipo, const char* estado, const char* forma,
                                       const char* cobro, const char* cliente) {
    VentaDocumentoResumen r;
    r.idVenta = id;
    r.folio = QStringLiteral("%1-%2").arg(QString::fromLatin1(tipo).left(1)).arg(id);
    r.tipoDocumento = QString::fromLatin1(tipo);
    r.estadoDocumento = QString::fromLatin1(estado);
    r.formaPago = QString::fromLatin1(forma);
    r.estadoCobro = QString::fromLatin1(cobro);
    r.nombreCliente = QString::fromUtf8(cliente);
    // Id 120 gives 1250.5 + 4440 = 5690.5, and the local row with id -3 gives 1139.5.
    r.total = 1250.5 + double(id) * 37;
    // The QByteArray wrapper makes this compare the text; two plain char pointers would compare
    // addresses. A pending row owes its whole total, any other owes 0.
    r.saldoPendiente = QByteArray(cobro) == "PENDIENTE" ? r.total : 0;
    // Odd ids go to ana. This holds for -3 too, since -3 % 2 is -1, which is not zero.
    r.usuarioCreador = id % 2 ? QStringLiteral("ana") : QStringLiteral("admin");
    // A higher id means an older row: 120 goes back 120 hours, to 9 March at 10:00, while -3 moves
    // forward to 13:00 on the 14th.
    r.fechaDocumento = QDateTime(QDate(2026, 3, 14), QTime(10, 0)).addSecs(-id * 3600);
    return r;
}

} // namespace

// The order is part of the contract, because callers pick rows by position: index 1 must stay the
// credit sale 119 and index 3 the invoiced sale 118. Append new samples at the end or adjust those
// callers.
QList<VentaDocumentoResumen> nuvra::capturas::muestrasHistorialGaleria() {
    QList<VentaDocumentoResumen> l;
    l << muestraHistorial(120, "VENTA", "CERRADA", "CONTADO", "PAGADO", "Ferretería El Sol");
    auto credito = muestraHistorial(119, "VENTA", "ABIERTA", "CREDITO", "PENDIENTE", "Taller Norte");
    credito.descripcion = QStringLiteral("Cableado bodega");
    l << credito;
    // A second pending credit sale for the same client as 119, so the merge capture has another
    // row of Taller Norte beside the selected one.
    auto credito2 = muestraHistorial(117, "VENTA", "ABIERTA", "CREDITO", "PENDIENTE", "Taller Norte");
    l << credito2;
    auto facturada = muestraHistorial(118, "VENTA", "CERRADA", "CONTADO", "PAGADO", "Constructora del Valle");
    facturada.estadoFactura = QStringLiteral("TIMBRADA");
    facturada.uuidCfdi = QStringLiteral("UUID-118");
    facturada.serieFactura = QStringLiteral("A");
    facturada.folioCfdi = 15;
    facturada.formaPagoSat = QStringLiteral("03");
    l << facturada;
    auto cotizacion = muestraHistorial(116, "COTIZACION", "ABIERTA", "CONTADO", "PENDIENTE", "Ana López");
    cotizacion.folioVentaGenerada = QStringLiteral("V-88");
    l << cotizacion;
    l << muestraHistorial(115, "VENTA", "CANCELADA", "CONTADO", "CANCELADO", "Mostrador");
    // Cancelled like 115, but it carries the folio of a union, which sets it apart from a plain
    // cancellation.
    auto unida = muestraHistorial(114, "COTIZACION", "CANCELADA", "CONTADO", "PENDIENTE", "Ana López");
    unida.folioUnion = QStringLiteral("C-12");
    l << unida;
    auto facturaCancelada = muestraHistorial(113, "VENTA", "CANCELADA", "CONTADO", "PAGADO", "Sucursal Centro");
    facturaCancelada.estadoFactura = QStringLiteral("CANCELADA");
    facturaCancelada.uuidCfdi = QStringLiteral("UUID-113");
    l << facturaCancelada;
    // The negative id marks a document not yet uploaded. The helper would leave the folio as V--3,
    // so it is replaced by an OFF- one.
    auto local = muestraHistorial(-3, "VENTA", "CERRADA", "CONTADO", "PAGADO", "Mostrador");
    local.esLocal = true;
    local.folio = QStringLiteral("OFF-00000003");
    l << local;
    return l;
}

namespace {

// Un controlador que no carga, con los renglones de muestra; reemplaza al que hubiera.
HistorialVentasController& historialMuestra() {
    // The registry owns the controller and the reference returned points into it. The two services
    // are created only if absent, so those left by an earlier capture are reused.
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    if (!r.registrado<AuthSessionStore>()) r.crear<AuthSessionStore>();
    auto* c = r.buscarSiExiste<HistorialVentasController>();
    // A controller that is not embebido is removed and replaced. The pointer is reassigned at
    // once, because the old one must not be used after the removal.
    if (!c || !c->embebido) {
        r.quitar<HistorialVentasController>(QString(), true);
        c = &r.poner(std::make_unique<HistorialVentasController>(OpcionesHistorialVentas{.embebido = true}));
    }
    // The controller can survive from one capture to the next, so the state that captures change
    // is written again here. Without this the selection made by historialUnirGaleria would show up
    // in the plain history.
    c->historial = muestrasHistorialGaleria();
    c->pagina = 1;
    c->vistaCinta = false;
    c->modoSeleccionUnir = false;
    c->idsSeleccionUnir = QList<qint64>{};
    c->documentosSeleccionUnir = DocumentosSeleccionUnir{};
    c->esAdministrador = true;
    return *c;
}

// The widget receives only margins and a flag, not the controller, so the samples have to be
// registered before it is built.
QWidget* historialGaleria() {
    historialMuestra();
    return new HistorialVentasContenido(QMargins(12, 12, 12, 12), true);
}

// Turns the selection on after historialMuestra, which clears it. The id list and the document map
// must name the same row: filas[1] is 119.
QWidget* historialUnirGaleria() {
    auto& c = historialMuestra();
    const auto filas = c.historial.value();
    c.modoSeleccionUnir = true;
    c.idsSeleccionUnir = QList<qint64>{119};
    c.documentosSeleccionUnir = DocumentosSeleccionUnir{{119, filas[1]}};
    return new HistorialVentasContenido(QMargins(12, 12, 12, 12), false);
}

// Shows the menu of the invoiced sale 118 as an ordinary widget in a page, without opening it as a
// popup.
QWidget* menuTarjetaGaleria() {
    historialMuestra();
    auto* pagina = new QWidget;
    auto* l = new QVBoxLayout(pagina);
    DelegadoTarjetaHistorial delegado({});
    QMenu* menu = delegado.construirMenu(muestrasHistorialGaleria()[3], pagina);
    // The layout goes on holding the menu, so closing it must not delete it.
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    // A QMenu is a popup window by default. With Qt::Widget it becomes a plain child that is drawn
    // inside the page.
    menu->setWindowFlags(Qt::Widget);
    l->addWidget(menu, 0, Qt::AlignLeft | Qt::AlignTop);
    l->addStretch();
    return pagina;
}

// The sample controller is registered first, so it is already there when the binding sets up its
// dependencies.
QWidget* menuVentasGaleria() {
    historialMuestra();
    MenuPrincipalVentasBinding().dependencies();
    return new MenuPrincipalVentasPantalla(true);
}

QWidget* selectorGaleria() {
    QList<VentaDocumentoResumen> l = muestrasHistorialGaleria();
    // The samples carry no client id, so it is assigned by name on this local copy. Rows 119 and
    // 117 get 7, the id passed to the selector, and the others get 3.
    for (auto& r : l)
        r.idCliente = r.nombreCliente == u"Taller Norte" ? 7 : 3;
    return new SelectorDocumentoVentaCuerpo(l, 7, {});
}

QWidget* configuracionGaleria() {
    if (!Registro::instancia().registrado<AppSettingsService>()) Registro::instancia().crear<AppSettingsService>();
    ConfiguracionVentasBinding().dependencies();
    return new ConfiguracionVentasPantalla;
}

// Returns without waiting for the dialog: lanzar takes the pending task, and the window is the
// parent of the dialog.
void abrirDialogoColorGaleria(QMainWindow& v) {
    auto* d = ConfiguracionVentasPantalla::crearDialogoColor(&v, QStringLiteral(u"Color tarjeta: cotización"),
                                                             0xFFE0E0E0);
    lanzar(DialogoKit::abrirYEsperar(d), QStringLiteral("Capturas"));
}

} // namespace

// An empty third field means no action on the window. The last two captures use the same settings
// page, and only the second of them opens the colour dialog over it.
NUVRA_CAPTURA(historialVentas, {QStringLiteral("historial-ventas"), historialGaleria, {}, 900})
NUVRA_CAPTURA(historialVentasUnir, {QStringLiteral("historial-ventas-unir"), historialUnirGaleria, {}, 900})
NUVRA_CAPTURA(historialMenuTarjeta, {QStringLiteral("historial-menu-tarjeta"), menuTarjetaGaleria, {}, 900})
NUVRA_CAPTURA(menuVentas, {QStringLiteral("menu-ventas"), menuVentasGaleria, {}, 800})
NUVRA_CAPTURA(selectorDocumentoVenta, {QStringLiteral("selector-documento-venta"), selectorGaleria, {}, 700})
NUVRA_CAPTURA(configuracionVentas, {QStringLiteral("configuracion-ventas"), configuracionGaleria, {}, 1300})
NUVRA_CAPTURA(configuracionVentasColor,
              {QStringLiteral("configuracion-ventas-color"), configuracionGaleria, abrirDialogoColorGaleria, 900})
