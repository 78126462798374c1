// Rendimiento de la cola GPS del equipo: agregar un punto a una cola de 1 999 (leer, comprobar
// el último, escribir todo bajo el candado) y subir 2 000 puntos por la ruta de lotes al servidor
// falso, con el recorte de la cola. Metas: la mediana de la primera no pasa de 15 ms, la subida
// de 1,5 s.
#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "geovia/src/capture/background_gps_uploader.h"
#include "geovia/src/capture/gps_cola_store.h"
#include "marco/json/json.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Points are 5 s apart in "t" and the latitude grows by 1e-4, so the content depends on n alone
// and every call with the same n gives the same queue. The "ia" text differs per point: i = 2
// gives "1741100000000002000123".
Json colaBench(int n) {
    Json l = Json::array();
    for (int i = 0; i < n; ++i) {
        l.push_back(Json{{"lat", 19.4326 + i * 1e-4},
                         {"lng", -99.1332},
                         {"acc", 6.5},
                         {"vel", 32.0},
                         {"t", 1741100000000LL + i * 5000LL},
                         {"tr", true},
                         {"ia", std::to_string(1741100000000000LL + i) + "000123"}});
    }
    return l;
}

// Writes straight to the queue's file, without going through encolar, and truncates what the
// previous iteration left. The QFile closes on return, so the bytes are flushed before the
// measured call starts.
void escribirColaBench(const Json& l) {
    QFile f(GpsColaStore::archivo());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("sin cola");
    f.write(json::aBytes(l));
}

void BM_EncolarEn1999(benchmark::State& estado) {
    const Json base = colaBench(1999);
    int i = 0;
    for (auto _ : estado) {
        // The queue goes back to 1 999 points with the clock stopped; otherwise it would grow by
        // one per iteration and its preparation would count as time.
        estado.PauseTiming();
        escribirColaBench(base);
        estado.ResumeTiming();
        // ++i moves the latitude (20.001, 20.002...) beyond the base, which ends near 19.63, so
        // the new point never repeats the last one in the file.
        const bool ok = esperar(GpsColaStore::encolar(
            Json{{"lat", 20.0 + (++i) * 1e-3}, {"lng", -99.0}, {"t", 1741200000000LL}, {"tr", true}}));
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_EncolarEn1999)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SubirLotes2000(benchmark::State& estado) {
    BackendFalso backend;
    // The reply carries one entry per received point in both lists, whatever size the uploader
    // gives its batches.
    backend.responderCon("POST", "/monitoreo/ubicacion/lote", [](const PeticionRecibida& p) {
        const size_t n = p.json()["puntos"].size();
        Json reportados = Json::array(), historial = Json::array();
        for (size_t i = 0; i < n; ++i) {
            reportados.push_back("2025-03-04 12:00:00");
            historial.push_back(true);
        }
        return RespuestaFalsa::json(
            200, Json{{"reportadoEnPorIndice", reportados}, {"historialInsertadoPorIndice", historial}});
    });
    auto cliente = BackgroundGpsUploader::crearCliente(backend.url(),
                                                       GpsBackgroundCredentials{QStringLiteral("tok"), 1});
    const Json base = colaBench(2000);
    for (auto _ : estado) {
        estado.PauseTiming();
        escribirColaBench(base);
        estado.ResumeTiming();
        // The file and the list passed here hold the same 2 000 points. A false result marks the
        // benchmark as failed instead of reporting its time.
        const bool ok = esperar(BackgroundGpsUploader::vaciarPorLote(cliente, base), 60000);
        if (!ok) estado.SkipWithError("el lote no se reconoció");
    }
}
BENCHMARK(BM_SubirLotes2000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Declared before the benchmarks run and destroyed when main ends, so the queue file lives in
    // a folder that removes itself.
    QTemporaryDir carpeta;
    CarpetasApp::ponerRaiz(carpeta.path());
    AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasMemoria>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Registro::instancia().limpiar();
    return 0;
}
