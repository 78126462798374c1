/*
 * Checks how OfflineDb opens, upgrades, repairs or sets aside its SQLite file, and what the user
 * reads when it cannot be used. A test usually builds a file with a real OfflineDb, closes it,
 * alters it with raw SQL or by editing bytes, and opens it again through abrirBaseOffline; the
 * helper nombres then reads the instance registered there. The closing matters: when the last
 * connection closes, SQLite moves the WAL into the base and removes it, so a test that needs a
 * live WAL copies the files while a connection is still open. Names of files set aside carry the
 * time, so tests that expect an exact name install the fake clock before opening.
 */
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/network/mensajes_error_http.h"
#include "core/offline/apoyo_offline.h"
#include "core/offline/errores_offline.h"
#include "core/offline/offline_db_reparacion.h"
#include "marco/plataforma/carpetas_app.h"
#include "marco/plataforma/escritura_entera.h"
#include "vfs_prueba.h"

#include <QDir>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>
#include <cerrno>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// The filter leaves out SQLite's own objects, such as sqlite_sequence (made by AUTOINCREMENT) and
// the sqlite_autoindex entries behind primary keys. What remains is the schema the program
// declares, sorted by name so that it can be compared with kTablas and kIndices as whole lists.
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
        // The connection has a fixed name of its own, so it never replaces Qt's default
        // connection. The same name can be used on the next call because it is removed at the end
        // of this one.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prueba_cruda"));
        d.setDatabaseName(ruta);
        QVERIFY(d.open());
        for (const auto& s : sentencias) {
            QSqlQuery q(d);
            QVERIFY2(q.exec(s), qPrintable(s + QStringLiteral(": ") + q.lastError().text()));
        }
        d.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery alive on a connection when it is removed, hence the
    // inner block: d and the queries are gone by this point. Removing it inside the block would
    // leave Qt warning that the connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("prueba_cruda"));
}

// Kept in the order that ORDER BY name gives, since the comparison is of lists and not of sets. A
// new table goes in its sorted place here, and the count of 21 in
// baseNuevaQuedaEnLaVersionActualConTodoElEsquema changes with it.
const QStringList kTablas = {QStringLiteral("abono_local"),
                             QStringLiteral("ajuste_local"),
                             QStringLiteral("articulo_cache"),
                             QStringLiteral("articulo_codigo"),
                             QStringLiteral("articulo_imagen_local"),
                             QStringLiteral("caja_mov_local"),
                             QStringLiteral("clave_en_duda"),
                             QStringLiteral("cliente_cache"),
                             QStringLiteral("conteo_local"),
                             QStringLiteral("corte_local"),
                             QStringLiteral("devolucion_local"),
                             QStringLiteral("entrega_local"),
                             QStringLiteral("escritura_en_duda"),
                             QStringLiteral("http_cache"),
                             QStringLiteral("id_map"),
                             QStringLiteral("ingreso_local"),
                             QStringLiteral("outbox"),
                             QStringLiteral("saldo_delta_local"),
                             QStringLiteral("stock_delta_local"),
                             QStringLiteral("sync_estado"),
                             QStringLiteral("venta_local")};

// Sorted by name like kTablas. Indexes that SQLite makes by itself for primary keys do not appear,
// because nombres filters them out.
const QStringList kIndices = {
    QStringLiteral("idx_articulo_cache_empresa"), QStringLiteral("idx_articulo_cache_servidor"),
    QStringLiteral("idx_articulo_codigo_local"),  QStringLiteral("idx_clave_en_duda_clave"),
    QStringLiteral("idx_cliente_cache_empresa"),  QStringLiteral("idx_http_cache_fecha"),
    QStringLiteral("idx_id_map_servidor"),        QStringLiteral("idx_outbox_entidad"),
    QStringLiteral("idx_outbox_estado"),          QStringLiteral("idx_outbox_operacion"),
    QStringLiteral("idx_stock_delta_articulo")};

// A file that is missing or cannot be opened reads as empty, the same as a file of zero bytes. Two
// missing files would therefore compare equal, so a test that needs the file to be there must
// check its size or existence as well.
QByteArray bytesDe(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Una base en uso de verdad: varias páginas de filas, cerrada (su diario ya volcado).
void baseConFilas(const QString& ruta) {
    // Declared before the transaction so that it is destroyed after it: first the transaction
    // ends, then the connection closes. Callers damage or alter the file right after this function
    // returns and need it closed by then.
    OfflineDb db(ruta);
    pruebas::esperar(db.init());
    QVERIFY(db.abierta());
    // One transaction for the 200 rows, which must be confirmed: a TransaccionOffline destroyed
    // without confirmar undoes its work. With 1000 characters a row the file passes 200,000 bytes,
    // which the "cortada" case relies on when it halves it.
    TransaccionOffline t(db);
    for (int i = 0; i < 200; ++i)
        db.ejecutar(QStringLiteral("INSERT INTO sync_estado VALUES (?, ?)"),
                    {QStringLiteral("clave%1").arg(i), QString(1000, QLatin1Char('v'))});
    t.confirmar();
}

} // namespace

// QTest runs the private slots as tests, and a slot ending in _data feeds rows to the one with the
// same name without the suffix. The test body runs once for each row.
class PruebaOfflineDb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each test, and before each data row of a test, so every case starts
    // with a reset environment and creates the files it needs.
    void init() {
        reiniciarEntorno();
        reiniciarContextoOffline();
    }

    void baseNuevaQuedaEnLaVersionActualConTodoElEsquema() {
        auto& db = abrirBaseOffline();
        QVERIFY(db.abierta());
        // The current schema number is written out here and in the upgrade tests, as well as in
        // the text of the notice for a newer version. Raising the schema version means changing
        // all of them together.
        QCOMPARE(consultar(QStringLiteral("PRAGMA user_version")).toInt(), 6);
        QCOMPARE(consultar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(nombres(QStringLiteral("table")).size(), 21);
        QCOMPARE(nombres(QStringLiteral("table")), kTablas);
        QCOMPARE(nombres(QStringLiteral("index")), kIndices);
        // Las columnas añadidas después de la versión 1 van detrás de las originales, igual
        // que en una base actualizada.
        QCOMPARE(
            db.columnas(QStringLiteral("outbox")),
            QStringList({"id", "entityType", "localId", "op", "payloadJson", "estado", "intentos", "error",
                         "createdAt", "updatedAt", "opUuid", "idEmpresa", "idUsuario", "fechaCliente",
                         "siguienteIntentoEn", "conflictosJson", "requiereRevision", "respuestaJson"}));
        // The order is part of the check: the first six columns are those of the version 1 table
        // built in actualizaDesdeVersion1ConservandoFilas, and the last three were added later.
        // Inserting a new column in the middle of the CREATE would break the match with upgraded
        // bases.
        QCOMPARE(db.columnas(QStringLiteral("articulo_cache")),
                 QStringList({"localId", "serverId", "json", "dirty", "pendingDelete", "updatedAt",
                              "idEmpresa", "lastUpdate", "imagenLocalPath"}));
    }

    void porOmisionVaEnLaCarpetaDeDatos() {
        // Built without a path and not registered, so the checks go through this object and not
        // through buscar, which looks for the registered one.
        OfflineDb db;
        pruebas::esperar(db.init());
        QVERIFY(db.abierta());
        QCOMPARE(db.ruta(), CarpetasApp::datos() + QStringLiteral("/nuvra_offline.db"));
        QVERIFY(QFile::exists(db.ruta()));
    }

    // Two rows show which state the opening touches: 'procesando' means that a send was cut short
    // and must go back to 'pendiente', while 'error' stays as it was. Neither row has an opUuid,
    // and the index on operations accepts both, since SQLite treats nulls as distinct in a unique
    // index.
    void actualizaDesdeVersion3YDevuelveLoInterrumpido() {
        {
            OfflineDb db(rutaBaseOffline());
            pruebas::esperar(db.init());
            db.ejecutar(
                QStringLiteral("INSERT INTO outbox (entityType, localId, op, payloadJson, estado, createdAt, "
                               "updatedAt) VALUES ('http', 'a', 'POST', '{}', 'procesando', 'x', 'antes')"));
            db.ejecutar(
                QStringLiteral("INSERT INTO outbox (entityType, localId, op, payloadJson, estado, createdAt, "
                               "updatedAt) VALUES ('http', 'b', 'POST', '{}', 'error', 'x', 'antes')"));
        }
        // The file was created with the current schema and is only stamped as version 3, so the
        // tables and columns of later versions are already there. The upgrade steps after 3 have
        // to accept objects that exist, and still put back the index dropped here.
        sobreArchivo(rutaBaseOffline(), {QStringLiteral("DROP INDEX idx_cliente_cache_empresa"),
                                         QStringLiteral("PRAGMA user_version = 3")});

        // Installed before the opening because it is the opening that returns the row to the queue
        // and stamps it: its updatedAt has to be the fake 10:00.
        instalarRelojFalso();
        abrirBaseOffline();
        QCOMPARE(consultar(QStringLiteral("PRAGMA user_version")).toInt(), 6);
        QCOMPARE(nombres(QStringLiteral("index")), kIndices);
        QCOMPARE(consultar(QStringLiteral("SELECT estado FROM outbox WHERE localId = 'a'")).toString(),
                 QStringLiteral("pendiente"));
        QCOMPARE(consultar(QStringLiteral("SELECT updatedAt FROM outbox WHERE localId = 'a'")).toString(),
                 QStringLiteral("2026-12-15T10:00:00.000"));
        // State and date are joined to check both at once: 'error' followed by 'antes' gives
        // 'errorantes'. Had the opening touched this row, its updatedAt would carry the fake
        // clock's time.
        QCOMPARE(consultar(QStringLiteral("SELECT estado || updatedAt FROM outbox WHERE localId = 'b'"))
                     .toString(),
                 QStringLiteral("errorantes"));
    }

    // Written by hand as a version 1 file, with six tables and no indexes declared, so here the
    // upgrade has to create the rest, unlike the version 3 test. One queued row and one sale must
    // come through, with the new columns null or at their default of 0.
    void actualizaDesdeVersion1ConservandoFilas() {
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

    // Una base de la versión 5: el diario de escrituras gana de quién es cada nota (las
    // abandonadas siguen en duda), las claves en duda tienen su tabla, y de una operación
    // repetida en la cola (lo dejaban dos reposiciones a la vez) queda una sola fila, la ya
    // subida si la hay; desde ahí la cola no acepta una segunda.
    void actualizaDesdeVersion5ConUnaFilaPorOperacion() {
        {
            OfflineDb db(rutaBaseOffline());
            pruebas::esperar(db.init());
        }
        // The text has %1 twice, for localId and opUuid, and the two-argument arg fills both in
        // one pass. With "1" and "hecho" it gives a row with localId and opUuid 'op-1' and state
        // 'hecho'.
        const QString fila =
            QStringLiteral("INSERT INTO outbox (entityType, localId, op, payloadJson, estado, "
                           "createdAt, updatedAt, opUuid) VALUES ('sync_op', 'op-%1', 'venta.abono', "
                           "'{}', '%2', 'c', 'u', 'op-%1')");
        // The index on operations is dropped first, since it would reject the repeated rows
        // inserted below. The notes table is rebuilt with six columns, without idUsuario,
        // idSesion, abandonada or apartada, so that the upgrade has something to add.
        sobreArchivo(
            rutaBaseOffline(),
            {QStringLiteral("DROP INDEX idx_outbox_operacion"), QStringLiteral("DROP TABLE clave_en_duda"),
             QStringLiteral("DROP TABLE escritura_en_duda"),
             QStringLiteral("CREATE TABLE escritura_en_duda (clave TEXT PRIMARY KEY NOT NULL, tipo TEXT NOT "
                            "NULL, cuerpo TEXT NOT NULL, corrida TEXT NOT NULL, creada TEXT NOT NULL, "
                            "idEmpresa INTEGER)"),
             QStringLiteral(
                 "INSERT INTO escritura_en_duda VALUES ('k1', 'fila', '{}', 'abandonada', 'c', 1)"),
             QStringLiteral("INSERT INTO escritura_en_duda VALUES ('k2', 'fila', '{}', 'otra', 'c', 1)"),
             fila.arg(QStringLiteral("1"), QStringLiteral("pendiente")),
             fila.arg(QStringLiteral("1"), QStringLiteral("hecho")),
             fila.arg(QStringLiteral("1"), QStringLiteral("error")),
             fila.arg(QStringLiteral("2"), QStringLiteral("pendiente")),
             fila.arg(QStringLiteral("2"), QStringLiteral("pendiente")),
             QStringLiteral("PRAGMA user_version = 5")});
        auto& db = abrirBaseOffline();
        QVERIFY(db.abierta());
        QCOMPARE(consultar(QStringLiteral("PRAGMA user_version")).toInt(), 6);
        QCOMPARE(nombres(QStringLiteral("table")), kTablas);
        QCOMPARE(nombres(QStringLiteral("index")), kIndices);
        QCOMPARE(db.columnas(QStringLiteral("escritura_en_duda")),
                 QStringList({"clave", "tipo", "cuerpo", "corrida", "creada", "idEmpresa", "idUsuario",
                              "idSesion", "abandonada", "apartada"}));
        // In version 5 an abandoned note was marked by the word 'abandonada' in its corrida
        // column. The upgrade turns that into the abandonada column: k1 had the word and gets 1,
        // k2 had 'otra' and gets 0.
        QCOMPARE(
            consultar(QStringLiteral("SELECT abandonada FROM escritura_en_duda WHERE clave = 'k1'")).toInt(),
            1);
        QCOMPARE(
            consultar(QStringLiteral("SELECT abandonada FROM escritura_en_duda WHERE clave = 'k2'")).toInt(),
            0);
        // Operation op-1 went in as 'pendiente', 'hecho' and 'error'. The 'hecho' row has to be
        // the one kept: keeping another would leave an operation that was already uploaded waiting
        // in the queue or shown as failed.
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE opUuid = 'op-1'")).toInt(), 1);
        QCOMPARE(consultar(QStringLiteral("SELECT estado FROM outbox WHERE opUuid = 'op-1'")).toString(),
                 QStringLiteral("hecho"));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE opUuid = 'op-2'")).toInt(), 1);
        // Both op-2 rows were pending, so the test does not fix which one survives. It reads the
        // id that remained and compares with that.
        const qint64 existente =
            consultar(QStringLiteral("SELECT id FROM outbox WHERE opUuid = 'op-2'")).toLongLong();
        OpcionesEncolar otra;
        otra.opUuid = QStringLiteral("op-2");
        // Inserting an operation that is already queued returns the id of the existing row and
        // adds nothing. The caller gets a valid id either way, and the count below stays at 1.
        QCOMPARE(OutboxRepository::insertarFila(db, QStringLiteral("sync_op"), QStringLiteral("op-2"),
                                                QStringLiteral("venta.abono"), Json::object(), otra),
                 existente);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE opUuid = 'op-2'")).toInt(), 1);
    }

    // Una base de una versión más nueva del programa no se rebaja: queda aparte tal cual y se
    // empieza una nueva, y el usuario sabe dónde quedó.
    void versionMayorQuedaAparteSinRebajar() {
        instalarRelojFalso();
        QMainWindow ventana;
        ventana.resize(800, 600);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        {
            OfflineDb db(rutaBaseOffline());
            pruebas::esperar(db.init());
        }
        // The extra table lets the test tell the two bases apart: it must be missing from the base
        // in use afterwards, and present in the bytes of the one set aside.
        sobreArchivo(rutaBaseOffline(), {QStringLiteral("CREATE TABLE futura (x)"),
                                         QStringLiteral("INSERT INTO futura VALUES (1)"),
                                         QStringLiteral("PRAGMA user_version = 9")});
        // Taken after sobreArchivo has closed the file and before the opening, so that a single
        // byte changed in the file set aside, even its version number, makes the comparison fail.
        const QByteArray original = bytesDe(rutaBaseOffline());
        auto& db = abrirBaseOffline();
        QVERIFY(db.abierta());
        QCOMPARE(consultar(QStringLiteral("PRAGMA user_version")).toInt(), 6);
        QVERIFY(!nombres(QStringLiteral("table")).contains(QStringLiteral("futura")));
        const QString apartado =
            carpetaArchivos() + QStringLiteral("/nuvra_offline-version9-20261215-100000.db");
        QCOMPARE(bytesDe(apartado), original);
        // Polled because the notice may show up after the opening has returned. Once it has the
        // expected start, the path inside the same message can be checked directly.
        QTRY_VERIFY2(mensajeDelAviso().startsWith(QStringLiteral(
                         u"La base de datos sin conexión es de una versión más nueva del programa "
                         u"(esquema 9; esta versión usa el 6)")),
                     qPrintable(mensajeDelAviso()));
        QVERIFY(mensajeDelAviso().contains(apartado));
    }

    // Un -wal que no es de la base (copiado de otra) no se aplica: queda aparte con el nombre de
    // los archivos dañados y la base conserva sus filas. El suyo, tras un corte, sí se aplica.
    void diarioAjenoQuedaAparte_data() {
        QTest::addColumn<bool>("ajeno");
        QTest::newRow("de otra base") << true;
        QTest::newRow("el suyo tras un corte") << false;
    }
    void diarioAjenoQuedaAparte() {
        QFETCH(bool, ajeno);
        instalarRelojFalso();
        QMainWindow ventana;
        ventana.resize(800, 600);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const QString ruta = rutaBaseOffline();
        // Folios start again at OFF-0 on each call, so rows are told apart by the prefix in
        // localId. The payload of 3000 characters makes a few sales fill several pages of the WAL.
        auto vender = [](OfflineDb& db, const QString& prefijo, int cuantas) {
            for (int i = 0; i < cuantas; ++i) {
                db.ejecutar(
                    QStringLiteral(
                        "INSERT INTO venta_local (localId, folio, tipoDocumento, estadoSync, "
                        "payloadJson, createdAt, updatedAt) VALUES (?, ?, 'VENTA', 'pendiente', ?, "
                        "'c', 'u')"),
                    {prefijo + QString::number(i), QStringLiteral("OFF-%1").arg(i), QString(3000, u'p')});
            }
        };
        {
            OfflineDb db(ruta);
            pruebas::esperar(db.init());
            // The numbers are chosen so that both cases end with 20 sales. With a foreign WAL, the
            // 20 are here from the start and the other base's 5 must not appear; with its own WAL,
            // 10 are here and the other 10 exist only in the WAL.
            vender(db, QStringLiteral("mia-"), ajeno ? 20 : 10);
        }
        // Closing the only connection emptied and removed the WAL. The foreign case needs that
        // place free to put another base's WAL there, and in the other case it means that the 10
        // earlier sales are already in the main file.
        QVERIFY(!QFile::exists(ruta + QStringLiteral("-wal")));
        QByteArray diario;
        {
            // La otra base, o esta misma con lo último aún en su -wal: se copia como lo deja un
            // corte de luz (o quien copia archivos a mano) mientras la conexión sigue abierta.
            const QString origen = ajeno ? rutaBaseOffline(QStringLiteral("otra.db")) : ruta;
            OfflineDb db(origen);
            pruebas::esperar(db.init());
            vender(db, ajeno ? QStringLiteral("otra-") : QStringLiteral("mia-mas-"), ajeno ? 5 : 10);
            // Read while db is still open, because closing it would move these pages into the base
            // and remove the file, leaving nothing to copy.
            diario = bytesDe(origen + QStringLiteral("-wal"));
            QVERIFY(!diario.isEmpty());
            if (!ajeno) {
                // The main file is copied now, at the same moment as its WAL, and both are opened
                // later under another name. The original closes normally at the end of the block
                // and plays no further part.
                QVERIFY(QFile::copy(ruta, rutaBaseOffline(QStringLiteral("copia.db"))));
            } else {
                QFile f(ruta + QStringLiteral("-wal"));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(diario);
            }
        }
        QString abrir = ruta;
        if (!ajeno) {
            abrir = rutaBaseOffline(QStringLiteral("copia.db"));
            QFile f(abrir + QStringLiteral("-wal"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(diario);
        }
        auto& db = abrirBaseOffline(abrir);
        QVERIFY(db.abierta());
        QCOMPARE(consultar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The WAL set aside takes the name that a damaged base would get, with -wal at the end.
        // For copia.db that is copia-danada-20261215-100000.db-wal.
        const QString apartado = QFileInfo(abrir).absolutePath() + QLatin1Char('/') +
                                 QFileInfo(abrir).completeBaseName() +
                                 QStringLiteral("-danada-20261215-100000.db-wal");
        if (ajeno) {
            QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM venta_local")).toInt(), 20);
            // The total alone would not show whose sales they are. Counting by prefix proves that
            // none of the 20 came from the other base, whose rows start with 'otra-'.
            QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM venta_local WHERE localId LIKE 'mia-%'"))
                         .toInt(),
                     20);
            QCOMPARE(bytesDe(apartado), diario);
            QTRY_VERIFY2(
                mensajeDelAviso().startsWith(QStringLiteral(
                    u"El diario de la base de datos sin conexión no era suyo (es de otra base de datos)")),
                qPrintable(mensajeDelAviso()));
            QVERIFY(mensajeDelAviso().contains(apartado));
        } else {
            // 10 sales from the main file and 10 from the WAL. A result of 10 would mean that the
            // base was opened without applying its own WAL.
            QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM venta_local")).toInt(), 20);
            QVERIFY(!QFile::exists(apartado));
            QCOMPARE(mensajeDelAviso(), QString());
        }
    }

    // Un volcado del WAL cortado a medias deja la base con su página 1 ya nueva (la que dice
    // cuántas páginas tiene) y las siguientes aún sin copiar: en Windows el archivo no se alarga
    // antes. Con el -wal que trae lo que falta, la base está entera y abre con todo lo vendido;
    // sin él, o con el de otra base (otro identificador), sí está cortada, y queda aparte.
    void volcadoCortadoConSuDiarioNoEsDano_data() {
        QTest::addColumn<bool>("conDiario");
        QTest::addColumn<bool>("deOtraBase");
        QTest::newRow("con su diario") << true << false;
        QTest::newRow("sin diario") << false << false;
        QTest::newRow("con el diario de otra base") << true << true;
    }
    void volcadoCortadoConSuDiarioNoEsDano() {
        QFETCH(bool, conDiario);
        QFETCH(bool, deOtraBase);
        // Of the three rows only "con su diario" counts as whole. The other two must end with the
        // file set aside and a new base in its place.
        const bool entera = conDiario && !deOtraBase;
        instalarRelojFalso();
        QMainWindow ventana;
        ventana.resize(800, 600);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        const QString ruta = rutaBaseOffline();
        {
            OfflineDb db(ruta);
            pruebas::esperar(db.init());
        }
        const QString cortada = rutaBaseOffline(QStringLiteral("cortada.db"));
        const QString nombre = QStringLiteral("volcado_cortado");
        {
            // Lo vendido queda en el -wal, sin volcar, mientras la conexión sigue abierta: se copia
            // como lo deja el corte.
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
            d.setDatabaseName(ruta);
            QVERIFY(d.open());
            QSqlQuery q(d);
            // Turns off the checkpoint that SQLite runs when the WAL reaches 1000 pages by
            // default. The main file then stays as it was before the sales, and all 60 are in the
            // WAL when the files are copied.
            QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
            for (int i = 0; i < 60; ++i) {
                QVERIFY(
                    q.prepare(QStringLiteral("INSERT INTO venta_local (localId, folio, tipoDocumento, "
                                             "estadoSync, payloadJson, createdAt, "
                                             "updatedAt) VALUES (?, ?, 'VENTA', 'pendiente', ?, 'c', 'u')")));
                q.addBindValue(QStringLiteral("v%1").arg(i));
                q.addBindValue(QStringLiteral("OFF-%1").arg(i));
                q.addBindValue(QString(3000, u'p'));
                QVERIFY(q.exec());
            }
            QVERIFY(QFile::copy(ruta, cortada));
            if (conDiario)
                QVERIFY(QFile::copy(ruta + QStringLiteral("-wal"), cortada + QStringLiteral("-wal")));
            // El volcado alcanzó a copiar la página 1 del diario y nada más.
            const QByteArray diario = bytesDe(ruta + QStringLiteral("-wal"));
            // Follows the WAL format: a header of 32 bytes, with the page size as a big-endian
            // number at offset 8, and then the frames. Each frame is a 24-byte header, whose first
            // 4 bytes are the page number, followed by the page itself.
            const auto* w = reinterpret_cast<const uchar*>(diario.constData());
            const qint64 pagina = qFromBigEndian<quint32>(w + 8);
            QByteArray paginaUno;
            // With pages of 4096 bytes the frames start at 32, 4152, 8272 and so on, 4120 apart;
            // the condition leaves out a frame that is not complete. Page 1 can appear several
            // times, and the last one found wins, since it is the newest and holds the final page
            // count.
            for (qint64 marco = 32; marco + 24 + pagina <= diario.size(); marco += 24 + pagina)
                if (qFromBigEndian<quint32>(w + marco) == 1) paginaUno = diario.mid(marco + 24, pagina);
            // Fails with size 0 if the WAL had no page 1, in which case the rest of the test would
            // prove nothing.
            QCOMPARE(paginaUno.size(), pagina);
            QFile f(cortada);
            // ReadWrite keeps the content, whereas WriteOnly alone would empty the file. The write
            // starts at offset 0 and replaces page 1, leaving the other pages and the length as
            // they were.
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(paginaUno);
            // Offset 28 of the SQLite header holds the size of the base in pages. Multiplied by
            // the page size it must exceed the real length of the file, which confirms that the
            // copy does look cut short before it is opened.
            QVERIFY(qint64(qFromBigEndian<quint32>(paginaUno.constData() + 28)) * pagina > f.size());
            // Offset 68 of the header is the application_id, the identifier used to tell whose WAL
            // it is. It must not be zero, or changing it in the next step would not represent a
            // base with a different identity.
            QVERIFY(qFromBigEndian<quint32>(paginaUno.constData() + 68) != 0);
            if (deOtraBase) {
                // La base dice otro identificador que el de las páginas 1 de su -wal.
                QVERIFY(f.seek(68));
                f.write(QByteArray::fromHex("0badcafe"));
            }
            q.finish();
            d.close();
        }
        QSqlDatabase::removeDatabase(nombre);

        auto& db = abrirBaseOffline(cortada);
        QVERIFY(db.abierta());
        const QString apartado =
            QFileInfo(cortada).absolutePath() + QStringLiteral("/cortada-danada-20261215-100000.db");
        // The file is set aside exactly when it is not whole. In the "con su diario" row its
        // existence would mean that the length was judged without looking at the WAL beside it.
        QCOMPARE(QFile::exists(apartado), !entera);
        QCOMPARE(consultar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        if (entera) {
            // All 60 sales were in the WAL alone, so this number can only come from applying it
            // over the cut file.
            QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM venta_local")).toInt(), 60);
            QCOMPARE(mensajeDelAviso(), QString());
        } else {
            QTRY_VERIFY2(mensajeDelAviso().startsWith(QStringLiteral(
                             u"La base de datos sin conexión estaba dañada (el archivo está cortado)")),
                         qPrintable(mensajeDelAviso()));
        }
    }

    // El diario de una base nueva empieza con páginas 1 de antes de su identificador. Volcado ya
    // ese identificador a la base (el hilo del volcado lo hace en cuanto se confirma) mientras otra
    // conexión lee, el diario sigue con esas páginas y con lo escrito después: es suyo, y otro
    // programa que abre la base a la vez no se lo lleva aparte con lo último que se vendió.
    void diarioConPaginasDeAntesDelIdentificadorEsSuyo() {
        const QString ruta = rutaBaseOffline();
        {
            OfflineDb db(ruta);
            pruebas::esperar(db.init());
        }
        const QString copia = rutaBaseOffline(QStringLiteral("copia.db"));
        {
            QSqlDatabase d =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("diario_escribe"));
            QSqlDatabase l =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("diario_lee"));
            d.setDatabaseName(ruta);
            l.setDatabaseName(ruta);
            QVERIFY(d.open() && l.open());
            QSqlQuery q(d), lectura(l);
            QVERIFY(q.exec(QStringLiteral("PRAGMA application_id")) && q.next());
            const qint64 id = q.value(0).toLongLong();
            // Ends the read before going on, so that this query does not keep a snapshot open
            // while the same connection writes.
            q.finish();
            QVERIFY(id != 0);
            auto vender = [&q](const char* localId) {
                return q.exec(
                    QStringLiteral("INSERT INTO venta_local (localId, folio, tipoDocumento, estadoSync, "
                                   "payloadJson, createdAt, updatedAt) VALUES ('%1', 'OFF', 'VENTA', "
                                   "'pendiente', '{}', 'c', 'u')")
                        .arg(QLatin1String(localId)));
            };
            QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
            // Puts a page 1 with identifier 0 into the WAL, as in the journal of a base that has
            // just been created; two statements later the real identifier is written again. The
            // WAL then holds both kinds of page 1, the old one first.
            QVERIFY(q.exec(QStringLiteral("PRAGMA application_id=0")));
            QVERIFY(vender("antes"));
            QVERIFY(q.exec(QStringLiteral("PRAGMA application_id=%1").arg(id)));
            QVERIFY(vender("despues"));
            // Quien lee conserva el diario: tras el volcado, lo siguiente se escribe a continuación.
            QVERIFY(lectura.exec(QStringLiteral("BEGIN")));
            // BEGIN by itself takes no snapshot in SQLite; the first SELECT does. From here until
            // the COMMIT this reader depends on the WAL, so SQLite cannot start writing it again
            // from the beginning.
            QVERIFY(lectura.exec(QStringLiteral("SELECT COUNT(*) FROM venta_local")) && lectura.next());
            // PASSIVE copies what it can without waiting for anyone. The base receives the real
            // identifier, while the earlier pages with 0 are still in the WAL.
            QVERIFY(q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")));
            q.finish();
            // Added after the checkpoint, so this sale is in the WAL and not in the main file. It
            // is the one that would be lost if the WAL were taken for another base's.
            QVERIFY(vender("ultima"));
            // Como la deja un corte con las conexiones abiertas.
            QVERIFY(QFile::copy(ruta, copia));
            // Both files are copied before the reader commits and the connections close, since the
            // last close would bring 'ultima' into the base and remove the WAL.
            QVERIFY(QFile::copy(ruta + QStringLiteral("-wal"), copia + QStringLiteral("-wal")));
            lectura.finish();
            QVERIFY(lectura.exec(QStringLiteral("COMMIT")));
            d.close();
            l.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("diario_escribe"));
        QSqlDatabase::removeDatabase(QStringLiteral("diario_lee"));
        auto& db = abrirBaseOffline(copia);
        QVERIFY(db.abierta());
        QCOMPARE(
            consultar(QStringLiteral("SELECT COUNT(*) FROM venta_local WHERE localId = 'ultima'")).toInt(),
            1);
        // Searched with a pattern because this test does not install the fake clock, so the time
        // in the name is unknown. Any file set aside, whether the base or its WAL, would appear in
        // the list.
        QCOMPARE(QDir(QFileInfo(copia).absolutePath()).entryList({QStringLiteral("copia-danada-*")}),
                 QStringList());
    }

    // Vendiendo, el WAL no crece sin tope: lo confirmado vuelve a la base cada pocas páginas y
    // el espacio del WAL se devuelve, así un disco casi lleno no lo pierde otra vez.
    void walAcotadoMientrasSeVende() {
        // Solo la conexión de la ventana: el volcado del hilo de la base adelanta el trabajo,
        // pero a su ritmo; el tope que aquí se mide es el de la propia conexión.
        auto& db = abrirBaseOffline();
        const QString wal = rutaBaseOffline() + QStringLiteral("-wal");
        const QString payload(40000, u'v');
        qint64 mayor = 0;
        for (int i = 0; i < 500; ++i) {
            TransaccionOffline t(db);
            db.ejecutar(
                QStringLiteral("INSERT INTO venta_local (localId, folio, tipoDocumento, estadoSync, "
                               "payloadJson, createdAt, updatedAt) VALUES (?, ?, 'VENTA', 'pendiente', ?, "
                               "'c', 'u')"),
                {QStringLiteral("v%1").arg(i), QStringLiteral("OFF-%1").arg(i), payload});
            t.confirmar();
            // The peak is what counts, measured after each sale: the file may shrink again, and
            // its size at the end would hide a moment when it grew too much. With 4096-byte pages,
            // 1000 of them are about 4 MB, so the limit of 6 MB leaves margin and is still far
            // below the 20 MB sold.
            mayor = std::max(mayor, QFileInfo(wal).size());
        }
        // 20 MB vendidos; el WAL, lo de unas mil páginas y una venta.
        QVERIFY2(mayor < 6 * 1024 * 1024, qPrintable(QString::number(mayor)));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM venta_local")).toInt(), 500);
    }

    // Lo vendido en la ventana va a la base sin esperar a que alguien arranque el hilo de la base
    // (la primera descarga o subida): el WAL no junta ventas hasta las mil páginas.
    void loVendidoSeVuelcaSinElHiloDeLaBase() {
        auto& db = abrirBaseOffline();
        // Una venta más grande que todo el esquema: que la base crezca tanto solo puede ser ella.
        const qint64 antes = QFileInfo(rutaBaseOffline()).size();
        // A sale of 400,000 characters takes about 100 pages of 4096 bytes, well under the 1000 at
        // which SQLite runs its own checkpoint. If the main file grows, something else moved the
        // pages.
        TransaccionOffline t(db);
        db.ejecutar(
            QStringLiteral("INSERT INTO venta_local (localId, folio, tipoDocumento, estadoSync, payloadJson, "
                           "createdAt, updatedAt) VALUES ('v1', 'OFF-1', 'VENTA', 'pendiente', ?, 'c', 'u')"),
            {QString(400000, u'v')});
        t.confirmar();
        // The base stays open during the wait, so the growth cannot come from the checkpoint made
        // on closing. The 300,000 bytes asked for leave some margin below the 400,000 written.
        QTRY_VERIFY(QFileInfo(rutaBaseOffline()).size() >= antes + 300000);
    }

    // En una unidad de red o de FUSE sin candados de archivo (el sistema contesta ENOLCK, que
    // SQLite da por "ocupada") o sin memoria compartida, la base no se abre y se dice por qué, sin
    // esperar a nadie y sin reintentarla sola como una que otro programa tiene ocupada.
    void unidadSinCandadosSeDicePorSuCausa_data() {
        QTest::addColumn<bool>("sinMemoria");
        QTest::newRow("sin candados") << false;
        QTest::newRow("sin memoria compartida") << true;
    }
    void unidadSinCandadosSeDicePorSuCausa() {
        QFETCH(bool, sinMemoria);
        // Imitates a drive that lacks one thing at a time: either the file locks or the shared
        // memory fail, and the other call goes through to VfsPrueba. Each data row thus reaches
        // the same message by a different error.
        struct VfsUnidad : VfsPrueba {
            bool sinMemoria = false;
            int bloquear(Archivo& a, int nivel) override {
                if (sinMemoria) return VfsPrueba::bloquear(a, nivel);
                // SQLITE_BUSY is also what a base really held by another program returns. The
                // errno set here is what makes the difference, so the opening has to look at it
                // before deciding to wait.
                errno = ENOLCK;
                return SQLITE_BUSY;
            }
            int mapearMemoria(Archivo& a, int region, int tamano, int extender, void volatile** p) override {
                if (!sinMemoria) return VfsPrueba::mapearMemoria(a, region, tamano, extender, p);
                return SQLITE_IOERR_SHMMAP;
            }
        };
        QMainWindow ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        // The base is created on the normal disk before the special VFS exists. This way the
        // failure below comes from the locks or the shared memory and not from a missing file, and
        // its 200 rows can be looked for at the end.
        baseConFilas(rutaBaseOffline());
        // With 1 ms between attempts, an automatic retry would happen well within the 50 ms waited
        // below and raise the count of openings. With a long wait the check would pass without
        // proving anything.
        OfflineDb::ponerEsperaReintento(std::chrono::milliseconds(1));
        {
            VfsUnidad vfs;
            vfs.sinMemoria = sinMemoria;
            auto& db = abrirBaseOffline();
            // Zero openings means that Qt's driver carries its own copy of SQLite and never went
            // through this VFS. The base would then open normally and the test would have nothing
            // to measure, so it is skipped.
            if (vfs.abiertasBase.load() == 0)
                QSKIP("el controlador de Qt no usa la biblioteca de SQLite del proceso");
            QVERIFY(!db.abierta());
            const QString causa = QStringLiteral(u"la carpeta de datos está en una unidad que no permite "
                                                 u"bloquear archivos; usa un disco local");
            QCOMPARE(db.problema(), causa);
            QTRY_COMPARE(mensajeDelAviso(),
                         QStringLiteral(u"El modo sin conexión queda apagado: %1.").arg(causa));
            // Una sola prueba de la carpeta, y ni una espera de "ocupada".
            QCOMPARE(vfs.abiertasBase.load(), 1);
            QCOMPARE(vfs.esperas.load(), 0);
            // Pasada la espera del reintento, nadie lo volvió a intentar.
            QTest::qWait(50);
            QCOMPARE(vfs.abiertasBase.load(), 1);
            // Quien pide abrirla (sincronizar) la vuelve a probar, con la misma causa.
            QVERIFY(!esperar(db.reintentarApertura()));
            // An explicit request does try again: the count goes from 1 to 2, and the cause stays
            // the same because the drive has not changed.
            QCOMPARE(vfs.abiertasBase.load(), 2);
            QCOMPARE(db.problema(), causa);
            // The registered base is removed while vfs still exists. Left for later, it would
            // outlive the VFS through which it tried to open.
            Registro::instancia().quitar<OfflineDb>({}, true);
        }
        // The wait is static, shared by every OfflineDb, so the 1 ms set above has to be taken
        // back before other openings use it.
        OfflineDb::ponerEsperaReintento(std::chrono::seconds(30));
        // En un disco que sí los da, la misma base abre con sus filas.
        abrirBaseOffline();
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM sync_estado")).toInt(), 200);
    }

    // Cada fallo de SQLite que el usuario puede ver se dice en español; el texto técnico no.
    void falloDeSqliteDichoEnEspanol_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("causa");
        const QString ocupada = QStringLiteral(u"otro programa tiene ocupada la base local");
        QTest::newRow("lleno") << "database or disk is full No es posible obtener la fila" << 13
                               << QStringLiteral(u"el disco está lleno");
        // Same text as the row above, but with code 0: when no code comes with the error, the
        // cause has to be recognised from SQLite's English text.
        QTest::newRow("lleno sin código") << "database or disk is full No es posible obtener la fila" << 0
                                          << QStringLiteral(u"el disco está lleno");
        QTest::newRow("ocupada") << "database is locked No es posible obtener la fila" << 5 << ocupada;
        QTest::newRow("ocupada sin código") << "database is locked Unable to fetch row" << 0 << ocupada;
        // Extended codes carry the basic one in the low byte: 517 is 2 * 256 + 5, so it has to be
        // read as the plain 5 of a busy base.
        QTest::newRow("ocupada extendido") << "database is locked" << 517 << ocupada;
        QTest::newRow("tabla ocupada") << "database table is locked" << 6 << ocupada;
        QTest::newRow("no abre")
            << "unable to open database file Error opening database" << 14
            << QStringLiteral(u"no se puede abrir la carpeta de datos o el archivo de la base local");
        QTest::newRow("solo lectura") << "attempt to write a readonly database" << 8
                                      << QStringLiteral(u"la carpeta de datos es de solo lectura");
        QTest::newRow("dañada") << "database disk image is malformed" << 11
                                << QStringLiteral(u"la base local está dañada");
        QTest::newRow("no es base") << "file is not a database" << 26
                                    << QStringLiteral(u"la base local está dañada");
        QTest::newRow("disco falló") << "disk I/O error" << 10
                                     << QStringLiteral(u"el disco falló al leer o escribir la base local");
        // Abierta ya, la unidad niega la memoria compartida del WAL o un candado.
        const QString unidad = QStringLiteral(
            u"la carpeta de datos está en una unidad que no permite bloquear archivos; usa un disco local");
        // This row and the next share the text and the low byte 10 of "disco falló": 5386 is 21 *
        // 256 + 10 and 3850 is 15 * 256 + 10. Their cause is a different one, so the extended code
        // must be looked at before reducing it to the basic one.
        QTest::newRow("sin memoria compartida") << "disk I/O error" << 5386 << unidad;
        QTest::newRow("sin candado") << "disk I/O error" << 3850 << unidad;
        // Anything not recognised gets a general sentence. The name of the table in SQLite's text
        // must not reach the user.
        QTest::newRow("otro") << "no such table: algo" << 1
                              << QStringLiteral(u"la base local falló (el detalle quedó en la consola)");
    }
    void falloDeSqliteDichoEnEspanol() {
        QFETCH(QString, texto);
        QFETCH(int, codigo);
        QFETCH(QString, causa);
        const auto error = std::make_exception_ptr(ErrorSqlOffline(texto, codigo));
        QCOMPARE(causaLegibleOffline(error), causa);
        // La pantalla de sincronización y la cola leen los fallos por el mismo camino.
        QCOMPARE(mensajeDesdeDio(error), causa);
        QCOMPARE(textoGuardadoOfflineFallido(causaLegibleOffline(error)),
                 QStringLiteral(u"No se pudo guardar sin conexión: %1.").arg(causa));
    }

    void baseQueNoAbreDejaTodoEnNada() {
        // Una carpeta en lugar del archivo: SQLite no puede abrirla.
        const QString ruta = carpetaArchivos() + QStringLiteral("/soy_carpeta");
        QDir().mkpath(ruta);
        auto& db = abrirBaseOffline(ruta);
        QVERIFY(!db.abierta());
        try {
            db.db();
            QFAIL("db() debía fallar");
        } catch (const ErrorEstadoOffline& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("Offline DB no disponible (web o sin init)"));
        }
        registrarRepositoriosOffline();
        // An active company is set so that the empty results below are due to the closed base and
        // not to the lack of a company.
        ContextoOffline::ponerConsultaEmpresa([] { return 3; });
        auto& outbox = buscar<OutboxRepository>();
        // Without a base, the outbox answers with neutral values and does not throw: -1 in place
        // of an id, 0 in the counts, empty lists and false. Callers can keep asking without
        // checking first whether the base is open.
        QCOMPARE(esperar(outbox.encolar("http", "x", "POST", Json::object())), -1);
        QCOMPARE(esperar(outbox.contarPendientes()), 0);
        QCOMPARE(esperar(outbox.contarConflictos()), 0);
        QVERIFY(esperar(outbox.listarPendientes(true)).isEmpty());
        QCOMPARE(esperar(outbox.exportarPendientes()), Json({{"operaciones", Json::array()}}));
        QVERIFY(!esperar(outbox.descartar(1)));
        QVERIFY(!esperar(outbox.resolverServerId("venta", "x")));
        esperar(outbox.reintentar(1));

        auto& cache = buscar<OfflineCacheRepository>();
        QVERIFY(esperar(cache.listarArticulosCache()).isEmpty());
        QCOMPARE(esperar(cache.contarArticulosCache()), 0);
        QVERIFY(esperar(cache.listarClientesCache()).isEmpty());
        QVERIFY(!esperar(cache.leerEstado("cursor.articulos.e3")));
        esperar(cache.upsertArticulosServidor({Json{{"idArticulo", 1}}}));
        // Keeping a copy of server data may be skipped in silence, as upsertArticulosServidor does
        // just above. Saving a customer made offline may not: it throws, because a caller told
        // nothing would believe that the record was kept.
        QVERIFY_THROWS_EXCEPTION(ErrorEstadoOffline, esperar(cache.guardarClienteOffline(Json::object())));

        auto& ops = buscar<OfflineOperacionesRepository>();
        QVERIFY(!ops.disponible());
        QVERIFY(esperar(ops.deltasStockPendientes()).isEmpty());
        QCOMPARE(esperar(ops.purgarSincronizadas()), 0);
        try {
            esperar(ops.encolar("Abono", Json::object(), "venta.abono"));
            QFAIL("encolar debía fallar");
        } catch (const ErrorEstadoOffline& e) {
            QCOMPARE(e.mensaje(), QStringLiteral("Modo offline no disponible en esta plataforma"));
        }

        auto& ventas = buscar<OfflineVentaRepository>();
        QVERIFY(esperar(ventas.listarPendientesComoResumen()).isEmpty());
        QVERIFY(!esperar(ventas.ticketLocalDesdeLocalId("x")));
        // The same split applies to sales: lists and tickets come back empty, but saving throws.
        QVERIFY_THROWS_EXCEPTION(ErrorEstadoOffline, esperar(ventas.guardarCotizacionOVentaOffline({})));
    }

    // Bases dañadas o inservibles, como las deja un equipo real: cada una termina con el modo
    // sin conexión funcionando o con un aviso que dice por qué no, y un archivo dañado queda
    // aparte (nunca se borra).
    void baseDanadaTerminaUsableODicha_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("abre");
        QTest::addColumn<bool>("apartada");
        QTest::addColumn<QString>("aviso");
        // The start shared by the three cases of a damaged file. The message goes on with a
        // reason, so the test compares the beginning and then looks for the path of the file set
        // aside.
        const QString danada = QStringLiteral(u"La base de datos sin conexión estaba dañada");
        QTest::newRow("basura") << "basura" << true << true << danada;
        QTest::newRow("cortada") << "cortada" << true << true << danada;
        QTest::newRow("cabecera sola") << "cabecera" << true << true << danada;
        // Missing tables or columns are put back in place: the base opens, nothing is set aside
        // and, as the empty text says, no notice appears.
        QTest::newRow("tabla borrada") << "tabla" << true << false << QString();
        QTest::newRow("columna borrada") << "columna" << true << false << QString();
        QTest::newRow("carpeta que no se puede escribir")
            << "carpeta" << false << false
            << QStringLiteral(
                   u"El modo sin conexión queda apagado: no se puede escribir en la carpeta de datos");
        QTest::newRow("disco lleno") << "lleno" << false << false
                                     << QStringLiteral(
                                            u"El modo sin conexión queda apagado: el disco está lleno.");
        QTest::newRow("enlace a otro archivo")
            << "enlace" << false << false
            << QStringLiteral(u"El modo sin conexión queda apagado: el archivo nuvra_offline.db es un enlace "
                              u"simbólico.");
    }
    void baseDanadaTerminaUsableODicha() {
        QFETCH(QString, caso);
        QFETCH(bool, abre);
        QFETCH(bool, apartada);
        QFETCH(QString, aviso);
        instalarRelojFalso();
        QMainWindow ventana;
        ventana.resize(800, 600);
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));

        QString ruta = rutaBaseOffline();
        // Declared outside the branches so that the condition set in the "lleno" case lasts
        // through the opening. It is released right after, before the checks run.
        std::optional<EspacioDiscoDePrueba> disco;
        if (caso == u"basura") {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray basura;
            // A fixed formula gives the same bytes on every run, with values from 0 to 250: 13,
            // 151, 38 and so on. The first is not the 'S' that starts the SQLite header, so the
            // file cannot be taken for a base.
            for (int i = 0; i < 8192; ++i)
                basura.append(char((i * 7919 + 13) % 251));
            f.write(basura);
        } else if (caso == u"cortada") {
            baseConFilas(ruta);
            QFile f(ruta);
            // Makes sure that there is enough to cut: half of more than 100,000 bytes still has
            // its first page whole, whose header declares more pages than remain.
            QVERIFY(f.size() > 100000);
            QVERIFY(f.resize(f.size() / 2));
        } else if (caso == u"cabecera") {
            baseConFilas(ruta);
            // The header of an SQLite file takes 100 bytes, so with 60 not even that is complete,
            // though the file still begins like a real base.
            QVERIFY(QFile(ruta).resize(60));
        } else if (caso == u"tabla") {
            baseConFilas(ruta);
            // The version number stays at the current one while two tables are missing. A repair
            // that trusted the number and ran only the pending upgrades would not notice.
            sobreArchivo(ruta,
                         {QStringLiteral("DROP TABLE venta_local"), QStringLiteral("DROP TABLE http_cache")});
        } else if (caso == u"columna") {
            baseConFilas(ruta);
            sobreArchivo(ruta, {QStringLiteral("ALTER TABLE outbox DROP COLUMN respuestaJson"),
                                QStringLiteral("ALTER TABLE outbox DROP COLUMN requiereRevision"),
                                QStringLiteral("ALTER TABLE articulo_cache DROP COLUMN imagenLocalPath")});
        } else if (caso == u"carpeta") {
            ruta = carpetaSinEscritura() + QStringLiteral("/nuvra_offline.db");
        } else if (caso == u"lleno") {
            disco.emplace(0);
        } else if (caso == u"enlace") {
            // SQLite escribiría en el archivo al que apunta: una base de otro, u otra cosa.
            const QString ajeno = carpetaArchivos() + QStringLiteral("/de-otro/base.db");
            QDir().mkpath(QFileInfo(ajeno).absolutePath());
            baseConFilas(ajeno);
            NUVRA_ENLAZAR_O_SALTAR(ajeno, ruta);
        }
        // In the "carpeta" and "lleno" cases nothing is created at this path, so this is empty
        // when no file was there. With the link, the read goes through it and gives the bytes of
        // the other file.
        const QByteArray original = bytesDe(ruta);

        auto& db = abrirBaseOffline(ruta);
        disco.reset();
        QCOMPARE(db.abierta(), abre);
        const QString apartado =
            QFileInfo(ruta).absolutePath() + QStringLiteral("/nuvra_offline-danada-20261215-100000.db");
        QCOMPARE(QFile::exists(apartado), apartada);
        // The damaged file must be kept byte for byte, without attempts at repair on it, so that
        // its contents can still be recovered.
        if (apartada) QCOMPARE(bytesDe(apartado), original);
        if (aviso.isEmpty()) {
            QCOMPARE(mensajeDelAviso(), QString());
        } else {
            QTRY_VERIFY2(mensajeDelAviso().startsWith(aviso), qPrintable(mensajeDelAviso()));
        }
        if (apartada) QVERIFY(mensajeDelAviso().contains(apartado));
        if (!abre) {
            // Checked before the next line, because any text contains an empty one and that check
            // would then pass without a cause. Twenty characters are compared since the expected
            // notice may hold only the start of the message.
            QVERIFY(!db.problema().isEmpty());
            QVERIFY(aviso.contains(db.problema().left(20)));
            // When the base does not open, whatever was at the path stays as it was. For the link
            // this means that the other program's base was not written to.
            QCOMPARE(bytesDe(ruta), original);
            return;
        }
        QVERIFY(db.problema().isEmpty());
        // El esquema entero, y el modo sin conexión guarda.
        QCOMPARE(nombres(QStringLiteral("table")), kTablas);
        QCOMPARE(nombres(QStringLiteral("index")), kIndices);
        // Looked up by name and not by position, as a column that is put back may end up in a
        // different place from the original.
        for (const char* c : {"respuestaJson", "requiereRevision"})
            QVERIFY(db.columnas(QStringLiteral("outbox")).contains(QLatin1String(c)));
        QVERIFY(db.columnas(QStringLiteral("articulo_cache")).contains(QStringLiteral("imagenLocalPath")));
        registrarRepositoriosOffline();
        ContextoOffline::ponerConsultaEmpresa([] { return 3; });
        // An id above 0 shows that the row was really stored, since with a closed base the same
        // call returns -1. The next check confirms that requiereRevision came back with its
        // default of 0.
        QVERIFY(esperar(buscar<OutboxRepository>().encolar("http", "x", "POST", Json::object())) > 0);
        QCOMPARE(consultar(QStringLiteral("SELECT requiereRevision FROM outbox")).toInt(), 0);
        db.ejecutar(
            QStringLiteral("INSERT INTO venta_local (localId, folio, tipoDocumento, estadoSync, "
                           "payloadJson, createdAt, updatedAt) VALUES ('v', 'OFF-1', 'VENTA', 'p', '{}', "
                           "'c', 'u')"));
        // A base repaired in place keeps the 200 rows it had. Those set aside are left out of this
        // check, as their replacement starts empty.
        if (caso == u"tabla" || caso == u"columna")
            QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM sync_estado")).toInt(), 200);
    }

    // A TransaccionOffline that is destroyed without confirmar undoes its own work. Inside another
    // one it must undo just its part: 'b' goes, while 'a', written earlier by the outer one,
    // survives and is confirmed.
    void transaccionAnidadaDeshaceSoloLoSuyo() {
        auto& db = abrirBaseOffline();
        {
            TransaccionOffline fuera(db);
            db.ejecutar(QStringLiteral("INSERT INTO sync_estado VALUES ('a', '1')"));
            {
                TransaccionOffline dentro(db);
                db.ejecutar(QStringLiteral("INSERT INTO sync_estado VALUES ('b', '1')"));
            }
            fuera.confirmar();
        }
        QCOMPARE(consultar(QStringLiteral("SELECT group_concat(clave) FROM sync_estado")).toString(),
                 QStringLiteral("a"));
        {
            // The same rule for the outer transaction: it ends without confirmar, 'c' is undone,
            // and the count stays at 1 because of the 'a' confirmed before.
            TransaccionOffline fuera(db);
            db.ejecutar(QStringLiteral("INSERT INTO sync_estado VALUES ('c', '1')"));
        }
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM sync_estado")).toInt(), 1);
    }
};

NUVRA_PRUEBA(PruebaOfflineDb)
#include "prueba_offline_db.moc"
