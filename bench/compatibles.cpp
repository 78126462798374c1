// Rendimiento del motor de compatibles: una llamada sobre 10 000 artículos (de 5 a 8
// etiquetas cada uno en 6 grupos, 20 departamentos) con 30 relaciones agrupadas, como al
// redibujar la vista de compatibles del detalle. La meta es que la mediana no pase de 20 ms.
#include "modulos/articulos/services/articulos_compatibles_service.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

// The position fixes the group id: index g becomes id g + 1, so reordering the names changes which
// id each one gets.
const QStringList kGrupos{QStringLiteral("Marca"),    QStringLiteral(u"Tipo señal"),
                          QStringLiteral("Interfaz"), QStringLiteral(u"Resolución"),
                          QStringLiteral("Color"),    QStringLiteral("Tipo producto")};

QList<ArticuloListaItem> catalogo(int n) {
    // A fixed seed repeats the same catalogue on every run, which keeps the times comparable.
    QRandomGenerator azar(68);
    QList<ArticuloListaItem> lista;
    lista.reserve(n);
    for (int i = 0; i < n; ++i) {
        ArticuloListaItem a;
        a.idArticulo = i + 1;
        a.nombre = QStringLiteral("ARTICULO %1").arg(azar.bounded(100000));
        a.idDepartamento = 1 + azar.bounded(20);
        const int etiquetas = 5 + azar.bounded(4);
        for (int t = 0; t < etiquetas; ++t) {
            // Groups are drawn with repetition, so an article may carry several tags of one group;
            // with seven or eight tags over six groups it is certain.
            const int g = azar.bounded(kGrupos.size());
            EtiquetaArticulo e;
            e.idGrupoEtiqueta = g + 1;
            e.nombreGrupo = kGrupos[g];
            // Each group has its own hundred and eight possible values: index 2 gives 300 to 307.
            // Ids of different groups never collide, and articles share many tags.
            e.idEtiqueta = (g + 1) * 100 + azar.bounded(8);
            e.nombreEtiqueta = QStringLiteral("Valor %1").arg(e.idEtiqueta);
            a.etiquetas.push_back(e);
        }
        lista.push_back(a);
    }
    return lista;
}

void BM_CompatiblesAgrupados(benchmark::State& estado) {
    const QList<ArticuloListaItem> articulos = catalogo(static_cast<int>(estado.range(0)));
    // A reference into the list, which must stay unchanged while it is used. It needs at least 18
    // articles.
    const ArticuloListaItem& base = articulos[17];
    QList<ArticuloRelacionAgrupada> relaciones;
    for (int i = 0; i < 30; ++i) {
        ArticuloRelacionAgrupada r;
        // Ids go from 100 to 1173 in steps of 37, so with 10 000 articles every relation points to
        // one in the catalogue.
        r.idArticulo = 100 + i * 37;
        // Ten relations fall in ALMACENAMIENTO and twenty in CABLES.
        r.nombreGrupoCompatibilidad =
            i % 3 == 0 ? QStringLiteral("ALMACENAMIENTO") : QStringLiteral("CABLES");
        relaciones.push_back(r);
    }
    const ArticulosCompatiblesService motor;
    for (auto _ : estado) {
        const auto pestanas = motor.calcularCompatiblesAgrupados(base, articulos, {}, {}, relaciones);
        benchmark::DoNotOptimize(pestanas.size());
    }
}
BENCHMARK(BM_CompatiblesAgrupados)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
