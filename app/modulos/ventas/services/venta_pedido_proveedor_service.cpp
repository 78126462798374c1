/*
 * Builds the plain text order for a supplier from document lines or cart rows. Both entry points
 * reduce their input to quantity plus two codes and hand it to construirContenidoTxtDesdeCodigos,
 * which groups, sorts and writes the lines. Everything is static and works on its arguments alone.
 */
#include "modulos/ventas/services/venta_pedido_proveedor_service.h"

#include "models/venta_documento.h"
#include "modulos/articulos/services/carrito_local_service.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace nuvra {

QString
VentaPedidoProveedorService::construirContenidoTxtDesdeCodigos(const QList<LineaCodigoProveedor>& lineas) {
    QMap<QString, double> totales;
    for (const auto& l : lineas) {
        QString codigo = l.skuProveedor.trimmed();
        // The supplier code wins; a line with neither code is left out. For example, 2 of "p-1"
        // and 1.5 of " P-1 " end as "3.5 X P-1".
        if (codigo.isEmpty()) codigo = l.sku.trimmed();
        if (codigo.isEmpty()) continue;
        totales[codigo.toUpper()] += l.cantidad;
    }
    QStringList claves = totales.keys();
    // Por código de carácter de la forma en minúsculas: "_X" antes que "A".
    std::sort(claves.begin(), claves.end(),
              [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    QString texto;
    for (const QString& clave : claves) {
        const double q = totales.value(clave);
        // Tested on the total and not per line, so a negative quantity offsets a positive one: 3
        // and -3 leave no line. The negated form also drops NaN.
        if (!(q > 0)) continue;
        // The break goes in before a line that is really written, so skipped totals leave no blank
        // lines and the text has no trailing one.
        if (!texto.isEmpty()) texto.append(u'\n');
        texto += formatearCantidad(q) + QStringLiteral(" X ") + clave;
    }
    return texto;
}

QString VentaPedidoProveedorService::construirContenidoTxt(const QList<VentaLinea>& lineas) {
    QList<LineaCodigoProveedor> codigos;
    codigos.reserve(lineas.size());
    for (const VentaLinea& l : lineas)
        codigos.push_back({l.cantidad, l.sku, l.skuProveedor.value_or(QString())});
    return construirContenidoTxtDesdeCodigos(codigos);
}

QString
VentaPedidoProveedorService::construirContenidoTxtDesdeCarrito(const QList<CarritoArticuloResumen>& filas) {
    QList<LineaCodigoProveedor> codigos;
    for (const auto& f : filas) {
        // The sale quantity counts from 1 up; with 0 for sale and 4 in the quotation column, the
        // row goes out with 4.
        const int cantidad = f.cantidadVenta >= 1 ? f.cantidadVenta : f.cantidadCotizacion;
        codigos.push_back({static_cast<double>(cantidad), f.articulo.sku, f.articulo.skuProveedor});
    }
    return construirContenidoTxtDesdeCodigos(codigos);
}

QString VentaPedidoProveedorService::formatearCantidad(double cantidad) {
    if (std::isfinite(cantidad) && std::fmod(cantidad, 1.0) == 0.0) return QString::number(cantidad, 'f', 0);
    QString t = QString::number(cantidad, 'f', 2);
    // ".00" has to be tested first: 2.004 becomes "2.00" and then "2", while cutting a single zero
    // would leave "2.0". 2.5 becomes "2.50" and then "2.5".
    if (t.endsWith(QStringLiteral(".00"))) {
        t.chop(3);
    } else if (t.endsWith(u'0')) {
        t.chop(1);
    }
    return t;
}

} // namespace nuvra
