#pragma once

#include "models/articulo_lista_item.h"
#include "models/kit_venta.h"
#include "models/venta_documento.h"

#include <QList>
#include <QString>

namespace nuvra {

// La lista para el proveedor de los componentes de un número de kits, con el mismo formato
// que la de una venta.
class KitPedidoProveedorService {
public:
    KitPedidoProveedorService() = delete;

    // Un renglón por componente con código (el del proveedor o el SKU, del catálogo o, sin el
    // artículo, del componente); la cantidad por el número de kits (0 o menos cuenta como 1).
    static QList<VentaLinea> construirLineasDesdeKit(const QList<ArticuloListaItem>& catalogo,
                                                     const KitVenta& kit, double cantidadKits);
    static QString construirContenidoTxt(const QList<ArticuloListaItem>& catalogo, const KitVenta& kit,
                                         double cantidadKits);
    // "pedido_proveedor_kit_" + SKU (o "kit") + "_" + ms + ".txt"; las diagonales del SKU y lo
    // que los sistemas de archivos no aceptan quedan como "_".
    static QString nombreArchivo(const QString& sku, qint64 ms);
};

} // namespace nuvra
