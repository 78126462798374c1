// Rendimiento del buscador del catálogo en el equipo: de la consulta a la primera página
// ordenada, sobre un catálogo de 50 000 artículos en memoria, por el mismo camino que sigue
// el inventario cuando el servidor no encuentra el texto (filtro tolerante, filtros locales,
// orden por relevancia y corte de la página).
#include "apoyo/catalogo_generado.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace nuvra;

namespace {

const QList<ArticuloListaItem>& catalogo() {
    static const QList<ArticuloListaItem> c = pruebas::generarCatalogo(50000);
    return c;
}

// Consultas como las que se escriben en el mostrador: palabras sueltas, frases, errores de
// dedo, sinónimos, megapíxeles, claves y códigos de barras.
const QStringList& mezcla() {
    static const QStringList m{
        QStringLiteral("camara"),         QStringLiteral("cable utp"),       QStringLiteral("hikvison"),
        QStringLiteral("disco duro 2tb"), QStringLiteral("bala 4mp"),        QStringLiteral("DS-2CE16D0T"),
        QStringLiteral("nvr 8 canales"),  QStringLiteral("fuente de poder"), QStringLiteral("conector rj45"),
        QStringLiteral("audifonos"),      QStringLiteral("7501031311309"),   QStringLiteral("CAM-012345"),
        QStringLiteral("radio baofeng"),  QStringLiteral("caja registro"),   QStringLiteral("micro sd 64"),
        QStringLiteral("zzqx"),
    };
    return m;
}

struct Entorno {
    ListarArticulosController* controlador = nullptr;
    BusquedaArticulosService* buscador = nullptr;
};

Entorno& entorno() {
    static Entorno e = [] {
        Entorno r;
        r.buscador = &Registro::instancia().crear<BusquedaArticulosService>();
        static ListarArticulosController c;
        c.paginacionServidor = false; // lo que queda tras la búsqueda en el equipo
        r.controlador = &c;
        return r;
    }();
    return e;
}

QList<ArticuloListaItem> primeraPagina(const QString& consulta) {
    Entorno& e = entorno();
    e.controlador->busqueda = consulta;
    e.controlador->paginaActual = 1;
    e.controlador->articulosCargados = e.buscador->filtrarCatalogoPorTexto(catalogo(), consulta, false);
    return e.controlador->articulosPagina();
}

void BM_PrimeraPagina(benchmark::State& estado) {
    const QString consulta = mezcla().at(estado.range(0));
    estado.SetLabel(consulta.toStdString());
    qsizetype hallados = 0;
    for (auto _ : estado) {
        const auto pagina = primeraPagina(consulta);
        hallados = entorno().controlador->articulosCargados.value().size();
        benchmark::DoNotOptimize(pagina.size());
    }
    estado.counters["hallados"] = double(hallados);
}
BENCHMARK(BM_PrimeraPagina)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);

// Cada vuelta corre toda la mezcla; los contadores dan la mediana y el peor caso por consulta.
void BM_MezclaConsultas(benchmark::State& estado) {
    std::vector<double> ms;
    for (auto _ : estado) {
        for (const QString& q : mezcla()) {
            QElapsedTimer t;
            t.start();
            const auto pagina = primeraPagina(q);
            benchmark::DoNotOptimize(pagina.size());
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    estado.counters["mediana_ms"] = ms[ms.size() / 2];
    estado.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    estado.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_MezclaConsultas)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    catalogo();
    entorno();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registro::instancia().limpiar();
    return 0;
}
