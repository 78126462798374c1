/*
 * Turns the lines of a saved precarga into sale lines or kit components by looking each article up
 * in a catalogue, and also merges or totals such lines. The functions keep no state: each reads
 * its lists by const reference and returns a new result. Lines that can't be used are counted in
 * the result instead of being raised as errors, so a caller can tell how many were left out.
 */
#include "modulos/ventas/services/precarga_aplicar.h"

#include "modulos/ventas/services/fusion_items_por_articulo.h"
#include "modulos/ventas/services/kit_aplicar.h"

#include <QHash>

namespace nuvra {

std::optional<ArticuloListaItem>
precarga_aplicar::articuloCatalogoPorId(const QList<ArticuloListaItem>& catalogo, qint64 idArticulo) {
    return kit_aplicar::articuloCatalogoPorId(catalogo, idArticulo);
}

PrecargaAplicacionResultado resolverPrecargaContraCatalogo(const QList<ArticuloListaItem>& catalogo,
                                                           const QList<PrecargaItem>& items) {
    // Maps each article id to its position, so a line is found without scanning the catalogue
    // again. Inserting replaces an earlier entry: with ids 7, 8, 7 the id 7 ends at position 2.
    QHash<qint64, qsizetype> indice;
    indice.reserve(catalogo.size());
    for (qsizetype i = 0; i < catalogo.size(); ++i)
        indice.insert(catalogo.at(i).idArticulo, i);
    PrecargaAplicacionResultado r;
    for (const PrecargaItem& item : items) {
        const auto it = indice.constFind(item.idArticulo);
        // The test is a negated "greater than" so that a NaN quantity is skipped along with zero
        // and negative ones.
        if (it == indice.cend() || !(item.cantidad > 0)) {
            ++r.omitidas;
            continue;
        }
        const ArticuloListaItem& articulo = catalogo.at(*it);
        const QString propio = item.nombreLinea.trimmed();
        r.lineas.push_back(
            {articulo, item.cantidad, item.precioUnitario, propio.isEmpty() ? articulo.nombre : propio});
    }
    return r;
}

QList<PrecargaItem> fusionarItemsPrecarga(const QList<PrecargaItem>& actuales,
                                          const QList<PrecargaItem>& nuevos) {
    // The callback numbers the line with the position the merge hands it; the orden that the
    // incoming item carried is dropped.
    return fusionarItemsPorArticulo(actuales, nuevos, [](const PrecargaItem& n, qsizetype orden) {
        PrecargaItem item;
        item.idArticulo = n.idArticulo;
        item.cantidad = n.cantidad;
        item.precioUnitario = n.precioUnitario;
        item.nombreLinea = n.nombreLinea;
        item.orden = orden;
        return item;
    });
}

PrecargaAKitResultado precargaItemsAKitItems(const QList<ArticuloListaItem>& catalogo,
                                             const QList<PrecargaItem>& items) {
    PrecargaAKitResultado r;
    for (const PrecargaItem& p : items) {
        // The id and quantity are checked first, so the catalogue is searched only for lines that
        // could be accepted.
        const auto articulo = p.idArticulo > 0 && p.cantidad > 0
                                  ? kit_aplicar::articuloCatalogoPorId(catalogo, p.idArticulo)
                                  : std::nullopt;
        if (!articulo) {
            ++r.omitidos;
            continue;
        }
        KitItem k;
        k.idArticulo = p.idArticulo;
        k.cantidad = p.cantidad;
        // The cost comes from the catalogue; the sale price stored in the precarga is not carried
        // into the kit.
        k.costoUnitario = articulo->precioCompra;
        // Read before the push, so accepted lines are numbered 1, 2, 3 with no gaps where others
        // were skipped.
        k.orden = r.items.size() + 1;
        const QString propio = p.nombreLinea.trimmed();
        k.nombreArticulo = propio.isEmpty() ? articulo->nombre : propio;
        k.skuArticulo = articulo->sku;
        k.skuProveedorArticulo = articulo->skuProveedor;
        r.items.push_back(std::move(k));
    }
    return r;
}

// Adds the lines as they stand, without the filters used above: 2 × 10.50 plus 1 × 4 gives 25, and
// an empty list gives 0.
double totalPrecargaItems(const QList<PrecargaItem>& items) {
    double total = 0;
    for (const PrecargaItem& p : items)
        total += p.cantidad * p.precioUnitario;
    return total;
}

} // namespace nuvra
