// Lectura de HTML muy anidado (una descripción pegada de otro lado, un informe hostil): 2 000
// y 20 000 bloques uno dentro de otro. El ancla es la misma cantidad de bloques uno junto a
// otro, que el lector siempre leyó en tiempo lineal. Con la pila de abiertos recorrida por
// cada bloque, 20 000 anidados tardaban 13 s; la meta es que crezca como el ancla (razón
// entre 20 000 y 2 000 cerca de 10, no de 100) y que el editor y el texto plano no caigan.
#include "core/html/documento_html.h"
#include "core/services/descripcion_html_service.h"
#include "marco/json/json.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

QString bloques(int n, bool anidados) {
    QString html;
    html.reserve(n * 11);
    for (int i = 0; i < n; ++i)
        html += anidados ? QStringLiteral("<div>") : QStringLiteral("<div>x</div>");
    if (anidados) {
        html += u'x';
        for (int i = 0; i < n; ++i)
            html += QStringLiteral("</div>");
    }
    return html;
}

void BM_LeerAnidados(benchmark::State& estado) {
    const QString html = bloques(static_cast<int>(estado.range(0)), true);
    for (auto _ : estado)
        benchmark::DoNotOptimize(DocumentoHtml::parsear(html).body());
    estado.SetComplexityN(estado.range(0));
}

// El ancla: los mismos bloques, uno junto a otro.
void BM_LeerHermanos(benchmark::State& estado) {
    const QString html = bloques(static_cast<int>(estado.range(0)), false);
    for (auto _ : estado)
        benchmark::DoNotOptimize(DocumentoHtml::parsear(html).body());
    estado.SetComplexityN(estado.range(0));
}

// Lo que hace el editor de descripciones al abrir una así.
void BM_EditorConAnidados(benchmark::State& estado) {
    const QString html = bloques(static_cast<int>(estado.range(0)), true);
    for (auto _ : estado)
        benchmark::DoNotOptimize(DescripcionHtmlService::htmlADelta(html));
    estado.SetComplexityN(estado.range(0));
}

} // namespace

BENCHMARK(BM_LeerAnidados)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_LeerHermanos)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_EditorConAnidados)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
