// Rendimiento de la descarga del catálogo: 50,000 artículos en páginas de 1,000 desde el
// servidor falso, con cursor por página, hasta quedar en la caché local.
#include "apoyo/backend_falso.h"
#include "apoyo/esperar.h"
#include "config/api_config.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_pull_service.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/registro.h"
#include "services/api_sync_service.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

QTemporaryDir* carpeta = nullptr;
int numeroBase = 0;

Json articulo(int i) {
    static const char* nombres[] = {"Tornillo", "Tuerca", "Rondana", "Clavo", "Taquete", "Broca", "Lija", "Pegamento"};
    return Json{{"idArticulo", i},
                {"nombre", std::string(nombres[i % 8]) + " " + std::to_string(i)},
                {"descripcion", "Artículo de ferretería"},
                {"sku", "SKU-" + std::to_string(i)},
                {"skuProveedor", "PRV-" + std::to_string(i)},
                {"codigoBarras", "750" + std::to_string(1000000 + i)},
                {"precioCompra", 7.5},
                {"precioVenta", 12.9},
                {"stock", i % 40},
                {"unidadMedida", "PIEZA"},
                {"idDepartamento", 4},
                {"nombreDepartamento", "Ferretería"},
                {"imagenUrl", "https://img.nuvra.mx/a/" + std::to_string(i) + ".jpg"},
                {"eliminado", "N"}};
}

// Las páginas ya escritas: el servidor falso solo las entrega según el cursor.
QList<QByteArray> paginasArticulos(int total, int porPagina) {
    QList<QByteArray> paginas;
    for (int inicio = 1; inicio <= total; inicio += porPagina) {
        Json items = Json::array();
        const int fin = std::min(total, inicio + porPagina - 1);
        for (int i = inicio; i <= fin; ++i)
            items.push_back(articulo(i));
        Json r = Json::object();
        r["items"] = std::move(items);
        r["cursor"] = Json{{"desde", "2026-12-15T10:00:00"}, {"desdeId", fin}};
        r["hayMas"] = fin < total;
        paginas << json::aBytes(r);
    }
    return paginas;
}

void BM_DescargarCatalogo(benchmark::State& estado) {
    const int total = static_cast<int>(estado.range(0));
    const int porPagina = ApiSyncService::limitePull;
    const QList<QByteArray> paginas = paginasArticulos(total, porPagina);
    pruebas::BackendFalso backend;
    ApiConfig::fijar(backend.url());
    backend.responderCon("GET", "/sync/pull", [&](const pruebas::PeticionRecibida& p) {
        pruebas::RespuestaFalsa r;
        r.cabeceras << qMakePair(QByteArray("Content-Type"), QByteArray("application/json"));
        if (p.parametro(QStringLiteral("entidad")) != u"articulos") {
            r.cuerpo = R"({"items":[],"hayMas":false})";
            return r;
        }
        const qsizetype pagina = p.parametro(QStringLiteral("desdeId")).toLongLong() / porPagina;
        r.cuerpo = paginas.value(pagina, R"({"items":[],"hayMas":false})");
        return r;
    });
    qint64 guardados = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        Registro::instancia().limpiar();
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        auto& db = Registro::instancia().poner(
            std::make_unique<OfflineDb>(carpeta->filePath(QStringLiteral("catalogo_%1.db").arg(++numeroBase))));
        pruebas::esperar(db.init());
        Registro::instancia().crear<OutboxRepository>();
        Registro::instancia().crear<OfflineOperacionesRepository>();
        auto& repo = Registro::instancia().crear<OfflineCacheRepository>();
        Registro::instancia().crear<ApiSyncService>();
        auto& pull = Registro::instancia().crear<OfflineCachePullService>();
        backend.olvidarPeticiones();
        estado.ResumeTiming();

        if (!pruebas::esperar(pull.pullSiOnline(), 120000)) {
            estado.SkipWithError("la descarga falló");
            break;
        }

        estado.PauseTiming();
        guardados = pruebas::esperar(repo.contarArticulosCache());
        if (guardados != total) estado.SkipWithError("no quedaron todos los artículos");
        estado.counters["peticiones"] = backend.cuantas();
        estado.ResumeTiming();
    }
    estado.SetItemsProcessed(estado.iterations() * total);
    Registro::instancia().limpiar();
}
BENCHMARK(BM_DescargarCatalogo)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir raiz;
    carpeta = &raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    nuvra::cerrarRegistroAlSalir();
    return 0;
}
