/*
 * Filters, merges and sorts history rows in memory; the functions keep no state and leave the
 * lists they receive untouched. pasaFiltroLocalHistorial tests a row against the exact filters
 * first and leaves the text search, the costliest test, for last. mezclarLocalesHistorial joins
 * rows held on the device with those from the server, and ordenarHistorial returns a sorted copy.
 * The text search compares lower-cased text and, for amounts typed with symbols, a second form
 * reduced to digits and points.
 */
#include "modulos/ventas/historial_ventas/historial_ventas_busqueda.h"

#include "marco/json/json.h"
#include "models/venta_documento.h"

#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace nuvra {

namespace {

// Solo las cifras y el punto.
QString cifrasYPuntoHistorial(const QString& texto) {
    // Letters, signs, commas and blanks are dropped, so "A-1,500.00" becomes "1500.00".
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if ((c >= u'0' && c <= u'9') || c == u'.') r.append(c);
    return r;
}

} // namespace

QDateTime fechaOrdenHistorial(const VentaDocumentoResumen& r) {
    if (r.lastUpdate && r.lastUpdate->isValid()) return *r.lastUpdate;
    if (r.fechaDocumento && r.fechaDocumento->isValid()) return *r.fechaDocumento;
    return QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
}

QList<VentaDocumentoResumen> ordenarHistorial(const QList<VentaDocumentoResumen>& renglones, bool porFolio) {
    // Las llaves se calculan una vez por renglón: el comparador solo compara números.
    const qsizetype n = renglones.size();
    // When sorting by folio the dates stay at 0, because the comparator never reads them on that
    // path.
    std::vector<qint64> fechas(n);
    for (qsizetype i = 0; i < n; ++i)
        fechas[i] = porFolio ? 0 : fechaOrdenHistorial(renglones[i]).toMSecsSinceEpoch();
    std::vector<qsizetype> orden(n);
    std::iota(orden.begin(), orden.end(), 0);
    // Indices are sorted instead of rows, so the swaps move numbers and the rows are copied once
    // at the end.
    std::sort(orden.begin(), orden.end(), [&](qsizetype ia, qsizetype ib) {
        const VentaDocumentoResumen& a = renglones[ia];
        const VentaDocumentoResumen& b = renglones[ib];
        if (a.esLocal != b.esLocal) return a.esLocal;
        if (porFolio) {
            if (a.idVenta != b.idVenta) return a.idVenta > b.idVenta;
            return b.folio < a.folio;
        }
        if (fechas[ia] != fechas[ib]) return fechas[ia] > fechas[ib];
        return a.idVenta > b.idVenta;
    });
    QList<VentaDocumentoResumen> salida;
    salida.reserve(n);
    for (const qsizetype i : orden)
        salida.push_back(renglones[i]);
    return salida;
}

QString normalizarMontoBusqueda(const QString& texto) {
    const QString t = texto.trimmed();
    QString r;
    r.reserve(t.size());
    for (const QChar c : t)
        if (c != u'$' && c != u',' && !c.isSpace()) r.append(c);
    return r;
}

bool coincideTextoBusquedaHistorial(const VentaDocumentoResumen& r, const QString& texto) {
    const QString q = texto.trimmed().toLower();
    if (q.isEmpty()) return true;
    const QString n = normalizarMontoBusqueda(q);
    // The second comparison is needed when cleaning changed the query: "$1,500" gives "1500",
    // which is found in a total written as "1500.00". A lone "$" cleans to nothing and must not
    // get there, since an empty text is contained in any other and would match all rows.
    const bool conCifras = !n.isEmpty() && n != q;
    const std::array<QString, 12> candidatos{r.folio,
                                             r.folioCfdiCompleto(),
                                             r.nombreCliente,
                                             r.descripcion,
                                             QString::number(r.idVenta),
                                             QString::number(r.total, 'f', 2),
                                             QString::number(r.saldoPendiente, 'f', 2),
                                             json::numeroComoTexto(r.total),
                                             json::numeroComoTexto(r.saldoPendiente),
                                             r.tipoDocumento,
                                             r.estadoDocumento,
                                             r.formaPago};
    for (const QString& c : candidatos) {
        if (c.toLower().contains(q)) return true;
        if (conCifras && cifrasYPuntoHistorial(c).contains(n)) return true;
    }
    return false;
}

bool pasaFiltroLocalHistorial(const VentaDocumentoResumen& r, const FiltroLocalHistorial& c) {
    if (!c.tipo.isEmpty() && c.tipo != r.tipoDocumento) return false;
    if (!c.estado.isEmpty() && c.estado != r.estadoDocumento) return false;
    // A client id of zero or less counts as no client filter.
    if (c.idCliente && *c.idCliente > 0 && r.idCliente != c.idCliente) return false;
    if (c.facturado && !r.tieneFacturaTimbrada()) return false;
    if (c.creditoPendiente && !r.esCreditoPendiente()) return false;
    return coincideTextoBusquedaHistorial(r, c.texto);
}

QList<VentaDocumentoResumen> mezclarLocalesHistorial(const QList<VentaDocumentoResumen>& locales,
                                                     const QList<VentaDocumentoResumen>& servidor) {
    QSet<qint64> ids;
    QSet<QString> folios;
    for (const auto& l : locales) {
        // Ids that are not positive stay out of the set, so such a local row can hide a server row
        // by folio alone.
        if (l.idVenta > 0) ids.insert(l.idVenta);
        folios.insert(l.folio);
    }
    QList<VentaDocumentoResumen> lista = locales;
    lista.reserve(locales.size() + servidor.size());
    // The sets are not extended here, so server rows are compared with the local ones and not with
    // each other.
    for (const auto& s : servidor)
        if (!ids.contains(s.idVenta) && !folios.contains(s.folio)) lista.push_back(s);
    return lista;
}

} // namespace nuvra
