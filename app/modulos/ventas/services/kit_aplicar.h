#pragma once

#include "models/articulo_lista_item.h"
#include "models/kit_venta.h"
#include "models/venta_documento.h"

#include <QList>
#include <QString>
#include <optional>

// Lo que hace falta para llevar un kit a un renglón de venta, y las piezas que comparten
// los formularios de kits y precargas.
namespace nuvra {

// El renglón de kit que se agrega (nada cuando no hay qué agregar) y cuántos componentes no
// se pudieron usar.
struct KitAplicarResultado {
    std::optional<VentaLinea> linea;
    int faltantes = 0;
};

// Falta el componente que no está en el catálogo y no trae nombre propio; si faltan todos
// (o el kit no tiene componentes), no hay renglón.
KitAplicarResultado resolverKitContraCatalogo(const QList<ArticuloListaItem>& catalogo, const KitVenta& kit);

// Un componente por renglón del kit con nombre (el propio o el del artículo); los que se
// quedan sin nombre se omiten.
QList<KitComponenteSnapshot> construirSnapshotComponentes(const QList<ArticuloListaItem>& catalogo,
                                                          const QList<KitItem>& items);

// Los componentes de un renglón de kit llevados de una cantidad del renglón a otra: cada
// uno conserva su nombre y su SKU y su cantidad se multiplica por nueva ÷ anterior (la
// razón primero). Con cualquiera de las dos cantidades en 0 o menos, la misma lista.
QList<KitComponenteSnapshot> escalarSnapshotPorCantidad(const QList<KitComponenteSnapshot>& snapshot,
                                                        double cantidadAnterior, double cantidadNueva);

// Suma las cantidades de un mismo artículo (el renglón que ya estaba conserva todo lo
// demás); los artículos nuevos van al final. Sin artículo o sin cantidad positiva, se ignora.
QList<KitItem> fusionarItemsKit(const QList<KitItem>& actuales, const QList<KitItem>& nuevos);

// "Base. Incluye: 2× CAMARA, 1.5× CABLE." o, sin componentes con nombre, la base recortada.
QString sugerirDescripcionDesdeComponentes(const QList<ArticuloListaItem>& catalogo,
                                           const QList<KitItem>& items, const QString& base);

// Saca el elemento de `desde` y lo pone en `hasta`, contado en la lista ya sin él.
template <class T> void reordenarListaInPlace(QList<T>& lista, qsizetype desde, qsizetype hasta) {
    T elemento = lista.takeAt(desde);
    lista.insert(hasta, std::move(elemento));
}

namespace kit_aplicar {
// El primer artículo con ese id.
std::optional<ArticuloListaItem> articuloCatalogoPorId(const QList<ArticuloListaItem>& catalogo,
                                                       qint64 idArticulo);
} // namespace kit_aplicar

} // namespace nuvra
