/*
 * Loads one article's stock movements for a period and turns them into totals, a report, a PDF or
 * a CSV. The article and the two dates are the shared state: choosing an article, changing the
 * period or switching company each end in cargar, which fills movimientos. Sorting happens there
 * once, and the report relies on that order for its opening and closing balances. A counter lets
 * the newest load win when several overlap.
 */
#include "modulos/almacen/kardex/kardex_controller.h"

#include "core/navigation/app_nav.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/ahorros/historial/ahorros_historial_fecha.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/compartido/selector_articulo_almacen.h"
#include "modulos/almacen/services/csv_reporte_almacen.h"
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"
#include "services/api_almacen_service.h"
#include "services/empresa_contexto_service.h"

#include <algorithm>

namespace nuvra {

namespace {

// 90 days of 86,400 seconds make the 7,776,000 below; only the constructor uses it, for the first
// period.
const QString kOrigenKardex = QStringLiteral("Kardex");
// Noventa días hacia atrás.
constexpr qint64 kRangoInicialKardexSeg = 7'776'000;

// Keeps ASCII letters, digits, "_" and "-" and swaps each other character for "_": "AB/12 c" gives
// "kardex_AB_12_c". Different SKUs can share a name, as "A/1" and "A_1" do. Without a SKU the
// article id is used.
QString nombreArchivoKardex(const ArticuloListaItem& a) {
    if (a.sku.isEmpty()) return QStringLiteral("kardex_") + QString::number(a.idArticulo);
    QString limpio = a.sku;
    for (QChar& ch : limpio) {
        const char16_t u = ch.unicode();
        const bool valido = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                            u == '_' || u == '-';
        if (!valido) ch = u'_';
    }
    return QStringLiteral("kardex_") + limpio;
}

} // namespace

// Takes the list by value, so a caller can move its own in and get the sorted one back. Movements
// with the same id keep the order they came in.
QList<MovimientoInventario> ordenarMovimientosKardex(QList<MovimientoInventario> movimientos) {
    std::stable_sort(movimientos.begin(), movimientos.end(),
                     [](const MovimientoInventario& a, const MovimientoInventario& b) {
                         return a.idMovimiento < b.idMovimiento;
                     });
    return movimientos;
}

// Expects the movements oldest first, since the opening balance comes from the first and the
// closing one from the last.
ReporteTabular reporteKardex(const ArticuloListaItem& articulo, const QDateTime& desde, const QDateTime& hasta,
                             const QList<MovimientoInventario>& ordenados) {
    ReporteTabular r;
    r.titulo = QStringLiteral("KARDEX");
    r.subtitulo = articulo.sku.isEmpty() ? QStringLiteral("#") + QString::number(articulo.idArticulo) : articulo.sku;
    r.nombreArchivo = nombreArchivoKardex(articulo);
    r.filtros << articulo.nombre
              << QStringLiteral("Del ") + fechaCortaAlmacen(desde) + QStringLiteral(" al ") + fechaCortaAlmacen(hasta);
    TablaReporte t;
    t.columnas = {{QStringLiteral("Fecha"), QStringLiteral("fecha"), FormatoColumna::fechaHora, 1.2},
                  {QStringLiteral("Movimiento"), QStringLiteral("tipo"), FormatoColumna::texto, 1.4},
                  {QStringLiteral("Detalle"), QStringLiteral("detalle"), FormatoColumna::texto, 2.4},
                  {QStringLiteral("Entrada"), QStringLiteral("entrada"), FormatoColumna::cantidad, 0.7},
                  {QStringLiteral("Salida"), QStringLiteral("salida"), FormatoColumna::cantidad, 0.7},
                  {QStringLiteral("Saldo"), QStringLiteral("saldo"), FormatoColumna::cantidad, 0.7},
                  {QStringLiteral("Usuario"), QStringLiteral("usuario"), FormatoColumna::texto, 1.1}};
    t.filas.reserve(ordenados.size());
    double entradas = 0;
    double salidas = 0;
    for (const MovimientoInventario& m : ordenados) {
        // Reason and note share one cell, and empty ones are skipped so no stray separator is
        // left.
        QStringList detalle;
        const QString motivo = m.motivoLegible();
        if (!motivo.isEmpty()) detalle << motivo;
        if (!m.nota.isEmpty()) detalle << m.nota;
        FilaReporte fila{{QStringLiteral("fecha"), m.creadoEn ? QVariant(*m.creadoEn) : QVariant()},
                         {QStringLiteral("tipo"), m.tipoLegible()},
                         {QStringLiteral("detalle"), detalle.join(QStringLiteral(" · "))},
                         {QStringLiteral("saldo"), m.stockDespues},
                         {QStringLiteral("usuario"), m.nombreUsuario}};
        // Sin la clave la celda queda vacía; un texto vacío en una columna de cantidad
        // saldría "0".
        if (m.cantidad > 0) {
            fila.insert(QStringLiteral("entrada"), m.cantidad);
            entradas += m.cantidad;
        } else if (m.cantidad < 0) {
            fila.insert(QStringLiteral("salida"), -m.cantidad);
            salidas += -m.cantidad;
        }
        t.filas << std::move(fila);
    }
    r.tablas << std::move(t);
    // Opening 10 with movements of +5 and -3 gives entries 5, exits 3 and a closing balance of 12.
    // The balances are read from the movements, not computed from the sums.
    const double inicial = ordenados.isEmpty() ? articulo.stock : ordenados.first().stockAntes;
    const double final_ = ordenados.isEmpty() ? articulo.stock : ordenados.last().stockDespues;
    r.resumen << EntradaResumenReporte{QStringLiteral("Saldo inicial"), cantidadAlmacen(inicial)}
              << EntradaResumenReporte{QStringLiteral("Entradas"), cantidadAlmacen(entradas)}
              << EntradaResumenReporte{QStringLiteral("Salidas"), cantidadAlmacen(salidas)}
              << EntradaResumenReporte{QStringLiteral("Saldo final"), cantidadAlmacen(final_)};
    return r;
}

KardexController::KardexController()
    : elegir(elegirArticuloAlmacen)
    , api_(buscar<ApiAlmacenService>()) {
    // The clock is read once so both ends of the period start from the same instant.
    const QDateTime ahoraMismo = ahora();
    desde = ahoraMismo.addSecs(-kRangoInicialKardexSeg);
    hasta = ahoraMismo;
}

KardexController::~KardexController() = default;

// The company step is registered whether or not an article arrives. Only an argument of exactly
// the ArticuloListaItem type starts a load; with anything else the screen waits for the user to
// choose.
void KardexController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // Otra empresa: el mismo artículo y periodo, con los movimientos de la nueva. onClose
        // quita el paso: mientras exista, el controlador también.
        empresa->ponerPaso(PasoEmpresa::kardex, [this](qint64) { return cargar(); });
    }
    if (auto* nav = Navegador::actual()) {
        const QVariant argumento = nav->argumentos();
        if (argumento.metaType() == QMetaType::fromType<ArticuloListaItem>()) {
            // The article has to be set before cargar, which reads it and returns at once if there
            // is none.
            articulo = argumento.value<ArticuloListaItem>();
            lanzar(cargar(), kOrigenKardex);
        }
    }
}

void KardexController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::kardex);
}

// Each load takes the next number. If load 1 is still waiting when load 2 starts, carga_ is 2, and
// load 1 returns without touching the list, the notice or cargando, so the busy state lasts until
// load 2 ends.
QCoro::Task<> KardexController::cargar() {
    const std::optional<ArticuloListaItem> a = articulo.value();
    if (!a) co_return;
    const quint64 numero = ++carga_;
    cargando = true;
    // Only the date part of each end is sent, so the time of day in desde and hasta does not
    // narrow the period.
    auto peticion = api_.obtenerMovimientos(a->idArticulo, ymdHistorialAhorro(desde.value().date()),
                                            ymdHistorialAhorro(hasta.value().date()));
    auto leidos = co_await intentar(peticion);
    // Una carga ya superada (otro artículo, otro periodo) no pisa a la más nueva.
    if (numero != carga_) co_return;
    if (leidos)
        movimientos = ordenarMovimientosKardex(std::move(*leidos));
    else
        avisarFallaAlmacen(leidos, QStringLiteral("No se pudo cargar el kardex: "));
    cargando = false;
}

// Closing the selector without a choice leaves the article and its movements as they were.
QCoro::Task<> KardexController::elegirArticulo(QWidget* context) {
    auto pregunta = elegir(context, QStringLiteral("Kardex de…"));
    const std::optional<ArticuloListaItem> elegido = co_await std::move(pregunta);
    if (!elegido) co_return;
    articulo = *elegido;
    co_await cargar();
}

// Both ends are set before the single load, so one request carries the whole new period. Without
// an article the dates still change and nothing is requested.
QCoro::Task<> KardexController::cambiarRango(QDateTime nuevoDesde, QDateTime nuevoHasta) {
    desde = nuevoDesde;
    hasta = nuevoHasta;
    co_await cargar();
}

// Sums only the positive quantities of the loaded list: 5, -3 and -1 give 5.
double KardexController::totalEntradas() const {
    double t = 0;
    for (const MovimientoInventario& m : movimientos.value())
        if (m.cantidad > 0) t += m.cantidad;
    return t;
}

// Exits come out as a positive number: 5, -3 and -1 give 4.
double KardexController::totalSalidas() const {
    double t = 0;
    for (const MovimientoInventario& m : movimientos.value())
        if (m.cantidad < 0) t += -m.cantidad;
    return t;
}

// Uses the movements already in memory, so a report shows what was last loaded and asks the server
// for nothing.
std::optional<ReporteTabular> KardexController::reporte() const {
    const std::optional<ArticuloListaItem> a = articulo.value();
    if (!a) return std::nullopt;
    return reporteKardex(*a, desde.value(), hasta.value(), movimientos.value());
}

// The report is a local of the coroutine, so it stays alive and unchanged while the PDF is being
// made, even if the article or period changes meanwhile.
QCoro::Task<> KardexController::verPdf() {
    const std::optional<ReporteTabular> r = reporte();
    if (!r) co_return;
    auto apertura = abrirPdfReporteAlmacen(*r);
    const auto abierto = co_await intentar(apertura);
    if (!abierto) avisarFallo(abierto, avisoFallaAlmacen(QStringLiteral("No se pudo generar el PDF: ")));
}

QCoro::Task<> KardexController::exportarCsv() {
    const std::optional<ReporteTabular> r = reporte();
    if (!r) co_return;
    auto exportacion = exportarCsvReporte(*r);
    const auto ruta = co_await intentar(exportacion);
    // There are three outcomes: a failure gives a notice, a path is shown as saved, and an empty
    // path ends without a message.
    if (!ruta) {
        avisarFallo(ruta, avisoFallaAlmacen(QStringLiteral("No se pudo exportar: ")));
    } else if (!ruta->isEmpty()) {
        AppSnackbar::exito(QStringLiteral("Guardado en ") + *ruta, QStringLiteral("Excel (CSV)"));
    }
}

void KardexController::regresar() {
    AppNav::popRouteOrFallback({QVariant(), QStringLiteral("/menu-almacen"), false});
}

} // namespace nuvra
