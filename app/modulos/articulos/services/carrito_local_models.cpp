/*
 * Gives the cart's plain data its small rules: configurations are copied with changes, counts
 * become badge text, and the open document's lines are totalled per article so those totals can
 * replace the quotation column in the summary rows.
 */
#include "modulos/articulos/services/carrito_local_models.h"
#include "marco/entero_acotado.h"

#include <cmath>

namespace nuvra {

CarritoItemConfig CarritoItemConfig::copyWith(std::optional<double> precio,
                                              std::optional<QString> texto) const {
    CarritoItemConfig c = *this;
    if (precio) c.precioUnitarioPersonalizado = precio;
    if (texto) c.textoPersonalizado = texto;
    return c;
}

QString etiquetaBadgeCarrito(int cantidad) {
    if (cantidad <= 0) return {};
    if (cantidad >= 100) return QStringLiteral("99+");
    return QString::number(cantidad);
}

QMap<qint64, int> cantidadesEnDocumento(const QList<LineaDocumentoCarrito>& lineas) {
    QMap<qint64, int> salida;
    for (const auto& l : lineas) {
        // A NaN or infinite amount is skipped before it can reach the integer conversion.
        if (!l.idArticulo || *l.idArticulo < 1 || !std::isfinite(l.cantidad)) continue;
        // Rounding comes before adding: two lines of 1.5 give 2 + 2 = 4, not 3.
        salida[*l.idArticulo] += enteroAcotado<int>(std::round(l.cantidad));
    }
    return salida;
}

QList<CarritoArticuloResumen> resumenConDocumento(QList<CarritoArticuloResumen> filas,
                                                  const QMap<qint64, int>& enDocumento) {
    if (enDocumento.isEmpty()) return filas;
    // Articles missing from the document get 0, so no quotation count remains.
    for (auto& f : filas)
        f.cantidadCotizacion = enDocumento.value(f.articulo.idArticulo, 0);
    return filas;
}

} // namespace nuvra
