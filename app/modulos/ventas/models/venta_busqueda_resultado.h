#pragma once

#include "models/articulo_lista_item.h"
#include "models/kit_venta.h"

#include <QList>
#include <QString>
#include <optional>

namespace nuvra {

class BusquedaArticulosService;
class IndiceBusquedaArticulos;

// En este orden salen en la lista: primero los artículos, luego los kits.
enum class TipoResultadoBusquedaVenta { articulo, kit };

// Un renglón de resultados bajo el buscador del editor de ventas: un artículo o un kit.
struct ResultadoBusquedaVenta {
    std::optional<ArticuloListaItem> articulo;
    std::optional<KitVenta> kit;
    TipoResultadoBusquedaVenta tipo = TipoResultadoBusquedaVenta::articulo;
};

// El kit visto como artículo, para buscarlo con el mismo buscador: su nombre, su texto de
// cotización como descripción, sus claves y su precio; lo demás en blanco o fijo.
ArticuloListaItem proyectarKitComoArticulo(const KitVenta& kit);

// Los artículos que coinciden (sin buscar en la descripción), en el orden del catálogo, y
// después los kits visibles que coinciden (también por su descripción). Sin texto, nada.
QList<ResultadoBusquedaVenta> filtrarResultadosBusquedaVenta(const QList<ArticuloListaItem>& catalogo,
                                                             const BusquedaArticulosService& busqueda,
                                                             const QString& texto,
                                                             const QList<KitVenta>& kits);
// Lo mismo con el índice ya preparado de ese catálogo.
QList<ResultadoBusquedaVenta> filtrarResultadosBusquedaVenta(const QList<ArticuloListaItem>& catalogo,
                                                             const IndiceBusquedaArticulos& indice,
                                                             const BusquedaArticulosService& busqueda,
                                                             const QString& texto,
                                                             const QList<KitVenta>& kits);

// Dónde están los resultados: posiciones en el catálogo y en la lista de kits, en el orden
// en que se muestran. Sirve para contar y mostrar unos cuantos sin copiar miles de artículos.
struct PosicionesBusquedaVenta {
    QList<qsizetype> articulos;
    QList<qsizetype> kits;
    qsizetype size() const { return articulos.size() + kits.size(); }
};

PosicionesBusquedaVenta posicionesResultadosBusquedaVenta(const IndiceBusquedaArticulos& indice,
                                                          const BusquedaArticulosService& busqueda,
                                                          const QString& texto, const QList<KitVenta>& kits);
// Los primeros `limite` resultados (todos con un límite negativo).
QList<ResultadoBusquedaVenta> materializarResultadosBusquedaVenta(const PosicionesBusquedaVenta& posiciones,
                                                                  const QList<ArticuloListaItem>& catalogo,
                                                                  const QList<KitVenta>& kits,
                                                                  qsizetype limite = -1);

// Teclear con la tira de compatibles a la vista la esconde.
bool debeOcultarCompatiblesAlBuscar(const QString& texto, bool hayArticuloAncla);

} // namespace nuvra
