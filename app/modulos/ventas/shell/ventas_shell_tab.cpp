/*
 * Translates between tabs, slugs, indices, labels and icons, and decides which tabs a user sees.
 * No function keeps state, and input that is not recognised ends in Inicio instead of an error.
 * Each switch leaves Inicio to the final return, so a tab added to the enum without its own case
 * would get Inicio's answer, which in visible means shown to everybody.
 */
#include "modulos/ventas/shell/ventas_shell_tab.h"

#include "core/auth/app_capacidades.h"

namespace nuvra {

VentasShellTab VentasShellTabs::desdeSlug(const QString& texto) {
    // Case and outer spaces do not count: " Historial " gives Venta.
    const QString s = texto.trimmed().toLower();
    if (s == u"venta" || s == u"ventas" || s == u"historial") return VentasShellTab::venta;
    if (s == u"productos" || s == u"producto") return VentasShellTab::productos;
    if (s == u"crear" || s == u"crear-venta" || s == u"nueva") return VentasShellTab::crearVenta;
    return VentasShellTab::inicio;
}

VentasShellTab VentasShellTabs::tabAlVolverAShell(const QString& slug, VentasShellTab actual) {
    // Blank and unknown differ: "  " keeps the current tab, whereas "otra" goes through desdeSlug
    // and ends in Inicio.
    return slug.trimmed().isEmpty() ? actual : desdeSlug(slug);
}

VentasShellTab VentasShellTabs::desdeIndice(int indice) {
    if (indice < 0 || indice > 3) return VentasShellTab::inicio;
    // Relies on the enum numbering its tabs from 0 to 3, in the order of the boxes in the shell's
    // stack.
    return static_cast<VentasShellTab>(indice);
}

QString VentasShellTabs::etiqueta(VentasShellTab tab) {
    switch (tab) {
    case VentasShellTab::venta:
        return QStringLiteral("Venta");
    case VentasShellTab::productos:
        return QStringLiteral("Productos");
    case VentasShellTab::crearVenta:
        return QStringLiteral("Crear");
    case VentasShellTab::inicio:
        break;
    }
    return QStringLiteral("Inicio");
}

QString VentasShellTabs::icono(VentasShellTab tab, bool seleccionado) {
    // La fuente de iconos solo trae la forma llena de varios de ellos; donde hay una
    // variante más ligera, es la del destino sin elegir.
    switch (tab) {
    case VentasShellTab::venta:
        return QStringLiteral("point_of_sale");
    case VentasShellTab::productos:
        return seleccionado ? QStringLiteral("saved_search") : QStringLiteral("search");
    case VentasShellTab::crearVenta:
        return seleccionado ? QStringLiteral("shopping_cart") : QStringLiteral("add_shopping_cart");
    case VentasShellTab::inicio:
        break;
    }
    return QStringLiteral("home");
}

bool VentasShellTabs::visible(VentasShellTab tab, const AppCapacidades& capacidades) {
    switch (tab) {
    case VentasShellTab::venta:
        return capacidades.puedeTabVenta();
    case VentasShellTab::productos:
        return capacidades.puedeTabProductos();
    case VentasShellTab::crearVenta:
        return capacidades.tiene(QStringLiteral("pag.ventas.crear"));
    case VentasShellTab::inicio:
        break;
    }
    return true;
}

QString textoInsigniaConteo(int cantidad, int tope) {
    if (cantidad < 1) return {};
    // The limit itself is still shown as a number: with tope 99, 99 gives "99" and 100 gives
    // "99+".
    if (cantidad > tope) return QString::number(tope) + u'+';
    return QString::number(cantidad);
}

} // namespace nuvra
