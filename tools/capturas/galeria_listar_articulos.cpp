// El inventario de artículos como ruta y embebido, sus renglones compactos y la hoja del
// carrito, con un catálogo de muestra y sin hablar con el servidor.

#include "core/settings/app_settings_service.h"
#include "galeria.h"
#include "marco/registro.h"
#include "models/etiqueta_articulo.h"
#include "modulos/articulos/carrito_local_bottom_sheet.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/listar_articulos_pantalla.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "services/api_articulo_service.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMainWindow>
#include <memory>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// La lista sin su carga inicial: la galería le pone la página a mano.
class ListaArticulosMuestra : public ListarArticulosController {
public:
    // Left empty so the base class's start-up work doesn't run and can't replace the sample page
    // that listaMuestra assigns.
    void onInit() override {}
};

// Two fields are derived: the supplier SKU comes from the id (2 gives PRV-2) and the purchase
// price is 60% of the sale price (249 gives 149.4). A minimum stock of 0 is the default.
ArticuloListaItem muestraArticulo(qint64 id, const QString& nombre, const QString& sku, double precio, double stock,
                                  double minimo = 0) {
    ArticuloListaItem a;
    a.idArticulo = id;
    a.nombre = nombre;
    a.sku = sku;
    a.skuProveedor = QStringLiteral("PRV-%1").arg(id);
    a.precioVenta = precio;
    a.precioCompra = precio * 0.6;
    a.stock = stock;
    a.stockMinimo = minimo;
    a.claveProdServ = QStringLiteral("43211500");
    a.claveUnidad = QStringLiteral("H87");
    a.nombreDepartamento = QStringLiteral("Cómputo");
    return a;
}

EtiquetaArticulo etiquetaMuestra(const QString& grupo, const QString& nombre) {
    EtiquetaArticulo e;
    e.nombreGrupo = grupo;
    e.nombreEtiqueta = nombre;
    return e;
}

// Services and controller are created once and shared by the captures, while the articles and
// counters are rewritten on each call. It has to run before the screen is built, so that the
// registry already holds the sample controller and not the real one.
ListarArticulosController& listaMuestra(bool compacta) {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    if (!r.registrado<ApiArticuloService>()) r.crear<ApiArticuloService>();
    if (!r.registrado<BusquedaArticulosService>()) r.crear<BusquedaArticulosService>();
    if (!r.registrado<CarritoLocalService>()) r.crear<CarritoLocalService>();
    // Written on every call, true or false, because the settings service outlives each capture and
    // the compact view would otherwise stay on for the next one.
    r.buscar<AppSettingsService>().vistaCompactaArticulos = compacta;
    // The explicit template argument registers the sample object under its base type, which is the
    // type looked up just below. Without it, the type would be deduced as ListaArticulosMuestra.
    if (!r.registrado<ListarArticulosController>())
        r.poner<ListarArticulosController>(std::make_unique<ListaArticulosMuestra>());
    auto& c = r.buscar<ListarArticulosController>();
    ArticuloListaItem laptop = muestraArticulo(1, QStringLiteral("Laptop 14\" Ryzen 5, 16 GB RAM, SSD de 512 GB"),
                                               QStringLiteral("LAP-R5-14"), 12999, 6, 2);
    laptop.etiquetas = {etiquetaMuestra(QStringLiteral("Color"), QStringLiteral("Gris")),
                        etiquetaMuestra(QStringLiteral("Uso"), QStringLiteral("Oficina"))};
    // The stocks cover each case: the laptop has 6 with a minimum of 2, the mouse 2 with a minimum
    // of 3, the cable 0 and the SSD -1.
    ArticuloListaItem mouse = muestraArticulo(2, QStringLiteral("Mouse inalámbrico"), QStringLiteral("MOU-01"), 249, 2, 3);
    ArticuloListaItem cable = muestraArticulo(3, QStringLiteral("Cable HDMI 2 m"), QStringLiteral("HDMI-2M"), 129, 0);
    ArticuloListaItem ssd = muestraArticulo(4, QStringLiteral("SSD NVMe 1 TB"), QStringLiteral("SSD-1TB"), 1599, -1);
    ArticuloListaItem servicio = muestraArticulo(5, QStringLiteral("Instalación de sistema operativo"),
                                                 QStringLiteral("SRV-SO"), 450, 0);
    servicio.esServicio = true;
    c.articulos = QList<ArticuloListaItem>{laptop, mouse, cable, ssd, servicio};
    // The counters are put by hand and must follow the list: the cable is the one out of stock,
    // the SSD the negative one and the mouse the low one. The service also has stock 0 but isn't
    // counted as out of stock.
    c.totalRegistros = 5;
    c.totalPaginasServidor = 1;
    c.conteoTodos = 5;
    c.conteoAgotados = 1;
    c.conteoNegativos = 1;
    c.conteoBajos = 1;
    c.cargando = false;
    auto& carrito = r.buscar<CarritoLocalService>();
    // The cart is filled once per process, and later captures find it as it was left. Articles
    // added here are copies of the sample rows above: two laptops for sale and one mouse for a
    // quote.
    static bool conPiezas = false;
    if (!conPiezas) {
        conPiezas = true;
        // Lo que haya quedado guardado de otra corrida no cuenta.
        carrito.vaciar();
        carrito.agregarConCantidad(laptop, 2, DestinoCarrito::venta);
        carrito.agregar(mouse, DestinoCarrito::cotizacion);
        // The 1 is the laptop's idArticulo, so this text belongs to the line added above and has
        // to come after it.
        carrito.actualizarTextoPersonalizado(1, QStringLiteral("Laptop con funda incluida"));
    }
    return c;
}

QWidget* hojaCarritoMuestra() {
    auto& c = listaMuestra(false);
    auto* hoja = new CarritoLocalBottomSheet(nullptr, c);
    // Qt::Widget removes the separate-window flags, so the sheet can be placed as the page of the
    // capture.
    hoja->setWindowFlags(Qt::Widget);
    return hoja;
}

// El botón "Escanear código" del buscador pulsado: el lector del equipo con un código a
// medio teclear, sobre la lista.
void escanearCaptura(QMainWindow& v) {
    // If the button or the dialog isn't found, the function returns quietly and the image shows
    // whatever is on screen, so renaming either object changes the capture without any error.
    auto* boton = v.findChild<QAbstractButton*>(QStringLiteral("escanearCodigo"));
    if (!boton) return;
    // The dialog is looked up right after the click. That works only if the click creates it
    // synchronously, as a descendant of the window, and returns without waiting for it to close.
    boton->click();
    auto* lector = v.findChild<QWidget*>(QStringLiteral("dialogoLectorCodigo"));
    if (!lector) return;
    if (auto* campo = lector->findChild<QLineEdit*>()) campo->setText(QStringLiteral("7501234567890"));
    // El diálogo es su propia ventana: para la imagen va dentro de la ventana, encima de la lista.
    lector->setWindowFlags(Qt::Widget);
    // Changing window flags hides a widget in Qt, so it has to be shown again. The geometry then
    // stretches it over the whole window.
    lector->show();
    lector->setGeometry(v.rect());
}

} // namespace

NUVRA_CAPTURA(listarArticulosEscanear, {"listar-articulos-escanear",
                                        [] {
                                            listaMuestra(false);
                                            return static_cast<QWidget*>(new ListarArticulosPantalla());
                                        },
                                        [](QMainWindow& v) { escanearCaptura(v); }, 760})
NUVRA_CAPTURA(listarArticulosRuta, {"listar-articulos",
                                    [] {
                                        listaMuestra(false);
                                        return static_cast<QWidget*>(new ListarArticulosPantalla());
                                    },
                                    {},
                                    760,
                                    {700, 800, 1000}})
NUVRA_CAPTURA(listarArticulosEmbebido, {"listar-articulos-embebido", [] {
                                            listaMuestra(false);
                                            return static_cast<QWidget*>(new ListarArticulosPantalla(true));
                                        }, {}, 760, {1000}})
NUVRA_CAPTURA(listarArticulosCompacta, {"listar-articulos-compacta", [] {
                                            listaMuestra(true);
                                            return static_cast<QWidget*>(new ListarArticulosPantalla());
                                        }, {}, 760, {420}})
NUVRA_CAPTURA(carritoHoja, {"carrito-hoja", [] { return hojaCarritoMuestra(); }, {}, 760, {420, 1000}})
