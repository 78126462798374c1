// Rendimiento de la descarga del catálogo: 50,000 artículos (o los de --articulos=N[,M]) en
// páginas de 1,000 desde el servidor falso, con cursor por página, hasta quedar en la caché
// local. En la misma corrida: el ancla (las mismas escrituras por página con sqlite3 a secas),
// la razón entre las dos, el costo por artículo y la detención más larga del hilo de la
// ventana.
#include "apoyo_escala.h"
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
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <utility>
#include <vector>

using namespace nuvra;

namespace {

QTemporaryDir* carpeta = nullptr;
int numeroBase = 0;

// Las páginas ya escritas: el servidor falso solo las entrega según el cursor.
QList<QByteArray> paginasArticulos(int total, int porPagina) {
    QList<QByteArray> paginas;
    for (int inicio = 1; inicio <= total; inicio += porPagina) {
        Json items = Json::array();
        const int fin = std::min(total, inicio + porPagina - 1);
        for (int i = inicio; i <= fin; ++i)
            items.push_back(bench::articuloDeFerreteria(i));
        Json r = Json::object();
        r["items"] = std::move(items);
        r["cursor"] = Json{{"desde", "2026-12-15T10:00:00"}, {"desdeId", fin}};
        r["hayMas"] = fin < total;
        paginas << json::aBytes(r);
    }
    return paginas;
}

std::vector<std::vector<bench::ArticuloCrudo>> paginasCrudas(int total, int porPagina) {
    std::vector<std::vector<bench::ArticuloCrudo>> paginas;
    for (int inicio = 1; inicio <= total; inicio += porPagina) {
        std::vector<bench::ArticuloCrudo> p;
        const int fin = std::min(total, inicio + porPagina - 1);
        for (int i = inicio; i <= fin; ++i)
            p.push_back(bench::articuloCrudo(bench::articuloDeFerreteria(i)));
        paginas.push_back(std::move(p));
    }
    return paginas;
}

// El ancla escribe de cada artículo el mismo JSON que guardó la descarga (la forma guardada,
// no la del servidor): las mismas filas, del mismo tamaño, en las dos.
void igualarJsonGuardado(const QString& rutaDescarga, std::vector<std::vector<bench::ArticuloCrudo>>& paginas) {
    bench::SqliteCrudo db(rutaDescarga);
    sqlite3_stmt* leer = db.preparar("SELECT serverId, json FROM articulo_cache");
    QHash<qint64, QByteArray> guardados;
    while (sqlite3_step(leer) == SQLITE_ROW)
        guardados.insert(sqlite3_column_int64(leer, 0),
                         QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(leer, 1)),
                                    sqlite3_column_bytes(leer, 1)));
    sqlite3_reset(leer);
    for (auto& p : paginas)
        for (auto& a : p)
            a.json = guardados.value(a.id, a.json);
}

// Una base con el esquema al día y vacía, para el programa o para el ancla.
QString baseNueva() {
    const QString ruta = carpeta->filePath(QStringLiteral("catalogo_%1.db").arg(++numeroBase));
    OfflineDb db(ruta);
    pruebas::esperar(db.init());
    return ruta;
}

void BM_DescargarCatalogo(benchmark::State& estado) {
    const int total = static_cast<int>(estado.range(0));
    const int porPagina = ApiSyncService::limitePull;
    const QList<QByteArray> paginas = paginasArticulos(total, porPagina);
    auto crudas = paginasCrudas(total, porPagina);
    bool jsonIgualado = false;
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
    std::vector<double> propios;
    std::vector<double> anclas;
    double detencion = 0;
    bench::MedidorDetencion medidor;
    for (auto _ : estado) {
        estado.PauseTiming();
        Registro::instancia().limpiar();
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        auto& db = Registro::instancia().poner(std::make_unique<OfflineDb>(baseNueva()));
        pruebas::esperar(db.init());
        Registro::instancia().crear<OutboxRepository>();
        Registro::instancia().crear<OfflineOperacionesRepository>();
        auto& repo = Registro::instancia().crear<OfflineCacheRepository>();
        Registro::instancia().crear<ApiSyncService>();
        auto& pull = Registro::instancia().crear<OfflineCachePullService>();
        backend.olvidarPeticiones();
        medidor.empezar();
        QElapsedTimer reloj;
        reloj.start();
        estado.ResumeTiming();

        if (!pruebas::esperar(pull.pullSiOnline(), 600000)) {
            estado.SkipWithError("la descarga falló");
            break;
        }

        estado.PauseTiming();
        propios.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        detencion = std::max(detencion, medidor.terminarMs());
        guardados = pruebas::esperar(repo.contarArticulosCache());
        if (guardados != total) estado.SkipWithError("no quedaron todos los artículos");
        estado.counters["peticiones"] = backend.cuantas();
        if (!std::exchange(jsonIgualado, true)) igualarJsonGuardado(db.ruta(), crudas);
        // El ancla, alternada con cada corrida: las mismas páginas con sqlite3 a secas.
        anclas.push_back(bench::anclaUpsert(baseNueva(), crudas));
        estado.ResumeTiming();
    }
    const double propio = bench::mediana(propios);
    const double ancla = bench::mediana(anclas);
    estado.counters["us_por_articulo"] = propio * 1000.0 / total;
    estado.counters["ancla_ms"] = ancla;
    estado.counters["razon_ancla"] = ancla > 0 ? propio / ancla : 0;
    estado.counters["detencion_ms"] = detencion;
    estado.SetItemsProcessed(estado.iterations() * total);
    Registro::instancia().limpiar();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir raiz;
    carpeta = &raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    for (const int n : bench::tamanosDeLinea(argc, argv, "articulos", {50000})) {
        benchmark::RegisterBenchmark("BM_DescargarCatalogo", BM_DescargarCatalogo)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    nuvra::cerrarRegistroAlSalir();
    return 0;
}
