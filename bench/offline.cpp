// Rendimiento de la base local: encolar operaciones tipadas, contar y listar el outbox,
// guardar el catálogo descargado y leer una página filtrada de él. El catálogo es de 50,000
// artículos o los de --articulos=N[,M]; guardarlo se compara en la misma corrida con las
// mismas sentencias en sqlite3 a secas, y cada una dice la detención más larga del hilo de la
// ventana. Una venta sin red se guarda en el disco antes de darla por guardada: su costo se
// compara en la misma corrida, en el mismo disco, con la misma venta confirmada sin esperarlo.
#include "apoyo_escala.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "marco/segundo_plano.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>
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
    // El ancla escribe las mismas filas en páginas de 1,000, como la descarga.
    std::vector<std::vector<bench::ArticuloCrudo>> crudas;
    for (qsizetype inicio = 0; inicio < articulos.size(); inicio += 1000) {
        std::vector<bench::ArticuloCrudo> p;
        for (qsizetype i = inicio; i < std::min(articulos.size(), inicio + 1000); ++i)
            p.push_back(bench::articuloCrudo(articulos[i]));
        crudas.push_back(std::move(p));
    }
    std::vector<double> propios;
    std::vector<double> anclas;
    double detencion = 0;
    bench::MedidorDetencion medidor;
    for (auto _ : estado) {
        estado.PauseTiming();
        prepararCapaOffline();
        medidor.empezar();
        QElapsedTimer reloj;
        reloj.start();
        estado.ResumeTiming();
        QCoro::waitFor(buscar<OfflineCacheRepository>().upsertArticulosServidor(articulos));
        estado.PauseTiming();
        propios.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        detencion = std::max(detencion, medidor.terminarMs());
        {
            const QString ruta = carpeta->filePath(QStringLiteral("ancla_%1.db").arg(++numeroBase));
            {
                OfflineDb vacia(ruta);
                QCoro::waitFor(vacia.init());
            }
            anclas.push_back(bench::anclaUpsert(ruta, crudas));
        }
        estado.ResumeTiming();
    }
    const double ancla = bench::mediana(anclas);
    estado.counters["ancla_ms"] = ancla;
    estado.counters["razon_ancla"] = ancla > 0 ? bench::mediana(propios) / ancla : 0;
    estado.counters["detencion_ms"] = detencion;
    estado.SetItemsProcessed(estado.iterations() * articulos.size());
}

// Una venta de contado sin red, como la guarda el editor: el documento, su operación por subir y
// sus salidas de existencias, en una transacción de la ventana.
void venderSinRed(OfflineVentaRepository& ventas, int i) {
    DatosVentaOffline d;
    d.esVentaConfirmada = true;
    d.formaPago = QStringLiteral("CONTADO");
    d.nombreCliente = QStringLiteral("PUBLICO GENERAL");
    for (int r = 0; r < 5; ++r)
        d.items << Json{{"idArticulo", 1 + (i * 5 + r) % 500},
                        {"nombreArticulo", "Tornillo " + std::to_string(r)},
                        {"precioUnitario", 12.9},
                        {"cantidad", 2}};
    QCoro::waitFor(ventas.guardarCotizacionOVentaOffline(std::move(d)));
}

// Cada vuelta, una venta confirmada en el disco (lo que hace el programa: un corte de luz no se
// la lleva) y otra igual que no lo espera (la copia llega con el siguiente volcado), alternadas
// en la misma base. razon_sin_esperar_disco es lo que cuesta lo primero sobre lo segundo;
// detencion_ms, la detención más larga del hilo de la ventana mientras tanto.
void BM_VentaSinRed(benchmark::State& estado) {
    prepararCapaOffline();
    auto& ventas = Registro::instancia().crear<OfflineVentaRepository>();
    auto& db = buscar<OfflineDb>();
    for (int i = 0; i < 50; ++i)
        venderSinRed(ventas, i);
    std::vector<double> enDisco;
    std::vector<double> sinEsperar;
    bench::MedidorDetencion medidor;
    medidor.empezar();
    int i = 0;
    for (auto _ : estado) {
        QElapsedTimer reloj;
        reloj.start();
        venderSinRed(ventas, ++i);
        enDisco.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e3);
        estado.PauseTiming();
        {
            const ConfirmacionDiferida diferida(db);
            reloj.restart();
            venderSinRed(ventas, ++i);
            sinEsperar.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e3);
        }
        // Entre una venta y otra la ventana vuelve a su ciclo, como en el mostrador.
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
    estado.counters["detencion_ms"] = medidor.terminarMs();
    const double ancla = bench::mediana(sinEsperar);
    estado.counters["venta_us"] = bench::mediana(enDisco);
    estado.counters["sin_esperar_disco_us"] = ancla;
    estado.counters["razon_sin_esperar_disco"] = ancla > 0 ? bench::mediana(enDisco) / ancla : 0;
}
BENCHMARK(BM_VentaSinRed)->Unit(benchmark::kMicrosecond)->Iterations(300)->UseRealTime();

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
    bench::MedidorDetencion medidor;
    medidor.empezar();
    for (auto _ : estado) {
        const auto pagina = QCoro::waitFor(cache.listarArticulosCache({q, 50, 50}));
        benchmark::DoNotOptimize(pagina.size());
    }
    estado.counters["detencion_ms"] = medidor.terminarMs();
}

void BM_ListarCatalogoCompleto(benchmark::State& estado) {
    catalogoGuardado(static_cast<int>(estado.range(0)));
    auto& cache = buscar<OfflineCacheRepository>();
    bench::MedidorDetencion medidor;
    medidor.empezar();
    for (auto _ : estado) {
        // Como la lee quien muestra el catálogo entero (lista, editor de ventas, etiquetas):
        // ya convertido en el hilo de la base. Y como lo suelta al reemplazarlo o al cerrarse:
        // fuera de la ventana (destruir cientos de miles de renglones en ella la detendría).
        auto todo = QCoro::waitFor(cache.listarArticulosGuardados());
        benchmark::DoNotOptimize(todo.size());
        soltarEnSegundoPlano(std::move(todo));
    }
    estado.counters["detencion_ms"] = medidor.terminarMs();
    // Lo último soltado termina de liberarse antes de medir lo siguiente.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir raiz;
    carpeta = &raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    for (const int n : bench::tamanosDeLinea(argc, argv, "articulos", {50000})) {
        benchmark::RegisterBenchmark("BM_GuardarCatalogo", BM_GuardarCatalogo)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_LeerPaginaFiltrada", BM_LeerPaginaFiltrada)
            ->Args({n, 0})
            ->Args({n, 1})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_ListarCatalogoCompleto", BM_ListarCatalogoCompleto)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
