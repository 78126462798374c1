// El inventario en PDF: el diálogo del orden (con una orden recordada), el de las columnas
// (sin el ajuste de fotos) sobre el menú de artículos, y una página de muestra del reporte.
#include "core/auth/app_capacidades.h"
#include "core/settings/app_settings_service.h"
#include "galeria.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/articulos/menu_principal/menu_principal_articulos_binding.h"
#include "modulos/articulos/menu_principal/menu_principal_articulos_controller.h"
#include "modulos/articulos/menu_principal/menu_principal_articulos_pantalla.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/carrito_local_service.h"
#include "modulos/articulos/services/pdf_inventario_articulos_service.h"
#include "services/api_articulo_service.h"
#include "services/capacidades_service.h"

#include <QMainWindow>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

// Prepares the screens behind three inventory captures, two dialogs over the article menu and one
// PDF page, and registers them at the end. For the dialogs, this function fills the service
// registry, runs the menu binding and returns the screen. A second function then looks up the menu
// controller and launches its question with lanzar, so the setup has to run first. The PDF page
// takes a single step: sample company data and articles go to the PDF service, and the resulting
// bytes are turned into a widget.
QWidget* menuInventarioGaleria() {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    if (!r.registrado<ApiArticuloService>()) r.crear<ApiArticuloService>();
    if (!r.registrado<BusquedaArticulosService>()) r.crear<BusquedaArticulosService>();
    if (!r.registrado<CarritoLocalService>()) r.crear<CarritoLocalService>();
    if (!r.registrado<CapacidadesService>()) r.crear<CapacidadesService>();
    // Assigned on each call, even when the service already existed, so the menu is built with the
    // administrator's capabilities whatever an earlier user of the registry left there.
    buscar<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
    // The binding runs after the services are registered and before the screen is constructed, so
    // both find what they look up.
    MenuPrincipalArticulosBinding().dependencies();
    return new MenuPrincipalArticulosPantalla;
}

void mostrarModoInventario(QMainWindow&) {
    const OrdenInventarioPersonalizado recordada{OrdenInventarioColumna::precio, OrdenInventarioDireccion::descendente};
    lanzar(buscar<MenuPrincipalArticulosController>().preguntarModoOrdenInventario(recordada),
           QStringLiteral("Galería"));
}

void mostrarColumnasInventario(QMainWindow&) {
    // copyWith changes just the cost column; the other columns keep their default choice.
    lanzar(buscar<MenuPrincipalArticulosController>().preguntarColumnasReporteInventario(
               false, InventarioPdfColumnasOpciones::porDefecto().copyWith({.incluirCosto = false})),
           QStringLiteral("Galería"));
}

// The rows cover the cases the table layout has to cope with: a name long enough to wrap, missing
// barcodes, a missing department, a cost below one, and stock of 1500, 0 and -2.
QList<ArticuloListaItem> articulosMuestraInventario() {
    struct Fila {
        const char* sku;
        const char* codigo;
        const char* nombre;
        const char* depto;
        double costo;
        double precio;
        double stock;
    };
    const Fila filas[] = {
        {"CAB-USB-C2", "7501031311309", "Cable USB tipo C a Lightning trenzado de nylon de dos metros", "Cables", 58,
         149.9, 24},
        {"FOC-LED-9W", "", "Foco LED 9 W luz cálida", "Iluminación", 18.5, 39, 120},
        {"TOR-M6-20", "7506240612345", "Tornillo hexagonal M6 × 20 mm galvanizado", "", 0.85, 2.5, 1500},
        {"MUL-DIG-01", "", "Multímetro digital con pinza amperimétrica y estuche", "Herramienta", 845, 1299, 3},
        {"CIN-AIS-19", "7501234567890", "Cinta de aislar 19 mm negra", "Eléctrico", 9.9, 22, 0},
        {"ADP-HDMI", "", "Adaptador HDMI a VGA con audio", "Cables", 120, 249, -2},
    };
    QList<ArticuloListaItem> r;
    for (const Fila& f : filas) {
        ArticuloListaItem a;
        a.sku = QString::fromUtf8(f.sku);
        a.codigoBarras = QString::fromUtf8(f.codigo);
        a.nombre = QString::fromUtf8(f.nombre);
        // An empty department leaves the field unset instead of storing an empty string. Of these
        // rows, this applies to TOR-M6-20.
        if (*f.depto) a.nombreDepartamento = QString::fromUtf8(f.depto);
        a.precioCompra = f.costo;
        a.precioVenta = f.precio;
        a.stock = f.stock;
        r << a;
    }
    return r;
}

QWidget* inventarioPdfGaleria() {
    auto& r = Registro::instancia();
    if (!r.registrado<AppSettingsService>()) r.crear<AppSettingsService>();
    // This is a reference to the registry's shared service, so the company data written below
    // stays there for later captures. It is filled in before the PDF service is created with it
    // and before the PDF is generated.
    auto& settings = buscar<AppSettingsService>();
    settings.empresaNombre = QStringLiteral("Refacciones y Eléctrico del Centro");
    settings.empresaDireccion = QStringLiteral("Av. Juárez 120, Centro, Querétaro");
    settings.empresaTelefono = QStringLiteral("442 123 4567");
    settings.empresaEmail = QStringLiteral("ventas@electricocentro.mx");
    if (!r.registrado<PdfInventarioArticulosService>()) r.crear<PdfInventarioArticulosService>(settings);
    const QList<ArticuloListaItem> articulos = articulosMuestraInventario();
    // The list is captured by value, so the callback keeps its own articles and does not depend on
    // the local variable.
    const QByteArray pdf = esperarPdfImpresion([articulos] {
        return buscar<PdfInventarioArticulosService>().generarPdfBytes(articulos,
                                                                        InventarioPdfColumnasOpciones::porDefecto());
    });
    return galeriaPdfImpresion(QStringLiteral("Inventario de artículos"), pdf);
}

} // namespace

// Both dialog captures share the same menu builder and differ in the function that opens the
// dialog. The PDF capture leaves that function empty because its builder already returns the
// finished page.
NUVRA_CAPTURA(inventarioOrdenModo, {QStringLiteral("inventario-orden-modo"), [] { return menuInventarioGaleria(); },
                                    mostrarModoInventario, 1300})
NUVRA_CAPTURA(inventarioColumnas, {QStringLiteral("inventario-columnas"), [] { return menuInventarioGaleria(); },
                                   mostrarColumnasInventario, 1300})
NUVRA_CAPTURA(inventarioPdfPagina,
              {QStringLiteral("inventario-pdf-pagina"), [] { return inventarioPdfGaleria(); }, {}, 1100, {900}})
