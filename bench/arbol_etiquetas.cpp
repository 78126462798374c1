// Rendimiento del árbol del selector de etiquetas: 300 grupos, 60 subgrupos y 3 000
// etiquetas, como al redibujar el selector del formulario de artículo. La meta es que la
// mediana no pase de 5 ms.
#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

void BM_ArbolSelectorEtiquetas(benchmark::State& estado) {
    QRandomGenerator azar(69);
    QList<GrupoEtiqueta> grupos;
    for (int g = 0; g < 300; ++g) {
        GrupoEtiqueta grupo;
        grupo.idGrupoEtiqueta = g + 1;
        grupo.nombreGrupo = QStringLiteral("Grupo %1").arg(g + 1);
        grupo.idDepartamento = 1;
        // Uno de cada diez es de todo el departamento; el resto, de la categoría o de una de
        // sus ocho subcategorías.
        if (g % 10 != 0) grupo.idCategoriaArticulo = 1;
        if (g % 10 > 2) grupo.idSubCategoriaArticulo = 1 + g % 8;
        grupos.push_back(grupo);
    }
    QList<SubGrupo> subGrupos;
    for (int s = 0; s < 60; ++s) {
        SubGrupo sub;
        sub.idSubGrupo = s + 1;
        sub.idGrupoEtiqueta = 1 + (s * 5) % 300;
        sub.nombreSubGrupo = QStringLiteral("Subgrupo %1").arg(s + 1);
        subGrupos.push_back(sub);
    }
    for (int t = 0; t < 3000; ++t) {
        GrupoEtiqueta& grupo = grupos[azar.bounded(300)];
        Etiqueta e;
        e.idEtiqueta = t + 1;
        e.nombreEtiqueta = QStringLiteral(u"Valor %1 ñ").arg(azar.bounded(500));
        e.idGrupoEtiqueta = *grupo.idGrupoEtiqueta;
        for (const SubGrupo& s : subGrupos)
            if (s.idGrupoEtiqueta == e.idGrupoEtiqueta && azar.bounded(2) == 0) e.idSubGrupo = s.idSubGrupo;
        grupo.etiquetas.push_back(e);
    }
    for (auto _ : estado) {
        const auto arbol = construirArbolSelectorEtiquetas(grupos, subGrupos);
        benchmark::DoNotOptimize(arbol.size());
    }
}
BENCHMARK(BM_ArbolSelectorEtiquetas)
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
