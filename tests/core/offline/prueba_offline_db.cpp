/*
 * Exercises the offline SQLite database through its life: creating the schema in a new file,
 * upgrading files marked with version 1 or 3, opening one marked with a higher version, failing to
 * open, and nesting transactions. The upgrade tests first prepare a file on disk, with raw SQL and
 * in some cases a short-lived OfflineDb, and then open it through abrirBaseOffline and compare
 * what they read back. The expected schema is held in two shared sorted lists, so a new build and
 * an upgraded one are measured against the same result. The failed opening also fixes how the
 * repositories answer when there is no database behind them.
 */
#include "apoyo/prueba.h"
#include "apoyo_offline.h"
#include "core/offline/errores_offline.h"
#include "marco/plataforma/carpetas_app.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Queries the OfflineDb that buscar finds, so the test must have opened the base before calling
// this. The name filter drops SQLite's internal objects, such as sqlite_sequence, which exists
// because outbox uses AUTOINCREMENT, and the automatic indexes behind text primary keys. ORDER BY
// makes the result directly comparable with kTablas and kIndices.
QStringList nombres(const QString& tipo) {
    QStringList lista;
    buscar<OfflineDb>().recorrer(
        QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY name"),
        {tipo}, [&](const QSqlQuery& q) { lista << q.value(0).toString(); });
    return lista;
}

// Ejecuta SQL crudo sobre un archivo sin pasar por OfflineDb: así se fabrican las bases
// de versiones anteriores.
void sobreArchivo(const QString& ruta, const QStringList& sentencias) {
    {
        // The handle and its queries live in this inner block because Qt requires them to be gone
        // before removeDatabase; otherwise it warns that the connection is still in use. Removing
        // it also frees the fixed connection name for the next call.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prueba_cruda"));
        d.setDatabaseName(ruta);
        QVERIFY(d.open());
        for (const auto& s : sentencias) {
            QSqlQuery q(d);
            QVERIFY2(q.exec(s), qPrintable(s + QStringLiteral(": ") + q.lastError().text()));
        }
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prueba_cruda"));
}

// Must stay in the order SQLite sorts names, since it is compared as a list and not as a set. A
// new table goes in its alphabetical place, and the count of 19 in the new-base test changes with
// it.
const QStringList kTablas = {QStringLiteral("abono_local"),       QStringLiteral("ajuste_local"),
                             QStringLiteral("articulo_cache"),    QStringLiteral("articulo_codigo"),
                             QStringLiteral("articulo_imagen_local"),
                             QStringLiteral("caja_mov_local"),    QStringLiteral("cliente_cache"),
                             QStringLiteral("conteo_local"),      QStringLiteral("corte_local"),
                             QStringLiteral("devolucion_local"),  QStringLiteral("entrega_local"),
                             QStringLiteral("http_cache"),        QStringLiteral("id_map"),
                             QStringLiteral("ingreso_local"),     QStringLiteral("outbox"),
                             QStringLiteral("saldo_delta_local"), QStringLiteral("stock_delta_local"),
                             QStringLiteral("sync_estado"),       QStringLiteral("venta_local")};

// Sorted like kTablas. It holds just the indexes created by name; the ones SQLite makes for
// primary keys are filtered out by nombres.
const QStringList kIndices = {QStringLiteral("idx_articulo_cache_empresa"),
                              QStringLiteral("idx_articulo_cache_servidor"),
                              QStringLiteral("idx_articulo_codigo_local"),
                              QStringLiteral("idx_cliente_cache_empresa"),
                              QStringLiteral("idx_http_cache_fecha"),
                              QStringLiteral("idx_id_map_servidor"),
                              QStringLiteral("idx_outbox_entidad"),
                              QStringLiteral("idx_outbox_estado")};

} // namespace

// Qt Test runs the private slots as tests, apart from init. Because a Q_OBJECT class is declared
// in a .cpp, the generated .moc has to be included after it.
class PruebaOfflineDb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test, so files, registered objects and the offline context do
    // not carry over from one test to the next.
    void init() {
        reiniciarEntorno();
        reiniciarContextoOffline();
    }

    void baseNuevaQuedaEnVersion5ConTodoElEsquema() {
        auto& db = abrirBaseOffline();
        QVERIFY(db.abierta());
        QCOMPARE(consultar(QStringLiteral("PRAGMA user_version")).toInt(), 5);
        QCOMPARE(consultar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(nombres(QStringLiteral("table")).size(), 19);
        QCOMPARE(nombres(QStringLiteral("table")), kTablas);
        QCOMPARE(nombres(QStringLiteral("index")), kIndices);
        // Las columnas añadidas después de la versión 1 van detrás de las originales, igual
        // que en una base actualizada.
        QCOMPARE(
            db.columnas(QStringLiteral("outbox")),
            QStringList({"id", "entityType", "localId", "op", "payloadJson", "estado", "intentos", "error",
                         "createdAt", "updatedAt", "opUuid", "idEmpresa", "idUsuario", "fechaCliente",
                         "siguienteIntentoEn", "conflictosJson", "requiereRevision", "respuestaJson"}));
        // Here idEmpresa, lastUpdate and imagenLocalPath follow updatedAt, which is the last
        // column of the version 1 table built further down. ALTER TABLE ADD COLUMN can only
        // append, so a fresh CREATE TABLE has to keep this order to match.
        QCOMPARE(db.columnas(QStringLiteral("articulo_cache")),
                 QStringList({"localId", "serverId", "json", "dirty", "pendingDelete", "updatedAt",
                              "idEmpresa", "lastUpdate", "imagenLocalPath"}));
    }

    void porOmisionVaEnLaCarpetaDeDatos() {
        // Built without a path, unlike the other direct uses here, so that the default location is
        // the one being checked.
        OfflineDb db;
        pruebas::esperar(db.init());
        QVERIFY(db.abierta());
        QCOMPARE(db.ruta(), CarpetasApp::datos() + QStringLiteral("/nuvra_offline.db"));
        QVERIFY(QFile::exists(db.ruta()));
    }

    void actualizaDesdeVersion3YDevuelveLoInterrumpido() {
        {
            // The block destroys this instance before the same file is edited with raw SQL and
            // opened again.
            OfflineDb db(rutaBaseOffline());
            pruebas::esperar(db.init());
            // Row 'a' stands for work cut off halfway, in 'procesando'. Row 'b', in 'error', is
            // the control that must not change. Both carry 'antes' as updatedAt, so any rewrite of
            // that column is visible.
            db.ejecutar(
                QStringLiteral("INSERT INTO outbox (entityType, localId, op, payloadJson, estado, createdAt, "
                               "updatedAt) VALUES ('http', 'a', 'POST', '{}', 'procesando', 'x', 'antes')"));
            db.ejecutar(
                QStringLiteral("INSERT INTO outbox (entityType, localId, op, payloadJson, estado, createdAt, "
                               "updatedAt) VALUES ('http', 'b', 'POST', '{}', 'error', 'x', 'antes')"));
        }
        // Only the version mark and one index go back; the columns are already those of version 5.
        // The upgrade steps therefore run over objects that exist and must accept them, while
        // still restoring the missing index.
        sobreArchivo(rutaBaseOffline(), {QStringLiteral("DROP INDEX idx_cliente_cache_empresa"),
                                         QStringLiteral("PRAGMA user_version = 3")});

        // The false clock has to be in place before opening, because it is the opening that stamps
        // updatedAt on the recovered row.
        instalarRelojFalso();
        abrirBaseOffline();
        QCOMPARE(consultar(QStringLiteral("PRAGMA user_version")).toInt(), 5);
        QCOMPARE(nombres(QStringLiteral("index")), kIndices);
        QCOMPARE(consultar(QStringLiteral("SELECT estado FROM outbox WHERE localId = 'a'")).toString(),
                 QStringLiteral("pendiente"));
        QCOMPARE(consultar(QStringLiteral("SELECT updatedAt FROM outbox WHERE localId = 'a'")).toString(),
                 QStringLiteral("2026-12-15T10:00:00.000"));
        // Joins both columns to check them at once: 'error' followed by 'antes' gives
        // 'errorantes', so neither the state nor the time was touched.
        QCOMPARE(consultar(QStringLiteral("SELECT estado || updatedAt FROM outbox WHERE localId = 'b'"))
                     .toString(),
                 QStringLiteral("errorantes"));
    }

    void actualizaDesdeVersion1ConservandoFilas() {
        // Builds a version 1 file by hand, with six tables and no named index. The upgrade must
        // supply the other 13 tables, the eight indexes and the later columns. The version mark is
        // set explicitly because a new SQLite file starts at 0.
        sobreArchivo(
            rutaBaseOffline(),
            {QStringLiteral(
                 "CREATE TABLE id_map (entityType TEXT NOT NULL, localId TEXT NOT NULL, serverId INTEGER "
                 "NOT NULL, PRIMARY KEY (entityType, localId))"),
             QStringLiteral(
                 "CREATE TABLE outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, entityType TEXT NOT NULL, "
                 "localId TEXT NOT NULL, op TEXT NOT NULL, payloadJson TEXT NOT NULL, estado TEXT NOT NULL, "
                 "intentos INTEGER NOT NULL DEFAULT 0, error TEXT, createdAt TEXT NOT NULL, updatedAt "
                 "TEXT NOT NULL)"),
             QStringLiteral(
                 "CREATE TABLE articulo_cache (localId TEXT PRIMARY KEY, serverId INTEGER, json TEXT NOT "
                 "NULL, dirty INTEGER NOT NULL DEFAULT 0, pendingDelete INTEGER NOT NULL DEFAULT 0, "
                 "updatedAt TEXT NOT NULL)"),
             QStringLiteral(
                 "CREATE TABLE articulo_imagen_local (localId TEXT PRIMARY KEY, articuloLocalId TEXT NOT "
                 "NULL, slot INTEGER NOT NULL, filePath TEXT NOT NULL, fileName TEXT, estado TEXT NOT "
                 "NULL, serverUrl TEXT, idRecurso INTEGER, createdAt TEXT NOT NULL)"),
             QStringLiteral(
                 "CREATE TABLE cliente_cache (localId TEXT PRIMARY KEY, serverId INTEGER, json TEXT NOT "
                 "NULL, dirty INTEGER NOT NULL DEFAULT 0, updatedAt TEXT NOT NULL)"),
             QStringLiteral(
                 "CREATE TABLE venta_local (localId TEXT PRIMARY KEY, serverId INTEGER, folio TEXT NOT "
                 "NULL, tipoDocumento TEXT NOT NULL, estadoSync TEXT NOT NULL, payloadJson TEXT NOT NULL, "
                 "error TEXT, createdAt TEXT NOT NULL, updatedAt TEXT NOT NULL)"),
             QStringLiteral(
                 "INSERT INTO outbox (entityType, localId, op, payloadJson, estado, createdAt, updatedAt) "
                 "VALUES ('cliente', 'u1', 'crear', '{}', 'pendiente', 'c', 'u')"),
             QStringLiteral(
                 "INSERT INTO venta_local VALUES ('v1', NULL, 'OFF-1', 'VENTA', 'pendiente_confirmar', "
                 "'{}', NULL, 'c', 'u')"),
             QStringLiteral("PRAGMA user_version = 1")});

        auto& db = abrirBaseOffline();
        QVERIFY(db.abierta());
        QCOMPARE(nombres(QStringLiteral("table")), kTablas);
        QCOMPARE(nombres(QStringLiteral("index")), kIndices);
        // A count of 1 proves two things together: the old row survived, and its added columns
        // hold NULL, or 0 in the case of requiereRevision.
        QCOMPARE(consultar(
                     QStringLiteral("SELECT COUNT(*) FROM outbox WHERE localId = 'u1' AND opUuid IS NULL AND "
                                    "idEmpresa IS NULL AND requiereRevision = 0"))
                     .toInt(),
                 1);
        QCOMPARE(consultar(QStringLiteral("SELECT requiereRevision FROM venta_local WHERE localId = 'v1'"))
                     .toInt(),
                 0);
        QCOMPARE(
            db.columnas(QStringLiteral("cliente_cache")),
            QStringList({"localId", "serverId", "json", "dirty", "updatedAt", "idEmpresa", "lastUpdate"}));
    }

    void versionMayorSeAbreSinTocar() {
        {
            OfflineDb db(rutaBaseOffline());
            pruebas::esperar(db.init());
        }
        // Leaves two traces that an upgrade step would reveal: a table this schema does not know
        // and a missing index. Version 9 is above the current 5.
        sobreArchivo(rutaBaseOffline(), {QStringLiteral("CREATE TABLE futura (x)"),
                                         QStringLiteral("DROP INDEX idx_http_cache_fecha"),
                                         QStringLiteral("PRAGMA user_version = 9")});
        abrirBaseOffline();
        // The mark does change: the file said 9 and reads 5 after opening, although the schema is
        // left as it was.
        QCOMPARE(consultar(QStringLiteral("PRAGMA user_version")).toInt(), 5);
        // Ningún paso corre: lo de la versión más nueva queda y lo que falta no se repone.
        QVERIFY(nombres(QStringLiteral("table")).contains(QStringLiteral("futura")));
        // Contrast with the version 3 case, where an index dropped in the same way comes back.
        QVERIFY(!nombres(QStringLiteral("index")).contains(QStringLiteral("idx_http_cache_fecha")));
    }

    void baseQueNoAbreDejaTodoEnNada() {
        // Una carpeta en lugar del archivo: SQLite no puede abrirla.
        const QString ruta = carpetaArchivos() + QStringLiteral("/soy_carpeta");
        QDir().mkpath(ruta);
        auto& db = abrirBaseOffline(ruta);
        // The failed opening does not throw; it still returns the object, and abierta() is what
        // tells the caller.
        QVERIFY(!db.abierta());
        // Caught by hand, since the message is checked as well as the type. QFAIL returns from the
        // test when nothing is thrown.
        try {
            db.db();
            QFAIL("db() debía fallar");
        } catch (const ErrorEstadoOffline& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("Offline DB no disponible (web o sin init)"));
        }
        registrarRepositoriosOffline();
        ContextoOffline::ponerConsultaEmpresa([] { return 3; });
        auto& outbox = buscar<OutboxRepository>();
        // With no database, the outbox answers with neutral values: -1 in place of an id, zero
        // counts and empty lists. The export keeps its shape, an object with an empty
        // 'operaciones' array.
        QCOMPARE(esperar(outbox.encolar("http", "x", "POST", Json::object())), -1);
        QCOMPARE(esperar(outbox.contarPendientes()), 0);
        QCOMPARE(esperar(outbox.contarConflictos()), 0);
        QVERIFY(esperar(outbox.listarPendientes(true)).isEmpty());
        QCOMPARE(esperar(outbox.exportarPendientes()), Json({{"operaciones", Json::array()}}));
        QVERIFY(!esperar(outbox.descartar(1)));
        QVERIFY(!esperar(outbox.resolverServerId("venta", "x")));
        // There is no result to compare; the step passes if it finishes without throwing.
        esperar(outbox.reintentar(1));

        auto& cache = buscar<OfflineCacheRepository>();
        QVERIFY(esperar(cache.listarArticulosCache()).isEmpty());
        QCOMPARE(esperar(cache.contarArticulosCache()), 0);
        QVERIFY(esperar(cache.listarClientesCache()).isEmpty());
        QVERIFY(!esperar(cache.leerEstado("cursor.articulos.e3")));
        esperar(cache.upsertArticulosServidor({Json{{"idArticulo", 1}}}));
        // Reads come back empty and the upsert of server data returns quietly, but saving a client
        // offline throws, so the caller learns that nothing was stored.
        QVERIFY_THROWS_EXCEPTION(ErrorEstadoOffline, esperar(cache.guardarClienteOffline(Json::object())));

        auto& ops = buscar<OfflineOperacionesRepository>();
        QVERIFY(!ops.disponible());
        QVERIFY(esperar(ops.deltasStockPendientes()).isEmpty());
        QCOMPARE(esperar(ops.purgarSincronizadas()), 0);
        try {
            // Unlike encolar in the outbox repository, which returns -1, this one throws, and with
            // a different message from that of db().
            esperar(ops.encolar("Abono", Json::object(), "venta.abono"));
            QFAIL("encolar debía fallar");
        } catch (const ErrorEstadoOffline& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("Modo offline no disponible en esta plataforma"));
        }

        auto& ventas = buscar<OfflineVentaRepository>();
        QVERIFY(esperar(ventas.listarPendientesComoResumen()).isEmpty());
        QVERIFY(!esperar(ventas.ticketLocalDesdeLocalId("x")));
        QVERIFY_THROWS_EXCEPTION(ErrorEstadoOffline, esperar(ventas.guardarCotizacionOVentaOffline({})));
    }

    void transaccionAnidadaDeshaceSoloLoSuyo() {
        auto& db = abrirBaseOffline();
        {
            TransaccionOffline fuera(db);
            db.ejecutar(QStringLiteral("INSERT INTO sync_estado VALUES ('a', '1')"));
            {
                // Never confirmed, so closing its block undoes 'b' alone and leaves 'a' in the
                // outer transaction. SQLite rejects a BEGIN inside an open transaction, so the
                // inner level cannot be a plain second one.
                TransaccionOffline dentro(db);
                db.ejecutar(QStringLiteral("INSERT INTO sync_estado VALUES ('b', '1')"));
            }
            fuera.confirmar();
        }
        // If the inner insert had survived, the joined keys would include 'b' too.
        QCOMPARE(consultar(QStringLiteral("SELECT group_concat(clave) FROM sync_estado")).toString(),
                 QStringLiteral("a"));
        {
            // The outermost level follows the same rule: without confirmar, 'c' is rolled back
            // when the block ends and the count stays at 1, the earlier 'a'.
            TransaccionOffline fuera(db);
            db.ejecutar(QStringLiteral("INSERT INTO sync_estado VALUES ('c', '1')"));
        }
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM sync_estado")).toInt(), 1);
    }
};

NUVRA_PRUEBA(PruebaOfflineDb)
#include "prueba_offline_db.moc"
