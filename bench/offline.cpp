// Rendimiento de la base local: encolar operaciones tipadas, contar y listar el outbox,
// guardar el catálogo descargado y leer una página filtrada de él.
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace nuvra;

namespace {

QTemporaryDir* carpeta = nullptr;
int numeroBase = 0;

// Registro limpio con una base nueva y los servicios de la capa offline.
void prepararCapaOffline() {
    Registro::instancia().limpiar();
    auto& db = Registro::instancia().poner(
        std::make_unique<OfflineDb>(carpeta->filePath(QStringLiteral("bench_%1.db").arg(++numeroBase))));
    QCoro::waitFor(db.init());
    if (!db.abierta()) throw std::runtime_error("no se abrió la base de prueba");
    Registro::instancia().poner(std::make_unique<ConnectivityService>(nullptr));
    Registro::instancia().crear<OutboxRepository>();
    Registro::instancia().crear<OfflineOperacionesRepository>();
    Registro::instancia().crear<OfflineCacheRepository>();
    ContextoOffline::ponerConsultaEmpresa([] { return 1; });
    ContextoOffline::ponerConsultaUsuario([] { return 5; });
}

void encolarOperaciones(int n) {
    auto& ops = buscar<OfflineOperacionesRepository>();
    for (int i = 0; i < n; ++i) {
        OpcionesOperacionOffline o;
        o.deltasStock = {{1 + i % 500, -1}};
        QCoro::waitFor(
            ops.encolar(QStringLiteral("Ajuste %1").arg(i),
                        Json{{"body", {{"idArticulo", 1 + i % 500}, {"cantidad", -1}, {"motivo", "merma"}}}},
                        QStringLiteral("inventario.ajuste"), o));
    }
}

QList<Json> catalogo(int n) {
    QList<Json> lista;
    lista.reserve(n);
    static const char* nombres[] = {"Tornillo", "Tuerca", "Rondana", "Clavo",
                                    "Taquete",  "Broca",  "Lija",    "Pegamento"};
    for (int i = 1; i <= n; ++i) {
        lista << Json{{"idArticulo", i},
                      {"nombre", std::string(nombres[i % 8]) + " " + std::to_string(i)},
                      {"descripcion", "Artículo de ferretería"},
                      {"sku", "SKU-" + std::to_string(i)},
                      {"skuProveedor", "PRV-" + std::to_string(i)},
                      {"codigoBarras", "750" + std::to_string(1000000 + i)},
                      {"claveProdServ", "31161500"},
                      {"claveUnidad", "H87"},
                      {"objetoImp", "02"},
                      {"precioCompra", 7.5},
                      {"precioVenta", 12.9},
                      {"stock", i % 40},
                      {"unidadMedida", "PIEZA"},
                      {"ubicacion", "Pasillo 3"},
                      {"categoria", "Ferretería"},
                      {"idDepartamento", 4},
                      {"nombreDepartamento", "Ferretería"},
                      {"imagenUrl", "https://img.nuvra.mx/a/" + std::to_string(i) + ".jpg"},
                      {"imagenesExtra", Json::array()}};
    }
    return lista;
}

void BM_EncolarOperacionesTipadas(benchmark::State& estado) {
    const int n = static_cast<int>(estado.range(0));
    for (auto _ : estado) {
        estado.PauseTiming();
        prepararCapaOffline();
        estado.ResumeTiming();
        encolarOperaciones(n);
        // El recuento de pendientes que quedó programado también cuenta.
        QCoreApplication::processEvents();
    }
    estado.SetItemsProcessed(estado.iterations() * n);
}
BENCHMARK(BM_EncolarOperacionesTipadas)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_ContarYListarPendientes(benchmark::State& estado) {
    prepararCapaOffline();
    encolarOperaciones(static_cast<int>(estado.range(0)));
    auto& outbox = buscar<OutboxRepository>();
    for (auto _ : estado) {
        const int pendientes = QCoro::waitFor(outbox.contarPendientes());
        const auto lista = QCoro::waitFor(outbox.listarPendientes());
        if (pendientes != lista.size()) estado.SkipWithError("conteo y lista no coinciden");
        benchmark::DoNotOptimize(lista.size());
    }
}
BENCHMARK(BM_ContarYListarPendientes)->Arg(10000)->Unit(benchmark::kMillisecond);

// Lo que cuesta cada parte por separado.
void BM_ContarPendientes(benchmark::State& estado) {
    prepararCapaOffline();
    encolarOperaciones(static_cast<int>(estado.range(0)));
    auto& outbox = buscar<OutboxRepository>();
    for (auto _ : estado)
        benchmark::DoNotOptimize(QCoro::waitFor(outbox.contarPendientes()));
}
BENCHMARK(BM_ContarPendientes)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GuardarCatalogo(benchmark::State& estado) {
    const auto articulos = catalogo(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        estado.PauseTiming();
        prepararCapaOffline();
        estado.ResumeTiming();
        QCoro::waitFor(buscar<OfflineCacheRepository>().upsertArticulosServidor(articulos));
    }
    estado.SetItemsProcessed(estado.iterations() * articulos.size());
}
BENCHMARK(BM_GuardarCatalogo)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void catalogoGuardado(int n) {
    prepararCapaOffline();
    QCoro::waitFor(buscar<OfflineCacheRepository>().upsertArticulosServidor(catalogo(n)));
    // Algunos cambios pendientes de existencias, como los dejaría el trabajo sin red.
    encolarOperaciones(200);
}

void BM_LeerPaginaFiltrada(benchmark::State& estado) {
    catalogoGuardado(static_cast<int>(estado.range(0)));
    auto& cache = buscar<OfflineCacheRepository>();
    // Una búsqueda que casi nada contiene recorre todo el catálogo; una común llena la
    // página enseguida. Se miden las dos.
    const QString q = estado.range(1) == 0 ? QStringLiteral("tornillo 4999") : QStringLiteral("tuerca");
    for (auto _ : estado) {
        const auto pagina = QCoro::waitFor(cache.listarArticulosCache({q, 50, 50}));
        benchmark::DoNotOptimize(pagina.size());
    }
}
BENCHMARK(BM_LeerPaginaFiltrada)->Args({50000, 0})->Args({50000, 1})->Unit(benchmark::kMillisecond);

void BM_ListarCatalogoCompleto(benchmark::State& estado) {
    catalogoGuardado(static_cast<int>(estado.range(0)));
    auto& cache = buscar<OfflineCacheRepository>();
    for (auto _ : estado) {
        const auto todo = QCoro::waitFor(cache.listarArticulosCache());
        benchmark::DoNotOptimize(todo.size());
    }
}
BENCHMARK(BM_ListarCatalogoCompleto)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir raiz;
    carpeta = &raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
