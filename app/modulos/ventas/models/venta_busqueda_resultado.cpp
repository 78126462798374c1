/*
 * Searches articles and kits with one text and lists the articles first. The work has two steps:
 * find the positions in the catalogue and in the kit list, then copy the items at those positions,
 * up to a limit. Kits are projected as articles so that the same search service can match them,
 * and their prepared index is kept per thread between calls. Positions mean something only against
 * the lists they were computed from, so both steps must get the same catalogue and kits.
 */
#include "modulos/ventas/models/venta_busqueda_resultado.h"

#include "marco/misma_lista.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"

#include <QHash>
#include <algorithm>

namespace nuvra {

namespace {

// Los kits visibles ya preparados para el buscador. El editor pasa la misma lista en cada
// tecla: se rehace solo si cambia. Guardar una copia de la lista basta para saberlo: mientras
// la copia comparte sus datos con la que llega, ninguna de las dos cambió.
struct KitsPreparados {
    // The list the index was built from. Holding it also keeps its shared data alive, so a new
    // list cannot reuse that memory and pass for the old one.
    QList<KitVenta> kits;
    IndiceBusquedaArticulos indice;
    // Runs parallel to the rows of the index. Hidden kits are skipped, so row 1 may be position 2
    // of the list.
    QList<qint64> idsProyeccion;
    QHash<qint64, qsizetype> porId;
    bool listo = false;

    void preparar(const QList<KitVenta>& nuevos) {
        // The flag covers the first call, when an empty incoming list could pass for the equally
        // empty stored one.
        if (listo && mismosDatos(nuevos, kits)) return;
        kits = nuevos;
        // Both are emptied before refilling, since leftovers of the previous list would lead to
        // wrong positions.
        idsProyeccion.clear();
        porId.clear();
        QList<CamposBusquedaArticulo> campos;
        for (qsizetype i = 0; i < kits.size(); ++i) {
            const KitVenta& k = kits.at(i);
            if (k.eliminado.compare(u"S", Qt::CaseInsensitive) == 0) continue;
            const ArticuloListaItem p = proyectarKitComoArticulo(k);
            campos.push_back(busqueda_detalle::camposDe(p));
            idsProyeccion.push_back(p.idArticulo);
            porId.insert(p.idArticulo, i);
        }
        indice = BusquedaArticulosService::prepararIndiceCampos(campos);
        listo = true;
    }
};

// Las posiciones de los kits visibles que coinciden, también por su descripción.
QList<qsizetype> posicionesKitsVenta(const BusquedaArticulosService& busqueda, const QString& texto,
                                     const QList<KitVenta>& kits) {
    thread_local KitsPreparados preparados;
    preparados.preparar(kits);
    QList<qsizetype> salida;
    if (preparados.idsProyeccion.isEmpty()) return salida;
    // The index answers with rows of visible kits, and each goes through its projected id back to
    // a position in the full list. With kits 10, 11 (eliminado "S") and 12, row 1 is id 12 and
    // gives position 2.
    for (qsizetype i : busqueda.indicesCoincidentes(preparados.indice, texto, true)) {
        const auto it = preparados.porId.constFind(preparados.idsProyeccion.at(i));
        if (it != preparados.porId.cend()) salida.push_back(*it);
    }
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

PosicionesBusquedaVenta posicionesResultadosBusquedaVenta(const IndiceBusquedaArticulos& indice,
                                                          const BusquedaArticulosService& busqueda,
                                                          const QString& texto, const QList<KitVenta>& kits) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    return {busqueda.indicesCoincidentes(indice, t, false), posicionesKitsVenta(busqueda, t, kits)};
}

QList<ResultadoBusquedaVenta> materializarResultadosBusquedaVenta(const PosicionesBusquedaVenta& posiciones,
                                                                  const QList<ArticuloListaItem>& catalogo,
                                                                  const QList<KitVenta>& kits,
                                                                  qsizetype limite) {
    // A limit above the total is cut to it. With 3 articles, 2 kits and a limit of 4, n is 4 and
    // the list gets the 3 articles and the first kit.
    const qsizetype n = limite < 0 ? posiciones.size() : std::min(limite, posiciones.size());
    QList<ResultadoBusquedaVenta> salida;
    salida.reserve(n);
    for (qsizetype i : posiciones.articulos) {
        if (salida.size() >= n) return salida;
        salida.push_back({catalogo.at(i), std::nullopt, TipoResultadoBusquedaVenta::articulo});
    }
    for (qsizetype i : posiciones.kits) {
        if (salida.size() >= n) return salida;
        salida.push_back({std::nullopt, kits.at(i), TipoResultadoBusquedaVenta::kit});
    }
    return salida;
}

QList<ResultadoBusquedaVenta> filtrarResultadosBusquedaVenta(const QList<ArticuloListaItem>& catalogo,
                                                             const BusquedaArticulosService& busqueda,
                                                             const QString& texto,
                                                             const QList<KitVenta>& kits) {
    // Indexes the whole catalogue on each call; a caller that searches on every key does better to
    // prepare the index once and use the overload below.
    return filtrarResultadosBusquedaVenta(catalogo, BusquedaArticulosService::prepararIndice(catalogo),
                                          busqueda, texto, kits);
}

QList<ResultadoBusquedaVenta> filtrarResultadosBusquedaVenta(const QList<ArticuloListaItem>& catalogo,
                                                             const IndiceBusquedaArticulos& indice,
                                                             const BusquedaArticulosService& busqueda,
                                                             const QString& texto,
                                                             const QList<KitVenta>& kits) {
    return materializarResultadosBusquedaVenta(
        posicionesResultadosBusquedaVenta(indice, busqueda, texto, kits), catalogo, kits);
}

bool debeOcultarCompatiblesAlBuscar(const QString& texto, bool hayArticuloAncla) {
    return hayArticuloAncla && !texto.trimmed().isEmpty();
}

} // namespace nuvra
