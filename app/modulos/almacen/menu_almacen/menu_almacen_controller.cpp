/*
 * Builds the warehouse menu from what the user's capabilities allow and opens the chosen route.
 * The list of entries is a plain function of the capabilities, and the sections are derived from
 * it apart, so both can be worked out without a controller. The controller itself only handles
 * navigation, through a replaceable function.
 */
#include "modulos/almacen/menu_almacen/menu_almacen_controller.h"

#include "core/auth/app_capacidades.h"
#include "core/navigation/app_nav.h"
#include "marco/navegacion/navegador.h"

namespace nuvra {

// The entries come out in the order of the calls below, so moving a call moves its place in the
// menu. A user without any of these capabilities gets an empty list.
QList<EntradaMenuAlmacen> entradasMenuAlmacen(const AppCapacidades& c) {
    const QString catalogo = QStringLiteral("Catálogo");
    const QString movimientos = QStringLiteral("Movimientos");
    QList<EntradaMenuAlmacen> e;
    // Adds the entry only when its condition holds; a hidden option is absent from the list, not
    // disabled.
    const auto poner = [&e](bool mostrar, const QString& seccion, const QString& titulo, const QString& descripcion,
                            const QString& ruta, const QString& icono) {
        if (mostrar) e << EntradaMenuAlmacen{seccion, titulo, descripcion, ruta, icono};
    };
    poner(c.puedeTabProductos(), catalogo, QStringLiteral("Artículos"), QStringLiteral("Buscar, ver stock y editar artículos"),
          QStringLiteral("/listar-articulos"), QStringLiteral("inventory_2"));
    poner(c.puedeAgregarArticulo(), catalogo, QStringLiteral("Agregar artículo"),
          QStringLiteral("Dar de alta un artículo nuevo"), QStringLiteral("/agregar-articulo"), QStringLiteral("add_box"));
    poner(c.tiene(QStringLiteral("pag.articulos.departamentos")), catalogo,
          QStringLiteral("Departamentos"), QStringLiteral("Crear y ordenar departamentos"),
          QStringLiteral("/departamentos-articulos"), QStringLiteral("category"));
    poner(c.puedeImprimirEtiquetas(), catalogo, QStringLiteral("Etiquetas"),
          QStringLiteral("Imprimir etiquetas de precio y código"), QStringLiteral("/etiquetas"), QStringLiteral("qr_code_2"));
    // One capability governs both receiving goods and their history, so the two entries appear or
    // vanish together.
    const bool proveedores = c.puedeListarProveedores();
    poner(proveedores, movimientos, QStringLiteral("Ingresar mercancía"), QStringLiteral("Capturar compra y sumar stock"),
          QStringLiteral("/ingreso-mercancia"), QStringLiteral("move_to_inbox"));
    poner(proveedores, movimientos, QStringLiteral("Historial de ingresos"),
          QStringLiteral("Entradas registradas y su detalle"), QStringLiteral("/historial-ingresos-mercancia"),
          QStringLiteral("history_edu"));
    // Stock adjustment and physical count likewise share a single capability.
    const bool ajustar = c.puedeAjustarInventario();
    poner(ajustar, movimientos, QStringLiteral("Ajuste de stock"), QStringLiteral("Merma, robo, desecho o corrección con motivo"),
          QStringLiteral("/almacen/ajuste-stock"), QStringLiteral("tune"));
    poner(ajustar, movimientos, QStringLiteral("Conteo físico"), QStringLiteral("Contar el almacén y ajustar diferencias"),
          QStringLiteral("/almacen/conteos"), QStringLiteral("fact_check"));
    poner(c.puedeVerKardex(), movimientos, QStringLiteral("Kardex"), QStringLiteral("Entradas y salidas de un artículo"),
          QStringLiteral("/almacen/kardex"), QStringLiteral("swap_vert"));
    poner(c.puedeDevolverAProveedor(), movimientos, QStringLiteral("Devolución a proveedor"),
          QStringLiteral("Regresar mercancía y restar stock"), QStringLiteral("/almacen/devoluciones"),
          QStringLiteral("assignment_return"));
    poner(c.puedeSeriesAlmacen(), movimientos, QStringLiteral("Números de serie"), QStringLiteral("Buscar series y garantías"),
          QStringLiteral("/almacen/series"), QStringLiteral("pin"));
    poner(c.puedeReportesAlmacen(), QStringLiteral("Reportes"), QStringLiteral("Reportes de almacén"),
          QStringLiteral("Existencias, ventas, ingresos y más en PDF o Excel"), QStringLiteral("/almacen/reportes"),
          QStringLiteral("picture_as_pdf"));
    return e;
}

// Catálogo and Movimientos always come first, even with no entries in them; other sections are
// added once, in order of appearance. With a single entry in Reportes the result is Catálogo,
// Movimientos, Reportes. The names are compared as text, so they must match those in
// entradasMenuAlmacen exactly.
QStringList seccionesMenuAlmacen(const QList<EntradaMenuAlmacen>& entradas) {
    QStringList s{QStringLiteral("Catálogo"), QStringLiteral("Movimientos")};
    for (const EntradaMenuAlmacen& e : entradas)
        if (!s.contains(e.seccion)) s << e.seccion;
    return s;
}

// By default a route opens through the current navigator, and nothing happens if there is none.
MenuAlmacenController::MenuAlmacenController()
    : alAbrirRuta([](QString ruta) {
        if (auto* nav = Navegador::actual()) nav->irA(ruta);
    }) {}

// An empty alAbrirRuta is checked first, so the tap is simply ignored.
void MenuAlmacenController::abrirRuta(const QString& ruta) {
    if (alAbrirRuta) alAbrirRuta(ruta);
}

void MenuAlmacenController::regresar() { AppNav::popRouteOrFallback({QVariant(), QStringLiteral("/"), true}); }

} // namespace nuvra
