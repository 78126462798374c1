// Rendimiento de los PDF de ahorros: el estado de un ahorro de 10 subgrupos con 50
// renglones cada uno y la relación de 300 cuentas, hasta los bytes. Metas: mediana de
// 500 ms para el estado y de 200 ms para la relación.
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "models/ahorro.h"
#include "modulos/ahorros/services/pdf_estado_ahorro_service.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace nuvra;

namespace {

// Builds fixed data, 10 groups of 50 lines, so each run lays out the same 500 movements. The
// modulo tests mix negative amounts, empty concepts and different origins among them.
CintaAhorro cintaBench() {
    Json grupos = Json::array();
    for (int g = 0; g < 10; ++g) {
        Json renglones = Json::array();
        for (int i = 0; i < 50; ++i) {
            renglones.push_back(Json{{"idMovimiento", g * 100 + i},
                                     {"monto", i % 7 == 0 ? -250.5 : 500 + i},
                                     {"concepto", i % 5 == 0 ? "" : "Quincena de marzo"},
                                     {"textoCaptura", "500 quincena"},
                                     {"origen", i % 3 == 0 ? "DEPOSITO" : "MANUAL"},
                                     {"fuente", i % 2 == 0 ? "CAJA" : "BANCO"},
                                     {"creadoEn", "2026-03-05T18:30:00Z"}});
        }
        grupos.push_back(Json{{"idGrupo", g},
                              {"nombreGrupo", "Subgrupo " + std::to_string(g)},
                              {"total", 25000},
                              {"renglones", renglones}});
    }
    // The summary figures agree with each other: ten group totals of 25000 make 250000, which is
    // 62.5 percent of the 400000 goal.
    return CintaAhorro::fromJson(Json{{"idAhorro", 42},
                                      {"nombre", "Camioneta"},
                                      {"saldo", 250000},
                                      {"metaMonto", 400000},
                                      {"avanceMeta", 62.5},
                                      {"grupos", grupos}});
}

QList<CuentaAhorro> cuentasBench() {
    QList<CuentaAhorro> c;
    for (int i = 0; i < 300; ++i) {
        // The values vary by index: account 12 is private, has a zero goal and holds 450, while
        // account 10 is public, has a goal of 10000 and holds 375.
        c << CuentaAhorro::fromJson(Json{{"idAhorro", i},
                                         {"nombre", "Ahorro " + std::to_string(i)},
                                         {"privada", i % 4 == 0},
                                         {"metaMonto", i % 3 == 0 ? 0 : 10000},
                                         {"metaFecha", "2026-12-31"},
                                         {"avanceMeta", i % 100},
                                         {"saldo", 37.5 * i}});
    }
    return c;
}

QByteArray esperarBytes(QCoro::Task<QByteArray> tarea) {
    std::optional<QByteArray> r;
    QEventLoop ciclo;
    // The task is taken by value so the coroutine frame owns it. The captures live in the lambda
    // object, so correr must stay a named local while the coroutine is running.
    auto correr = [&](QCoro::Task<QByteArray> t) -> QCoro::Task<> {
        r = co_await std::move(t);
        ciclo.quit();
    };
    auto envoltura = correr(std::move(tarea));
    // A task that finishes without suspending has already filled r and called quit before the loop
    // started. That early quit has no effect on a later exec, which would then wait forever, hence
    // the test.
    if (!r) ciclo.exec();
    return r.value_or(QByteArray());
}

// The data and the service are built outside the loop, so only producing the PDF bytes is timed.
void BM_EstadoAhorro10x50(benchmark::State& estado) {
    const PdfEstadoAhorroService servicio;
    const CintaAhorro cinta = cintaBench();
    for (auto _ : estado) {
        const QByteArray pdf = esperarBytes(servicio.estadoBytes(cinta));
        benchmark::DoNotOptimize(pdf.size());
    }
}
// Five repetitions are run and only their aggregates are printed, among them the median that the
// target refers to.
BENCHMARK(BM_EstadoAhorro10x50)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RelacionAhorros300(benchmark::State& estado) {
    const PdfEstadoAhorroService servicio;
    const QList<CuentaAhorro> cuentas = cuentasBench();
    for (auto _ : estado) {
        const QByteArray pdf = esperarBytes(servicio.relacionBytes(cuentas));
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_RelacionAhorros300)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir raiz;
    // The temporary root is set before any benchmark runs, so folders derived from it stay out of
    // the user's own.
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs while app and raiz are still alive; both are destroyed only after main returns, in
    // reverse order of declaration.
    cerrarRegistroAlSalir();
    return 0;
}
