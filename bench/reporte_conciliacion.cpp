// Rendimiento de los reportes tabulares. La conciliación de la terminal: 2 000 cobros hasta
// el reporte y de ahí a los bytes del PDF carta (meta: mediana de 1.5 s o menos) y al texto del
// CSV (meta: 100 ms o menos). El kardex con 5 000 movimientos (el tope que pide el cliente):
// ordenarlos y dejarlos del más nuevo al más viejo para la lista (meta: 10 ms), el reporte y
// su CSV (meta: 50 ms) y los bytes del PDF (meta: 2.5 s). Un conteo físico de 5 000 líneas:
// volver a filtrar con una tecla (meta: 5 ms), guardar en el equipo una captura más con 1 000
// ya guardadas y mostrarla en la lista (meta: 5 ms), las diferencias con su CSV (meta: 50 ms) y
// la hoja para contar en PDF (meta: 2.5 s). El comprobante de una devolución a proveedor de
// 500 líneas hasta los bytes del PDF (meta: 1 s).
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/almacen/conteos/capturas_conteo_equipo.h"
#include "modulos/almacen/conteos/conteo_detalle_controller.h"
#include "modulos/almacen/conteos/modelo_lineas_conteo.h"
#include "modulos/almacen/devoluciones/pdf_devolucion_proveedor.h"
#include "modulos/almacen/kardex/kardex_controller.h"
#include "modulos/almacen/reportes/reportes_almacen_definiciones.h"
#include "modulos/almacen/services/csv_reporte_almacen.h"
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_controller.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>

using namespace nuvra;

namespace {

// Builds the same 2,000 charges on every call, with no random data, so runs can be compared. Each
// field cycles on its own modulus: state repeats every 7, origin every 4 and aplicado every 3,
// which gives every combination of the three within 84 rows.
QList<CobroTerminal> cobrosBench() {
    static const char* estados[] = {"APROBADO",  "APROBADO",    "REEMBOLSO_PARCIAL", "PENDIENTE",
                                    "RECHAZADO", "REEMBOLSADO", "CANCELADO"};
    QList<CobroTerminal> r;
    for (int i = 0; i < 2000; ++i) {
        CobroTerminal c;
        c.idPagoTerminal = 10000 + i;
        c.origen = i % 4 == 0 ? QStringLiteral("ABONO") : QStringLiteral("VENTA");
        c.estado = QString::fromLatin1(estados[i % 7]);
        c.aplicado = i % 3 != 0;
        // Amounts run from 150 to 150 + 96 * 37.5 = 3750. The minimum of 150 keeps the fixed
        // partial refund of 50 on the next line smaller than the charge.
        c.monto = 150 + (i % 97) * 37.5;
        c.montoReembolsado = c.estado == u"REEMBOLSO_PARCIAL" ? 50 : c.estado == u"REEMBOLSADO" ? c.monto : 0;
        c.comision = c.monto * 0.0348;
        c.neto = c.monto - *c.comision;
        c.folioVenta = QStringLiteral("V-%1").arg(4000 + i);
        // The LL suffix makes the sum 64-bit; 90000000000 does not fit in 32 bits.
        c.mpPaymentId = QString::number(90000000000LL + i);
        c.mpOrderId = QStringLiteral("ORD01JQ%1").arg(i, 6, 10, QLatin1Char('0'));
        c.aliasTerminal = i % 2 ? QStringLiteral("Mostrador 1") : QStringLiteral("Mostrador 2");
        c.tipoTarjeta = i % 5 == 0 ? QStringLiteral("debit") : QStringLiteral("credit");
        c.marcaTarjeta = i % 2 ? QStringLiteral("visa") : QStringLiteral("master");
        c.last4 = QStringLiteral("%1").arg(1000 + i % 9000, 4, 10, QLatin1Char('0'));
        c.nombreUsuario = QStringLiteral("Cajero %1").arg(i % 6);
        // i % 28 keeps the day between 1 and 28, so each date is valid and falls inside the 1 to
        // 31 March period that both conciliation benchmarks ask for.
        c.fechaAprobacion = QDateTime(QDate(2026, 3, 1 + i % 28), QTime(9 + i % 10, i % 60));
        r << c;
    }
    return r;
}

// Turns the asynchronous PDF generator into a blocking call, so a benchmark loop can time it from
// start to finish. A local coroutine awaits the bytes, stores them and quits a nested event loop.
// Since the function returns only after that, passing a temporary report by reference is valid. It
// needs a live application object for the event loop.
QByteArray pdfBench(const ReporteTabular& r) {
    std::optional<QByteArray> bytes;
    QEventLoop ciclo;
    // The lambda captures by reference, and the coroutine reaches those captures through the
    // lambda object. It must therefore stay a named local that outlives the coroutine; invoking a
    // temporary lambda would leave the captures dangling after the first suspension.
    auto correr = [&]() -> QCoro::Task<> {
        auto dibujo = generarPdfReporteAlmacen(r);
        bytes = co_await std::move(dibujo);
        ciclo.quit();
    };
    auto tarea = correr();
    // A QCoro task starts running as soon as it is called, so it may already have finished here.
    // In that case quit() ran before the loop started and had no effect, and an unconditional
    // exec() would wait forever.
    if (!bytes) ciclo.exec();
    return bytes.value_or(QByteArray());
}

// Times building the report plus drawing its PDF; the charges are created once, outside the loop.
// The bytes counter holds the size from the last iteration, which helps to tell a slower run from
// a larger document.
void BM_ConciliacionAPdf(benchmark::State& estado) {
    const QList<CobroTerminal> cobros = cobrosBench();
    qint64 bytes = 0;
    for (auto _ : estado) {
        const ReporteTabular r = construirReporteConciliacionMp(cobros, QDate(2026, 3, 1),
                                                                QStringLiteral("Todos"), QDate(2026, 3, 31));
        bytes = pdfBench(r).size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
}
// Three repetitions with aggregates only: the output shows mean, median and deviation instead of
// each run, and the median is the figure to compare with the target.
BENCHMARK(BM_ConciliacionAPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ConciliacionACsv(benchmark::State& estado) {
    const QList<CobroTerminal> cobros = cobrosBench();
    qint64 bytes = 0;
    for (auto _ : estado) {
        const ReporteTabular r = construirReporteConciliacionMp(cobros, QDate(2026, 3, 1),
                                                                QStringLiteral("Todos"), QDate(2026, 3, 31));
        // The conversion to UTF-8 is part of the measured time here, as in the kardex CSV
        // benchmark. The count, inventory and receipt CSV benchmarks stop at the text, so their
        // times leave that step out.
        const QByteArray csv = construirCsvReporte(r).toUtf8();
        bytes = csv.size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ConciliacionACsv)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Builds 5,000 movements with a running balance and then shuffles them in a fixed way, so the sort
// has real work and gets the same input each time.
QList<MovimientoInventario> movimientosBench() {
    static const char* tipos[] = {"SALIDA_VENTA", "INGRESO_COMPRA", "AJUSTE_MENOS", "AJUSTE_MAS",
                                  "CANCELACION_VENTA", "DEVOLUCION_PROVEEDOR"};
    QList<MovimientoInventario> r;
    double saldo = 0;
    for (int i = 0; i < 5000; ++i) {
        MovimientoInventario m;
        m.idMovimiento = 1 + i;
        m.tipo = QString::fromLatin1(tipos[i % 6]);
        m.motivo = i % 6 >= 2 && i % 6 <= 3 ? QStringLiteral("MERMA") : QString();
        // Even rows add 2 or 4 and odd rows take away 1, 2 or 3. The balance goes 2, 0, 4, 3, 5, 2
        // and gains 6 every 12 rows, so it never drops below zero.
        m.cantidad = i % 2 ? -1.0 - i % 3 : 2.0 + i % 4;
        m.stockAntes = saldo;
        saldo += m.cantidad;
        m.stockDespues = saldo;
        m.nota = i % 5 == 0 ? QStringLiteral("Caja %1, pasillo 3").arg(i) : QString();
        m.nombreUsuario = QStringLiteral("Almacenista %1").arg(i % 4);
        // Sixty movements per day, so the last one (i = 4999) falls on day 83, which is 25 March.
        // The hour cycles within the day: i = 9 is at 17:09 and i = 10 at 08:10, so date order and
        // id order differ.
        m.creadoEn = QDateTime(QDate(2026, 1, 1).addDays(i / 60), QTime(8 + i % 10, i % 60));
        r << m;
    }
    // El servidor no promete orden.
    std::reverse(r.begin(), r.begin() + 2500);
    // After the reversal the first half holds ids 2500 down to 1. Rotating by 1234 makes the list
    // start at id 1266 and go down to 1, then 2501 up to 5000, then 2500 down to 1267: both
    // descending and ascending stretches, with breaks between them.
    std::rotate(r.begin(), r.begin() + 1234, r.end());
    return r;
}

ArticuloListaItem articuloBench() {
    ArticuloListaItem a;
    a.idArticulo = 57;
    a.nombre = QStringLiteral("Cable UTP categoría 6, caja de 305 m");
    a.sku = QStringLiteral("UTP-C6/305");
    a.stock = 120;
    return a;
}

void BM_KardexOrdenYLista(benchmark::State& estado) {
    const QList<MovimientoInventario> llegados = movimientosBench();
    for (auto _ : estado) {
        // The source list is const and the sorted result is a new list, so each iteration starts
        // from the shuffled order rather than from data that is already sorted.
        const QList<MovimientoInventario> ordenados = ordenarMovimientosKardex(llegados);
        // Copies the sorted list backwards through reverse iterators; this copy is part of the
        // measured time.
        QList<MovimientoInventario> nuevosPrimero(ordenados.crbegin(), ordenados.crend());
        benchmark::DoNotOptimize(nuevosPrimero.size());
    }
}
BENCHMARK(BM_KardexOrdenYLista)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_KardexReporteYCsv(benchmark::State& estado) {
    // Sorting happens once, before the loop, so this time covers only the report and its CSV.
    const QList<MovimientoInventario> ordenados = ordenarMovimientosKardex(movimientosBench());
    qint64 bytes = 0;
    for (auto _ : estado) {
        // A QDateTime made from a valid date and a null QTime is set to midnight, so both bounds
        // are the start of their day. The generated movements end on 25 March, before the upper
        // bound.
        const ReporteTabular r = reporteKardex(articuloBench(), QDateTime(QDate(2026, 1, 1), QTime()),
                                               QDateTime(QDate(2026, 3, 31), QTime()), ordenados);
        bytes = construirCsvReporte(r).toUtf8().size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_KardexReporteYCsv)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Same input as the kardex CSV benchmark, but ending in the PDF, so the two can be compared to
// separate the cost of drawing.
void BM_KardexAPdf(benchmark::State& estado) {
    const QList<MovimientoInventario> ordenados = ordenarMovimientosKardex(movimientosBench());
    qint64 bytes = 0;
    for (auto _ : estado) {
        const ReporteTabular r = reporteKardex(articuloBench(), QDateTime(QDate(2026, 1, 1), QTime()),
                                               QDateTime(QDate(2026, 3, 31), QTime()), ordenados);
        bytes = pdfBench(r).size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_KardexAPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Builds 5,000 count lines, half of them already counted. The line for article id k sits at index
// k - 1, and the capture benchmark relies on that to find a line without searching.
QList<ConteoLinea> lineasConteoBench() {
    QList<ConteoLinea> r;
    r.reserve(5000);
    for (int i = 0; i < 5000; ++i) {
        ConteoLinea l;
        l.idArticulo = 1 + i;
        l.nombreArticulo = QStringLiteral("Artículo de prueba %1 con nombre largo").arg(i);
        l.sku = QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'));
        l.codigoBarras = QStringLiteral("750%1").arg(100000 + i);
        l.ubicacion = QStringLiteral("P%1-%2").arg(i % 20).arg(i % 7);
        l.stockSistema = 10 + i % 13;
        l.precioCompra = 12.5 + i % 40;
        // Odd rows keep stockContado and diferencia unset, meaning not counted yet. Even rows get
        // a difference from -2 to 2: for i = 4 the system stock is 14, the count is 14 + 4 - 2 =
        // 16 and the difference is 2. System stock is at least 10, so no count is negative.
        if (i % 2 == 0) {
            l.stockContado = l.stockSistema + (i % 5) - 2;
            l.diferencia = *l.stockContado - l.stockSistema;
        }
        r << l;
    }
    return r;
}

void BM_ConteoFiltrarUnaTecla(benchmark::State& estado) {
    ModeloLineasConteo modelo;
    modelo.poner(lineasConteoBench());
    FiltroLineasConteoProxy filtro;
    filtro.setSourceModel(&modelo);
    bool larga = false;
    for (auto _ : estado) {
        // The text alternates so that each iteration really changes the filter, like typing and
        // erasing one character. Among the generated SKUs, 100 contain the shorter text (00100 to
        // 00199) and 10 contain the longer one (00120 to 00129).
        filtro.ponerFiltro(FiltroLineasConteo::todas, larga ? QStringLiteral("SKU-0012") : QStringLiteral("SKU-001"));
        larga = !larga;
        benchmark::DoNotOptimize(filtro.rowCount());
    }
}
BENCHMARK(BM_ConteoFiltrarUnaTecla)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConteoGuardarCapturaEnEquipo(benchmark::State& estado) {
    // Swaps the preferences store for one held in memory before any capture is saved, so disk
    // speed stays out of the figures.
    AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasMemoria>());
    CapturasConteoEquipo equipo(1, 1);
    // Preloads captures for articles 1 to 1000 of count 12, the starting load the measurement is
    // meant to have.
    for (int i = 0; i < 1000; ++i)
        ignorarFallo(equipo.guardar(12, 1 + i, i % 9), "en memoria no falla");
    QList<ConteoLinea> lineas = lineasConteoBench();
    ModeloLineasConteo modelo;
    modelo.poner(lineas);
    int siguiente = 1000;
    for (auto _ : estado) {
        const qint64 id = 1 + siguiente;
        // Walks ids 1001 to 5000 and then starts again at 1001: when siguiente is 4999 the id is
        // 5000, and the next value returns to 1000. The first 4,000 iterations thus each save an
        // article without a capture, and the index below stays within the 5,000 lines.
        siguiente = siguiente + 1 < 5000 ? siguiente + 1 : 1000;
        ignorarFallo(equipo.guardar(12, id, 3), "en memoria no falla");
        ConteoLinea& l = lineas[id - 1];
        // Odd rows start with no count, so value_or(0) makes their first capture 1; dereferencing
        // the empty value directly would be undefined behaviour.
        l.stockContado = l.stockContado.value_or(0) + 1;
        l.diferencia = diferenciaLocalConteo(*l.stockContado, l.stockSistema);
        // The whole list is handed to the model again for a single changed line, so the time
        // includes refreshing all 5,000 lines.
        modelo.poner(lineas);
    }
}
BENCHMARK(BM_ConteoGuardarCapturaEnEquipo)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Times the differences report and its CSV text together; the lines and the count summary are
// prepared once, outside the loop.
void BM_ConteoDiferenciasYCsv(benchmark::State& estado) {
    const QList<ConteoLinea> lineas = lineasConteoBench();
    ConteoResumen c;
    c.idConteo = 12;
    c.estado = QStringLiteral("ABIERTO");
    c.creadoEn = QDateTime(QDate(2026, 3, 7), QTime(9, 30));
    for (auto _ : estado) {
        const ReporteTabular r = reporteDiferenciasConteo(12, c, lineas);
        benchmark::DoNotOptimize(construirCsvReporte(r).size());
    }
}
BENCHMARK(BM_ConteoDiferenciasYCsv)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConteoHojaAPdf(benchmark::State& estado) {
    const QList<ConteoLinea> lineas = lineasConteoBench();
    qint64 bytes = 0;
    for (auto _ : estado) {
        // The sheet is a temporary that lives until the end of this full expression, and pdfBench
        // does not return before the PDF is done, so the reference it receives stays valid.
        // Building the sheet is timed too.
        bytes = pdfBench(hojaConteo(12, std::nullopt, lineas)).size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ConteoHojaAPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Produces a server-style response with 10,000 rows. Row values agree with each other: for i = 45
// the stock is 8 and the cost 40.5, so valorCosto is 324. The totals are fixed figures, not sums
// of the rows.
Json respuestaInventarioBench() {
    Json filas = Json::array();
    for (int i = 0; i < 10000; ++i)
        filas.push_back(Json{{"sku", QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0')).toStdString()},
                             {"nombreArticulo", QStringLiteral("Artículo de inventario %1 con nombre largo").arg(i).toStdString()},
                             {"nombreDepartamento", "Ferretería"},
                             {"ubicacion", "A-12"},
                             {"stock", 3 + i % 40},
                             {"stockMinimo", 5},
                             {"precioCompra", 35.5 + i % 20},
                             {"precioVenta", 59.9 + i % 20},
                             {"valorCosto", (35.5 + i % 20) * (3 + i % 40)},
                             {"valorVenta", (59.9 + i % 20) * (3 + i % 40)}});
    return Json{{"verCostos", true},
                {"filas", std::move(filas)},
                {"totales", Json{{"articulos", 10000}, {"unidades", 215000}, {"valorCosto", 1.0e7}, {"valorVenta", 1.6e7}}}};
}

ParametrosReporte parametrosBench() {
    ParametrosReporte p;
    p.desde = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    p.hasta = QDateTime(QDate(2026, 3, 31), QTime(18, 0));
    p.fecha = p.hasta;
    p.detalle = true;
    return p;
}

// A fixed current time passed to the report builder, so the generated report does not depend on
// the day the benchmark runs.
const QDateTime ahoraBenchReportes(QDate(2026, 3, 7), QTime(10, 0));

// Times only the step from JSON to tabular report; the two benchmarks after it build the report
// beforehand and time only the CSV or the PDF.
void BM_ReporteInventarioGeneral(benchmark::State& estado) {
    const Json resp = respuestaInventarioBench();
    const ParametrosReporte p = parametrosBench();
    for (auto _ : estado)
        benchmark::DoNotOptimize(
            construirReporteTabular(TipoReporteAlmacen::inventarioGeneral, p, resp, ahoraBenchReportes).totalFilas());
}
BENCHMARK(BM_ReporteInventarioGeneral)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReporteInventarioGeneralCsv(benchmark::State& estado) {
    const ReporteTabular r = construirReporteTabular(TipoReporteAlmacen::inventarioGeneral, parametrosBench(),
                                                     respuestaInventarioBench(), ahoraBenchReportes);
    for (auto _ : estado)
        benchmark::DoNotOptimize(construirCsvReporte(r).size());
}
BENCHMARK(BM_ReporteInventarioGeneralCsv)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReporteInventarioGeneralPdf(benchmark::State& estado) {
    const ReporteTabular r = construirReporteTabular(TipoReporteAlmacen::inventarioGeneral, parametrosBench(),
                                                     respuestaInventarioBench(), ahoraBenchReportes);
    qint64 bytes = 0;
    for (auto _ : estado) {
        bytes = pdfBench(r).size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
}
// One fixed iteration per repetition stops the library from choosing the count itself, which
// limits the total time with 10,000 rows. With two repetitions the median is simply their average.
BENCHMARK(BM_ReporteInventarioGeneralPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->ReportAggregatesOnly(true);

void BM_ReporteIngresosConDetalle(benchmark::State& estado) {
    Json filas = Json::array();
    for (int i = 0; i < 1000; ++i) {
        // A fresh array for each receipt, because the previous one was moved into its row. The
        // 1,000 receipts have 5 lines each, and the header totals match them: 5 * 4 = 20 pieces
        // and 5 * 50.5 = 252.5.
        Json lineas = Json::array();
        for (int j = 0; j < 5; ++j)
            lineas.push_back(Json{{"sku", "SKU-1"}, {"nombre", "Tornillo"}, {"cantidad", 4}, {"costoTotal", 50.5}});
        filas.push_back(Json{{"idIngresoMercancia", i + 1},
                             {"folioProveedor", "F-4567"},
                             {"fechaIngreso", "2026-03-02"},
                             {"nombreProveedor", "Distribuidora del Norte"},
                             {"totalPiezas", 20},
                             {"totalCosto", 252.5},
                             {"lineas", std::move(lineas)}});
    }
    const Json resp{{"verCostos", true}, {"filas", std::move(filas)}};
    const ParametrosReporte p = parametrosBench();
    for (auto _ : estado) {
        const ReporteTabular r = construirReporteTabular(TipoReporteAlmacen::ingresos, p, resp, ahoraBenchReportes);
        benchmark::DoNotOptimize(construirCsvReporte(r).size());
    }
}
BENCHMARK(BM_ReporteIngresosConDetalle)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DevolucionComprobanteAPdf(benchmark::State& estado) {
    DevolucionProveedor d;
    d.idDevolucion = 15;
    d.nombreProveedor = QStringLiteral("Distribuidora de Redes del Norte");
    d.fecha = QDateTime(QDate(2026, 3, 7), QTime(16, 5));
    d.motivo = QStringLiteral("Defecto de fábrica");
    // The total must hold a value before the loop, because the loop adds to it through a
    // dereference, which is not valid on an empty optional.
    d.totalCosto = 0;
    for (int i = 0; i < 500; ++i) {
        DevolucionProveedorLinea l;
        l.sku = QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'));
        l.nombreArticulo = QStringLiteral("Artículo devuelto %1 con nombre largo").arg(i);
        l.cantidad = 1 + i % 4;
        l.costoUnitario = 35.5 + i % 20;
        // For i = 5 the quantity is 2 and the unit cost 40.5, so the line costs 81; the same
        // amount is added to the return's total, keeping header and lines consistent.
        l.costoTotal = *l.costoUnitario * l.cantidad;
        // Every third line carries serial numbers. A single arg() call replaces both %1 marks, so
        // i = 3 gives "SN-3A, SN-3B".
        l.series = i % 3 == 0 ? QStringLiteral("SN-%1A, SN-%1B").arg(i) : QString();
        d.totalPiezas += l.cantidad;
        *d.totalCosto += *l.costoTotal;
        d.lineas << l;
    }
    qint64 bytes = 0;
    for (auto _ : estado) {
        bytes = pdfBench(reporteDevolucionProveedor(d)).size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_DevolucionComprobanteAPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The application object must exist before any benchmark runs, since pdfBench runs an event
    // loop and the PDFs need Qt's fonts and painting.
    QApplication app(argc, argv);
    QTemporaryDir raiz;
    // Points the app folders at a temporary directory before any benchmark runs. The directory is
    // deleted when raiz is destroyed, so it has to outlive them all.
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Called while the application and the temporary folder still exist; both are destroyed when
    // main returns, the folder first.
    cerrarRegistroAlSalir();
    return 0;
}
