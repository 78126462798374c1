/*
 * Turns a kit into a sale line and handles the component lists around it. Names are resolved by
 * one helper for both the line's snapshot and the suggested description, so the two omit the same
 * components. The functions keep no state and return new values instead of changing their
 * arguments. The snapshot holds copies of name, SKU and quantity, so later catalogue changes do
 * not alter a line already built.
 */
#include "modulos/ventas/services/kit_aplicar.h"

#include "modulos/ventas/services/fusion_items_por_articulo.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace nuvra {

namespace {

// Linear search; the first match wins if an id is repeated. The pointer aims inside the caller's
// list, so it is valid only while that list lives unmodified.
const ArticuloListaItem* primerArticuloKitPorId(const QList<ArticuloListaItem>& catalogo, qint64 id) {
    for (const ArticuloListaItem& a : catalogo)
        if (a.idArticulo == id) return &a;
    return nullptr;
}

// El nombre de un componente: el suyo o, vacío, el del artículo del catálogo.
QString nombreComponenteKit(const QList<ArticuloListaItem>& catalogo, const KitItem& item,
                            const ArticuloListaItem** articulo) {
    *articulo = primerArticuloKitPorId(catalogo, item.idArticulo);
    // The out parameter is already set here, even when the component's own name wins, because the
    // snapshot still needs the article for its SKU.
    const QString propio = item.nombreArticulo.trimmed();
    if (!propio.isEmpty()) return propio;
    return *articulo ? (*articulo)->nombre.trimmed() : QString();
}

// 2 sin decimales, 1.5 con los que hagan falta.
QString cantidadComponenteSugerida(double cantidad) {
    // Whole quantities go through 'f' because 'g' would switch to exponent notation for large
    // ones, such as 1e+06 for a million. The isfinite check keeps infinities and NaN out of fmod.
    if (std::isfinite(cantidad) && std::fmod(cantidad, 1.0) == 0.0) return QString::number(cantidad, 'f', 0);
    return QString::number(cantidad, 'g', QLocale::FloatingPointShortest);
}

} // namespace

std::optional<ArticuloListaItem> kit_aplicar::articuloCatalogoPorId(const QList<ArticuloListaItem>& catalogo,
                                                                    qint64 idArticulo) {
    if (const auto* a = primerArticuloKitPorId(catalogo, idArticulo)) return *a;
    return std::nullopt;
}

QList<KitComponenteSnapshot> construirSnapshotComponentes(const QList<ArticuloListaItem>& catalogo,
                                                          const QList<KitItem>& items) {
    QList<KitComponenteSnapshot> salida;
    for (const KitItem& item : items) {
        const ArticuloListaItem* articulo = nullptr;
        const QString nombre = nombreComponenteKit(catalogo, item, &articulo);
        if (nombre.isEmpty()) continue;
        QString sku = item.skuArticulo.trimmed();
        // The SKU falls back on its own, apart from the name: a component with its own name and a
        // blank SKU still takes the catalogue's SKU.
        if (sku.isEmpty() && articulo) sku = articulo->sku.trimmed();
        salida.push_back({item.cantidad, nombre, sku});
    }
    return salida;
}

KitAplicarResultado resolverKitContraCatalogo(const QList<ArticuloListaItem>& catalogo, const KitVenta& kit) {
    if (kit.items.isEmpty()) return {};
    int faltantes = 0;
    for (const KitItem& item : kit.items) {
        // Being in the catalogue is enough not to count as missing, whatever the article's name.
        // With three components, one of them unknown and unnamed, the line is still built and
        // faltantes is 1.
        if (!primerArticuloKitPorId(catalogo, item.idArticulo) && item.nombreArticulo.trimmed().isEmpty())
            ++faltantes;
    }
    if (faltantes == kit.items.size()) return {std::nullopt, faltantes};
    VentaLinea l;
    l.idKit = kit.idKit;
    l.nombreArticulo = kit.descripcionCotizacion.trimmed();
    l.nombreArticuloCatalogo = kit.nombreKit;
    l.sku = kit.sku.trimmed();
    const QString skuProveedor = kit.skuProveedor.trimmed();
    if (!skuProveedor.isEmpty()) l.skuProveedor = skuProveedor;
    l.claveProdServ = kit.claveProdServ;
    l.claveUnidad = kit.claveUnidad;
    l.objetoImp = kit.objetoImp;
    l.precioUnitario = kit.precioVenta;
    // The line starts at one kit, so the snapshot's quantities are those of a single kit. Changing
    // the line's quantity later calls for escalarSnapshotPorCantidad with the previous and the new
    // one.
    l.cantidad = 1;
    l.componentesKit = construirSnapshotComponentes(catalogo, kit.items);
    l.esDineroPersonal = false;
    return {std::move(l), faltantes};
}

QList<KitComponenteSnapshot> escalarSnapshotPorCantidad(const QList<KitComponenteSnapshot>& snapshot,
                                                        double cantidadAnterior, double cantidadNueva) {
    // Written as negated comparisons so that NaN is rejected too; this also rules out dividing by
    // zero.
    if (!(cantidadAnterior > 0) || !(cantidadNueva > 0)) return snapshot;
    // La razón primero: 4 cables de 2 piezas a 3 piezas son 6 cables, no 5.999….
    const double razon = cantidadNueva / cantidadAnterior;
    QList<KitComponenteSnapshot> escalado;
    escalado.reserve(snapshot.size());
    for (const KitComponenteSnapshot& c : snapshot) {
        KitComponenteSnapshot copia = c;
        copia.cantidad = razon * c.cantidad;
        escalado.push_back(std::move(copia));
    }
    return escalado;
}

QList<KitItem> fusionarItemsKit(const QList<KitItem>& actuales, const QList<KitItem>& nuevos) {
    // Runs only for articles not yet in the list. orden arrives as the current size plus one, so
    // the first article added to a list of two gets 3. Fields not copied here keep KitItem's
    // defaults.
    return fusionarItemsPorArticulo(actuales, nuevos, [](const KitItem& n, qsizetype orden) {
        KitItem item;
        item.idArticulo = n.idArticulo;
        item.cantidad = n.cantidad;
        item.costoUnitario = n.costoUnitario;
        item.nombreArticulo = n.nombreArticulo;
        item.skuArticulo = n.skuArticulo;
        item.skuProveedorArticulo = n.skuProveedorArticulo;
        item.orden = orden;
        return item;
    });
}

QString sugerirDescripcionDesdeComponentes(const QList<ArticuloListaItem>& catalogo,
                                           const QList<KitItem>& items, const QString& base) {
    QStringList partes;
    for (const KitItem& item : items) {
        const ArticuloListaItem* articulo = nullptr;
        const QString nombre = nombreComponenteKit(catalogo, item, &articulo);
        if (nombre.isEmpty()) continue;
        partes << cantidadComponenteSugerida(item.cantidad) + QStringLiteral(u"× ") + nombre;
    }
    const QString inicio = base.trimmed();
    // Without named parts the "Incluye" phrase is left out, so the text never ends in an empty
    // list.
    if (partes.isEmpty()) return inicio;
    return inicio + QStringLiteral(". Incluye: ") + partes.join(QStringLiteral(", ")) + u'.';
}

} // namespace nuvra
