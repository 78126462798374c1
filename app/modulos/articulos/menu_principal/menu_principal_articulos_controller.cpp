#include "modulos/articulos/menu_principal/menu_principal_articulos_controller.h"

#include "core/auth/app_capacidades.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/articulos_navigation.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"

namespace nuvra {

namespace {

const QString kOrigenMenuArticulos = QStringLiteral("MenuPrincipalArticulos");

EntradaMenuArticulos entradaMenuArticulos(const char* nombre, QString titulo, QString descripcion,
                                          const char* ruta, const char* icono, QVariantMap argumentos = {}) {
    EntradaMenuArticulos e;
    e.nombre = QString::fromLatin1(nombre);
    e.titulo = std::move(titulo);
    e.descripcion = std::move(descripcion);
    e.ruta = QString::fromLatin1(ruta);
    e.icono = QString::fromLatin1(icono);
    e.argumentos = std::move(argumentos);
    return e;
}

} // namespace

MenuPrincipalArticulosController::MenuPrincipalArticulosController()
    : alAbrirRuta([](QString ruta, QVariantMap argumentos) {
        if (auto* nav = Navegador::actual())
            nav->irA(ruta, argumentos.isEmpty() ? QVariant() : QVariant(argumentos));
    }) {}

QList<EntradaMenuArticulos> MenuPrincipalArticulosController::entradas(const AppCapacidades& cap) {
    const auto tiene = [&](const char* codigo) { return cap.tiene(QString::fromLatin1(codigo)); };
    const bool agregar = cap.puedeAgregarArticulo();
    const bool menu = tiene("pag.articulos.menu");
    QList<EntradaMenuArticulos> r;
    if (tiene("pag.articulos.listar") || agregar || menu) {
        auto e = entradaMenuArticulos(
            "entradaVerArticulos", QStringLiteral("Ver Artículos Guardados"),
            QStringLiteral("Mostrará una lista de todos los artículos que tenemos en el sistema"), "",
            "breakfast_dining");
        e.resaltado = true;
        e.accion = EntradaMenuArticulos::Accion::verArticulosGuardados;
        r << e;
    }
    if (agregar) {
        r << entradaMenuArticulos("entradaAgregarArticulo", QStringLiteral("Agregar Artículo"),
                                  QStringLiteral("Aquí agregarás nuevos artículos a tu negocio."),
                                  "/agregar-articulo", "breakfast_dining");
        r << entradaMenuArticulos("entradaEditarArticulo", QStringLiteral("Editar Artículo"),
                                  QStringLiteral("Aquí podrás actualizar tu artículo."), "/listar-articulos",
                                  "edit_note", {{QStringLiteral("modo"), QStringLiteral("editar")}});
    }
    if (tiene("acc.articulos.eliminar"))
        r << entradaMenuArticulos("entradaEliminarArticulo", QStringLiteral("Eliminar Artículo"),
                                  QStringLiteral("Para eliminar artículos que ya no usamos."),
                                  "/listar-articulos", "delete_sweep",
                                  {{QStringLiteral("modo"), QStringLiteral("eliminar")}});
    if (tiene("pag.articulos.departamentos"))
        r << entradaMenuArticulos("entradaDepartamentos", QStringLiteral("Departamentos"),
                                  QStringLiteral("Crear y administrar departamentos para tus artículos."),
                                  "/departamentos-articulos", "apartment");
    if (!menu) return r;
    r << entradaMenuArticulos("entradaEtiquetas", QStringLiteral("Etiquetas"),
                              QStringLiteral("Marcas, resoluciones y filtros rápidos para tus productos."),
                              "/etiquetas-articulos", "sell");
    r << entradaMenuArticulos("entradaCompatibilidad", QStringLiteral("Compatibilidad"),
                              QStringLiteral("Organiza en pestañas los productos que ya son compatibles."),
                              "/compatibilidad-articulos", "hub");
    r << entradaMenuArticulos("entradaPrecargas", QStringLiteral("Precargas"),
                              QStringLiteral("Kits con artículos, precios y nombres para Crear venta."),
                              "/precargas-ventas", "playlist_add_check");
    r << entradaMenuArticulos("entradaKits", QStringLiteral("Kits"),
                              QStringLiteral("Paquetes con SKU y SAT propios; una sola línea en cotización."),
                              "/kits-ventas", "inventory_2");
    r << entradaMenuArticulos("entradaIngresarMercancia", QStringLiteral("Ingresar mercancía"),
                              QStringLiteral("Registrar entradas de inventario por proveedor y sumar stock."),
                              "/ingreso-mercancia", "inventory_2");
    if (tiene("campo.articulos.url_web"))
        r << entradaMenuArticulos(
            "entradaLinksPorRevisar", QStringLiteral("Links por revisar"),
            QStringLiteral("Links de productos que ya no existen o cambiaron de precio, nombre "
                           "o disponibilidad."),
            "/articulos-links", "link_off");
    r << entradaMenuArticulos("entradaSaldos", QStringLiteral("Saldos / reinversión"),
                              QStringLiteral("Panel de saldos del negocio y lista de compra CRECER/REPONER."),
                              "/panel-saldos-negocio", "savings");
    auto pdf =
        entradaMenuArticulos("entradaInventarioPdf", QStringLiteral("Descargar inventario en PDF"),
                             QStringLiteral("Orden, columnas del reporte y descarga con encabezado y pie de "
                                            "página."),
                             "", "picture_as_pdf");
    pdf.accion = EntradaMenuArticulos::Accion::inventarioPdf;
    r << pdf;
    return r;
}

QCoro::Task<> MenuPrincipalArticulosController::descargarInventarioPdf() {
    // El reporte del inventario todavía no se arma aquí; mientras tanto la entrada no hace
    // nada, y tampoco deja pedir dos a la vez.
    if (generandoPdf.value()) co_return;
    co_return;
}

void MenuPrincipalArticulosController::abrirVerArticulosGuardados() {
    ArticulosNavigation::abrirCatalogoProductos();
}

void MenuPrincipalArticulosController::abrir(const EntradaMenuArticulos& e) {
    switch (e.accion) {
    case EntradaMenuArticulos::Accion::verArticulosGuardados:
        abrirVerArticulosGuardados();
        return;
    case EntradaMenuArticulos::Accion::inventarioPdf:
        lanzar(descargarInventarioPdf(), kOrigenMenuArticulos);
        return;
    case EntradaMenuArticulos::Accion::navegar:
        if (alAbrirRuta) alAbrirRuta(e.ruta, e.argumentos);
        return;
    }
}

ListarArticulosController& MenuPrincipalArticulosController::carritoController() {
    return buscar<ListarArticulosController>();
}

} // namespace nuvra
