#include "apoyo/prueba.h"
#include "core/offline/apoyo_offline.h"
#include "core/offline/en_paralelo.h"
#include "core/offline/errores_offline.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

QList<Json> pagina(int desde, int cuantos) {
    QList<Json> lista;
    for (int i = desde; i < desde + cuantos; ++i) {
        lista << Json{{"idArticulo", i},
                      {"nombre", "Artículo " + std::to_string(i)},
                      {"sku", "SKU-" + std::to_string(i)},
                      {"codigoBarras", "750" + std::to_string(1000000 + i)},
                      {"precioVenta", 10}};
    }
    return lista;
}

// Lo que hacía localIdArticuloPorServerOTemp antes del índice: recorrer la caché entera.
std::optional<QString> temporalRecorriendo(qint64 id) {
    std::optional<QString> hallado;
    buscar<OfflineDb>().recorrer(
        QStringLiteral("SELECT localId FROM articulo_cache"), {}, [&](const QSqlQuery& q) {
            if (OfflineCacheRepository::idTemporalDesdeLocalId(q.value(0).toString()) != id) return true;
            hallado = q.value(0).toString();
            return false;
        });
    return hallado;
}

// Las filas de prueba que ya están en el archivo de la base sin contar su WAL: una copia del
// archivo solo, abierta aparte; -1 si la copia no se deja leer (un volcado a medias).
int filasEnElArchivo(const QString& ruta) {
    const QString copia = ruta + QStringLiteral(".solo");
    for (const char* sufijo : {"", "-wal", "-shm"})
        QFile::remove(copia + QLatin1String(sufijo));
    if (!QFile::copy(ruta, copia)) return -1;
    int filas = -1;
    const QString conexion = QStringLiteral("prueba_archivo_solo");
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexion);
        d.setDatabaseName(copia);
        if (d.open()) {
            QSqlQuery q(d);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM prueba_volcado")) && q.next())
                filas = q.value(0).toInt();
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(conexion);
    return filas;
}

} // namespace

class PruebaTrabajadorBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        reiniciarContextoOffline();
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        abrirBaseOffline();
        registrarRepositoriosOffline();
    }

    void correEnSuHiloYVuelveAlDeQuienEspera() {
        auto& db = buscar<OfflineDb>();
        QThread* const ventana = QThread::currentThread();
        QThread* hiloTrabajo = nullptr;
        auto trabajo = [&hiloTrabajo](OfflineDb& w) {
            hiloTrabajo = QThread::currentThread();
            return w.valor(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt();
        };
        QCOMPARE(esperar(db.enTrabajador(std::move(trabajo))), 0);
        QVERIFY(hiloTrabajo && hiloTrabajo != ventana);
        QCOMPARE(QThread::currentThread(), ventana);
    }

    void laFallaDelTrabajoLlegaAQuienEspera() {
        auto& db = buscar<OfflineDb>();
        auto trabajo = [](OfflineDb& w) {
            w.ejecutar(QStringLiteral("INSERT INTO tabla_que_no_existe VALUES (1)"));
        };
        bool fallo = false;
        try {
            esperar(db.enTrabajador(std::move(trabajo)));
        } catch (const ErrorSqlOffline&) {
            fallo = true;
        }
        QVERIFY(fallo);
    }

    // La descarga escribe páginas en el hilo de la base mientras la ventana encola: las dos
    // conexiones escriben a la vez y ninguna pierde ni ve a medias lo de la otra.
    void dosEscritorasBajoCarga() {
        constexpr int paginas = 12;
        constexpr int porPagina = 250;
        constexpr int encoladas = 200;
        auto& cache = buscar<OfflineCacheRepository>();
        auto& outbox = buscar<OutboxRepository>();
        bool termino = false;
        auto descargar = [&]() -> QCoro::Task<> {
            for (int p = 0; p < paginas; ++p) {
                auto tarea = cache.upsertArticulosServidor(pagina(1 + p * porPagina, porPagina), 1);
                co_await std::move(tarea);
            }
            termino = true;
        };
        auto descarga = descargar();
        int vistasAMedias = 0;
        for (int i = 0; i < encoladas; ++i) {
            esperar(outbox.encolar(QStringLiteral("sync_op"), QStringLiteral("u%1").arg(i),
                                   QStringLiteral("x"), Json::object()));
            // Lo que la ventana lee es siempre un número entero de páginas.
            if (consultar(QStringLiteral("SELECT COUNT(*) FROM articulo_cache")).toInt() % porPagina != 0)
                ++vistasAMedias;
            QCoreApplication::processEvents();
        }
        esperar(std::move(descarga), 60000);
        QVERIFY(termino);
        QCOMPARE(vistasAMedias, 0);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM articulo_cache")).toInt(),
                 paginas * porPagina);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM articulo_codigo WHERE campo = 1")).toInt(),
                 paginas * porPagina);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), encoladas);
    }

    // Lo que escribe el hilo de la base llega al archivo de la base sin esperar a que el WAL
    // pase del límite de una conexión (mil páginas), y el WAL no crece con todo lo escrito.
    void elWalSeVuelcaAlArchivoYQuedaAcotado() {
        constexpr int rondas = 16;
        constexpr int filasPorRonda = 1000;
        constexpr int bytesPorFila = 1000;
        constexpr qint64 bytesPorRonda = qint64(filasPorRonda) * bytesPorFila;
        auto& db = buscar<OfflineDb>();
        const QString ruta = db.ruta();
        const QString wal = ruta + QStringLiteral("-wal");
        const qint64 tope = consultar(QStringLiteral("PRAGMA journal_size_limit")).toLongLong();
        esperar(db.enTrabajador([](OfflineDb& w) {
            w.ejecutar(
                QStringLiteral("CREATE TABLE prueba_volcado (id INTEGER PRIMARY KEY, texto TEXT NOT NULL)"));
        }));
        auto escribirRonda = [&](int r) {
            esperar(db.enTrabajador([r](OfflineDb& w) {
                const QString texto(bytesPorFila, QLatin1Char('x'));
                TransaccionOffline t(w);
                for (int i = 0; i < filasPorRonda; ++i) {
                    w.ejecutar(QStringLiteral("INSERT INTO prueba_volcado (id, texto) VALUES (?, ?)"),
                               {r * filasPorRonda + i, texto});
                }
                t.confirmar();
            }));
        };
        qint64 walRonda = 0;
        for (int r = 0; r < rondas; ++r) {
            escribirRonda(r);
            if (r == 0) walRonda = QFileInfo(wal).size();
            // Las tres primeras rondas no llegan al límite: nadie más las vuelca.
            if (r < 3) {
                const int escritas = (r + 1) * filasPorRonda;
                QVERIFY2(hastaQue([&] { return filasEnElArchivo(ruta) == escritas; }),
                         qPrintable(QString::number(r)));
            }
        }
        // Cuánto crece el WAL mientras el volcado va atrás depende de cuánto tiempo le toca a su
        // hilo; lo que no depende de eso: todo llega al archivo, y la siguiente escritura
        // empieza el WAL de nuevo y lo recorta a su tope, no a las dieciséis rondas escritas.
        QVERIFY(hastaQue([&] { return filasEnElArchivo(ruta) == rondas * filasPorRonda; }));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM prueba_volcado")).toInt(),
                 rondas * filasPorRonda);
        QVERIFY(walRonda >= bytesPorRonda);
        escribirRonda(rondas);
        QVERIFY2(QFileInfo(wal).size() <= std::max(tope, 2 * walRonda),
                 qPrintable(QStringLiteral("%1 con %2 por ronda").arg(QFileInfo(wal).size()).arg(walRonda)));
    }

    // Repartida o no, cada lugar se llena una vez.
    void enParaleloLlenaCadaLugar() {
        QList<int> vistos(1000, 0);
        enParalelo(vistos.size(), [&](qsizetype i) { vistos[i] += 1; });
        QCOMPARE(vistos.count(1), vistos.size());
    }

    void idTemporalPorIndiceComoRecorriendo_data() {
        QTest::addColumn<QString>("localId");
        QTest::newRow("v7") << "0190f5a2-3c4d-7e8f-9a0b-1c2da1b2c3d4";
        QTest::newRow("v4") << "a1b2c3d4-3c4d-4e8f-9a0b-1c2d00000000";
        QTest::newRow("del servidor") << "srv-art-15";
    }
    void idTemporalPorIndiceComoRecorriendo() {
        QFETCH(QString, localId);
        auto& cache = buscar<OfflineCacheRepository>();
        esperar(cache.upsertArticulosServidor(pagina(1, 20), 1));
        for (const char* otro :
             {"0190f5a2-3c4d-7e8f-9a0b-1c2d00000001", "b0000000-3c4d-4e8f-9a0b-1c2d00000000"})
            esperar(cache.actualizarArticuloCache(Json{{"nombre", "otro"}}, QString::fromLatin1(otro)));
        esperar(cache.actualizarArticuloCache(Json{{"nombre", "buscado"}}, localId));
        const qint64 id = OfflineCacheRepository::idTemporalDesdeLocalId(localId);
        const auto hallado = esperar(cache.localIdArticuloPorServerOTemp(id));
        QCOMPARE(hallado, temporalRecorriendo(id));
        QVERIFY(hallado);
        QCOMPARE(esperar(cache.localIdArticuloPorServerOTemp(-7)), temporalRecorriendo(-7));
    }
};

NUVRA_PRUEBA(PruebaTrabajadorBase)

#include "prueba_trabajador_base.moc"
