// La revisión de enlaces: con un enlace roto (revisándose) y uno que cambió, y vacía.
#include "core/ui/app_banner.h"
#include "galeria.h"
#include "marco/registro.h"
#include "modulos/articulos/links_revision/links_revision_controller.h"
#include "modulos/articulos/links_revision/links_revision_pantalla.h"
#include "services/api_articulo_link_service.h"

#include <QMainWindow>

using namespace nuvra;

namespace {

// Returns the registered controller or creates it the first time. The page builder and the later
// data step both go through here, which is what makes them work on the same instance.
LinksRevisionController& linksMuestra() {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiArticuloLinkService>()) r.crear<ApiArticuloLinkService>();
    auto* existente = r.buscarSiExiste<LinksRevisionController>();
    return existente ? *existente : r.poner(std::make_unique<LinksRevisionController>());
}

// Las cargas de muestra fallan enseguida contra un puerto cerrado: los datos se ponen
// después, ya con la pantalla a la vista.
void alMostrarLinks(bool conEnlaces) {
    // Since the controller is reused between captures, every field is written in both cases. With
    // conEnlaces false, the list, counts and checking set are assigned empty, which clears
    // whatever the full capture left behind.
    auto& c = linksMuestra();
    QList<ArticuloLinkEstado> lista;
    QMap<EstadoLinkArticulo, qint64> conteo;
    if (conEnlaces) {
        ArticuloLinkEstado roto;
        roto.idArticulo = 41;
        roto.estado = EstadoLinkArticulo::roto;
        roto.nombreArticulo = QStringLiteral("Taladro percutor inalámbrico 20 V con dos baterías");
        roto.sku = QStringLiteral("TAL-20V");
        roto.skuProveedor = QStringLiteral("PRV-88213");
        roto.urlWeb =
            QStringLiteral("https://proveedor.example.mx/herramientas/taladro-percutor-20v-bateria");
        roto.detalle = QStringLiteral("La página respondió 404: el producto ya no existe.");
        roto.ultimaRevision = QDateTime(QDate(2025, 3, 5), QTime(3, 12));
        roto.ultimoOk = QDateTime(QDate(2025, 2, 27), QTime(3, 10));
        ArticuloLinkEstado cambio;
        cambio.idArticulo = 42;
        cambio.estado = EstadoLinkArticulo::cambio;
        cambio.nombreArticulo = QStringLiteral("Cámara IP exterior");
        cambio.sku = QStringLiteral("CAM-EXT");
        cambio.urlWeb = QStringLiteral("https://tienda.example.com/camara-ip-exterior");
        // These codes agree with the differences between base and actual below: the price goes
        // from 1299 MXN to 74.5 USD, the stock from EN_STOCK to AGOTADO, and the name gains "4K".
        cambio.cambios = {QStringLiteral("PRECIO"), QStringLiteral("DISPONIBILIDAD"),
                          QStringLiteral("NOMBRE")};
        cambio.base = DatosLinkProducto{QStringLiteral("Cámara IP exterior"), 1299.0, QStringLiteral("MXN"),
                                        QStringLiteral("EN_STOCK")};
        cambio.actual = DatosLinkProducto{QStringLiteral("Cámara IP exterior 4K"), 74.5,
                                          QStringLiteral("USD"), QStringLiteral("AGOTADO")};
        cambio.ultimaRevision = QDateTime(QDate(2025, 3, 5), QTime(15, 40));
        // Only the id and the state are filled, to show how a row looks when name, SKU, address
        // and dates are all missing.
        ArticuloLinkEstado sinNombre;
        sinNombre.idArticulo = 57;
        sinNombre.estado = EstadoLinkArticulo::roto;
        lista << roto << cambio << sinNombre;
        // The counts are written by hand and match the list: articles 41 and 57 are broken, 42
        // changed, and none is unverifiable.
        conteo = {{EstadoLinkArticulo::roto, 2},
                  {EstadoLinkArticulo::cambio, 1},
                  {EstadoLinkArticulo::noVerificable, 0}};
    }
    c.items = lista;
    c.conteo = conteo;
    // 41 is the idArticulo of the first broken link, so that row is the one shown as being
    // checked. The id has to match an item in the list.
    c.verificando = conEnlaces ? QSet<qint64>{41} : QSet<qint64>{};
    c.cargando = false;
    // Closes the banner on display, so a message from the failed sample load doesn't end up in the
    // image.
    AppBanner::cerrarActual();
}

// The controller is registered before the screen is built. The data isn't put here but in the step
// that receives the window.
QWidget* linksCaptura() {
    linksMuestra();
    return new LinksRevisionPantalla;
}

} // namespace

NUVRA_CAPTURA(linksRevisionLista, {QStringLiteral("links-revision-lista"), linksCaptura,
                                   [](QMainWindow&) { alMostrarLinks(true); }, 600})
NUVRA_CAPTURA(linksRevisionVacia, {QStringLiteral("links-revision-vacia"), linksCaptura,
                                   [](QMainWindow&) { alMostrarLinks(false); }, 600})
