/*
 * Turns a kit into order lines for the supplier, and those lines into text. The text comes from
 * the same VentaPedidoProveedorService that serves sales, so kit components are first dressed as
 * VentaLinea. The file name is built separately, from the SKU and a millisecond value that the
 * caller supplies. The class keeps no state, and nothing here writes to disk.
 */
#include "modulos/articulos/kits/kit_pedido_proveedor_service.h"

#include "core/platform/archivo_temporal_helper_io.h"
#include "modulos/ventas/services/kit_aplicar.h"
#include "modulos/ventas/services/venta_pedido_proveedor_service.h"

#include <QRegularExpression>

namespace nuvra {

QList<VentaLinea> KitPedidoProveedorService::construirLineasDesdeKit(const QList<ArticuloListaItem>& catalogo,
                                                                     const KitVenta& kit,
                                                                     double cantidadKits) {
    const double kits = cantidadKits <= 0 ? 1 : cantidadKits;
    QList<VentaLinea> r;
    for (const KitItem& c : kit.items) {
        const auto articulo = kit_aplicar::articuloCatalogoPorId(catalogo, c.idArticulo);
        // When the article is in the catalogue its codes win even if blank; the copies stored in
        // the component are read only when the lookup finds nothing.
        const QString codigoProveedor =
            (articulo ? articulo->skuProveedor : c.skuProveedorArticulo).trimmed();
        const QString sku = (articulo ? articulo->sku : c.skuArticulo).trimmed();
        // A component with neither code is dropped without notice, so the result can be shorter
        // than kit.items and its indexes need not match.
        if (codigoProveedor.isEmpty() && sku.isEmpty()) continue;
        VentaLinea l;
        l.idArticulo = c.idArticulo;
        // The name goes the other way round from the codes: the component's own text comes first
        // and the catalogue only fills in a blank.
        l.nombreArticulo = !c.nombreArticulo.isEmpty() ? c.nombreArticulo
                           : articulo                  ? articulo->nombre
                                                       : QString();
        l.sku = sku;
        if (!codigoProveedor.isEmpty()) l.skuProveedor = codigoProveedor;
        l.claveProdServ = QString();
        l.claveUnidad = QStringLiteral("H87");
        l.objetoImp = QStringLiteral("02");
        l.precioUnitario = 0;
        // With 3 pieces per kit, 2 kits ask for 6 pieces and 0 kits still ask for 3.
        l.cantidad = c.cantidad * kits;
        l.esDineroPersonal = false;
        r << l;
    }
    return r;
}

QString KitPedidoProveedorService::construirContenidoTxt(const QList<ArticuloListaItem>& catalogo,
                                                         const KitVenta& kit, double cantidadKits) {
    return VentaPedidoProveedorService::construirContenidoTxt(
        construirLineasDesdeKit(catalogo, kit, cantidadKits));
}

QString KitPedidoProveedorService::nombreArchivo(const QString& sku, qint64 ms) {
    QString base = sku.trimmed();
    if (base.isEmpty()) base = QStringLiteral("kit");
    // El archivo siempre cae en la carpeta temporal: nada del SKU puede nombrar otra carpeta.
    static const QRegularExpression prohibidos(QStringLiteral("[/\\\\\\x00-\\x1f<>:\"|?*\\x7f]"));
    // Each forbidden character becomes one "_", so "A/1" and "A:1" both give "A_1"; the
    // milliseconds are what tells such names apart.
    base.replace(prohibidos, QStringLiteral("_"));
    return nombreArchivoSeguro(QStringLiteral("pedido_proveedor_kit_") + base + u'_' + QString::number(ms) +
                                   QStringLiteral(".txt"),
                               QStringLiteral("txt"));
}

} // namespace nuvra
