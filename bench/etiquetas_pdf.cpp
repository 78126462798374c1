// Rendimiento del PDF de etiquetas de la impresión del sistema: 2000 etiquetas de 50 × 25 mm
// (cinco líneas de 400 copias, con precio y código de barras) hasta los bytes del PDF. Meta:
// menos de 3 s.
#include "core/impresion/config_etiqueta.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "modulos/etiquetas/pdf_etiqueta_articulo_service.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace nuvra;

namespace {

template <class T> T esperarBench(QCoro::Task<T> tarea) {
    std::optional<T> r;
    QEventLoop ciclo;
    auto correr = [&]() -> QCoro::Task<> {
        r = co_await std::move(tarea);
        ciclo.quit();
    };
    auto t = correr();
    if (!r) ciclo.exec();
    return std::move(*r);
}

void BM_PdfEtiquetas2000(benchmark::State& estado) {
    QList<DatosEtiquetaArticulo> lineas;
    for (int i = 1; i <= 5; ++i)
        lineas << DatosEtiquetaArticulo{
            QStringLiteral("TORNILLO HEXAGONAL GALVANIZADO DE 3/8 X %1 PULGADAS").arg(i),
            QStringLiteral("TOR-38-%1").arg(i),
            QStringLiteral("750123456789%1").arg(i),
            12.5 * i,
            400,
            i};
    ConfigImpresoraEtiquetas config;
    config.incluirPrecio = true;
    config.incluirCodigoBarras = true;
    qsizetype bytes = 0;
    for (auto _ : estado) {
        const QByteArray pdf = esperarBench(PdfEtiquetaArticuloService::generar(lineas, config));
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    estado.counters["KiB"] = double(bytes) / 1024;
}
BENCHMARK(BM_PdfEtiquetas2000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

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
