// Rendimiento de las sugerencias del cuadro de búsqueda: un cálculo sobre un catálogo de
// 50 000 artículos ya descargado (con su índice, como lo tiene la lista) y cinco búsquedas
// recientes, para textos a medio escribir como los del mostrador.
#include "apoyo/catalogo_generado.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/resultado_sugerencias_busqueda.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace nuvra;

namespace {

struct EntornoSugerencias {
    QList<ArticuloListaItem> catalogo = pruebas::generarCatalogo(50000);
    IndiceBusquedaArticulos indice;
    BusquedaArticulosService buscador;
    const QStringList recientes{QStringLiteral("camara domo"), QStringLiteral("cable utp cat6"),
                                QStringLiteral("disco duro 2tb"), QStringLiteral("nvr 8 canales"),
                                QStringLiteral("conector rj45")};
};

EntornoSugerencias& entornoSugerencias() {
    static EntornoSugerencias e;
    static const bool listo = [] {
        e.indice = BusquedaArticulosService::prepararIndice(e.catalogo);
        // La lista prepara el índice al llegar el catálogo; eso no entra en la medición.
        e.buscador.indicesCoincidentes(e.indice, QStringLiteral("calentar"), false);
        return true;
    }();
    Q_UNUSED(listo);
    return e;
}

const QStringList& textosEscritos() {
    static const QStringList t{QStringLiteral("ca"),         QStringLiteral("cam"),     QStringLiteral("camara"),
                               QStringLiteral("camara do"),  QStringLiteral("cable u"), QStringLiteral("cam hik"),
                               QStringLiteral("disco"),      QStringLiteral("nvr 8"),   QStringLiteral("fuente de"),
                               QStringLiteral("radio bao"),  QStringLiteral("zzqx"),    QStringLiteral("conector")};
    return t;
}

// Consultas con forma de código o de megapíxeles, y una clave del catálogo tal cual.
const QStringList& textosCodigo() {
    static const QStringList t{QStringLiteral("2mp"), QStringLiteral("720"), QStringLiteral("cat6"),
                               QStringLiteral("h.265"), entornoSugerencias().catalogo.at(4321).sku};
    return t;
}

ResultadoSugerenciasBusqueda sugerir(const QString& texto) {
    EntornoSugerencias& e = entornoSugerencias();
    return e.buscador.calcularSugerenciasBusqueda(e.recientes, e.catalogo, false, texto, &e.indice);
}

void BM_Sugerencias(benchmark::State& estado) {
    const QString texto = textosEscritos().at(estado.range(0));
    estado.SetLabel(texto.toStdString());
    for (auto _ : estado) {
        const auto r = sugerir(texto);
        benchmark::DoNotOptimize(r.frases.size());
    }
}
BENCHMARK(BM_Sugerencias)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

void BM_SugerenciasCodigo(benchmark::State& estado) {
    const QString texto = textosCodigo().at(estado.range(0));
    estado.SetLabel(texto.toStdString());
    for (auto _ : estado) {
        const auto r = sugerir(texto);
        benchmark::DoNotOptimize(r.frases.size());
    }
}
BENCHMARK(BM_SugerenciasCodigo)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Cada vuelta corre todos los textos; la meta es una mediana bajo 40 ms.
void BM_MezclaSugerencias(benchmark::State& estado) {
    std::vector<double> ms;
    for (auto _ : estado) {
        for (const QString& t : textosEscritos()) {
            QElapsedTimer reloj;
            reloj.start();
            const auto r = sugerir(t);
            benchmark::DoNotOptimize(r.frases.size());
            ms.push_back(double(reloj.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    estado.counters["mediana_ms"] = ms[ms.size() / 2];
    estado.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    estado.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_MezclaSugerencias)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    entornoSugerencias();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
