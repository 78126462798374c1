// Rendimiento de la subida: 10 000 operaciones tipadas al servidor falso, en lotes de
// 200, con sus resultados escritos de vuelta en el outbox.
#include "apoyo/backend_falso.h"
#include "config/api_config.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/sync_engine.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "services/api_sync_service.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

QTemporaryDir* carpeta = nullptr;
int numeroBase = 0;

void prepararCapa(const QString& url) {
    Registro::instancia().limpiar();
    ApiConfig::fijar(url);
    auto& db = Registro::instancia().poner(
        std::make_unique<OfflineDb>(carpeta->filePath(QStringLiteral("push_%1.db").arg(++numeroBase))));
    QCoro::waitFor(db.init());
    if (!db.abierta()) throw std::runtime_error("no se abrió la base de prueba");
    Registro::instancia().poner(std::make_unique<ConnectivityService>(nullptr));
    Registro::instancia().crear<OutboxRepository>();
    Registro::instancia().crear<OfflineOperacionesRepository>();
    Registro::instancia().crear<OfflineCacheRepository>();
    Registro::instancia().crear<OfflineVentaRepository>();
    Registro::instancia().crear<ApiSyncService>();
    Registro::instancia().crear<SyncEngine>();
}

void encolar(int n) {
    auto& db = buscar<OfflineDb>();
    TransaccionOffline t(db);
    for (int i = 0; i < n; ++i) {
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Json guardado = Json::object();
        guardado["opUuid"] = uuid;
        guardado["tipo"] = "inventario.ajuste";
        guardado["payload"] = Json{{"body", {{"idArticulo", 1 + i % 500}, {"cantidad", -1}, {"motivo", "merma"}}}};
        OpcionesEncolar o;
        o.opUuid = uuid;
        o.idEmpresa = 1 + i % 2;
        OutboxRepository::insertarFila(db, QStringLiteral("sync_op"), uuid, QStringLiteral("inventario.ajuste"),
                                       guardado, o);
    }
    t.confirmar();
}

void BM_SubirOperacionesTipadas(benchmark::State& estado) {
    BackendFalso backend;
    backend.responderCon("POST", "/sync/push", [](const PeticionRecibida& p) {
        Json resultados = Json::array();
        const Json cuerpo = p.json();
        for (const Json& op : cuerpo["operaciones"])
            resultados.push_back(Json{{"opUuid", op["opUuid"]}, {"estado", "ok"}, {"idEntidad", 1}});
        return RespuestaFalsa::json(200, Json{{"resultados", resultados}});
    });
    const int n = static_cast<int>(estado.range(0));
    for (auto _ : estado) {
        estado.PauseTiming();
        prepararCapa(backend.url());
        encolar(n);
        estado.ResumeTiming();
        QCoro::waitFor(buscar<SyncEngine>().subirPendientesAhora(false));
        estado.PauseTiming();
        const int quedan = buscar<OfflineDb>()
                               .valor(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado <> 'hecho'"))
                               .toInt();
        if (quedan != 0) estado.SkipWithError("quedaron operaciones sin subir");
        estado.ResumeTiming();
    }
    estado.counters["lotes"] = backend.cuantas("POST", "/sync/push") / static_cast<double>(estado.iterations());
}
BENCHMARK(BM_SubirOperacionesTipadas)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir raiz;
    carpeta = &raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasMemoria>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
