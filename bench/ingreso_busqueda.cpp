// Rendimiento de la búsqueda de la captura de ingreso: el filtro por nombre, SKU, SKU del
// proveedor y descripción sobre 50 000 artículos, con textos de 1, 3 y 8 letras como los que
// se teclean en el mostrador. Meta: mediana de 15 ms o menos.
#include "apoyo/catalogo_generado.h"
#include "marco/registro.h"
#include "modulos/proveedores/ingresos_mercancia/ingreso_mercancia_controller.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

IngresoMercanciaController& capturaConCatalogo() {
    static IngresoMercanciaController* c = [] {
        IngresoMercanciaController::Opciones o;
        o.cargarAlIniciar = false;
        o.argumentos = QVariant();
        auto* nuevo = new IngresoMercanciaController(o);
        nuevo->articulos = pruebas::generarCatalogo(50000);
        // El índice se arma una vez por catálogo, al llegar; no entra en la medición.
        nuevo->campoBuscador.ponerTexto(QStringLiteral("x"));
        benchmark::DoNotOptimize(nuevo->articulosFiltrados().size());
        return nuevo;
    }();
    return *c;
}

void BM_IngresoBusqueda(benchmark::State& estado) {
    static const QStringList textos{QStringLiteral("c"), QStringLiteral("cam"), QStringLiteral("cable ut")};
    const QString texto = textos.at(estado.range(0));
    estado.SetLabel(texto.toStdString());
    auto& c = capturaConCatalogo();
    c.campoBuscador.ponerTexto(texto);
    for (auto _ : estado)
        benchmark::DoNotOptimize(c.articulosFiltrados().size());
}
BENCHMARK(BM_IngresoBusqueda)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Lo que pide la pantalla a cada tecla: las primeras 15 sugerencias.
void BM_IngresoSugerencias(benchmark::State& estado) {
    static const QStringList textos{QStringLiteral("c"), QStringLiteral("cam"), QStringLiteral("cable ut")};
    const QString texto = textos.at(estado.range(0));
    estado.SetLabel(texto.toStdString());
    auto& c = capturaConCatalogo();
    c.campoBuscador.ponerTexto(texto);
    for (auto _ : estado)
        benchmark::DoNotOptimize(c.articulosFiltrados(IngresoMercanciaController::maximoSugerencias).size());
}
BENCHMARK(BM_IngresoSugerencias)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    capturaConCatalogo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
