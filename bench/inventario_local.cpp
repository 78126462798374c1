// Rendimiento del inventario sin red: 50 000 artículos guardados en el equipo, la lista en
// modo local (el servidor falso corta la conexión y se muestra el catálogo guardado), y lo
// que cuesta un cambio de filtro: los seis contadores, la lista de departamentos, la
// primera página y el resumen. Meta: mediana por debajo de 30 ms.
#include "apoyo/backend_falso.h"
#include "apoyo/catalogo_generado.h"
#include "apoyo/esperar.h"
#include "config/api_config.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/ui/app_banner.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"
#include "services/api_articulo_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace nuvra;

namespace {

// Builds one local catalogue, loads it into a list controller and times filter changes on that
// same controller. The environment is a function static shared by both benchmarks, so the filter
// and order left by one iteration, or by one benchmark, are where the next one starts. One
// benchmark times a change together with everything read after it; the other times the change and
// the reads separately. The main function builds the environment before any timing and takes it
// apart in a fixed order at the end.
constexpr int kArticulos = 50000;

// Con huecos repartidos para los contadores: sin clave SAT, sin costo, sin existencia o
// negativa, sin departamento. Sin descripción.
Json aJsonInventario(const ArticuloListaItem& a, int i) {
    Json j = pruebas::articuloGeneradoComoJson(a);
    j.erase("descripcion");
    // The divisors overlap on purpose of the index alone: row 0 gets every gap, and row 63 loses
    // both its key and its cost.
    if (i % 9 == 0) j["claveProdServ"] = "";
    if (i % 7 == 0) j["precioCompra"] = 0.0;
    // Zero wins over negative when both divisors match: row 143 is a multiple of 11 and of 13 and
    // gets 0.0, while row 13 gets -2.0.
    if (i % 11 == 0)
        j["stock"] = 0.0;
    else if (i % 13 == 0)
        j["stock"] = -2.0;
    if (i % 17 == 0) j["nombreDepartamento"] = "";
    return j;
}

// Members are destroyed in reverse order, so the controller would go first and the folder that
// holds the database file last.
struct EntornoInventario {
    std::unique_ptr<QTemporaryDir> carpeta;
    std::unique_ptr<pruebas::BackendFalso> backend;
    std::unique_ptr<ListarArticulosController> controlador;
};

EntornoInventario& entorno() {
    // The lambda runs once, on the first call. An exception thrown inside it leaves main uncaught
    // and ends the program, so no figures come out of a half-built environment.
    static EntornoInventario e = [] {
        EntornoInventario r;
        r.carpeta = std::make_unique<QTemporaryDir>();
        r.backend = std::make_unique<pruebas::BackendFalso>();
        ApiConfig::fijar(r.backend->url());
        // The 1 returned here matches the 1 passed to upsertArticulosServidor below; change them
        // together.
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        // The registry takes ownership of the database; the reference is only borrowed for the
        // steps that follow.
        auto& db = Registro::instancia().poner(
            std::make_unique<OfflineDb>(r.carpeta->filePath(QStringLiteral("inventario.db"))));
        pruebas::esperar(db.init(), 120000);
        if (!db.abierta()) throw std::runtime_error("no se abrió la base del equipo");
        auto& cache = Registro::instancia().crear<OfflineCacheRepository>();
        const QList<ArticuloListaItem> articulos = pruebas::generarCatalogo(kArticulos);
        QList<Json> filas;
        filas.reserve(articulos.size());
        for (int i = 0; i < articulos.size(); ++i)
            filas << aJsonInventario(articulos.at(i), i);
        pruebas::esperar(cache.upsertArticulosServidor(filas, 1), 600000);
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<BusquedaArticulosService>();
        // The route is cut before the controller exists, so its first load already meets the
        // broken connection.
        r.backend->cortar("GET", "/articulos");
        r.controlador = std::make_unique<ListarArticulosController>();
        pruebas::esperar(r.controlador->cargarPaginaCatalogo(), 600000);
        AppBanner::cerrarActual();
        // Confirms that the fallback really happened with all 50000 rows. Without it, a partial or
        // server-backed list would still give times, but for different work.
        if (r.controlador->modoServidor() || r.controlador->articulos.value().size() != kArticulos)
            throw std::runtime_error("la lista no quedó con el catálogo guardado");
        return r;
    }();
    return e;
}

// Los cambios de filtro que se alternan en cada vuelta.
const std::vector<std::function<void(ListarArticulosController&)>>& cambios() {
    static const std::vector<std::function<void(ListarArticulosController&)>> c{
        [](auto& x) { x.cambiarFiltrosEstado(QStringLiteral("agotados")); },
        [](auto& x) { x.cambiarFiltrosEstado(QStringLiteral("bajos")); },
        [](auto& x) { x.cambiarRangoPrecio(); },
        [](auto& x) { x.cambiarOrden(QStringLiteral("precio_desc")); },
        [](auto& x) { x.cambiarFiltrosEstado(QStringLiteral("sat_error")); },
        [](auto& x) { x.cambiarOrden(QStringLiteral("nombre_asc")); },
        [](auto& x) { x.cambiarFiltrosEstado(QStringLiteral("todos")); },
        [](auto& x) { x.cambiarOrden(QStringLiteral("recien_agregados")); },
    };
    return c;
}

// Lo que la pantalla vuelve a leer tras el cambio.
qsizetype leerVista(const ListarArticulosController& c) {
    // The sum mixes counts with a text length and means nothing by itself; it gives the caller one
    // value that depends on every read.
    qsizetype total = c.totalArticulos() + c.totalAgotados() + c.totalNegativos() + c.totalBajos() +
                      c.totalSatError() + c.totalSinCosto();
    total += c.departamentosFiltroDisponibles().size();
    total += c.articulosPagina().size();
    total += c.textoResumenContexto().size();
    return total;
}

void BM_CambioDeFiltro(benchmark::State& estado) {
    ListarArticulosController& c = *entorno().controlador;
    std::vector<double> ms;
    size_t k = 0;
    // Each iteration keeps its own sample because the target is a median, which the library's
    // average per iteration does not give.
    for (auto _ : estado) {
        QElapsedTimer t;
        t.start();
        cambios().at(k++ % cambios().size())(c);
        // The reads are inside the timed stretch, so work the controller puts off until a getter
        // is called counts too.
        benchmark::DoNotOptimize(leerVista(c));
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // With 40 samples the median is index 20, the upper of the two middle ones, and the p90 is
    // index 36. Both need at least one sample, which the fixed iteration count guarantees.
    estado.counters["mediana_ms"] = ms[ms.size() / 2];
    estado.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    estado.counters["max_ms"] = ms.back();
    // Printed beside the results for comparison; nothing here fails when the median goes over it.
    estado.counters["meta_ms"] = 30;
}
// 40 iterations are five full rounds of the eight changes, so each change weighs the same in the
// median.
BENCHMARK(BM_CambioDeFiltro)->Unit(benchmark::kMillisecond)->Iterations(40);

// Lo mismo por partes, para ver dónde se va el tiempo (medianas en ms).
void BM_CambioDeFiltroPorPartes(benchmark::State& estado) {
    ListarArticulosController& c = *entorno().controlador;
    std::vector<double> cambio, pagina, conteos, departamentos, resumen;
    const auto medir = [](std::vector<double>& destino, const std::function<void()>& f) {
        QElapsedTimer t;
        t.start();
        f();
        destino.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    size_t k = 0;
    for (auto _ : estado) {
        medir(cambio, [&] { cambios().at(k++ % cambios().size())(c); });
        // The page is read first, so anything left pending by the change and shared by several
        // reads is charged to it and not to the later parts.
        medir(pagina, [&] { benchmark::DoNotOptimize(c.articulosPagina().size()); });
        // Three of the six counters are read here, so the parts do not add up exactly to the other
        // benchmark.
        medir(conteos,
              [&] { benchmark::DoNotOptimize(c.totalAgotados() + c.totalSatError() + c.totalSinCosto()); });
        medir(departamentos, [&] { benchmark::DoNotOptimize(c.departamentosFiltroDisponibles().size()); });
        medir(resumen, [&] { benchmark::DoNotOptimize(c.textoResumenContexto().size()); });
    }
    // Takes the vector by value, so sorting leaves the samples in their original order.
    const auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    estado.counters["cambio_ms"] = mediana(cambio);
    estado.counters["pagina_ms"] = mediana(pagina);
    estado.counters["conteos_ms"] = mediana(conteos);
    estado.counters["deptos_ms"] = mediana(departamentos);
    estado.counters["resumen_ms"] = mediana(resumen);
}
// 16 iterations go twice through the eight changes.
BENCHMARK(BM_CambioDeFiltroPorPartes)->Unit(benchmark::kMillisecond)->Iterations(16);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    entorno();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The controller goes first, while the registered services still exist, and the backend last,
    // after the registry is closed. The environment is static and outlives the QApplication, so
    // leaving this to its destructor would destroy these objects with no application alive.
    entorno().controlador.reset();
    cerrarRegistroAlSalir();
    entorno().backend.reset();
    return 0;
}
