// El detalle de artículo con y sin fotos, el diálogo del precio para compartir y el visor
// de fotos, sin servidor (las fotos de muestra no cargan y muestran su icono).

#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/detalle_articulo/detalle_articulo_controller.h"
#include "modulos/articulos/detalle_articulo/detalle_articulo_pantalla.h"
#include "modulos/articulos/compatibles/articulos_compatibles_seccion.h"
#include "modulos/articulos/galeria/galeria_articulo_carrusel.h"
#include "modulos/articulos/galeria/galeria_producto_dialog.h"
#include "modulos/articulos/services/articulo_compartir_service.h"
#include "services/capacidades_service.h"

#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Captures the article detail page and the dialogs that open over it, from a sample article built
// here. paginaDetalleArticulo sets the permissions, replaces the controller in the shared
// Registro, gives it the article and only then creates the page. Captures with a dialog add a
// function that receives the main window and starts the dialog's task with lanzar, over the page
// already built. The dialogs receive their own data as arguments and do not read it from that
// controller here.
ArticuloListaItem articuloDetalleMuestra(bool fotos) {
    ArticuloListaItem a;
    a.idArticulo = 0;
    a.nombre = QStringLiteral(u"CÁMARA DOMO 4MP EXTERIOR CON VISIÓN NOCTURNA");
    a.sku = QStringLiteral("CAM-DOMO-4MP");
    a.skuProveedor = QStringLiteral("HFW1801TLMN-IL");
    a.codigoBarras = QStringLiteral("7501234567890");
    a.claveProdServ = QStringLiteral("46171610");
    a.precioVenta = 1290;
    a.precioCompra = 860;
    // Below the minimum of 3, so the article counts as low on stock without being sold out.
    a.stock = 2;
    a.stockMinimo = 3;
    a.nombreDepartamento = QStringLiteral("SEGURIDAD");
    a.urlWeb = QStringLiteral("https://www.proveedor.com/producto/123");
    a.descripcion = QStringLiteral(u"<p>Cámara domo para exterior, <b>4 MP</b>, lente de 2.8 mm y visión nocturna de 30 m.</p>");
    EtiquetaArticulo e;
    e.idEtiqueta = 40;
    e.nombreEtiqueta = QStringLiteral("Exterior");
    a.etiquetas = {e};
    // Without photos both addresses stay unset, which is a different case from an address that
    // fails to load.
    if (fotos) {
        a.imagenUrl = QStringLiteral("http://127.0.0.1:9/domo-1.jpg");
        a.imagenUrl2 = QStringLiteral("http://127.0.0.1:9/domo-2.jpg");
    }
    return a;
}

// The fotos flag decides just whether the article carries image addresses; the rest of the page
// data is the same in all these captures.
QWidget* paginaDetalleArticulo(bool fotos) {
    auto& r = Registro::instancia();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
    // A controller from an earlier capture is removed so that its article and state do not reach
    // this one.
    if (r.registrado<DetalleArticuloController>()) r.quitar<DetalleArticuloController>({}, true);
    auto& c = r.poner(std::make_unique<DetalleArticuloController>());
    // Assigned before the page is created, since the page takes no arguments and the article has
    // to be there by then.
    c.articulo = articuloDetalleMuestra(fotos);
    return new DetalleArticuloPantalla;
}

} // namespace

NUVRA_CAPTURA(detalleArticuloConFotos, {QStringLiteral("detalle-articulo-con-fotos"),
                                        [] { return paginaDetalleArticulo(true); }, {}, 1000, {767, 1280}})
NUVRA_CAPTURA(detalleArticuloSinFotos, {QStringLiteral("detalle-articulo-sin-fotos"),
                                        [] { return paginaDetalleArticulo(false); }, {}, 1000, {420, 767, 1280}})
NUVRA_CAPTURA(detalleArticuloPrecio,
              {QStringLiteral("detalle-articulo-precio-compartir"), [] { return paginaDetalleArticulo(false); },
               [](QMainWindow&) { lanzar(mostrarDialogoPrecioCompartir(1250.5), QStringLiteral("capturas")); }, 800})
NUVRA_CAPTURA(detalleArticuloVisor,
              {QStringLiteral("detalle-articulo-visor"), [] { return paginaDetalleArticulo(true); },
               [](QMainWindow&) {
                   // The callback is an ordinary function and cannot wait for the dialog, so the
                   // task is handed to lanzar and the callback returns.
                   lanzar(GaleriaArticuloVisorCompleto::mostrar(
                              1, QStringLiteral("Cámara"),
                              {QStringLiteral("http://127.0.0.1:9/a.jpg"), QStringLiteral("http://127.0.0.1:9/b.jpg")}),
                          QStringLiteral("capturas"));
               },
               800})
NUVRA_CAPTURA(detalleArticuloElegirFotos,
              {QStringLiteral("detalle-articulo-elegir-fotos"), [] { return paginaDetalleArticulo(true); },
               [](QMainWindow&) {
                   // The selector gets three addresses of its own, more than the two in the sample
                   // article, so its choice does not depend on the page behind it.
                   lanzar(mostrarSelectorImagenesCompartir(QStringLiteral(u"CÁMARA DOMO 4MP EXTERIOR"),
                                                           {QStringLiteral("http://127.0.0.1:9/a.jpg"),
                                                            QStringLiteral("http://127.0.0.1:9/b.jpg"),
                                                            QStringLiteral("http://127.0.0.1:9/c.jpg")}),
                          QStringLiteral("capturas"));
               },
               800})
NUVRA_CAPTURA(detalleArticuloGaleriaProducto,
              {QStringLiteral("detalle-articulo-galeria-producto"), [] { return paginaDetalleArticulo(true); },
               [](QMainWindow&) {
                   // A local copy, because the dialog may outlast this callback. The description
                   // lambda captures it by value for the same reason and gives an empty text if
                   // there is no description.
                   const ArticuloListaItem a = articuloDetalleMuestra(true);
                   lanzar(GaleriaProductoDialog::mostrar(
                              [](QString) {},
                              [a]() -> QCoro::Task<QString> { co_return a.descripcion.value_or(QString()); }, a,
                              a.urlsGaleria()),
                          QStringLiteral("capturas"));
               },
               800})
NUVRA_CAPTURA(detalleArticuloHojaCompatibles,
              {QStringLiteral("detalle-articulo-hoja-compatibles"), [] { return paginaDetalleArticulo(false); },
               [](QMainWindow&) {
                   ArticuloListaItem a = articuloDetalleMuestra(false);
                   QList<ArticuloListaItem> catalogo;
                   // Builds four recorders that vary with i: i = 1 gives id 101, 4 channels and a
                   // price of 2140; i = 4 gives id 104, 16 channels and 2890.
                   for (int i = 1; i <= 4; ++i) {
                       ArticuloListaItem x = articuloDetalleMuestra(false);
                       // Ids 101 to 104 must be the same ones the lambda below returns, as they
                       // are the link between the compatible ids and the catalogue.
                       x.idArticulo = 100 + i;
                       x.nombre = QStringLiteral(u"GRABADOR DVR %1 CANALES").arg(i * 4);
                       x.precioVenta = 1890 + i * 250;
                       // The second recorder, id 102, is left at zero so the sheet includes a
                       // sold-out article; the others have stock 1, 3 and 4.
                       x.stock = i == 2 ? 0 : i;
                       catalogo << x;
                   }
                   // The sheet gets the ids from a coroutine that answers without a server and the
                   // full articles from catalogo. The last function ignores the article it is
                   // given, so choosing one has no effect in the capture.
                   lanzar(CompatiblesArticuloBottomSheet::mostrar(
                              a, [](qint64) -> QCoro::Task<QList<qint64>> { co_return QList<qint64>{101, 102, 103, 104}; },
                              catalogo, [](ArticuloListaItem) {}),
                          QStringLiteral("capturas"));
               },
               800})
