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
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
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

// De qué está hecho el hueco más largo del hilo de la ventana (Linux): el procesador que usó,
// lo que esperó un procesador libre ya listo para correr, y el resto, lo que pasó dormido
// (en el ciclo de eventos o esperando un candado). Lee de /proc lo que el núcleo cuenta del
// hilo en cada disparo de su propio temporizador de 1 ms.
class DesgloseDetencion {
public:
    DesgloseDetencion() {
        temporizador_.setInterval(1);
        temporizador_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&temporizador_, &QTimer::timeout, [this] { anotar_(); });
    }
    ~DesgloseDetencion() {
        if (fd_ >= 0) ::close(fd_);
    }
    void empezar() {
        if (fd_ < 0) fd_ = ::open("/proc/thread-self/schedstat", O_RDONLY);
        peor_ = {};
        anterior_ = leer_();
        reloj_.start();
        desdeInicio_.start();
        temporizador_.start();
    }
    void terminar() {
        anotar_();
        temporizador_.stop();
    }
    double huecoMs() const { return static_cast<double>(peor_.hueco) / 1e6; }
    double procesadorMs() const { return static_cast<double>(peor_.procesador) / 1e6; }
    double enColaMs() const { return static_cast<double>(peor_.enCola) / 1e6; }
    // Cuándo terminó ese hueco, desde que se empezó a medir.
    double alTerminarMs() const { return static_cast<double>(peor_.alTerminar) / 1e6; }
    double dormidoMs() const {
        return static_cast<double>(std::max<qint64>(0, peor_.hueco - peor_.procesador - peor_.enCola)) / 1e6;
    }

private:
    struct Cuenta {
        qint64 procesador = 0, enCola = 0;
    };
    struct Hueco {
        qint64 hueco = 0, procesador = 0, enCola = 0, alTerminar = 0;
    };
    Cuenta leer_() const {
        Cuenta c;
        char texto[128] = {};
        if (fd_ < 0 || ::pread(fd_, texto, sizeof texto - 1, 0) <= 0) return c;
        long long a = 0, b = 0;
        if (std::sscanf(texto, "%lld %lld", &a, &b) == 2) c = {a, b};
        return c;
    }
    void anotar_() {
        const Cuenta ahora = leer_();
        const qint64 hueco = reloj_.nsecsElapsed();
        reloj_.restart();
        if (hueco > peor_.hueco)
            peor_ = {hueco, ahora.procesador - anterior_.procesador, ahora.enCola - anterior_.enCola,
                     desdeInicio_.nsecsElapsed()};
        anterior_ = ahora;
    }
    QTimer temporizador_;
    QElapsedTimer reloj_;
    QElapsedTimer desdeInicio_;
    int fd_ = -1;
    Cuenta anterior_;
    Hueco peor_;
};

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
    DesgloseDetencion desglose;
    double desgloseHueco = 0, desgloseProcesador = 0, desgloseEnCola = 0, desgloseDormido = 0,
           desgloseCuando = 0;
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
        desglose.empezar();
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
        desglose.terminar();
        if (desglose.huecoMs() > desgloseHueco) {
            desgloseHueco = desglose.huecoMs();
            desgloseProcesador = desglose.procesadorMs();
            desgloseEnCola = desglose.enColaMs();
            desgloseDormido = desglose.dormidoMs();
            desgloseCuando = desglose.alTerminarMs() / propios.back();
        }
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
    // El hueco más largo y, de él, lo que el hilo trabajó, esperó procesador o durmió.
    estado.counters["hueco_ms"] = desgloseHueco;
    estado.counters["hueco_cpu_ms"] = desgloseProcesador;
    estado.counters["hueco_cola_ms"] = desgloseEnCola;
    estado.counters["hueco_dormido_ms"] = desgloseDormido;
    // En qué parte de su descarga terminó (0 al empezar, 1 al terminar).
    estado.counters["hueco_cuando"] = desgloseCuando;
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
            ->Iterations(11)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    nuvra::cerrarRegistroAlSalir();
    return 0;
}
