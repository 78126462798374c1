/*
 * Defines the thirteen warehouse reports and turns the server's answer into a ReporteTabular. A
 * fixed catalogue says which route and filters each type has; the query, the filter lines and the
 * period check all follow from it. construirReporteTabular then picks titles, file name, columns,
 * totals and summary by type. Costs depend on two separate checks: the user's rights decide which
 * types are offered, and the answer's own verCostos flag decides whether columns marked as cost
 * appear. The functions work on their arguments and a constant catalogue, so the controller can
 * build a report in the background.
 */
#include "modulos/almacen/reportes/reportes_almacen_definiciones.h"

#include "core/auth/app_capacidades.h"
#include "core/formato/formato_moneda.h"
#include "core/tareas_pendientes/tarea_pendiente.h"
#include "marco/json/json.h"
#include "models/almacen_models.h"
#include "modulos/ahorros/historial/ahorros_historial_fecha.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace nuvra {

using namespace Qt::StringLiterals;

namespace {

using T = TipoReporteAlmacen;
using F = FiltroReporte;
using C = FormatoColumna;

// Reads up to the closing zero, so it must be given zero-ended text such as a literal.
QString sRep(const char16_t* t) { return QString::fromUtf16(t); }

// The key must match the row's field name letter for letter, since it is what links the column to
// its value in a FilaReporte.
ColumnaReporte colRep(const QString& titulo, const char* clave, C formato, double flex) {
    return ColumnaReporte{titulo, QString::fromLatin1(clave), formato, flex};
}

// Goes through Json so that a row's value is read by the same numAlmacen rule as a field taken
// straight from the answer.
double numVarRep(const QVariant& v) {
    return numAlmacen(jsonDesdeVariante(v));
}

// Accepts a null pointer or something that isn't an object and gives null back, so the helpers
// below can chain lookups without checking each step.
const Json* campoRep(const Json* objeto, const char* clave) {
    return objeto && objeto->is_object() ? json::campo(*objeto, clave) : nullptr;
}

// A missing field counts as 0. Use varRep where missing has to stay distinct from zero.
double numCampoRep(const Json* objeto, const char* clave) {
    const Json* v = campoRep(objeto, clave);
    return v ? numAlmacen(*v) : 0.0;
}

// Cuts the decimals instead of rounding: 12.9 gives "12". A value such as -0.5 becomes minus zero,
// which equals 0, so it prints "0" without a sign.
QString cuentaRep(const Json* objeto, const char* clave) {
    const double n = std::trunc(numCampoRep(objeto, clave));
    return n == 0 ? QStringLiteral("0") : QString::number(n, 'f', 0);
}

QString cantidadRep(const Json* objeto, const char* clave) {
    return cantidadAlmacen(numCampoRep(objeto, clave));
}

QString textoCampoRep(const Json* objeto, const char* clave) {
    const Json* v = campoRep(objeto, clave);
    return v ? textoAlmacen(*v) : QString();
}

// A missing field gives an invalid variant, which formatearCeldaReporte shows as a blank cell,
// whereas numCampoRep would put a zero there.
QVariant varRep(const Json* objeto, const char* clave) {
    const Json* v = campoRep(objeto, clave);
    return v ? varianteDesdeJson(*v) : QVariant();
}

} // namespace

// The entries must keep the order of TipoReporteAlmacen, because definicionReporte uses the enum
// value as the index; a new type goes in the same place in both. Five types share the
// "existencias" route and are told apart by the filter and order that queryReporte adds. Sales and
// profit share "ventas". The closing flag marks the types offered only to those who may see costs.
const QList<DefinicionTipoReporte>& catalogoReportesAlmacen() {
    static const QList<DefinicionTipoReporte> catalogo = {
        {T::inventarioGeneral, u"inventario"_s, sRep(u"Inventario general"),
         sRep(u"Todos los artículos con stock, costo y precio"), u"inventory_2"_s, u"existencias"_s, {F::departamento}, false},
        {T::existenciasValorizadas, u"valorizado"_s, sRep(u"Existencias valorizadas"),
         sRep(u"Valor del inventario a costo y a precio, por departamento"), u"paid"_s, u"existencias"_s,
         {F::departamento}, false},
        {T::bajoStock, u"bajo_stock"_s, sRep(u"Bajo stock"), sRep(u"Artículos en o por debajo del mínimo y cuánto falta"),
         u"trending_down"_s, u"existencias"_s, {F::departamento}, false},
        {T::sinExistencia, u"sin_existencia"_s, sRep(u"Sin existencia / negativos"),
         sRep(u"Artículos en cero o con stock negativo"), u"remove_shopping_cart"_s, u"existencias"_s, {F::departamento},
         false},
        {T::ventasPeriodo, u"ventas"_s, sRep(u"Ventas por periodo"), sRep(u"Vendido por artículo, departamento o día"),
         u"point_of_sale"_s, u"ventas"_s, {F::rango, F::departamento, F::agrupar}, false},
        {T::utilidad, u"utilidad"_s, sRep(u"Utilidad"), sRep(u"Ganancia y margen por artículo o departamento"),
         u"savings"_s, u"ventas"_s, {F::rango, F::departamento, F::agrupar}, true},
        {T::masVendidos, u"mas_vendidos"_s, sRep(u"Más vendidos"), sRep(u"Ranking de artículos por piezas vendidas"),
         u"leaderboard"_s, u"mas-vendidos"_s, {F::rango, F::top}, false},
        {T::sinMovimiento, u"sin_movimiento"_s, sRep(u"Sin movimiento"), sRep(u"Con stock pero sin ventas en el periodo"),
         u"hourglass_empty"_s, u"sin-movimiento"_s, {F::rango}, false},
        {T::ingresos, u"ingresos"_s, sRep(u"Ingresos de mercancía"), sRep(u"Compras recibidas por periodo y proveedor"),
         u"move_to_inbox"_s, u"ingresos"_s, {F::rango, F::proveedor, F::detalle}, false},
        {T::hojaConteo, u"hoja_conteo"_s, sRep(u"Hoja de conteo"),
         sRep(u"Lista por ubicación con columnas para escribir lo contado"), u"fact_check"_s, u"existencias"_s,
         {F::departamento, F::conteoCiego}, false},
        {T::existenciasAFecha, u"a_fecha"_s, sRep(u"Inventario a una fecha"), sRep(u"Cuánto había al cierre de un día pasado"),
         u"event"_s, u"existencias-a-fecha"_s, {F::fecha, F::departamento}, false},
        {T::rotacion, u"rotacion"_s, sRep(u"Rotación de inventario"),
         sRep(u"Veces que se vendió el inventario y días de cobertura"), u"autorenew"_s, u"rotacion"_s,
         {F::rango, F::departamento}, true},
        {T::historialPrecios, u"historial_precios"_s, sRep(u"Historial de costos y precios"),
         sRep(u"Cambios de costo (compras) y de precio de venta"), u"price_change"_s, u"historial-precios"_s, {F::rango},
         false},
    };
    return catalogo;
}

// Looks up by position, with no search. The reference stays valid because the catalogue is a
// static constant.
const DefinicionTipoReporte& definicionReporte(TipoReporteAlmacen tipo) {
    return catalogoReportesAlmacen().at(static_cast<int>(tipo));
}

// Trims and lowers the key first, so " Bajo_Stock " finds bajo_stock. A missing key becomes empty
// text, which matches no entry and gives no type.
std::optional<TipoReporteAlmacen> tipoReporteDesdeClave(const std::optional<QString>& clave) {
    const QString c = clave.value_or(QString()).trimmed().toLower();
    for (const DefinicionTipoReporte& d : catalogoReportesAlmacen())
        if (d.clave == c) return d.tipo;
    return std::nullopt;
}

// Either right is enough: the profit report or the purchase price field.
bool puedeVerCostosReportes(const AppCapacidades& capacidades) {
    return capacidades.tiene(QStringLiteral("acc.reportes.utilidad")) ||
           capacidades.tiene(QStringLiteral("campo.articulos.precio_compra"));
}

// Keeps the catalogue's order. Without cost rights, profit and stock rotation drop out and eleven
// types remain.
QList<TipoReporteAlmacen> tiposReporteDisponibles(bool puedeVerCostos) {
    QList<TipoReporteAlmacen> tipos;
    for (const DefinicionTipoReporte& d : catalogoReportesAlmacen())
        if (!d.requiereCostos || puedeVerCostos) tipos << d.tipo;
    return tipos;
}

// Sends just the filters that the type declares. The parameters also carry values chosen for other
// types, such as a supplier or a top count, and these tests keep them out of the request.
QList<QPair<QString, QVariant>> queryReporte(TipoReporteAlmacen tipo, const ParametrosReporte& p) {
    const DefinicionTipoReporte& d = definicionReporte(tipo);
    QList<QPair<QString, QVariant>> q;
    if (d.tieneFiltro(F::rango)) {
        q.append({u"fechaDesde"_s, ymdHistorialAhorro(p.desde.date())});
        q.append({u"fechaHasta"_s, ymdHistorialAhorro(p.hasta.date())});
    }
    if (d.tieneFiltro(F::fecha)) q.append({u"fecha"_s, ymdHistorialAhorro(p.fecha.date())});
    if (d.tieneFiltro(F::departamento) && p.idDepartamento) q.append({u"idDepartamento"_s, *p.idDepartamento});
    if (d.tieneFiltro(F::proveedor) && p.idProveedor) q.append({u"idProveedor"_s, *p.idProveedor});
    if (d.tieneFiltro(F::agrupar)) q.append({u"agrupar"_s, p.agrupar});
    if (d.tieneFiltro(F::top)) q.append({u"top"_s, p.top});
    // Sent as the text "1" when detail is on and left out when it is off, so no "0" ever travels.
    if (d.tieneFiltro(F::detalle) && p.detalle) q.append({u"detalle"_s, u"1"_s});
    const auto seleccion = [&q](const char* filtro, const char* orden) {
        q.append({u"filtro"_s, QString::fromLatin1(filtro)});
        q.append({u"orden"_s, QString::fromLatin1(orden)});
    };
    switch (tipo) {
    case T::inventarioGeneral: seleccion("todos", "nombre"); break;
    case T::existenciasValorizadas: seleccion("con", "departamento"); break;
    case T::bajoStock: seleccion("bajo", "departamento"); break;
    case T::sinExistencia: seleccion("sin", "nombre"); break;
    case T::hojaConteo: seleccion("todos", "ubicacion"); break;
    default: break;
    }
    return q;
}

Json queryReporteJson(TipoReporteAlmacen tipo, const ParametrosReporte& p) {
    Json j = Json::object();
    for (const auto& [clave, valor] : queryReporte(tipo, p))
        j[clave.toStdString()] = jsonDesdeVariante(valor);
    return j;
}

// Describes the filters in words for the report's heading. The top count and the detail switch get
// no line here; the count appears in the subtitle of the best sellers instead.
QStringList filtrosTextoReporte(TipoReporteAlmacen tipo, const ParametrosReporte& p) {
    const DefinicionTipoReporte& d = definicionReporte(tipo);
    QStringList l;
    if (d.tieneFiltro(F::rango))
        l << QStringLiteral("Del ") + fechaCortaAlmacen(p.desde) + QStringLiteral(" al ") + fechaCortaAlmacen(p.hasta);
    if (d.tieneFiltro(F::fecha)) l << QStringLiteral("Al cierre del ") + fechaCortaAlmacen(p.fecha);
    if (d.tieneFiltro(F::departamento))
        l << QStringLiteral("Departamento: ") + (p.idDepartamento ? p.nombreDepartamento : QStringLiteral("Todos"));
    if (d.tieneFiltro(F::proveedor))
        l << QStringLiteral("Proveedor: ") + (p.idProveedor ? p.nombreProveedor : QStringLiteral("Todos"));
    // Only the day needs its accent restored, since the stored value is the plain "dia" that the
    // query sends; the other groupings are shown as they are.
    if (d.tieneFiltro(F::agrupar))
        l << QStringLiteral("Agrupado por ") + (p.agrupar == u"dia"_s ? sRep(u"día") : p.agrupar);
    return l;
}

// Removes the hyphens so the date goes into file names as a single block.
QString slugFechaReporte(const QDateTime& fecha) {
    return ymdHistorialAhorro(fecha.date()).remove(QLatin1Char('-'));
}

// Compares calendar days and ignores the time, so a period that starts and ends on the same day
// passes. The order is tested first because a reversed period gives a negative day count, which
// would slip under the limit. Types without a date range have nothing to check.
std::optional<QString> validarPeriodoReporte(TipoReporteAlmacen tipo, const ParametrosReporte& p) {
    if (!definicionReporte(tipo).tieneFiltro(F::rango)) return std::nullopt;
    const QDate desde = p.desde.date();
    const QDate hasta = p.hasta.date();
    if (hasta < desde) return QStringLiteral("La fecha final es antes que la inicial.");
    // The limit leaves room for a leap year: 1 January 2024 to 1 January 2025 is 366 days and
    // passes, while ending on 2 January makes 367 and is refused.
    if (desde.daysTo(hasta) > 366) return sRep(u"El periodo máximo es de un año.");
    return std::nullopt;
}

// Gives exactly one row for each element of the array; an element that isn't an object becomes an
// empty row instead of being skipped. The receipts report relies on this to match rows with the
// JSON by position. Null or anything but an array gives no rows.
QList<FilaReporte> filasReporteAlmacen(const Json* valor) {
    QList<FilaReporte> filas;
    if (!valor || !valor->is_array()) return filas;
    filas.reserve(static_cast<qsizetype>(valor->size()));
    for (const Json& f : *valor) {
        FilaReporte fila;
        if (f.is_object())
            for (auto it = f.begin(); it != f.end(); ++it)
                fila.insert(json::qs(it.key()), varianteDesdeJson(it.value()));
        filas << std::move(fila);
    }
    return filas;
}

QString dineroReporteAlmacen(const Json* valor) {
    return formatoMoneda(valor ? numAlmacen(*valor) : 0.0);
}

// Prepares what the types share, lets the switch shape the main table, and adds that table at the
// end. An answer that isn't an object raises no error: it gives no rows, zeros in the summary
// amounts, and no cost columns.
ReporteTabular construirReporteTabular(TipoReporteAlmacen tipo, const ParametrosReporte& p, const Json& respuesta,
                                       const QDateTime& ahora) {
    const Json* raiz = respuesta.is_object() ? &respuesta : nullptr;
    const Json* verCostosJ = campoRep(raiz, "verCostos");
    // True only when the field is the boolean true; if it is missing, or comes as text or a
    // number, costs stay hidden.
    const bool c = verCostosJ && verCostosJ->is_boolean() && verCostosJ->get<bool>();
    const Json* totalesJ = campoRep(raiz, "totales");
    const Json* tot = totalesJ && totalesJ->is_object() ? totalesJ : nullptr;
    // Two stamps for file names: reports on current stock carry today's date, and reports over a
    // range carry both ends, as in "20250301_20250307".
    const QString hoy = slugFechaReporte(ahora);
    const QString periodo = slugFechaReporte(p.desde) + QLatin1Char('_') + slugFechaReporte(p.hasta);
    const auto dinero = [tot](const char* clave) { return dineroReporteAlmacen(campoRep(tot, clave)); };
    const auto resumen = [](ReporteTabular& r, const QString& clave, const QString& valor) {
        r.resumen << EntradaResumenReporte{clave, valor};
    };
    // Quita las columnas de costo cuando el servidor no deja verlas.
    const auto columnas = [c](std::initializer_list<std::pair<ColumnaReporte, bool>> lista) {
        // The flag beside each column says whether it is a cost. Mark any new cost column with
        // true, or it will show for everyone.
        QList<ColumnaReporte> l;
        for (const auto& [col, esCosto] : lista)
            if (!esCosto || c) l << col;
        return l;
    };

    ReporteTabular r;
    r.filtros = filtrosTextoReporte(tipo, p);
    TablaReporte t;
    // The rows are loaded before the switch, so each case can add computed fields or replace them.
    t.filas = filasReporteAlmacen(campoRep(raiz, "filas"));

    switch (tipo) {
    case T::inventarioGeneral: {
        r.titulo = u"INVENTARIO"_s;
        r.subtitulo = u"GENERAL"_s;
        r.nombreArchivo = u"inventario_general_"_s + hoy;
        // With costs the table has ten columns instead of eight, so it uses the smaller print.
        r.compacto = c;
        t.columnas = columnas({{colRep(u"SKU"_s, "sku", C::texto, 1.1), false},
                               {colRep(sRep(u"Artículo"), "nombreArticulo", C::texto, 3.0), false},
                               {colRep(u"Depto"_s, "nombreDepartamento", C::texto, 1.2), false},
                               {colRep(u"Ubic."_s, "ubicacion", C::texto, 0.8), false},
                               {colRep(u"Stock"_s, "stock", C::cantidad, 0.7), false},
                               {colRep(sRep(u"Mín."), "stockMinimo", C::cantidad, 0.6), false},
                               {colRep(u"Costo"_s, "precioCompra", C::moneda, 0.9), true},
                               {colRep(u"Precio"_s, "precioVenta", C::moneda, 0.9), false},
                               {colRep(u"Valor costo"_s, "valorCosto", C::moneda, 1.0), true},
                               {colRep(u"Valor venta"_s, "valorVenta", C::moneda, 1.0), false}});
        // A totals row is keyed like any other row, so the article count goes under the name
        // column, as in "120 artículos". These figures are read as numbers, so one missing from
        // the answer shows as zero.
        FilaReporte total{{u"nombreArticulo"_s, cuentaRep(tot, "articulos") + sRep(u" artículos")},
                          {u"stock"_s, numCampoRep(tot, "unidades")},
                          {u"valorVenta"_s, numCampoRep(tot, "valorVenta")}};
        if (c) total.insert(u"valorCosto"_s, numCampoRep(tot, "valorCosto"));
        t.totales = std::move(total);
        break;
    }
    case T::existenciasValorizadas: {
        r.titulo = u"EXISTENCIAS"_s;
        r.subtitulo = u"VALORIZADAS"_s;
        r.nombreArchivo = u"existencias_valorizadas_"_s + hoy;
        TablaReporte dep;
        dep.titulo = u"Resumen por departamento"_s;
        // The department summary comes ready-made inside the totals of the answer; nothing is
        // added up here.
        dep.filas = filasReporteAlmacen(campoRep(tot, "porDepartamento"));
        dep.columnas = columnas({{colRep(u"Departamento"_s, "nombreDepartamento", C::texto, 3.0), false},
                                 {colRep(sRep(u"Artículos"), "articulos", C::entero, 1.0), false},
                                 {colRep(u"Unidades"_s, "unidades", C::cantidad, 1.0), false},
                                 {colRep(u"Valor costo"_s, "valorCosto", C::moneda, 1.0), true},
                                 {colRep(u"Valor venta"_s, "valorVenta", C::moneda, 1.0), false}});
        // Unlike the general inventory, these totals keep the raw values, so one missing from the
        // answer leaves a blank cell.
        FilaReporte total{{u"nombreDepartamento"_s, u"TOTAL"_s},
                          {u"articulos"_s, varRep(tot, "articulos")},
                          {u"unidades"_s, varRep(tot, "unidades")},
                          {u"valorVenta"_s, varRep(tot, "valorVenta")}};
        if (c) total.insert(u"valorCosto"_s, varRep(tot, "valorCosto"));
        dep.totales = std::move(total);
        // Added now so that it comes before the detail table, which joins the list after the
        // switch.
        r.tablas << std::move(dep);
        t.titulo = u"Detalle"_s;
        t.columnas = columnas({{colRep(u"Depto"_s, "nombreDepartamento", C::texto, 1.2), false},
                               {colRep(u"SKU"_s, "sku", C::texto, 1.1), false},
                               {colRep(sRep(u"Artículo"), "nombreArticulo", C::texto, 3.0), false},
                               {colRep(u"Stock"_s, "stock", C::cantidad, 0.7), false},
                               {colRep(u"Costo"_s, "precioCompra", C::moneda, 0.9), true},
                               {colRep(u"Valor costo"_s, "valorCosto", C::moneda, 1.0), true},
                               {colRep(u"Valor venta"_s, "valorVenta", C::moneda, 1.0), false}});
        resumen(r, sRep(u"Artículos con stock"), cuentaRep(tot, "articulos"));
        resumen(r, u"Unidades"_s, cantidadRep(tot, "unidades"));
        if (c) resumen(r, u"Valor a costo"_s, dinero("valorCosto"));
        resumen(r, u"Valor a precio de venta"_s, dinero("valorVenta"));
        break;
    }
    case T::bajoStock: {
        r.titulo = u"EXISTENCIAS"_s;
        r.subtitulo = u"BAJO STOCK"_s;
        r.nombreArchivo = u"bajo_stock_"_s + hoy;
        double reposicion = 0;
        for (FilaReporte& f : t.filas) {
            // Missing pieces times purchase price: 4 missing at 12.50 give 50.00. The field is
            // worked out in each case, but without costs both its column and the summary line that
            // adds it up are left out.
            const double costo = numVarRep(f.value(u"faltante"_s)) * numVarRep(f.value(u"precioCompra"_s));
            f.insert(u"costoReposicion"_s, costo);
            reposicion += costo;
        }
        t.columnas = columnas({{colRep(u"SKU"_s, "sku", C::texto, 1.1), false},
                               {colRep(sRep(u"Artículo"), "nombreArticulo", C::texto, 3.0), false},
                               {colRep(u"Proveedor"_s, "proveedorPreferido", C::texto, 1.4), false},
                               {colRep(u"Stock"_s, "stock", C::cantidad, 0.7), false},
                               {colRep(sRep(u"Mín."), "stockMinimo", C::cantidad, 0.6), false},
                               {colRep(u"Faltan"_s, "faltante", C::cantidad, 0.7), false},
                               {colRep(u"Costo"_s, "precioCompra", C::moneda, 0.9), true},
                               {colRep(sRep(u"Reposición"), "costoReposicion", C::moneda, 1.0), true}});
        resumen(r, u"Artículos por surtir"_s, QString::number(t.filas.size()));
        if (c) resumen(r, sRep(u"Costo aprox. de reposición"), formatoMoneda(reposicion));
        break;
    }
    case T::sinExistencia: {
        r.titulo = u"EXISTENCIAS"_s;
        r.subtitulo = u"SIN STOCK"_s;
        r.nombreArchivo = u"sin_existencia_"_s + hoy;
        qsizetype ceros = 0;
        qsizetype negativos = 0;
        for (FilaReporte& f : t.filas) {
            // Zero and negative stock are counted apart: rows of 0, -2 and 0 give two in zero and
            // one negative. A positive figure would enter neither count.
            const double stock = numVarRep(f.value(u"stock"_s));
            if (stock == 0) ++ceros;
            if (stock < 0) ++negativos;
            // Stored as a boolean because filaResaltadaReporte accepts nothing else. Just the
            // negative rows are highlighted.
            f.insert(claveResaltarReporte, stock < 0);
        }
        t.columnas = columnas({{colRep(u"SKU"_s, "sku", C::texto, 1.1), false},
                               {colRep(sRep(u"Artículo"), "nombreArticulo", C::texto, 3.0), false},
                               {colRep(u"Depto"_s, "nombreDepartamento", C::texto, 1.2), false},
                               {colRep(u"Ubic."_s, "ubicacion", C::texto, 0.8), false},
                               {colRep(u"Stock"_s, "stock", C::cantidad, 0.7), false},
                               {colRep(sRep(u"Mín."), "stockMinimo", C::cantidad, 0.6), false},
                               {colRep(u"Precio"_s, "precioVenta", C::moneda, 0.9), false}});
        resumen(r, u"En cero"_s, QString::number(ceros));
        resumen(r, u"Negativos"_s, QString::number(negativos));
        break;
    }
    // Both types read the same fields and share columns, totals and summary. They differ in title,
    // file name and row order.
    case T::ventasPeriodo:
    case T::utilidad: {
        const bool esUtilidad = tipo == T::utilidad;
        // Any grouping other than department or day is treated as by article, which keeps the SKU
        // and department columns and gives the name more width.
        const bool porArticulo = p.agrupar != u"departamento"_s && p.agrupar != u"dia"_s;
        const QString etiqueta = p.agrupar == u"departamento"_s ? u"Departamento"_s
                                 : p.agrupar == u"dia"_s        ? sRep(u"Día")
                                                                 : sRep(u"Artículo");
        r.titulo = esUtilidad ? u"UTILIDAD"_s : u"VENTAS"_s;
        r.subtitulo = QStringLiteral("POR ") + etiqueta.toUpper();
        r.nombreArchivo = (esUtilidad ? u"utilidad_"_s : u"ventas_"_s) + p.agrupar + QLatin1Char('_') + periodo;
        r.compacto = c && p.agrupar == u"articulo"_s;
        // Highest profit first. The stable sort leaves rows with equal profit in the order the
        // server sent them.
        if (esUtilidad)
            std::stable_sort(t.filas.begin(), t.filas.end(), [](const FilaReporte& a, const FilaReporte& b) {
                return numVarRep(a.value(u"utilidad"_s)) > numVarRep(b.value(u"utilidad"_s));
            });
        if (p.agrupar == u"dia"_s)
            for (FilaReporte& f : t.filas) {
                // Only the first ten characters are read, so "2025-03-07T00:00:00" gives
                // "07/03/2025" and no time zone can shift the day. Text that isn't a date leaves
                // the name blank.
                const QDate d = QDate::fromString(f.value(u"nombre"_s).toString().trimmed().left(10), u"yyyy-MM-dd"_s);
                f.insert(u"nombre"_s, d.isValid() ? fechaCortaAlmacen(d.startOfDay()) : QString());
            }
        t.columnas = columnas({{colRep(u"SKU"_s, "sku", C::texto, 1.1), false},
                               {colRep(etiqueta, "nombre", C::texto, porArticulo ? 3.0 : 2.0), false},
                               {colRep(u"Depto"_s, "nombreDepartamento", C::texto, 1.2), false},
                               {colRep(u"Docs"_s, "documentos", C::entero, 0.6), false},
                               {colRep(u"Cantidad"_s, "cantidad", C::cantidad, 0.8), false},
                               {colRep(u"Importe"_s, "importe", C::moneda, 1.0), false},
                               {colRep(u"Costo"_s, "costo", C::moneda, 1.0), true},
                               {colRep(u"Utilidad"_s, "utilidad", C::moneda, 1.0), true},
                               {colRep(u"Margen"_s, "margen", C::porcentaje, 0.7), true}});
        if (!porArticulo) {
            // El SKU y el departamento solo tienen sentido por artículo.
            t.columnas.erase(std::remove_if(t.columnas.begin(), t.columnas.end(),
                                            [](const ColumnaReporte& col) {
                                                return col.clave == u"sku"_s || col.clave == u"nombreDepartamento"_s;
                                            }),
                             t.columnas.end());
        }
        // Uses the same keys as the columns, so each total falls under its own. Costs, profit and
        // margin join only if the answer allows costs.
        FilaReporte total{{u"nombre"_s, u"TOTAL"_s},
                          {u"cantidad"_s, varRep(tot, "cantidad")},
                          {u"importe"_s, varRep(tot, "importe")}};
        if (c) {
            total.insert(u"costo"_s, varRep(tot, "costo"));
            total.insert(u"utilidad"_s, varRep(tot, "utilidad"));
            total.insert(u"margen"_s, varRep(tot, "margen"));
        }
        t.totales = std::move(total);
        resumen(r, u"Importe vendido"_s, dinero("importe"));
        if (c) {
            resumen(r, u"Costo de lo vendido"_s, dinero("costo"));
            resumen(r, u"Utilidad"_s, dinero("utilidad"));
            // Summary values are kept as finished text, so the decimal and the sign are put on
            // here; the column's percentage format doesn't reach them.
            resumen(r, u"Margen"_s, QString::number(numCampoRep(tot, "margen"), 'f', 1) + QLatin1Char('%'));
        }
        break;
    }
    case T::masVendidos: {
        r.titulo = sRep(u"MÁS VENDIDOS");
        r.subtitulo = QStringLiteral("TOP ") + QString::number(p.top);
        r.nombreArchivo = u"mas_vendidos_"_s + periodo;
        double cantidad = 0;
        double importe = 0;
        // These totals are added up from the rows received, not read from the answer's totals, so
        // they cover the listed articles and not the whole period's sales.
        for (const FilaReporte& f : t.filas) {
            cantidad += numVarRep(f.value(u"cantidad"_s));
            importe += numVarRep(f.value(u"importe"_s));
        }
        // No column here is a cost, so the list is written directly, without the cost filter.
        t.columnas = {colRep(u"#"_s, "posicion", C::entero, 0.4),
                      colRep(u"SKU"_s, "sku", C::texto, 1.1),
                      colRep(sRep(u"Artículo"), "nombre", C::texto, 3.0),
                      colRep(u"Depto"_s, "nombreDepartamento", C::texto, 1.2),
                      colRep(u"Vendido"_s, "cantidad", C::cantidad, 0.8),
                      colRep(u"Importe"_s, "importe", C::moneda, 1.0),
                      colRep(u"Stock hoy"_s, "stock", C::cantidad, 0.8)};
        t.totales = FilaReporte{{u"nombre"_s, u"TOTAL"_s}, {u"cantidad"_s, cantidad}, {u"importe"_s, importe}};
        break;
    }
    case T::sinMovimiento: {
        r.titulo = u"SIN MOVIMIENTO"_s;
        r.subtitulo = u"SIN VENTAS"_s;
        r.nombreArchivo = u"sin_movimiento_"_s + periodo;
        t.columnas = columnas({{colRep(u"SKU"_s, "sku", C::texto, 1.1), false},
                               {colRep(sRep(u"Artículo"), "nombre", C::texto, 3.0), false},
                               {colRep(u"Depto"_s, "nombreDepartamento", C::texto, 1.2), false},
                               {colRep(u"Ubic."_s, "ubicacion", C::texto, 0.8), false},
                               {colRep(u"Stock"_s, "stock", C::cantidad, 0.7), false},
                               {colRep(u"Valor costo"_s, "valorCosto", C::moneda, 1.0), true},
                               {colRep(sRep(u"Última venta"), "ultimaVenta", C::fecha, 1.0), false}});
        // The count comes from the rows received, while the amount below comes from the answer's
        // totals.
        resumen(r, sRep(u"Artículos detenidos"), QString::number(t.filas.size()));
        if (c) resumen(r, u"Dinero detenido (costo)"_s, dinero("valorCosto"));
        break;
    }
    case T::ingresos: {
        r.titulo = u"INGRESOS"_s;
        r.subtitulo = sRep(u"DE MERCANCÍA");
        r.nombreArchivo = u"ingresos_"_s + periodo;
        const Json* filasJ = campoRep(raiz, "filas");
        // Detail lines go in between the receipts, so the result is built in a second list;
        // appending to the rows being looped over would invalidate the loop.
        QList<FilaReporte> filas;
        qsizetype i = 0;
        for (FilaReporte& f : t.filas) {
            // Builds the document label from the receipt number and the supplier's folio, or the
            // reference if the folio is blank: number 15 with folio "A-203" gives "#15 A-203".
            // With neither, the final trim leaves "#15".
            const double id = std::trunc(numVarRep(f.value(u"idIngresoMercancia"_s)));
            QString folio = f.value(u"folioProveedor"_s).toString();
            if (folio.trimmed().isEmpty()) folio = f.value(u"referencia"_s).toString();
            f.insert(u"documento"_s,
                     (QLatin1Char('#') + QString::number(id, 'f', 0) + QLatin1Char(' ') + folio).trimmed());
            // With detail on, the receipt row is highlighted to stand out as the heading of its
            // lines. Without detail no row is.
            f.insert(claveResaltarReporte, p.detalle);
            filas << f;
            if (p.detalle) {
                // The nested lines are read from the JSON at the same position as the row. This
                // holds because filasReporteAlmacen keeps one row per element and the index moves
                // on once per receipt; skipping or sorting rows earlier would attach lines to the
                // wrong receipt.
                const Json& ingreso = filasJ->at(static_cast<std::size_t>(i));
                const Json* lineas = campoRep(&ingreso, "lineas");
                // The lines borrow the receipt's columns: SKU and name go under the supplier,
                // indented by three spaces, and quantity and cost under the receipt's totals. Date
                // and document stay blank. A receipt without lines simply adds none.
                if (lineas && lineas->is_array())
                    for (const Json& l : *lineas)
                        filas << FilaReporte{{u"nombreProveedor"_s, QStringLiteral("   ") + textoCampoRep(&l, "sku") +
                                                                         QLatin1Char(' ') + textoCampoRep(&l, "nombre")},
                                             {u"totalPiezas"_s, varRep(&l, "cantidad")},
                                             {u"totalCosto"_s, varRep(&l, "costoTotal")}};
            }
            ++i;
        }
        t.filas = std::move(filas);
        t.columnas = columnas({{colRep(u"Fecha"_s, "fechaIngreso", C::fecha, 0.9), false},
                               {colRep(u"Documento"_s, "documento", C::texto, 1.3), false},
                               {colRep(p.detalle ? sRep(u"Proveedor / artículo") : u"Proveedor"_s, "nombreProveedor",
                                       C::texto, 3.0),
                                false},
                               {colRep(u"Piezas"_s, "totalPiezas", C::cantidad, 0.8), false},
                               {colRep(u"Costo"_s, "totalCosto", C::moneda, 1.0), true}});
        resumen(r, u"Ingresos"_s, cuentaRep(tot, "documentos"));
        resumen(r, u"Piezas"_s, cantidadRep(tot, "piezas"));
        if (c) resumen(r, u"Costo total"_s, dinero("costo"));
        break;
    }
    case T::hojaConteo: {
        r.titulo = u"HOJA DE CONTEO"_s;
        r.subtitulo = p.idDepartamento ? p.nombreDepartamento.toUpper() : sRep(u"TODO EL ALMACÉN");
        r.nombreArchivo = u"hoja_conteo_"_s + hoy;
        // Blank rules of 22 underscores for the names of who counted and who checked. They travel
        // as one more filter line, so they come out wherever those lines are written.
        const QString raya(22, QLatin1Char('_'));
        r.filtros << sRep(u"Contó: ") + raya + QStringLiteral("   ") + sRep(u"Revisó: ") + raya;
        t.columnas = {colRep(u"Ubic."_s, "ubicacion", C::texto, 0.8), colRep(u"SKU"_s, "sku", C::texto, 1.1),
                      colRep(sRep(u"Artículo"), "nombreArticulo", C::texto, 3.2)};
        // A blind count leaves out the stock, so whoever counts isn't swayed by the expected
        // figure.
        if (!p.conteoCiego) t.columnas << colRep(u"Stock"_s, "stock", C::cantidad, 0.7);
        // These keys have no value in the rows. The blank format keeps their cells empty for
        // writing on paper.
        t.columnas << colRep(u"Contado"_s, "_contado", C::enBlanco, 0.9) << colRep(u"Dif."_s, "_dif", C::enBlanco, 0.7)
                   << colRep(u"Notas"_s, "_notas", C::enBlanco, 1.4);
        break;
    }
    case T::existenciasAFecha: {
        r.titulo = u"INVENTARIO"_s;
        r.subtitulo = QStringLiteral("AL ") + fechaCortaAlmacen(p.fecha);
        // Named after the date asked for and not after today, so sheets for different days don't
        // share a name.
        r.nombreArchivo = u"inventario_al_"_s + slugFechaReporte(p.fecha);
        t.columnas = columnas({{colRep(u"Depto"_s, "nombreDepartamento", C::texto, 1.2), false},
                               {colRep(u"SKU"_s, "sku", C::texto, 1.1), false},
                               {colRep(sRep(u"Artículo"), "nombreArticulo", C::texto, 3.0), false},
                               {colRep(u"Stock"_s, "stock", C::cantidad, 0.7), false},
                               {colRep(u"Costo"_s, "precioCompra", C::moneda, 0.9), true},
                               {colRep(u"Valor costo"_s, "valorCosto", C::moneda, 1.0), true},
                               {colRep(u"Valor venta"_s, "valorVenta", C::moneda, 1.0), false}});
        resumen(r, sRep(u"Artículos"), cuentaRep(tot, "articulos"));
        resumen(r, u"Unidades"_s, cantidadRep(tot, "unidades"));
        if (c) resumen(r, u"Valor a costo"_s, dinero("valorCosto"));
        resumen(r, u"Valor a precio actual"_s, dinero("valorVenta"));
        break;
    }
    case T::rotacion: {
        r.titulo = sRep(u"ROTACIÓN");
        r.subtitulo = u"DE INVENTARIO"_s;
        r.nombreArchivo = u"rotacion_"_s + periodo;
        r.compacto = true;
        t.columnas = columnas({{colRep(u"SKU"_s, "sku", C::texto, 1.1), false},
                               {colRep(sRep(u"Artículo"), "nombre", C::texto, 3.0), false},
                               {colRep(u"Depto"_s, "nombreDepartamento", C::texto, 1.2), false},
                               {colRep(u"Vendido"_s, "cantidadVendida", C::cantidad, 0.8), false},
                               {colRep(u"Costo vendido"_s, "costoVendido", C::moneda, 1.0), true},
                               {colRep(u"Inv. promedio"_s, "inventarioPromedio", C::moneda, 1.0), true},
                               {colRep(u"Stock final"_s, "stockFinal", C::cantidad, 0.8), false},
                               {colRep(sRep(u"Rotación"), "rotacion", C::cantidad, 0.8), false},
                               {colRep(sRep(u"Días inv."), "diasInventario", C::entero, 0.7), false}});
        // The number of days sits at the root of the answer, not inside its totals like the other
        // figures.
        resumen(r, sRep(u"Días del periodo"), cuentaRep(raiz, "dias"));
        if (c) {
            resumen(r, u"Costo vendido"_s, dinero("costoVendido"));
            resumen(r, u"Inventario promedio"_s, dinero("inventarioPromedio"));
        }
        resumen(r, sRep(u"Rotación"), QString::number(numCampoRep(tot, "rotacion"), 'f', 2) + QStringLiteral(" veces"));
        const Json* dias = campoRep(tot, "diasInventario");
        // A null or missing value means there is no cover to work out and is shown as "Sin
        // ventas"; cuentaRep alone would turn it into "0", which reads as stock already run out.
        resumen(r, sRep(u"Días de inventario"),
                !dias || dias->is_null() ? u"Sin ventas"_s : cuentaRep(tot, "diasInventario") + sRep(u" días"));
        break;
    }
    case T::historialPrecios: {
        r.titulo = u"HISTORIAL"_s;
        r.subtitulo = c ? u"COSTOS Y PRECIOS"_s : u"PRECIOS"_s;
        r.nombreArchivo = u"historial_precios_"_s + periodo;
        for (FilaReporte& f : t.filas) {
            const QVariant tipoV = f.value(u"tipo"_s);
            // Just the exact text "COSTO" counts as a cost change; any other value is labelled as
            // a sale price. The label goes into a new field, so the original type stays in the
            // row.
            const bool costo = tipoV.typeId() == QMetaType::QString && tipoV.toString() == u"COSTO"_s;
            f.insert(u"tipoTexto"_s, costo ? u"Costo"_s : u"Precio venta"_s);
        }
        t.columnas = {colRep(u"Fecha"_s, "creadoEn", C::fechaHora, 1.1),
                      colRep(u"Tipo"_s, "tipoTexto", C::texto, 0.9),
                      colRep(u"SKU"_s, "sku", C::texto, 1.1),
                      colRep(sRep(u"Artículo"), "nombre", C::texto, 3.0),
                      colRep(u"Antes"_s, "anterior", C::moneda, 0.9),
                      colRep(u"Ahora"_s, "nuevo", C::moneda, 0.9),
                      colRep(u"Cambio"_s, "diferencia", C::moneda, 0.9),
                      colRep(u"%"_s, "porcentaje", C::porcentaje, 0.6)};
        break;
    }
    }
    // Each type ends here, so a case that needs another table first must add it before leaving the
    // switch, as the valued stock report does. The table is moved and can't be used afterwards.
    r.tablas << std::move(t);
    return r;
}

} // namespace nuvra
