/*
 * Turns a supplier return into a ReporteTabular: title and file name from its id, filters from its
 * header data, a summary with signature lines, and a single table with one row per returned line.
 * The presence of totalCosto, read once at the start, decides both the cost entries of the summary
 * and the cost columns of the table, so the two agree. The function only builds the data and
 * neither draws nor saves anything.
 */
#include "modulos/almacen/devoluciones/pdf_devolucion_proveedor.h"

namespace nuvra {

ReporteTabular reporteDevolucionProveedor(const DevolucionProveedor& d) {
    const bool conCosto = d.totalCosto.has_value();
    ReporteTabular r;
    r.titulo = QStringLiteral("DEVOLUCIÓN A PROVEEDOR");
    r.subtitulo = QStringLiteral("#") + QString::number(d.idDevolucion);
    r.nombreArchivo = QStringLiteral("devolucion_proveedor_") + QString::number(d.idDevolucion);
    r.filtros << QStringLiteral("Proveedor: ") + d.nombreProveedor << QStringLiteral("Fecha: ") + fechaHoraAlmacen(d.fecha);
    if (!d.referencia.isEmpty()) r.filtros << QStringLiteral("Referencia: ") + d.referencia;
    if (!d.motivo.isEmpty()) r.filtros << QStringLiteral("Motivo: ") + d.motivo;
    if (!d.nombreUsuario.isEmpty()) r.filtros << QStringLiteral("Capturó: ") + d.nombreUsuario;

    // Twenty underscores stand as the value of the two signature entries, leaving a line to sign
    // on.
    const QString firma(20, u'_');
    r.resumen << EntradaResumenReporte{QStringLiteral("Piezas"), cantidadAlmacen(d.totalPiezas)};
    if (conCosto) {
        r.resumen << EntradaResumenReporte{QStringLiteral("Total a costo"),
                                           formatearCeldaReporte(*d.totalCosto, FormatoColumna::moneda)};
        // With a total of 500 and 200 applied to the debt both entries appear; with 0 applied only
        // the total does. Without totalCosto the discount is left out too, whatever its amount.
        if (d.aplicadoDeuda > 0)
            r.resumen << EntradaResumenReporte{QStringLiteral("Descontado de la deuda"),
                                               formatearCeldaReporte(d.aplicadoDeuda, FormatoColumna::moneda)};
    }
    r.resumen << EntradaResumenReporte{QStringLiteral("Entregó"), firma}
              << EntradaResumenReporte{QStringLiteral("Recibió (proveedor)"), firma};

    TablaReporte t;
    t.columnas = {{QStringLiteral("SKU"), QStringLiteral("sku"), FormatoColumna::texto, 1.1},
                  {QStringLiteral("Artículo"), QStringLiteral("nombreArticulo"), FormatoColumna::texto, 3.0},
                  {QStringLiteral("Cant."), QStringLiteral("cantidad"), FormatoColumna::cantidad, 0.6}};
    // The cost columns go in before Series, so the series stay last with or without costs.
    if (conCosto)
        t.columnas << ColumnaReporte{QStringLiteral("Costo"), QStringLiteral("costoUnitario"), FormatoColumna::moneda, 0.9}
                   << ColumnaReporte{QStringLiteral("Importe"), QStringLiteral("costoTotal"), FormatoColumna::moneda, 0.9};
    t.columnas << ColumnaReporte{QStringLiteral("Series"), QStringLiteral("series"), FormatoColumna::texto, 1.6};
    t.filas.reserve(d.lineas.size());
    for (const DevolucionProveedorLinea& l : d.lineas) {
        // Un costo que falta deja la celda vacía: sin la clave, no un cero.
        FilaReporte fila{{QStringLiteral("sku"), l.sku},
                         {QStringLiteral("nombreArticulo"), l.nombreArticulo},
                         {QStringLiteral("cantidad"), l.cantidad},
                         {QStringLiteral("series"), l.series}};
        if (l.costoUnitario) fila.insert(QStringLiteral("costoUnitario"), *l.costoUnitario);
        if (l.costoTotal) fila.insert(QStringLiteral("costoTotal"), *l.costoTotal);
        t.filas << std::move(fila);
    }
    r.tablas << std::move(t);
    return r;
}

} // namespace nuvra
