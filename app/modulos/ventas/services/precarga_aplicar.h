#pragma once

#include "models/articulo_lista_item.h"
#include "models/kit_venta.h"
#include "models/precarga_venta.h"

#include <QList>
#include <QString>
#include <optional>

// Lo que hace falta para llevar una precarga a los renglones de venta, y las piezas que
// usan los formularios de kits y precargas.
namespace nuvra {

// Un renglón de la precarga listo para agregarse.
struct PrecargaLineaAplicar {
    ArticuloListaItem articulo;
    double cantidad = 0;
    double precioUnitario = 0;
    QString nombre;
};

struct PrecargaAplicacionResultado {
    QList<PrecargaLineaAplicar> lineas;
    int omitidas = 0;
};

struct PrecargaAKitResultado {
    QList<KitItem> items;
    int omitidos = 0;
};

// Cada renglón con artículo en el catálogo y cantidad positiva; los demás cuentan como
// omitidos. Con ids repetidos en el catálogo vale el último.
PrecargaAplicacionResultado resolverPrecargaContraCatalogo(const QList<ArticuloListaItem>& catalogo,
                                                           const QList<PrecargaItem>& items);

// La misma regla que fusionarItemsKit, para renglones de precarga.
QList<PrecargaItem> fusionarItemsPrecarga(const QList<PrecargaItem>& actuales,
                                          const QList<PrecargaItem>& nuevos);

// Los renglones de una precarga como componentes de kit, con el costo de compra del artículo.
PrecargaAKitResultado precargaItemsAKitItems(const QList<ArticuloListaItem>& catalogo,
                                             const QList<PrecargaItem>& items);

// Suma de cantidad × precio unitario.
double totalPrecargaItems(const QList<PrecargaItem>& items);

namespace precarga_aplicar {
// El primer artículo con ese id.
std::optional<ArticuloListaItem> articuloCatalogoPorId(const QList<ArticuloListaItem>& catalogo,
                                                       qint64 idArticulo);
} // namespace precarga_aplicar

} // namespace nuvra
