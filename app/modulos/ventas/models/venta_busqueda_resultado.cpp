#include "modulos/ventas/models/venta_busqueda_resultado.h"

#include "modulos/articulos/services/busqueda_articulos_service.h"

#include <QHash>

namespace nuvra {

namespace {

// Los kits visibles que coinciden, después de los artículos ya puestos.
void agregarKitsCoincidentesVenta(QList<ResultadoBusquedaVenta>& salida, const BusquedaArticulosService& busqueda,
                                  const QString& texto, const QList<KitVenta>& kits) {
    QList<ArticuloListaItem> proyecciones;
    QHash<qint64, const KitVenta*> porId;
    for (const KitVenta& k : kits) {
        if (k.eliminado.compare(u"S", Qt::CaseInsensitive) == 0) continue;
        proyecciones.push_back(proyectarKitComoArticulo(k));
        porId.insert(k.idKit.value_or(0), &k);
    }
    if (proyecciones.isEmpty()) return;
    for (const ArticuloListaItem& p : busqueda.filtrarCatalogoPorTexto(proyecciones, texto, true)) {
        const KitVenta* k = porId.value(p.idArticulo, nullptr);
        if (k) salida.push_back({std::nullopt, *k, TipoResultadoBusquedaVenta::kit});
    }
}

QList<ResultadoBusquedaVenta> resultadosArticulosVenta(const QList<ArticuloListaItem>& articulos) {
    QList<ResultadoBusquedaVenta> salida;
    salida.reserve(articulos.size());
    for (const ArticuloListaItem& a : articulos)
        salida.push_back({a, std::nullopt, TipoResultadoBusquedaVenta::articulo});
    return salida;
}

} // namespace

ArticuloListaItem proyectarKitComoArticulo(const KitVenta& kit) {
    ArticuloListaItem a;
    a.idArticulo = kit.idKit.value_or(0);
    a.nombre = kit.nombreKit;
    a.descripcion = kit.descripcionCotizacion;
    a.sku = kit.sku;
    a.skuProveedor = kit.skuProveedor;
    a.claveProdServ = kit.claveProdServ;
    a.precioVenta = kit.precioVenta;
    a.claveUnidad = QStringLiteral("H87");
    a.objetoImp = QStringLiteral("02");
    a.unidadMedida = QStringLiteral("PIEZA");
    a.categoria = QStringLiteral("General");
    return a;
}

QList<ResultadoBusquedaVenta> filtrarResultadosBusquedaVenta(const QList<ArticuloListaItem>& catalogo,
                                                             const BusquedaArticulosService& busqueda,
                                                             const QString& texto, const QList<KitVenta>& kits) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    QList<ResultadoBusquedaVenta> salida = resultadosArticulosVenta(busqueda.filtrarCatalogoPorTexto(catalogo, t));
    agregarKitsCoincidentesVenta(salida, busqueda, t, kits);
    return salida;
}

QList<ResultadoBusquedaVenta> filtrarResultadosBusquedaVenta(const QList<ArticuloListaItem>& catalogo,
                                                             const IndiceBusquedaArticulos& indice,
                                                             const BusquedaArticulosService& busqueda,
                                                             const QString& texto, const QList<KitVenta>& kits) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    QList<ResultadoBusquedaVenta> salida =
        resultadosArticulosVenta(busqueda.filtrarCatalogoPorTexto(catalogo, indice, t));
    agregarKitsCoincidentesVenta(salida, busqueda, t, kits);
    return salida;
}

bool debeOcultarCompatiblesAlBuscar(const QString& texto, bool hayArticuloAncla) {
    return hayArticuloAncla && !texto.trimmed().isEmpty();
}

} // namespace nuvra
