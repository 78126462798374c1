// El formulario de alta y edición de artículos: la página nueva y de edición, el bloqueo
// sin permiso y el diálogo de pantalla completa, sin servidor.

#include "galeria.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"
#include "services/capacidades_service.h"

#include <QApplication>
#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Sets the role for the page about to be built. The service is created only when the registry
// lacks it and then stays there, so the capacities written here last until the next call. Each
// page that depends on a role therefore sets its own first; otherwise the edit form built after
// the VENDEDOR page would still have that role.
void capacidadesGaleriaArticulo(const QString& rol) {
    auto& r = Registro::instancia();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(rol);
}

// Replaces any controller left under this label with a new one, so a page built again for another
// width does not start with the previous build's text. The registry owns the controller; use the
// reference only while building the page.
AgregarArticulosController& controladorGaleriaArticulo(const QString& etiqueta = {}) {
    auto& r = Registro::instancia();
    if (r.registrado<AgregarArticulosController>(etiqueta)) r.quitar<AgregarArticulosController>(etiqueta, true);
    return r.poner(std::make_unique<AgregarArticulosController>(QVariant()), etiqueta, false);
}

void llenarGaleriaArticulo(AgregarArticulosController& c) {
    c.nombreCtrl.ponerTexto(QStringLiteral(u"CÁMARA DOMO 4MP EXTERIOR"));
    c.skuCtrl.ponerTexto(QStringLiteral("CAM-DOMO-4MP"));
    c.skuProveedorCtrl.ponerTexto(QStringLiteral("HFW1801TLMN-IL"));
    c.codigoBarrasCtrl.ponerTexto(QStringLiteral("7501234567890"));
    c.claveProdServCtrl.ponerTexto(QStringLiteral("46171610"));
    c.precioVentaCtrl.ponerTexto(QStringLiteral("1290"));
    c.precioCompraCtrl.ponerTexto(QStringLiteral("860"));
    c.stockMinimoCtrl.ponerTexto(QStringLiteral("2"));
    c.ubicacionCtrl.ponerTexto(QStringLiteral("A-3-2"));
    c.precioVentaIncluyeIva = true;
    c.stock = 6;
    c.stockDecimalDisponible = true;
    // Both signals go out after the last assignment, so a listener reads the complete sample and
    // not a half-filled form.
    Q_EMIT c.refrescarMargen();
    Q_EMIT c.cambio();
}

// The screen takes no arguments, so the role and the filled controller must be in the registry
// before it is constructed.
QWidget* paginaGaleriaArticulo(bool editar) {
    capacidadesGaleriaArticulo(QStringLiteral("ADMINISTRADOR"));
    auto& c = controladorGaleriaArticulo();
    if (editar) {
        ArticuloListaItem a;
        a.idArticulo = 7;
        a.nombre = QStringLiteral(u"CÁMARA DOMO 4MP EXTERIOR");
        a.sku = QStringLiteral("CAM-DOMO-4MP");
        a.precioVenta = 1290;
        a.precioCompra = 860;
        a.stock = 6;
        c.cargarArticuloParaEdicion(a);
    }
    // Runs in both modes and, when editing, after the article is loaded, so these texts are the
    // ones that remain. Name, SKU, prices and stock are written in both places and should change
    // together.
    llenarGaleriaArticulo(c);
    return new AgregarArticulosPantalla;
}

// The controller is registered but left unfilled, because this page is about the role and not the
// data.
QWidget* bloqueoGaleriaArticulo() {
    capacidadesGaleriaArticulo(QStringLiteral("VENDEDOR"));
    controladorGaleriaArticulo();
    return new AgregarArticulosPantalla;
}

// Runs as alMostrar, once the window is visible, over an empty widget that sets no role of its
// own.
void dialogoGaleriaArticulo(QMainWindow& ventana) {
    capacidadesGaleriaArticulo(QStringLiteral("ADMINISTRADOR"));
    ventana.activateWindow();
    QApplication::setActiveWindow(&ventana);
    auto apertura = AgregarArticuloDialog::mostrar(std::nullopt, QStringLiteral("Cable UTP cat6"));
    // The task is handed over without waiting for the dialog to close, so the capture can go on
    // while it is open.
    lanzar(std::move(apertura), QStringLiteral("capturas"));
    // The dialog's controller has its own label, apart from the unlabelled one of the pages. If it
    // is not registered yet, the price is simply not written.
    if (auto* c = Registro::instancia().buscarSiExiste<AgregarArticulosController>(
            AgregarArticulosController::kEtiquetaDialogo))
        c->precioVentaCtrl.ponerTexto(QStringLiteral("18.50"));
}

} // namespace

// The empty third value means there is nothing to do after showing. The 1800 is used when the
// requested size has no height, in place of measuring the content.
NUVRA_CAPTURA(articulosFormularioNuevo,
              {"articulos-formulario-nuevo", [] { return paginaGaleriaArticulo(false); }, {}, 1800, {420, 760, 1280}})
NUVRA_CAPTURA(articulosFormularioEditar,
              {"articulos-formulario-editar", [] { return paginaGaleriaArticulo(true); }, {}, 1800, {420, 760, 1280}})
NUVRA_CAPTURA(articulosFormularioSinPermiso,
              {"articulos-formulario-sin-permiso", [] { return bloqueoGaleriaArticulo(); }, {}, 600, {420, 760, 1280}})
NUVRA_CAPTURA(articulosFormularioDialogo, {"articulos-formulario-dialogo", [] { return new QWidget; },
                                           [](QMainWindow& v) { dialogoGaleriaArticulo(v); }, 900, {420, 760, 1280}})
