/*
 * Keeps the lines of a count for a list view and filters them by state and by search text. The
 * model stores each line next to uppercase copies of its searchable fields, so the proxy can match
 * many rows per keystroke without converting them again. New data enters through poner(), which
 * picks between a full reset and row-by-row notices; the proxy then reads whole rows directly from
 * the model, not through roles.
 */
#include "modulos/almacen/conteos/modelo_lineas_conteo.h"

#include "modulos/almacen/conteos/conteo_detalle_controller.h"

namespace nuvra {

namespace {

// Empty parts are skipped so no stray separator appears: without a location the text starts at the
// SKU, and without both just the system stock remains.
QString detalleLineaConteo(const ConteoLinea& l) {
    QStringList partes;
    if (!l.ubicacion.isEmpty()) partes << QStringLiteral("Ubic. ") + l.ubicacion;
    if (!l.sku.isEmpty()) partes << l.sku;
    partes << QStringLiteral("Sistema ") + cantidadAlmacen(l.stockSistema);
    return partes.join(QStringLiteral(" · "));
}

ModeloLineasConteo::Fila filaLineaConteo(const ConteoLinea& l) {
    return {l, l.nombreArticulo.toUpper(), l.sku.toUpper(), l.codigoBarras.toUpper(), l.ubicacion.toUpper()};
}

// Decides whether a row is refreshed. A field added to ConteoLinea and shown or filtered on has to
// be compared here too, or its changes will not reach the view.
bool mismaLineaConteo(const ConteoLinea& a, const ConteoLinea& b) {
    return a.idArticulo == b.idArticulo && a.nombreArticulo == b.nombreArticulo && a.sku == b.sku &&
           a.codigoBarras == b.codigoBarras && a.ubicacion == b.ubicacion && a.stockSistema == b.stockSistema &&
           a.stockContado == b.stockContado && a.diferencia == b.diferencia &&
           a.permiteDecimales == b.permiteDecimales && a.precioCompra == b.precioCompra;
}

} // namespace

bool coincideBusquedaConteo(const QString& nombre, const QString& sku, const QString& barras, const QString& ubicacion,
                            const QString& q) {
    // The query must already be uppercase, as contains() is case-sensitive here. The barcode has
    // to match whole: "750" finds the SKU "AB750" but not the barcode "7501234".
    return q.isEmpty() || nombre.contains(q) || sku.contains(q) || barras == q || ubicacion.contains(q);
}

void ModeloLineasConteo::poner(const QList<ConteoLinea>& lineas) {
    // Same size and same article ids in the same order count as the same lines. Going from 5, 8, 9
    // to 5, 9, 8 is therefore a reset, while a new quantity for 8 notifies row 1 alone.
    bool mismas = lineas.size() == filas_.size();
    for (qsizetype i = 0; mismas && i < lineas.size(); ++i)
        mismas = lineas.at(i).idArticulo == filas_.at(i).linea.idArticulo;
    if (!mismas) {
        beginResetModel();
        filas_.clear();
        filas_.reserve(lineas.size());
        for (const ConteoLinea& l : lineas)
            filas_ << filaLineaConteo(l);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (mismaLineaConteo(lineas.at(i), filas_.at(i).linea)) continue;
        filas_[i] = filaLineaConteo(lineas.at(i));
        const QModelIndex indice = index(int(i), 0);
        Q_EMIT dataChanged(indice, indice);
    }
}

QVariant ModeloLineasConteo::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= filas_.size()) return {};
    const ConteoLinea& l = filas_.at(indice.row()).linea;
    switch (rol) {
    case Qt::DisplayRole:
        return l.nombreArticulo;
    case Qt::AccessibleTextRole:
        return l.nombreArticulo + QStringLiteral(", ") + data(indice, RolCantidadLineaConteo).toString();
    case RolDetalleLineaConteo:
        return detalleLineaConteo(l);
    case RolCantidadLineaConteo:
        // A line not yet counted shows a dash, which keeps it distinct from one counted as zero.
        return l.stockContado ? cantidadAlmacen(*l.stockContado) : QStringLiteral("—");
    case RolMarcaLineaConteo:
        return marcaDiferenciaConteo(l);
    case RolSignoLineaConteo: {
        // A missing difference gives 0, the same as an exact match; -2.5 gives -1.
        const double d = l.diferencia.value_or(0);
        return d > 0 ? 1 : d < 0 ? -1 : 0;
    }
    case RolIdArticuloLineaConteo:
        return l.idArticulo;
    default:
        return {};
    }
}

FiltroLineasConteoProxy::FiltroLineasConteoProxy(QObject* parent)
    : QSortFilterProxyModel(parent) {}

void FiltroLineasConteoProxy::ponerFiltro(FiltroLineasConteo filtro, const QString& busquedaNormalizada) {
    // Leaves early when nothing changed, sparing a pass over all rows. Both fields must be stored
    // before the invalidation, because filterAcceptsRow() reads them.
    if (filtro_ == int(filtro) && busqueda_ == busquedaNormalizada) return;
    filtro_ = int(filtro);
    busqueda_ = busquedaNormalizada;
    invalidateRowsFilter();
}

bool FiltroLineasConteoProxy::filterAcceptsRow(int fila, const QModelIndex& padre) const {
    if (padre.isValid()) return false;
    // Unchecked cast: this proxy may only be placed over a ModeloLineasConteo.
    const auto* m = static_cast<const ModeloLineasConteo*>(sourceModel());
    const ModeloLineasConteo::Fila& f = m->fila(fila);
    // Only the state is asked for here; the text is matched below against the uppercase copies.
    if (!lineaConteoVisible(f.linea, FiltroLineasConteo(filtro_), QString())) return false;
    return coincideBusquedaConteo(f.nombre, f.sku, f.barras, f.ubicacion, busqueda_);
}

} // namespace nuvra
