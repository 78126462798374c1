// Rendimiento del buscador del catálogo en el equipo: de la consulta a la primera página
// ordenada, sobre un catálogo de 50 000 artículos en memoria, por el camino que sigue el
// inventario cuando el servidor no encuentra el texto: la página vacía del servidor (falso,
// en 127.0.0.1), el filtro tolerante sobre el catálogo ya descargado, los filtros locales,
// el orden por relevancia y el corte de la página.
#include "apoyo/backend_falso.h"
#include "apoyo/catalogo_generado.h"
#include "apoyo/esperar.h"
#include "config/api_config.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"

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

QString primerCodigoBarrasDesde(qsizetype i) {
    while (catalogo().at(i).codigoBarras.isEmpty())
        ++i;
    return catalogo().at(i).codigoBarras;
}

// Consultas como las que se escriben en el mostrador: palabras sueltas, frases, errores de
// dedo, sinónimos, megapíxeles, claves y códigos de barras.
const QStringList& mezcla() {
    static const QStringList m{
        QStringLiteral("camara"),         QStringLiteral("cable utp"),       QStringLiteral("hikvison"),
        QStringLiteral("disco duro 2tb"), QStringLiteral("bala 4mp"),        primerCodigoBarrasDesde(2500),
        QStringLiteral("nvr 8 canales"),  QStringLiteral("fuente de poder"), QStringLiteral("conector rj45"),
        QStringLiteral("audifonos"),      catalogo().at(4321).sku,           catalogo().at(777).skuProveedor,
        QStringLiteral("radio baofeng"),  QStringLiteral("caja registro"),   QStringLiteral("micro sd 64"),
        QStringLiteral("zzqx"),
    };
    return m;
}

struct Entorno {
    std::unique_ptr<pruebas::BackendFalso> backend;
    std::unique_ptr<ListarArticulosController> controlador;
};

Entorno& entorno() {
    static Entorno e = [] {
        Entorno r;
        r.backend = std::make_unique<pruebas::BackendFalso>();
        ApiConfig::fijar(r.backend->url());
        Json todos = Json::array();
        for (const auto& a : catalogo())
            todos.push_back(pruebas::articuloGeneradoComoJson(a));
        const pruebas::RespuestaFalsa vacia = pruebas::RespuestaFalsa::json(
            200, Json{{"items", Json::array()}, {"total", 0}, {"totalPaginas", 0}});
        const pruebas::RespuestaFalsa completo = pruebas::RespuestaFalsa::json(200, todos);
        r.backend->responderCon("GET", "/articulos", [vacia, completo](const pruebas::PeticionRecibida& p) {
            return p.tieneParametro("pagina") ? vacia : completo;
        });
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        r.controlador = std::make_unique<ListarArticulosController>();
        // La primera búsqueda larga descarga el catálogo y prepara su índice; eso pasa una
        // vez y no entra en la medición.
        r.controlador->busqueda = QStringLiteral("calentar");
        pruebas::esperar(r.controlador->cargarPaginaCatalogo(), 120000);
        return r;
    }();
    return e;
}

QList<ArticuloListaItem> primeraPagina(const QString& consulta) {
    ListarArticulosController& c = *entorno().controlador;
    c.busqueda = consulta;
    pruebas::esperar(c.cargarPaginaCatalogo());
    return c.articulosPagina();
}

void BM_PrimeraPagina(benchmark::State& estado) {
    const QString consulta = mezcla().at(estado.range(0));
    estado.SetLabel(consulta.toStdString());
    qsizetype hallados = 0;
    for (auto _ : estado) {
        const auto pagina = primeraPagina(consulta);
        benchmark::DoNotOptimize(pagina.size());
    }
    hallados = entorno().controlador->articulosFiltrados().size();
    estado.counters["hallados"] = double(hallados);
}
BENCHMARK(BM_PrimeraPagina)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);

// Lo que cuesta una vez, al llegar el catálogo: preparar el índice de nombres y claves.
void BM_PrepararIndice(benchmark::State& estado) {
    BusquedaArticulosService buscador;
    for (auto _ : estado) {
        IndiceBusquedaArticulos indice = BusquedaArticulosService::prepararIndice(catalogo());
        buscador.indicesCoincidentes(indice, QStringLiteral("calentar"), false);
        benchmark::DoNotOptimize(indice.size());
    }
}
BENCHMARK(BM_PrepararIndice)->Unit(benchmark::kMillisecond)->Iterations(2);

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
    entorno().controlador.reset();
    cerrarRegistroAlSalir();
    entorno().backend.reset();
    return 0;
}
