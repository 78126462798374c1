// Rendimiento de la subida: 10 000 operaciones tipadas (o las de --filas=N[,M]) al servidor
// falso, en lotes de 200, con sus resultados escritos de vuelta en el outbox. En la misma
// corrida: el ancla (leer las pendientes y las mismas sentencias por lote con sqlite3 a
// secas, una transacción por lote), la razón entre las dos y la detención más larga del
// hilo de la ventana. El servidor falso corre en su propio hilo: uno de verdad es otra
// máquina, y en el hilo de la ventana su lectura del JSON y su respuesta contarían como
// detención del cliente y se turnarían con él.
//
// Con --nucleos=A,B el programa corre solo en esos dos núcleos (sus hilos los heredan del
// principal) y la subida se mide dos veces en la misma corrida, cada una con su ancla: con el
// servidor falso en esos mismos dos núcleos, y con él en los demás núcleos que el proceso
// tenga permitidos (p. ej. `taskset -c 6,7,14 ... --nucleos=6,7`), como el equipo de una tienda
// frente a un servidor que es otra máquina. Cada figura dice en qué núcleos corrió el servidor.
// Sin la opción, todo corre donde el proceso tenga permitido, como siempre.
#include "apoyo_escala.h"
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
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <qcoro/qcorotask.h>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

QTemporaryDir* carpeta = nullptr;
int numeroBase = 0;

// Los núcleos del programa (los de --nucleos) y los demás permitidos al proceso, donde puede
// correr el servidor falso.
struct Nucleos {
    cpu_set_t programa;
    cpu_set_t resto;
};
Nucleos nucleos;

QString textoNucleos(const cpu_set_t& c) {
    QStringList lista;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &c)) lista << QString::number(i);
    return lista.join(QLatin1Char(','));
}

// Quita --nucleos=A,B de argv. Sin la opción devuelve false y nada cambia; con ella fija los
// núcleos del hilo que llama (los hilos que cree después los heredan) y anota los demás.
bool tomarNucleos(int& argc, char** argv) {
    const char* prefijo = "--nucleos=";
    const size_t largo = std::strlen(prefijo);
    QString valor;
    int escritos = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefijo, largo) == 0) {
            valor = QString::fromLatin1(argv[i] + largo);
            continue;
        }
        argv[escritos++] = argv[i];
    }
    argc = escritos;
    if (valor.isEmpty()) return false;
    cpu_set_t permitidos;
    CPU_ZERO(&permitidos);
    if (sched_getaffinity(0, sizeof(permitidos), &permitidos) != 0) throw std::runtime_error("sched_getaffinity");
    CPU_ZERO(&nucleos.programa);
    for (const QString& t : valor.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = t.trimmed().toInt(&ok);
        if (!ok || n < 0 || n >= CPU_SETSIZE || !CPU_ISSET(n, &permitidos))
            throw std::invalid_argument("núcleo inválido o no permitido en --nucleos=");
        CPU_SET(n, &nucleos.programa);
    }
    CPU_XOR(&nucleos.resto, &permitidos, &nucleos.programa);
    if (sched_setaffinity(0, sizeof(nucleos.programa), &nucleos.programa) != 0)
        throw std::runtime_error("sched_setaffinity");
    return true;
}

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

// El servidor falso creado, usado y destruido en su hilo; el manejador solo toca lo suyo.
class ServidorEnSuHilo {
    template <typename F>
    auto enSuHilo(F f) -> decltype(f()) {
        decltype(f()) resultado{};
        QMetaObject::invokeMethod(&contexto_, std::move(f), Qt::BlockingQueuedConnection, &resultado);
        return resultado;
    }

public:
    // Con núcleos, el hilo del servidor corre solo en ellos; sin ellos, donde el proceso.
    explicit ServidorEnSuHilo(const cpu_set_t* suyos = nullptr) {
        hilo_.start();
        contexto_.moveToThread(&hilo_);
        enSuHilo([this, suyos] {
            if (suyos && pthread_setaffinity_np(pthread_self(), sizeof(*suyos), suyos) != 0)
                throw std::runtime_error("pthread_setaffinity_np");
            cpu_set_t donde;
            CPU_ZERO(&donde);
            pthread_getaffinity_np(pthread_self(), sizeof(donde), &donde);
            nucleos_ = textoNucleos(donde);
            backend_ = std::make_unique<BackendFalso>();
            backend_->responderCon("POST", "/sync/push", [](const PeticionRecibida& p) {
                Json resultados = Json::array();
                const Json cuerpo = p.json();
                for (const Json& op : cuerpo["operaciones"])
                    resultados.push_back(Json{{"opUuid", op["opUuid"]}, {"estado", "ok"}, {"idEntidad", 1}});
                return RespuestaFalsa::json(200, Json{{"resultados", resultados}});
            });
            return 0;
        });
        url_ = enSuHilo([this] { return backend_->url(); });
    }
    ~ServidorEnSuHilo() {
        enSuHilo([this] {
            backend_.reset();
            contexto_.moveToThread(QCoreApplication::instance()->thread());
            return 0;
        });
        hilo_.quit();
        hilo_.wait();
    }
    ServidorEnSuHilo(const ServidorEnSuHilo&) = delete;
    ServidorEnSuHilo& operator=(const ServidorEnSuHilo&) = delete;

    QString url() const { return url_; }
    // Los núcleos en que corre el hilo del servidor.
    QString nucleos() const { return nucleos_; }
    int lotes() { return enSuHilo([this] { return backend_->cuantas("POST", "/sync/push"); }); }

private:
    QThread hilo_;
    QObject contexto_;
    std::unique_ptr<BackendFalso> backend_;
    QString url_;
    QString nucleos_;
};

// El tiempo de CPU que lleva gastado el hilo que llama, en milisegundos: el de la ventana
// durante la subida dice cuánto trabajo le queda a ella, aparte de lo que espera.
double cpuDelHiloMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Lo mismo que escribe la subida, con sqlite3 a secas sobre una copia de la base.
double anclaSubida(const QString& ruta) {
    bench::SqliteCrudo db(ruta);
    sqlite3_stmt* leer = db.preparar(
        "SELECT id, entityType, localId, op, payloadJson, intentos, error, opUuid, idEmpresa, fechaCliente, "
        "conflictosJson, createdAt, idUsuario FROM outbox WHERE estado = 'pendiente' ORDER BY id");
    sqlite3_stmt* procesando = db.preparar("UPDATE outbox SET estado = 'procesando', updatedAt = 'x' WHERE id = ?");
    sqlite3_stmt* hecho = db.preparar(
        "UPDATE outbox SET estado = 'hecho', updatedAt = 'x', siguienteIntentoEn = NULL, requiereRevision = 0, "
        "respuestaJson = NULL, conflictosJson = NULL, error = NULL WHERE id = ?");
    sqlite3_stmt* local = db.preparar(
        "UPDATE ajuste_local SET estado = 'sincronizada', idServidor = COALESCE(1, idServidor), error = NULL, "
        "updatedAt = 'x' WHERE uuid = ?");
    sqlite3_stmt* stock = db.preparar("DELETE FROM stock_delta_local WHERE opUuid = ?");
    sqlite3_stmt* saldo = db.preparar("DELETE FROM saldo_delta_local WHERE opUuid = ?");
    QElapsedTimer reloj;
    reloj.start();
    std::vector<std::pair<qint64, QByteArray>> filas;
    while (sqlite3_step(leer) == SQLITE_ROW) {
        filas.emplace_back(sqlite3_column_int64(leer, 0),
                           QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(leer, 7))));
        benchmark::DoNotOptimize(sqlite3_column_text(leer, 4));
    }
    sqlite3_reset(leer);
    for (size_t inicio = 0; inicio < filas.size(); inicio += SyncEngine::tamanoLote) {
        const size_t fin = std::min(filas.size(), inicio + SyncEngine::tamanoLote);
        db.ejecutar("BEGIN IMMEDIATE");
        for (size_t i = inicio; i < fin; ++i) {
            sqlite3_bind_int64(procesando, 1, filas[i].first);
            bench::SqliteCrudo::correr(procesando);
        }
        db.ejecutar("COMMIT");
        db.ejecutar("BEGIN IMMEDIATE");
        for (size_t i = inicio; i < fin; ++i) {
            sqlite3_bind_int64(hecho, 1, filas[i].first);
            bench::SqliteCrudo::correr(hecho);
            for (sqlite3_stmt* s : {local, stock, saldo}) {
                bench::SqliteCrudo::texto(s, 1, filas[i].second);
                bench::SqliteCrudo::correr(s);
            }
        }
        db.ejecutar("COMMIT");
    }
    return static_cast<double>(reloj.nsecsElapsed()) / 1e6;
}

// `servidorAparte`: el servidor falso en los núcleos que no son del programa.
void subirOperacionesTipadas(benchmark::State& estado, bool servidorAparte) {
    ServidorEnSuHilo backend(servidorAparte ? &nucleos.resto : nullptr);
    estado.SetLabel((QStringLiteral("servidor en núcleos ") + backend.nucleos()).toStdString());
    const int n = static_cast<int>(estado.range(0));
    std::vector<double> propios;
    std::vector<double> anclas;
    std::vector<double> ventana;
    double detencion = 0;
    bench::MedidorDetencion medidor;
    for (auto _ : estado) {
        estado.PauseTiming();
        prepararCapa(backend.url());
        encolar(n);
        // La copia para el ancla, con las mismas filas por subir.
        const QString ruta = buscar<OfflineDb>().ruta();
        buscar<OfflineDb>().ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString copia = ruta + QStringLiteral(".ancla");
        QFile::remove(copia);
        QFile::copy(ruta, copia);
        medidor.empezar();
        QElapsedTimer reloj;
        reloj.start();
        const double cpuAntes = cpuDelHiloMs();
        estado.ResumeTiming();
        QCoro::waitFor(buscar<SyncEngine>().subirPendientesAhora(false));
        estado.PauseTiming();
        propios.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        ventana.push_back(cpuDelHiloMs() - cpuAntes);
        detencion = std::max(detencion, medidor.terminarMs());
        const int quedan = buscar<OfflineDb>()
                               .valor(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado <> 'hecho'"))
                               .toInt();
        if (quedan != 0) estado.SkipWithError("quedaron operaciones sin subir");
        anclas.push_back(anclaSubida(copia));
        estado.ResumeTiming();
    }
    const double propio = bench::mediana(propios);
    const double ancla = bench::mediana(anclas);
    estado.counters["lotes"] = backend.lotes() / static_cast<double>(estado.iterations());
    estado.counters["ancla_ms"] = ancla;
    estado.counters["razon_ancla"] = ancla > 0 ? propio / ancla : 0;
    estado.counters["detencion_ms"] = detencion;
    estado.counters["cpu_ventana_ms"] = bench::mediana(ventana);
}

void BM_SubirOperacionesTipadas(benchmark::State& estado) { subirOperacionesTipadas(estado, false); }
void BM_SubirOperacionesTipadasServidorAparte(benchmark::State& estado) { subirOperacionesTipadas(estado, true); }

} // namespace

int main(int argc, char** argv) {
    // Antes de que exista cualquier otro hilo: todos heredan los núcleos del programa.
    const bool conNucleos = tomarNucleos(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir raiz;
    carpeta = &raiz;
    CarpetasApp::ponerRaiz(raiz.path());
    AlmacenPreferencias::reemplazar(std::make_shared<AlmacenPreferenciasMemoria>());
    for (const int n : bench::tamanosDeLinea(argc, argv, "filas", {10000})) {
        benchmark::RegisterBenchmark("BM_SubirOperacionesTipadas", BM_SubirOperacionesTipadas)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(11)
            ->UseRealTime();
        if (!conNucleos) continue;
        if (CPU_COUNT(&nucleos.resto) == 0) {
            std::fprintf(stderr, "Sin más núcleos permitidos que los del programa (%s): el servidor "
                                 "falso solo corre en ellos.\n",
                         qPrintable(textoNucleos(nucleos.programa)));
            continue;
        }
        benchmark::RegisterBenchmark("BM_SubirOperacionesTipadasServidorAparte",
                                     BM_SubirOperacionesTipadasServidorAparte)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(11)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cerrarRegistroAlSalir();
    return 0;
}
