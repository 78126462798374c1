// Rendimiento de las sugerencias del cuadro de búsqueda: un cálculo sobre un catálogo ya
// descargado (50 000 artículos, o los de --articulos=N; con su índice, como lo
// tiene la lista) y cinco búsquedas recientes, para textos a medio escribir como los del
// mostrador.
//
// En la misma corrida, como ancla, un recorrido ingenuo del catálogo (los nombres ya
// normalizados, las palabras del texto buscadas en cada uno hasta juntar las sugerencias),
// la razón entre los dos, la pausa más larga del hilo de la ventana (un temporizador de 1 ms
// en él; cada cálculo corre fuera de ese hilo y se espera desde su ciclo de eventos, como lo
// hace la lista) y lo que crece la memoria residente al preparar el índice, por artículo.
#include "ancla_busqueda.h"
#include "apoyo/catalogo_generado.h"
#include "apoyo/esperar.h"
#include "marco/segundo_plano.h"
#include "apoyo_escala.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "modulos/articulos/services/resultado_sugerencias_busqueda.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <vector>

using namespace nuvra;

namespace {

int tamano = 50000;

struct EntornoSugerencias {
    QList<ArticuloListaItem> catalogo = pruebas::generarCatalogo(tamano);
    IndiceBusquedaArticulos indice;
    BusquedaArticulosService buscador;
    const QStringList recientes{QStringLiteral("camara domo"), QStringLiteral("cable utp cat6"),
                                QStringLiteral("disco duro 2tb"), QStringLiteral("nvr 8 canales"),
                                QStringLiteral("conector rj45")};
    double kibPorArticulo = 0, mibIndice = 0;
};

const QStringList& textosEscritos() {
    static const QStringList t{QStringLiteral("ca"),         QStringLiteral("cam"),     QStringLiteral("camara"),
                               QStringLiteral("camara do"),  QStringLiteral("cable u"), QStringLiteral("cam hik"),
                               QStringLiteral("disco"),      QStringLiteral("nvr 8"),   QStringLiteral("fuente de"),
                               QStringLiteral("radio bao"),  QStringLiteral("zzqx"),    QStringLiteral("conector")};
    return t;
}

EntornoSugerencias& entornoSugerencias() {
    static EntornoSugerencias e;
    static const bool listo = [] {
        malloc_trim(0);
        const double antes = bench::memoriaResidenteKiB();
        e.indice = BusquedaArticulosService::prepararIndice(e.catalogo);
        // La lista prepara el índice al llegar el catálogo; eso no entra en la medición de
        // tiempo, sí en la de memoria (con lo que las primeras sugerencias dejan en él).
        e.buscador.indicesCoincidentes(e.indice, QStringLiteral("calentar"), false);
        for (const QString& t : textosEscritos())
            e.buscador.calcularSugerenciasBusqueda(e.recientes, e.catalogo, false, t, &e.indice);
        malloc_trim(0);
        const double crecimiento = bench::memoriaResidenteKiB() - antes;
        e.kibPorArticulo = crecimiento / double(e.catalogo.size());
        e.mibIndice = crecimiento / 1024;
        return true;
    }();
    Q_UNUSED(listo);
    return e;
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

// El ancla: los nombres normalizados una vez; por texto, cuántos nombres tienen todas sus
// palabras, recorriendo el catálogo entero.
bench::RecorridoIngenuo prepararIngenuo() {
    bench::RecorridoIngenuo r;
    for (const auto& a : entornoSugerencias().catalogo)
        r.textos.append(BusquedaArticulosService::normalizarTexto(a.nombre));
    return r;
}
const bench::RecorridoIngenuo& ingenuo() {
    static const bench::RecorridoIngenuo i = prepararIngenuo();
    return i;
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

// Cada vuelta corre todos los textos, alternados con el ancla; cada cálculo corre fuera del
// hilo de la ventana y se espera desde su ciclo de eventos, con el vigía de ese hilo
// corriendo. El tiempo va de pedirlo a tener el resultado en la ventana.
void BM_MezclaSugerencias(benchmark::State& estado) {
    std::vector<double> ms, ancla;
    bench::MedidorDetencion vigia;
    double pausaMax = 0;
    for (auto _ : estado) {
        for (const QString& t : textosEscritos()) {
            QElapsedTimer reloj;
            vigia.empezar();
            reloj.start();
            auto calcular = [t] { return sugerir(t); };
            const auto r = pruebas::esperar(enSegundoPlano(std::move(calcular)), 600000);
            benchmark::DoNotOptimize(r.frases.size());
            ms.push_back(double(reloj.nsecsElapsed()) / 1e6);
            pausaMax = std::max(pausaMax, vigia.terminarMs());
            reloj.start();
            benchmark::DoNotOptimize(ingenuo().contar(t));
            ancla.push_back(double(reloj.nsecsElapsed()) / 1e6);
        }
    }
    bench::contadoresConAncla(estado, entornoSugerencias().catalogo.size(), ms, ancla, pausaMax);
    estado.counters["memoria_KiB_por_articulo"] = entornoSugerencias().kibPorArticulo;
    estado.counters["memoria_indice_MiB"] = entornoSugerencias().mibIndice;
}
BENCHMARK(BM_MezclaSugerencias)->Unit(benchmark::kMillisecond)->Iterations(11);

} // namespace

int main(int argc, char** argv) {
    tamano = bench::tamanosDeLinea(argc, argv, "articulos", {tamano}).first();
    QGuiApplication app(argc, argv);
    entornoSugerencias();
    ingenuo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
