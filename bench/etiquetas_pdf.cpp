// Rendimiento de las etiquetas de artículo.
// - El PDF de la impresión del sistema: 2000 etiquetas de 50 × 25 mm (cinco líneas de 400
//   copias, con precio y código de barras) hasta los bytes del PDF. Meta: menos de 3 s.
// - La tabla: asignar un catálogo de 20 000 artículos (meta 60 ms) y filtrarlo con un texto
//   de tres letras a través del filtro de la tabla (meta 15 ms).
#include "core/impresion/config_etiqueta.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "core/settings/app_settings_service.h"
#include "modulos/etiquetas/etiquetas_controller.h"
#include "modulos/etiquetas/etiquetas_tabla.h"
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

QList<ArticuloListaItem> catalogoBench(int n) {
    static const QStringList palabras{QStringLiteral("Cable"), QStringLiteral("Tornillo"), QStringLiteral("Conector"),
                                      QStringLiteral("Taquete"), QStringLiteral("Pinza"), QStringLiteral("Brocha")};
    QList<ArticuloListaItem> lista;
    lista.reserve(n);
    for (int i = 1; i <= n; ++i) {
        ArticuloListaItem a;
        a.idArticulo = i;
        a.nombre = palabras[i % palabras.size()] + QStringLiteral(" modelo %1").arg(i);
        a.sku = QStringLiteral("SKU-%1").arg(i);
        a.codigoBarras = QStringLiteral("750%1").arg(i, 10, 10, QLatin1Char('0'));
        a.stock = i % 17;
        lista << a;
    }
    return lista;
}

// El catálogo nuevo hasta la tabla: el controlador arma su índice y el modelo se rehace.
void BM_TablaAsignar20000(benchmark::State& estado) {
    EtiquetasController ctrl;
    EtiquetasTabla tabla(ctrl);
    const auto lista = catalogoBench(20000);
    for (auto _ : estado) {
        estado.PauseTiming();
        ctrl.asignarCatalogo({});
        estado.ResumeTiming();
        ctrl.asignarCatalogo(lista);
        benchmark::DoNotOptimize(tabla.filtro()->rowCount());
    }
}
BENCHMARK(BM_TablaAsignar20000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Tres letras a través del filtro de la tabla, sobre 20 000 filas.
void BM_TablaFiltrar20000(benchmark::State& estado) {
    EtiquetasController ctrl;
    EtiquetasTabla tabla(ctrl);
    ctrl.asignarCatalogo(catalogoBench(20000));
    int filas = 0;
    for (auto _ : estado) {
        ctrl.aplicarFiltro(QString());
        ctrl.aplicarFiltro(QStringLiteral("cab"));
        filas = tabla.filtro()->rowCount();
        benchmark::DoNotOptimize(filas);
    }
    estado.counters["filas"] = filas;
}
BENCHMARK(BM_TablaFiltrar20000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    Registro::instancia().crear<AppSettingsService>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
