// Rendimiento del reporte de la conciliación de la terminal: 2 000 cobros hasta el reporte y
// de ahí a los bytes del PDF carta (meta: mediana de 1.5 s o menos) y al texto del CSV (meta:
// 100 ms o menos).
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "modulos/almacen/services/csv_reporte_almacen.h"
#include "modulos/almacen/services/pdf_reporte_almacen_base.h"
#include "modulos/mercadopago_conciliacion/mercadopago_conciliacion_controller.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace nuvra;

namespace {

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
        c.monto = 150 + (i % 97) * 37.5;
        c.montoReembolsado = c.estado == u"REEMBOLSO_PARCIAL" ? 50 : c.estado == u"REEMBOLSADO" ? c.monto : 0;
        c.comision = c.monto * 0.0348;
        c.neto = c.monto - *c.comision;
        c.folioVenta = QStringLiteral("V-%1").arg(4000 + i);
        c.mpPaymentId = QString::number(90000000000LL + i);
        c.mpOrderId = QStringLiteral("ORD01JQ%1").arg(i, 6, 10, QLatin1Char('0'));
        c.aliasTerminal = i % 2 ? QStringLiteral("Mostrador 1") : QStringLiteral("Mostrador 2");
        c.tipoTarjeta = i % 5 == 0 ? QStringLiteral("debit") : QStringLiteral("credit");
        c.marcaTarjeta = i % 2 ? QStringLiteral("visa") : QStringLiteral("master");
        c.last4 = QStringLiteral("%1").arg(1000 + i % 9000, 4, 10, QLatin1Char('0'));
        c.nombreUsuario = QStringLiteral("Cajero %1").arg(i % 6);
        c.fechaAprobacion = QDateTime(QDate(2026, 3, 1 + i % 28), QTime(9 + i % 10, i % 60));
        r << c;
    }
    return r;
}

QByteArray pdfBench(const ReporteTabular& r) {
    std::optional<QByteArray> bytes;
    QEventLoop ciclo;
    auto correr = [&]() -> QCoro::Task<> {
        auto dibujo = generarPdfReporteAlmacen(r);
        bytes = co_await std::move(dibujo);
        ciclo.quit();
    };
    auto tarea = correr();
    if (!bytes) ciclo.exec();
    return bytes.value_or(QByteArray());
}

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
BENCHMARK(BM_ConciliacionAPdf)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ConciliacionACsv(benchmark::State& estado) {
    const QList<CobroTerminal> cobros = cobrosBench();
    qint64 bytes = 0;
    for (auto _ : estado) {
        const ReporteTabular r = construirReporteConciliacionMp(cobros, QDate(2026, 3, 1),
                                                                QStringLiteral("Todos"), QDate(2026, 3, 31));
        const QByteArray csv = construirCsvReporte(r).toUtf8();
        bytes = csv.size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ConciliacionACsv)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
