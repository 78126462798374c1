/*
 * Drives SyncEngine from the local queue to a fake HTTP server and back, and checks what each
 * answer leaves in the database. Rows come in three classes: entities repeated one by one, typed
 * operations grouped into batches for /sync/push, and saved HTTP requests. A test queues rows with
 * the helpers, scripts the server, runs the engine and reads the outbox columns with SQL. Time
 * comes from a fake clock, so waits expire when a test advances it. Hooks and row classes are
 * static, which is why init() and cleanup() put them back around each test.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "apoyo/rastros_secretos.h"
#include "config/api_config.h"
#include "core/background/background_sync_lock.h"
#include "core/diagnostics/app_console_service.h"
#include "core/formato/formato_hora.h"
#include "core/network/crear_cliente_dio_api.h"
#include "core/offline/cifrado_local.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/offline/offline_articulo_repository.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/registro_tipos_sync.h"
#include "core/offline/sync_engine.h"
#include "data/auth/auth_token_provider.h"
#include "marco/http/peticiones_en_curso.h"
#include "marco/lanzar.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/registro.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"
#include "services/api_crm_service.h"
#include "services/api_sync_service.h"
#include "services/enlace_clientes_sync.h"
#include "services/tipos_sync_app.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Contesta "ok" a cada operación subida, con ids de servidor desde 1000.
RespuestaFalsa aceptarTodo(const PeticionRecibida& p, int& siguienteId) {
    Json resultados = Json::array();
    const Json cuerpo = p.json();
    for (const Json& op : cuerpo["operaciones"]) {
        Json r = Json::object();
        r["opUuid"] = op["opUuid"];
        r["estado"] = "ok";
        // Increments before use: with the counter at 1000, the first accepted operation gets 1001.
        // The counter belongs to the caller, so ids keep growing across batches and runs.
        r["idEntidad"] = ++siguienteId;
        // Only a sale creation receives a folio; the other operations are answered with just their
        // id.
        if (op["tipo"] == "venta.crear") r["respuesta"] = Json{{"folio", "V-77"}};
        resultados.push_back(r);
    }
    return RespuestaFalsa::json(200, Json{{"resultados", resultados}});
}

} // namespace

// QObject has to stay first in the list of bases, as moc requires it. The fake server comes from
// the other base, which init() mounts and cleanup() dismounts.
class PruebaSyncEngine : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<ClienteHttp> cliente_;
    // Shared with the code under test through instalarRelojFalso(), so advancing it here moves the
    // time the engine reads. QTimer does not follow it: tests that want a scheduled run advance
    // this clock and also fire the timer.
    std::shared_ptr<RelojFalso> reloj_;
    // Last id handed out by aceptarTodo(), not the next one. init() returns it to 1000, which lets
    // tests expect 1001 for the first operation of a run.
    int siguienteId_ = 1000;

    OutboxRepository& outbox() { return buscar<OutboxRepository>(); }
    SyncEngine& motor() { return buscar<SyncEngine>(); }
    ConnectivityService& conectividad() { return buscar<ConnectivityService>(); }

    // Las posiciones como las escribe ordenDeLosLotes: "a-b" por cada racha seguida, comas entre ellas.
    static QString textoDePosiciones(const QList<int>& posiciones) {
        QStringList partes;
        for (qsizetype i = 0; i < posiciones.size();) {
            qsizetype j = i;
            while (j + 1 < posiciones.size() && posiciones[j + 1] == posiciones[j] + 1)
                ++j;
            // A run is shortened from three positions on; two in a row are written separately. For
            // example, 4, 5, 7, 8, 9 gives "4,5,7-9": the first run has j - i = 1 and the second
            // has j - i = 2.
            partes << (j - i >= 2 ? QStringLiteral("%1-%2").arg(posiciones[i]).arg(posiciones[j])
                                  : QString::number(posiciones[i]));
            if (j - i == 1) partes << QString::number(posiciones[j]);
            i = j + 1;
        }
        return partes.join(QLatin1Char(','));
    }
    // Queues a typed operation the way the application stores it: an envelope with opUuid, tipo
    // and payload. The same UUID goes in the envelope, in the opUuid column and as the local id,
    // so the result for a row can be found by any of them. Returns the outbox row id; without a
    // company the row goes in its own group.
    qint64 operacion(const QString& tipo, std::optional<qint64> empresa = {}, Json payload = Json::object(),
                     std::optional<qint64> usuario = {}) {
        const QString uuid = offline::nuevoUuid();
        Json guardado = Json::object();
        guardado["opUuid"] = uuid;
        guardado["tipo"] = tipo;
        guardado["payload"] = std::move(payload);
        OpcionesEncolar o;
        o.opUuid = uuid;
        o.idEmpresa = empresa;
        o.idUsuario = usuario;
        return esperar(outbox().encolar(QStringLiteral("sync_op"), uuid, tipo, guardado, o));
    }
    // Queues a raw HTTP request to be repeated later. The idempotency key is stored only when
    // given, and peticionGuardadaSegunRespuesta() checks which header identifies the request in
    // each case.
    qint64 peticionGuardada(const QString& ruta, const QString& clave = {}, std::optional<qint64> empresa = {}) {
        Json p = Json::object();
        p["metodo"] = "POST";
        p["ruta"] = ruta;
        if (!clave.isEmpty()) p["idempotencyKey"] = clave;
        p["data"] = Json{{"x", 1}};
        OpcionesEncolar o;
        o.opUuid = offline::nuevoUuid();
        o.idEmpresa = empresa;
        return esperar(outbox().encolar(QStringLiteral("http"), *o.opUuid, QStringLiteral("POST"), p, o));
    }
    // The state is read from the table and not from the engine, so the tests check what would
    // survive a restart.
    QString estado(qint64 id) { return consultar(QStringLiteral("SELECT estado FROM outbox WHERE id = ?"), {id}).toString(); }
    qint64 intentos(qint64 id) {
        return consultar(QStringLiteral("SELECT intentos FROM outbox WHERE id = ?"), {id}).toLongLong();
    }
    QString error(qint64 id) { return consultar(QStringLiteral("SELECT error FROM outbox WHERE id = ?"), {id}).toString(); }
    void sincronizar() { esperar(motor().sincronizarAhora()); }
    // El artículo 501 como lo tiene el servidor, con lo que el catálogo del equipo no trae.
    static Json articuloEnServidor(double stock) {
        return Json{{"idArticulo", 501},
                    {"nombreArticulo", "Tornillo"},
                    {"sku", "T-1"},
                    {"codigoBarras", "7501000000017"},
                    {"precioVenta", 10.0},
                    {"precioCompra", 6.0},
                    {"stock", stock},
                    {"stockMinimo", 7},
                    {"esServicio", true},
                    {"excluirMasVendidos", true},
                    {"separarGananciaInventario", true},
                    {"unidadMedida", "KILO"},
                    {"permiteDecimales", true},
                    {"ubicacion", "A-3"},
                    {"controlaSerie", true},
                    {"idProveedorPreferido", 12}};
    }
    // Un cambio de precio del artículo 501 hecho sin red, subido por los clientes de la
    // aplicación como en el arranque.
    qint64 cambioDePrecioSinRed(Json payload = Json::object()) {
        Registro::instancia().crear<ApiArticuloService>();
        // Connects the row classes to the application clients, so it runs after the article
        // service is registered. Without this link an article row stays pending, as
        // filaSinClienteQueLaSubaEspera() shows.
        enlazarClientesSync();
        backend_->responder("PUT", "/articulos/501", 200, Json{{"idArticulo", 501}});
        payload["idArticulo"] = 501;
        payload["nombre"] = "Tornillo";
        payload["sku"] = "T-1";
        payload["precioVenta"] = 14.5;
        payload["serverId"] = 501;
        // The row asks for the stock to be applied even when the caller gave no stock. The upload
        // is expected to turn it to false in that case, so the figure on the server is not taken
        // as a correction.
        payload["aplicarStock"] = true;
        return esperar(outbox().encolar(QStringLiteral("articulo"),
                                        OfflineCacheRepository::localIdArticuloServidor(501),
                                        QStringLiteral("actualizar"), std::move(payload)));
    }
    // Las esperas por fallos ya pasaron.
    void pasarUnaHora() { reloj_->avanzarMs(3601 * 1000); }

private Q_SLOTS:
    // The static hooks are emptied before anything is built, so a generator or a user from another
    // test cannot take part. The clock is installed before the database and the services, and the
    // engine is created last, once the repositories and the push service it works with are
    // registered.
    void init() {
        montarBackend();
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
        SyncEngine::ponerDescargaCatalogo({});
        SyncEngine::ponerGeneradorPdfCorreoVenta({});
        reloj_ = instalarRelojFalso();
        abrirBaseOffline();
        Registro::instancia().crear<ConnectivityService>();
        registrarRepositoriosOffline();
        Registro::instancia().crear<ApiSyncService>();
        Registro::instancia().crear<SyncEngine>();
        siguienteId_ = 1000;
        // By default each push is accepted whole. Tests that need another answer replace this one,
        // and several put it back later to act as a server that has recovered.
        backend_->responderCon("POST", "/sync/push",
                               [this](const PeticionRecibida& p) { return aceptarTodo(p, siguienteId_); });
        cliente_ = clienteContra(*backend_);
    }
    void cleanup() {
        CifradoLocal::ponerProveedorClave({});
        ponerFabricaInterceptorOffline({});
        // The engine goes before the row classes are registered again and before the server is
        // dismounted, so no run is left using either of them while they change.
        Registro::instancia().quitar<SyncEngine>();
        // Lo que una prueba puso en lugar de una clase de fila vuelve a ser lo del arranque.
        registrarTiposSyncNucleo(RegistroTiposSync::instancia());
        registrarTiposSyncApp();
        SyncEngine::ponerDescargaCatalogo({});
        SyncEngine::ponerGeneradorPdfCorreoVenta({});
        cliente_.reset();
        desmontarBackend();
    }

    // El programa se cierra a media subida: el motor se quita con la corrida esperando al
    // servidor y el turno queda libre, así el siguiente arranque sube en cuanto abre.
    void elTurnoSeSueltaAlCerrarElMotorAMediaCorrida() {
        operacion(QStringLiteral("venta.abono"));
        // The server takes the request and does not answer, which keeps the run suspended at the
        // point where it holds its turn.
        backend_->responder("POST", "/sync/push", RespuestaFalsa::silencio());
        // Launched without waiting: waiting here would block, since the answer is not coming.
        lanzar(motor().sincronizarAhora());
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/sync/push") == 1; }));
        // The turn is a key in the stored preferences. Checking that it is there first gives
        // meaning to the later check that it is gone.
        QVERIFY(AlmacenPreferencias::actual().contiene(BackgroundSyncLock::clave));
        // El motor se cierra mientras su corrida espera; la petición cortada después la deja
        // desenrollar (al salir, lo que espera a la base hace lo mismo).
        Registro::instancia().quitar<SyncEngine>();
        terminarPeticionesAlSalir();
        QVERIFY(hastaQue([] { return !AlmacenPreferencias::actual().contiene(BackgroundSyncLock::clave); }));
        // Taking the turn is the real proof, since a leftover expiry time would make this fail
        // even if the run had ended.
        QVERIFY(esperar(BackgroundSyncLock::intentarAdquirir()));
        // Leaves an engine registered again, so cleanup() removes one here as it does after the
        // other tests.
        Registro::instancia().crear<SyncEngine>();
    }

    void corridaQueNoEmpieza_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("quedaError");
        QTest::newRow("sin token") << "token" << false;
        QTest::newRow("sin red") << "red" << true;
        QTest::newRow("turno de otro proceso") << "turno" << false;
    }
    void corridaQueNoEmpieza() {
        QFETCH(QString, caso);
        QFETCH(bool, quedaError);
        const qint64 id = operacion(QStringLiteral("venta.abono"));
        // Registering a token provider with no token is what stops the run. The other tests mostly
        // have no provider at all, and their runs go ahead.
        if (caso == u"token") Registro::instancia().crear<AuthTokenProvider>();
        if (caso == u"red") conectividad().online = false;
        if (caso == u"turno") {
            // The turn is stored as the time at which it expires. With 30 seconds left it belongs
            // to someone else, so the run gives way without reporting an error.
            AlmacenPreferencias::actual().ponerTexto(BackgroundSyncLock::clave,
                                                     offline::textoIso(reloj_->ahora().addSecs(30)));
        }
        sincronizar();
        QCOMPARE(backend_->cuantas(), 0);
        QCOMPARE(estado(id), QStringLiteral("pendiente"));
        // Of the three reasons, only the lack of network is shown as an error. The missing token
        // and the busy turn leave the row pending and the state untouched.
        QCOMPARE(conectividad().estado.value() == OfflineSyncEstado::error, quedaError);
        if (quedaError) QCOMPARE(conectividad().ultimoError.value(), QStringLiteral("Sin internet"));
        QVERIFY(!motor().enCurso());
    }

    // La base quedó cerrada al arrancar (el disco lleno, otro programa la tenía ocupada): al
    // liberarse, lo pendiente sube sin reiniciar, con la corrida siguiente o con el reintento
    // periódico.
    void baseCerradaAlArrancarSubeAlLiberarse_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("disco lleno, la abre la corrida") << "lleno";
        QTest::newRow("disco lleno, la abre el reintento") << "reintento";
        QTest::newRow("ocupada por otro programa") << "ocupada";
    }
    void baseCerradaAlArrancarSubeAlLiberarse() {
        QFETCH(QString, caso);
        // The rows are queued while the database still opens normally. They are what must survive
        // the failed opening and go up later.
        for (int i = 0; i < 3; ++i)
            operacion(QStringLiteral("venta.abono"), 1);
        // Drops the open database so that the next abrirBaseOffline() has to open the file again,
        // now under the conditions of each case.
        Registro::instancia().quitar<OfflineDb>();
        std::optional<EspacioDiscoDePrueba> disco;
        const QString otro = QStringLiteral("otro_programa");
        if (caso == u"ocupada") {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otro);
            d.setDatabaseName(rutaBaseOffline());
            QVERIFY(d.open());
            // BEGIN IMMEDIATE takes the SQLite write lock at once, without waiting for a first
            // write, so the file stays busy until the ROLLBACK further down.
            QVERIFY(QSqlQuery(d).exec(QStringLiteral("BEGIN IMMEDIATE")));
        } else {
            disco.emplace(0);
        }
        // Restores the 30 second wait in a destructor because QVERIFY and QCOMPARE leave the
        // function on failure. A plain line at the end would be skipped and the short wait would
        // reach other tests.
        struct Espera {
            ~Espera() { OfflineDb::ponerEsperaReintento(std::chrono::seconds(30)); }
        } espera;
        // Only the "reintento" case gets a wait short enough to fire. With ten minutes in the
        // others, the periodic retry cannot be what reopens the database, so the credit goes to
        // the run.
        OfflineDb::ponerEsperaReintento(caso == u"reintento"
                                            ? std::chrono::milliseconds(20)
                                            : std::chrono::milliseconds(std::chrono::minutes(10)));
        auto& db = abrirBaseOffline();
        QVERIFY(!db.abierta());
        QVERIFY(!db.problema().isEmpty());
        // A run with the obstacle still in place must not open the database or call the server,
        // and it must end without throwing.
        sincronizar();
        QVERIFY(!db.abierta());
        QCOMPARE(backend_->cuantas(), 0);

        if (caso == u"ocupada") {
            {
                // The inner block destroys this handle before removeDatabase(), since Qt requires
                // that no QSqlDatabase or query on a connection is alive when it is removed.
                QSqlDatabase d = QSqlDatabase::database(otro);
                QSqlQuery(d).exec(QStringLiteral("ROLLBACK"));
                d.close();
            }
            QSqlDatabase::removeDatabase(otro);
        }
        disco.reset();
        if (caso == u"reintento") {
            QSignalSpy reabierta(&db, &OfflineDb::reabiertaPorReintento);
            // Here nobody calls the engine until the database has reopened by itself. The signal
            // is what tells the retry apart from the opening done by a run.
            QVERIFY(hastaQue([&] { return !reabierta.isEmpty(); }));
            QVERIFY(db.abierta());
        }
        sincronizar();
        QVERIFY(db.abierta());
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado = 'hecho'")).toInt(), 3);
        // The three rows belong to the same company, so they fit in one request once the database
        // is back.
        QCOMPARE(backend_->peticiones("POST", "/sync/push").size(), 1);
    }

    void pushPorEmpresaEnOrdenYEnLotes() {
        // Stored first but expected last within company 2. It makes the test fail if the batches
        // follow the order in which rows were saved.
        const qint64 corte = operacion(QStringLiteral("caja.corte"), 2);
        operacion(QStringLiteral("venta.crear"), 1);
        for (int i = 0; i < 449; ++i)
            operacion(QStringLiteral("venta.abono"), 1);
        operacion(QStringLiteral("venta.abono"), 2);
        operacion(QStringLiteral("inventario.ajuste"));
        sincronizar();

        const auto envios = backend_->peticiones("POST", "/sync/push");
        QCOMPARE(envios.size(), 5);
        QList<int> tamanos;
        QStringList empresas;
        for (const auto& e : envios) {
            tamanos << static_cast<int>(e.json()["operaciones"].size());
            empresas << e.cabecera(QStringLiteral("X-Id-Empresa"));
        }
        // Company 1 has 1 + 449 = 450 rows, cut into 200, 200 and 50. Company 2 adds its two rows
        // and the row without a company travels alone, which makes five requests.
        QCOMPARE(tamanos, (QList<int>{200, 200, 50, 2, 1}));
        // The empty text stands for the request without a company: rows are not mixed across
        // companies, and that includes the ones that have none.
        QCOMPARE(empresas, (QStringList{"1", "1", "1", "2", ""}));
        QCOMPARE(envios[0].json()["operaciones"][0]["tipo"], Json("venta.crear"));
        // El corte se guardó primero pero va después del abono de su misma empresa.
        QCOMPARE(envios[3].json()["operaciones"][0]["tipo"], Json("venta.abono"));
        QCOMPARE(envios[3].json()["operaciones"][1]["tipo"], Json("caja.corte"));
        // The first request announces everything that was waiting when the run started, not just
        // its own batch: 1 + 1 + 449 + 1 + 1 = 453.
        QCOMPARE(envios[0].json()["pendientes"], Json(453));
        QCOMPARE(estado(corte), QStringLiteral("hecho"));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado <> 'hecho'")).toInt(), 0);
        QCOMPARE(conectividad().estado.value(), OfflineSyncEstado::idle);
    }

    // Los lotes suben por rango y, dentro de él, por id, y las empresas en el orden de su primera
    // fila así ordenada, como hayan quedado guardadas las filas. Cada fila es "tipo:empresa" (0,
    // sin empresa); cada envío, las filas que lleva en su orden ("a-b", de la a a la b).
    void ordenDeLosLotes_data() {
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QStringList>("envios");
        // One row over the batch size. The 201 rows go out as positions 0 to 199 and then position
        // 200 alone.
        QTest::newRow("una empresa y un tipo") << QStringList(201, QStringLiteral("venta.abono:1"))
                                               << QStringList{"0-199", "200"};
        QTest::newRow("empresas alternadas")
            << QStringList{"venta.abono:1", "venta.abono:2", "venta.abono:1", "venta.abono:2", "venta.abono:1"}
            << QStringList{"0,2,4", "1,3"};
        QTest::newRow("rango mayor guardado antes")
            << QStringList{"caja.corte:1", "venta.abono:1", "inventario.ajuste:1", "venta.abono:1"}
            << QStringList{"1,3,2,0"};
        // Sorted by rank, the payments at 1, 2 and 3 go before the cash closing at 0. The
        // companies then appear as 2, 1 and none, so company 1 sends its payment first and its
        // closing after it: "2,0".
        QTest::newRow("empresa de la primera fila ordenada")
            << QStringList{"caja.corte:1", "venta.abono:2", "venta.abono:1", "venta.abono:0"}
            << QStringList{"1", "2,0", "3"};
    }
    void ordenDeLosLotes() {
        QFETCH(QStringList, filas);
        QFETCH(QStringList, envios);
        // Relates the UUID the server sees to the position in the test table, as row ids do not
        // travel in the request.
        QHash<QString, int> indice;
        for (int i = 0; i < filas.size(); ++i) {
            const QStringList partes = filas[i].split(QLatin1Char(':'));
            const qint64 empresa = partes[1].toLongLong();
            const qint64 id =
                operacion(partes[0], empresa > 0 ? std::optional<qint64>(empresa) : std::nullopt);
            indice.insert(consultar(QStringLiteral("SELECT opUuid FROM outbox WHERE id = ?"), {id}).toString(), i);
        }
        sincronizar();
        QStringList subidos;
        for (const auto& e : backend_->peticiones("POST", "/sync/push")) {
            QList<int> posiciones;
            const Json cuerpo = e.json();
            // An operation the test did not queue becomes -1, which matches no expected position
            // and makes the comparison fail instead of passing unnoticed.
            for (const Json& op : cuerpo["operaciones"])
                posiciones << indice.value(json::textoDe(op["opUuid"]), -1);
            subidos << textoDePosiciones(posiciones);
        }
        QCOMPARE(subidos, envios);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado <> 'hecho'")).toInt(), 0);
    }

    void falloDelPush_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("antes");
        QTest::addColumn<qint64>("despues");
        QTest::addColumn<QString>("estadoFila");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("401 no cuenta") << 401 << qint64(3) << qint64(3) << "error" << "";
        QTest::newRow("426 no cuenta y pide actualizar")
            << 426 << qint64(7) << qint64(7) << "error" << "Actualiza la app para sincronizar";
        QTest::newRow("sin red no cuenta") << 0 << qint64(7) << qint64(7) << "error" << "";
        QTest::newRow("500 cuenta") << 500 << qint64(2) << qint64(3) << "error" << "";
        // The limit is the eighth counted failure: a row with 7 attempts goes to 8 and becomes a
        // conflict. The 426 and the lost connection start from the same 7 and stay there, since
        // they do not count.
        QTest::newRow("octavo fallo contado: conflicto") << 500 << qint64(7) << qint64(8) << "conflicto" << "";
    }
    void falloDelPush() {
        QFETCH(int, status);
        QFETCH(qint64, antes);
        QFETCH(qint64, despues);
        QFETCH(QString, estadoFila);
        QFETCH(QString, mensaje);
        if (status == 0) backend_->cortar("POST", "/sync/push");
        else backend_->responder("POST", "/sync/push", status, Json{{"ok", false}});
        // Two companies mean two separate requests. With the first one failing, the second row
        // shows whether the run went on or stopped.
        const qint64 a = operacion(QStringLiteral("venta.abono"), 1);
        const qint64 b = operacion(QStringLiteral("venta.abono"), 2);
        // Sets the attempts of both rows directly, which avoids running the engine that many times
        // and passing through its waits.
        buscar<OfflineDb>().ejecutar(QStringLiteral("UPDATE outbox SET intentos = ?"), {antes});
        sincronizar();
        QCOMPARE(estado(a), estadoFila);
        QCOMPARE(intentos(a), despues);
        // El push fallido detiene la corrida: la otra empresa ni se intenta.
        QCOMPARE(estado(b), QStringLiteral("pendiente"));
        QCOMPARE(intentos(b), antes);
        QCOMPARE(conectividad().estado.value(), OfflineSyncEstado::error);
        if (!mensaje.isEmpty()) {
            QCOMPARE(error(a), mensaje);
            QCOMPARE(conectividad().ultimoError.value(), mensaje);
        }
    }

    void resultadosDelPush() {
        // This row gets no entry in the answer. The server said 200 but nothing about it, so it
        // must end in error and not be taken as done.
        const qint64 sinRespuesta = operacion(QStringLiteral("venta.abono"));
        const qint64 rechazada = operacion(QStringLiteral("venta.abono"));
        const qint64 reintentar = operacion(QStringLiteral("venta.abono"));
        const qint64 revisar = operacion(QStringLiteral("venta.abono"));
        const qint64 prohibida = operacion(QStringLiteral("venta.abono"));
        const qint64 prohibidaConMensaje = operacion(QStringLiteral("venta.abono"));
        auto uuid = [&](qint64 id) {
            return consultar(QStringLiteral("SELECT opUuid FROM outbox WHERE id = ?"), {id}).toString();
        };
        Json resultados = Json::array();
        // A rejection with a status and no text. The engine has to write something readable by
        // itself, here "Error 409".
        resultados.push_back(Json{{"opUuid", uuid(rechazada)}, {"estado", "rechazado"}, {"status", 409}});
        resultados.push_back(Json{{"opUuid", uuid(reintentar)}, {"estado", "reintentar"}, {"error", "Ocupado"}});
        // Accepted but flagged: the row counts as done, and it keeps the reason and the
        // conflicting fields for someone to look at later.
        resultados.push_back(Json{{"opUuid", uuid(revisar)},
                                  {"estado", "ok"},
                                  {"requiereRevision", true},
                                  {"motivoRevision", "Stock negativo"},
                                  {"conflictos", Json::array({Json{{"campo", "stock"}}})}});
        resultados.push_back(Json{{"opUuid", uuid(prohibida)}, {"estado", "rechazado"}, {"status", 403}});
        resultados.push_back(Json{{"opUuid", uuid(prohibidaConMensaje)},
                                  {"estado", "rechazado"},
                                  {"status", 403},
                                  {"respuesta", Json{{"mensaje", "Solo el encargado cobra abonos"}}}});
        backend_->responder("POST", "/sync/push", 200, Json{{"resultados", resultados}});
        sincronizar();
        // Un 403 dice que falta el permiso (o lo que dijo el servidor), no "Error 403".
        QCOMPARE(estado(prohibida), QStringLiteral("conflicto"));
        QCOMPARE(error(prohibida), QStringLiteral("No tiene permiso para esta operación."));
        QCOMPARE(error(prohibidaConMensaje), QStringLiteral("Solo el encargado cobra abonos"));
        // Las en conflicto se cuentan aparte: no son de las que se suben solas.
        QCOMPARE(conectividad().conflictos.value(), 3);
        // Pending adds the conflicts to the rows that will be tried again: 3 conflicts, the row
        // without an answer and the one to retry make 5. Taking away the conflicts leaves the 2 of
        // porSubir().
        QCOMPARE(conectividad().pendientes.value(), 5);
        QCOMPARE(conectividad().porSubir(), 2);
        QCOMPARE(estado(sinRespuesta), QStringLiteral("error"));
        QCOMPARE(error(sinRespuesta), QStringLiteral("Sin respuesta del servidor para la operación"));
        QCOMPARE(estado(rechazada), QStringLiteral("conflicto"));
        QCOMPARE(error(rechazada), QStringLiteral("Error 409"));
        QCOMPARE(estado(reintentar), QStringLiteral("error"));
        QCOMPARE(intentos(reintentar), qint64(1));
        QCOMPARE(estado(revisar), QStringLiteral("hecho"));
        QCOMPARE(consultar(QStringLiteral("SELECT requiereRevision FROM outbox WHERE id = ?"), {revisar}).toInt(), 1);
        QCOMPARE(error(revisar), QStringLiteral("Stock negativo"));
        QVERIFY(consultar(QStringLiteral("SELECT conflictosJson FROM outbox WHERE id = ?"), {revisar})
                    .toString()
                    .contains(QStringLiteral("stock")));
        // Con fallos no hay corrida de seguimiento.
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 1);
    }

    // Un lote con una venta (que escribe con su gancho) entre ajustes con cambios pendientes:
    // cada ajuste queda sincronizado con el id que el servidor le dio a él, sin sus cambios,
    // y un rechazo deja la suya en conflicto con sus cambios intactos.
    void loteMixtoDejaCadaFilaConSuResultado() {
        auto& ops = buscar<OfflineOperacionesRepository>();
        QStringList ajustes;
        for (int i = 0; i < 4; ++i) {
            OpcionesOperacionOffline o;
            // Each adjustment leaves a stock delta and a balance delta, tied to its operation.
            // Both must disappear when that operation is accepted and stay when it is rejected.
            o.deltasStock = {{100 + i, -1}};
            o.deltasSaldo = {{QStringLiteral("cliente"), 7, 5.0}};
            ajustes << esperar(ops.encolar(QStringLiteral("Ajuste %1").arg(i),
                                           Json{{"body", {{"idArticulo", 100 + i}, {"cantidad", -1}}}},
                                           QStringLiteral("inventario.ajuste"), o));
        }
        const qint64 venta = operacion(QStringLiteral("venta.crear"));
        // Taken out of the list so that the loop at the end covers only the accepted adjustments
        // and the last one is checked apart.
        const QString rechazado = ajustes.takeLast();
        QHash<QString, qint64> idPorOperacion;
        backend_->responderCon("POST", "/sync/push", [&](const PeticionRecibida& p) {
            Json resultados = Json::array();
            const Json cuerpo = p.json();
            for (const Json& op : cuerpo["operaciones"]) {
                const QString uuid = QString::fromStdString(op["opUuid"].get<std::string>());
                if (uuid == rechazado) {
                    resultados.push_back(Json{{"opUuid", op["opUuid"]}, {"estado", "rechazado"}, {"error", "Sin stock"}});
                    continue;
                }
                // Keeps the id given to each operation by its UUID. If the engine paired results
                // with rows by position, or shared one id across the batch, the comparison with
                // idServidor would fail.
                idPorOperacion.insert(uuid, ++siguienteId_);
                resultados.push_back(Json{{"opUuid", op["opUuid"]}, {"estado", "ok"}, {"idEntidad", siguienteId_}});
            }
            return RespuestaFalsa::json(200, Json{{"resultados", resultados}});
        });
        sincronizar();

        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 1);
        QCOMPARE(estado(venta), QStringLiteral("hecho"));
        for (const QString& uuid : ajustes) {
            QCOMPARE(consultar(QStringLiteral("SELECT estado FROM ajuste_local WHERE uuid = ?"), {uuid}).toString(),
                     QStringLiteral("sincronizada"));
            QCOMPARE(consultar(QStringLiteral("SELECT idServidor FROM ajuste_local WHERE uuid = ?"), {uuid}).toLongLong(),
                     idPorOperacion.value(uuid));
            QCOMPARE(consultar(QStringLiteral("SELECT estado FROM outbox WHERE opUuid = ?"), {uuid}).toString(),
                     QStringLiteral("hecho"));
        }
        QCOMPARE(consultar(QStringLiteral("SELECT estado FROM ajuste_local WHERE uuid = ?"), {rechazado}).toString(),
                 QStringLiteral("conflicto"));
        QCOMPARE(consultar(QStringLiteral("SELECT error FROM ajuste_local WHERE uuid = ?"), {rechazado}).toString(),
                 QStringLiteral("Sin stock"));
        QCOMPARE(consultar(QStringLiteral("SELECT estado FROM outbox WHERE opUuid = ?"), {rechazado}).toString(),
                 QStringLiteral("conflicto"));
        // The one remaining delta must be that of the rejected adjustment. The counts below make
        // sure that the other three left nothing behind, neither in stock nor in balance.
        QCOMPARE(consultar(QStringLiteral("SELECT opUuid FROM stock_delta_local")).toString(), rechazado);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM stock_delta_local")).toInt(), 1);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM saldo_delta_local")).toInt(), 1);
    }

    // El segundo lote falla en el servidor: el primero, que ya contestó, queda hecho; el
    // segundo queda en error con su intento contado, y nada se queda en 'procesando'.
    void unLoteQueFallaNoDeshaceElAnterior() {
        QList<qint64> filas;
        // A full batch plus 30 rows of the same company makes exactly two requests.
        for (int i = 0; i < SyncEngine::tamanoLote + 30; ++i)
            filas << operacion(QStringLiteral("venta.abono"), 1);
        int lotes = 0;
        backend_->responderCon("POST", "/sync/push", [this, &lotes](const PeticionRecibida& p) {
            // Answers by the order of arrival: the first batch is accepted and what follows gets a
            // 500.
            if (lotes++ == 0) return aceptarTodo(p, siguienteId_);
            return RespuestaFalsa::json(500, Json{{"ok", false}});
        });
        sincronizar();

        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 2);
        for (qsizetype i = 0; i < filas.size(); ++i) {
            const bool primero = i < SyncEngine::tamanoLote;
            QCOMPARE(estado(filas[i]), primero ? QStringLiteral("hecho") : QStringLiteral("error"));
            // The 500 counts one attempt, but only for the rows that were in the failed request.
            // Those of the first batch keep 0 because they were written when their own answer
            // arrived.
            QCOMPARE(intentos(filas[i]), primero ? qint64(0) : qint64(1));
        }
        QCOMPARE(conectividad().estado.value(), OfflineSyncEstado::error);
    }

    // El lote siguiente se toma mientras el anterior está en el servidor. Si el de fuera falla
    // (el servidor, la red o el gancho de una de sus filas), el siguiente no sale y sus filas
    // quedan como estaban, una pendiente y otra en error con su espera ya vencida: mismo
    // estado, error, intentos, espera y hora de su último cambio.
    void loteTomadoDeAntemanoQuedaComoEstaba_data() {
        QTest::addColumn<QString>("falla");
        QTest::newRow("el servidor") << "500";
        QTest::newRow("la red") << "red";
        QTest::newRow("el gancho de una fila") << "gancho";
    }
    void loteTomadoDeAntemanoQuedaComoEstaba() {
        QFETCH(QString, falla);
        QString tipoPrimero = QStringLiteral("venta.abono");
        if (falla == u"500") {
            backend_->responder("POST", "/sync/push", 500, Json{{"ok", false}});
        } else if (falla == u"red") {
            backend_->cortar("POST", "/sync/push");
        } else {
            tipoPrimero = QStringLiteral("prueba.gancho");
            // Registers an operation of its own with a hook that throws. The batch reaches the
            // server and is accepted, so the failure happens on this side, while writing the
            // results.
            TipoFilaSync t;
            t.entityType = QStringLiteral("sync_op");
            t.op = tipoPrimero;
            t.orden = 0;
            t.alSubir = [](OutboxItem, ResultadoOperacionSync) -> QCoro::Task<> {
                throw std::runtime_error("El gancho falló");
                // Not reached, but it makes the lambda a coroutine. Without it the exception would
                // come out of the call itself and not when the returned task is awaited.
                co_return;
            };
            RegistroTiposSync::instancia().registrar(std::move(t));
        }
        QList<qint64> primero;
        // Fills the first batch to the brim, so the two rows queued next fall in the second one.
        for (int i = 0; i < SyncEngine::tamanoLote; ++i)
            primero << operacion(tipoPrimero, 1);
        const qint64 pendiente = operacion(QStringLiteral("venta.abono"), 1);
        const qint64 conError = operacion(QStringLiteral("venta.abono"), 1);
        auto& db = buscar<OfflineDb>();
        // An old fixed date in updatedAt reveals whether the row was touched. If taking and
        // releasing it rewrote the time, the comparison at the end would notice it.
        db.ejecutar(QStringLiteral("UPDATE outbox SET updatedAt = '2026-12-01T08:00:00.000' WHERE id = ?"),
                    {pendiente});
        db.ejecutar(
            QStringLiteral("UPDATE outbox SET estado = 'error', error = 'Ocupado', intentos = 2, "
                           "siguienteIntentoEn = ?, updatedAt = '2026-12-01T09:00:00.000' WHERE id = ?"),
            {offline::textoIso(ahora().addSecs(-60)), conError});
        // Returns the five columns that must not change. NULL is written as a word so it is not
        // confused with an empty text.
        auto fila = [&](qint64 id) {
            QStringList valores;
            db.recorrer(
                QStringLiteral("SELECT estado, error, intentos, siguienteIntentoEn, updatedAt FROM outbox "
                               "WHERE id = ?"),
                {id}, [&](const QSqlQuery& q) {
                    for (int i = 0; i < 5; ++i)
                        valores << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                });
            return valores;
        };
        const QStringList antesPendiente = fila(pendiente);
        const QStringList antesConError = fila(conError);

        // An exception from a hook leaves the run and reaches the caller, while a failure of the
        // server or the network ends the run without throwing.
        if (falla == u"gancho")
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, sincronizar());
        else
            sincronizar();

        // At least one and not exactly one, because Qt may repeat a request whose connection was
        // cut. What matters is the check below: each request has the size of the first batch, so
        // the second did not go out.
        QVERIFY(backend_->cuantas("POST", "/sync/push") >= 1);
        for (const auto& p : backend_->peticiones("POST", "/sync/push"))
            QCOMPARE(p.json()["operaciones"].size(), size_t(SyncEngine::tamanoLote));
        QCOMPARE(fila(pendiente), antesPendiente);
        QCOMPARE(fila(conError), antesConError);
        if (falla != u"gancho") QCOMPARE(estado(primero.first()), QStringLiteral("error"));
        // Looks past the last id of the first batch, that is, at the two rows taken in advance,
        // which must not be left as if they were still being uploaded.
        QCOMPARE(
            consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado = 'procesando' AND id > ?"),
                      {primero.last()})
                .toInt(),
            0);
    }

    // Lo que el gancho de un lote escribe (el id de servidor de una venta) llega al cuerpo del
    // lote siguiente: el abono de esa venta, ya en otro lote, va con su id y no con su UUID.
    void elLoteSiguienteVeLoQueEscribioElGancho() {
        DatosVentaOffline datos;
        datos.esVentaConfirmada = true;
        datos.formaPago = QStringLiteral("CONTADO");
        datos.items = {Json{{"idArticulo", 7}, {"cantidad", 1}, {"precioUnitario", 2.5}}};
        const Json doc = esperar(buscar<OfflineVentaRepository>().guardarCotizacionOVentaOffline(datos));
        // The sale has only a temporary negative id on this equipment. The payment queued below
        // uses it, and the engine has to translate it when it builds the request.
        const qint64 idTemporal = json::leerEntero(doc, "idVenta");
        QVERIFY(idTemporal < 0);
        // The sale and these 199 payments fill the first batch of 200, so the payment that refers
        // to the sale is pushed into the second.
        for (int i = 0; i < SyncEngine::tamanoLote - 1; ++i)
            operacion(QStringLiteral("venta.abono"));
        operacion(QStringLiteral("venta.abono"), {},
                  Json{{"idVenta", idTemporal}, {"body", {{"monto", 5.0}}}});

        sincronizar();

        const auto envios = backend_->peticiones("POST", "/sync/push");
        QCOMPARE(envios.size(), 2);
        const Json primero = envios[0].json()["operaciones"];
        QCOMPARE(primero[0]["tipo"], Json("venta.crear"));
        const Json segundo = envios[1].json()["operaciones"];
        QCOMPARE(segundo.size(), size_t(1));
        QCOMPARE(primero.size(), size_t(SyncEngine::tamanoLote));
        const Json& abono = segundo[0]["payload"];
        // The sale went first and the counter started at 1000, so its id is 1001. Seeing it here
        // means the second body was built after the hook of the first batch had saved the id.
        QCOMPARE(abono.value("idVenta", Json()), Json(1001));
        // The UUID is the reference used while there is no server id. Compare with
        // sesionSinConexionCompleta(), where the sale and its payment share a batch and the UUID
        // does travel.
        QVERIFY(!abono.contains("ventaUuid"));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado <> 'hecho'")).toInt(), 0);
    }

    void referenciasLocalesEnElCuerpo() {
        const QString art = offline::nuevoUuid();
        esperar(buscar<OfflineCacheRepository>().actualizarArticuloCache(Json{{"nombre", "Tornillo"}}, art));
        // The temporary number is derived from the local id, so both name the same article and the
        // engine can go from the number back to the UUID.
        const qint64 temporal = OfflineCacheRepository::idTemporalDesdeLocalId(art);
        Json venta = Json::object();
        venta["idCliente"] = 5;
        venta["clienteLocalId"] = "";
        // One item refers to an article without a server id and the other is not an object. The
        // second is dropped from the body, which leaves one item.
        venta["items"] = Json::array({Json{{"idArticulo", temporal}, {"cantidad", 1}}, Json(3)});
        // This row is built by hand and not stored in the outbox. cuerpoOperacion() is called
        // directly, so the body can be inspected without a request.
        OutboxItem fila;
        fila.op = QStringLiteral("venta.crear");
        fila.localId = QStringLiteral("v1");
        fila.fechaCliente = QStringLiteral("2026-12-15T09:00:00.000");
        fila.payloadJson = json::aTexto(Json{{"opUuid", "u-1"}, {"payload", {{"venta", venta}}}});

        Json cuerpo = esperar(motor().cuerpoOperacion(fila));
        QCOMPARE(cuerpo["opUuid"], Json("u-1"));
        QCOMPARE(cuerpo["fechaCliente"], Json("2026-12-15T09:00:00.000"));
        QVERIFY(!cuerpo.contains("entidadUuid"));
        const Json& enviada = cuerpo["payload"]["venta"];
        // An empty local id refers to nobody, so it is removed and the real idCliente stays as it
        // was.
        QVERIFY(!enviada.contains("clienteLocalId"));
        QCOMPARE(enviada["idCliente"], Json(5));
        QCOMPARE(enviada["items"].size(), size_t(1));
        // While the article has no server id, its UUID takes the place of the temporary number,
        // which would mean nothing to the server.
        QCOMPARE(enviada["items"][0]["articuloUuid"], Json(art));
        QVERIFY(!enviada["items"][0].contains("idArticulo"));

        // Once the id is known the same stored row gives a different body. The translation happens
        // when the body is built and the stored payload keeps the local references.
        esperar(outbox().guardarIdMap(QStringLiteral("articulo"), art, 77));
        cuerpo = esperar(motor().cuerpoOperacion(fila));
        QCOMPARE(cuerpo["payload"]["venta"]["items"][0]["idArticulo"], Json(77));

        // Un id temporal que no es de ningún artículo del equipo deja fuera solo esa fila.
        Json sinArticulo = Json{{"body", {{"idArticulo", -42}}}};
        const qint64 mala = operacion(QStringLiteral("inventario.ajuste"), {}, sinArticulo);
        const qint64 buena = operacion(QStringLiteral("inventario.ajuste"));
        sincronizar();
        QCOMPARE(estado(mala), QStringLiteral("error"));
        QCOMPARE(error(mala), QStringLiteral("Artículo offline -42 no encontrado en el equipo"));
        QCOMPARE(estado(buena), QStringLiteral("hecho"));
    }

    // El cliente de un cuerpo, por su id local o por su id temporal, va con el id del servidor
    // si ya lo tiene y si no con su uuid; un id temporal que no es de ningún cliente del equipo
    // queda como estaba.
    void referenciasDelClienteEnElCuerpo() {
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        const QString cliente =
            esperar(buscar<OfflineCacheRepository>().guardarClienteOffline(Json{{"nombreCliente", "Ana"}}));
        const qint64 temporal = OfflineCacheRepository::idTemporalDesdeLocalId(cliente);
        Json payload = Json::object();
        // Names the same client in two ways at once. The result must have a single reference, the
        // UUID or the server id, and not both.
        payload["venta"] = Json{{"clienteLocalId", cliente}, {"idCliente", temporal}};
        payload["confirmar"] = Json{{"idCliente", temporal}};
        // A temporary id with no client behind it is sent unchanged, unlike an article, where it
        // leaves the row out with an error. The number inside lineas is not an object and is
        // removed.
        payload["body"] = Json{{"idCliente", -987654}, {"lineas", Json::array({Json(1)})}};
        OutboxItem fila;
        fila.op = QStringLiteral("venta.crear");
        fila.localId = QStringLiteral("c1");
        fila.fechaCliente = QStringLiteral("2026-12-15T09:00:00.000");
        fila.payloadJson = json::aTexto(Json{{"payload", payload}});

        Json enviado = esperar(motor().cuerpoOperacion(fila))["payload"];
        QCOMPARE(enviado["venta"], (Json{{"clienteUuid", cliente}}));
        QCOMPARE(enviado["confirmar"], (Json{{"clienteUuid", cliente}}));
        QCOMPARE(enviado["body"], (Json{{"idCliente", -987654}, {"lineas", Json::array()}}));

        // From here on both places resolve to 88, and clienteUuid disappears from them.
        esperar(outbox().guardarIdMap(QStringLiteral("cliente"), cliente, 88));
        enviado = esperar(motor().cuerpoOperacion(fila))["payload"];
        QCOMPARE(enviado["venta"], (Json{{"idCliente", 88}}));
        QCOMPARE(enviado["confirmar"], (Json{{"idCliente", 88}}));
    }

    // Una fila cuyo payload guardado no se puede leer queda con error; las demás del lote suben.
    void unPayloadIlegibleNoDetieneElLote() {
        const qint64 mala = operacion(QStringLiteral("inventario.ajuste"));
        const qint64 buena = operacion(QStringLiteral("inventario.ajuste"));
        // Breaks the stored text directly in the table, since encolar() takes a Json value and
        // could not produce this.
        buscar<OfflineDb>().ejecutar(QStringLiteral("UPDATE outbox SET payloadJson = '{roto' WHERE id = ?"), {mala});
        sincronizar();
        QCOMPARE(estado(mala), QStringLiteral("error"));
        QCOMPARE(error(mala), QStringLiteral("El payload de la fila del outbox no es un objeto JSON"));
        QCOMPARE(estado(buena), QStringLiteral("hecho"));
        const auto envios = backend_->peticiones("POST", "/sync/push");
        QCOMPARE(envios.size(), 1);
        // The unreadable row is left out before sending, so the request carries just the good one
        // and the server does not see an incomplete operation.
        QCOMPARE(envios[0].json()["operaciones"].size(), size_t(1));
    }

    // Qué fallos gastan un intento, igual en las tres clases de fila: solo una respuesta del
    // servidor sobre la fila. Sin respuesta, la pasarela sin servidor, 408, 429 y la sesión
    // rechazada esperan y reintentan sin contar; una fila en su séptimo intento no llega por
    // ellos a conflicto.
    void fallosQueCuentanPorClaseDeFila_data() {
        QTest::addColumn<QString>("fila");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cuenta");
        // Status 0 stands for a cut connection. Of the nine failures, only 500 and 422 count as an
        // attempt, and with three classes of row this makes 27 cases.
        const QList<std::pair<int, bool>> fallos{{0, false},   {502, false}, {503, false},
                                                 {504, false}, {408, false}, {429, false},
                                                 {401, false}, {500, true},  {422, true}};
        for (const char* fila : {"entidad", "operación tipada", "petición guardada"}) {
            for (const auto& [status, cuenta] : fallos) {
                const QString nombre = status == 0 ? QStringLiteral("sin red") : QString::number(status);
                QTest::addRow("%s, %s", fila, qPrintable(nombre))
                    << QString::fromUtf8(fila) << status << cuenta;
            }
        }
    }
    void fallosQueCuentanPorClaseDeFila() {
        QFETCH(QString, fila);
        QFETCH(int, status);
        QFETCH(bool, cuenta);
        QString ruta;
        qint64 id = 0;
        if (fila == u"entidad") {
            ruta = QStringLiteral("/clientes");
            // Replaces the upload of a new client with a bare request, so the case depends on the
            // failure of the request and not on the application service. cleanup() registers the
            // usual classes again.
            TipoFilaSync alta;
            alta.entityType = QStringLiteral("cliente");
            alta.op = QStringLiteral("crear");
            alta.repetir = [this](OutboxItem, ZonaSinColaHttp z) -> QCoro::Task<FilaRepetidaSync> {
                auto p = z.marcada(PeticionHttp::post(QStringLiteral("/clientes"), Json::object()));
                auto tarea = cliente_->enviar(std::move(p));
                co_await std::move(tarea);
                co_return FilaRepetidaSync{};
            };
            RegistroTiposSync::instancia().registrar(std::move(alta));
            id = esperar(outbox().encolar(QStringLiteral("cliente"), offline::nuevoUuid(),
                                          QStringLiteral("crear"), Json{{"nombreCliente", "Ana"}}));
        } else if (fila == u"operación tipada") {
            ruta = QStringLiteral("/sync/push");
            id = operacion(QStringLiteral("venta.crear"), 1);
        } else {
            ruta = QStringLiteral("/uno");
            id = peticionGuardada(ruta, QStringLiteral("clave-1"));
        }
        if (status == 0)
            backend_->cortar("POST", ruta);
        else
            backend_->responder("POST", ruta, status, Json{{"mensaje", "Falló"}});
        // One attempt short of the limit. A failure that counts takes the row to 8 and to
        // conflict; one that does not leaves it at 7 and in error, so a single run tells them
        // apart.
        buscar<OfflineDb>().ejecutar(QStringLiteral("UPDATE outbox SET intentos = 7 WHERE id = ?"), {id});
        sincronizar();
        // La conexión cortada la repite una vez la propia red de Qt; la fila se intenta una vez.
        QVERIFY(backend_->cuantas("POST", ruta) >= 1);
        QCOMPARE(intentos(id), cuenta ? qint64(8) : qint64(7));
        QCOMPARE(estado(id), cuenta ? QStringLiteral("conflicto") : QStringLiteral("error"));
    }

    // Lo que un fallo hace con la fila y con la corrida lo decide su clase, en las tres
    // pasadas. La regla común: sin red, la fila espera sin contar y la corrida termina (lo que
    // sigue, una petición guardada que sí subiría, queda para la próxima). Una clase con regla
    // propia la deja en conflicto sin contar, con su texto, y la corrida sigue.
    void claseDecideSuFalloEnCadaPasada_data() {
        QTest::addColumn<QString>("fila");
        QTest::addColumn<bool>("propia");
        for (const char* fila : {"entidad", "operación tipada", "petición guardada"}) {
            QTest::addRow("%s, regla común", fila) << QString::fromUtf8(fila) << false;
            QTest::addRow("%s, regla propia", fila) << QString::fromUtf8(fila) << true;
        }
    }
    void claseDecideSuFalloEnCadaPasada() {
        QFETCH(QString, fila);
        QFETCH(bool, propia);
        auto& registro = RegistroTiposSync::instancia();
        TipoFilaSync clase;
        QString ruta;
        qint64 id = 0;
        if (fila == u"entidad") {
            ruta = QStringLiteral("/clientes");
            clase.entityType = QStringLiteral("cliente");
            clase.op = QStringLiteral("crear");
            clase.repetir = [this](OutboxItem, ZonaSinColaHttp z) -> QCoro::Task<FilaRepetidaSync> {
                auto p = z.marcada(PeticionHttp::post(QStringLiteral("/clientes"), Json::object()));
                auto tarea = cliente_->enviar(std::move(p));
                co_await std::move(tarea);
                co_return FilaRepetidaSync{};
            };
            id = esperar(outbox().encolar(QStringLiteral("cliente"), offline::nuevoUuid(),
                                          QStringLiteral("crear"), Json{{"nombreCliente", "Ana"}}));
        } else if (fila == u"operación tipada") {
            ruta = QStringLiteral("/sync/push");
            // Copies the registered class and changes only how it decides a failure, so its order
            // and its other behaviour stay the same as in a normal run.
            clase = *registro.buscar(QStringLiteral("sync_op"), QStringLiteral("inventario.ajuste"));
            id = operacion(QStringLiteral("inventario.ajuste"), 1);
        } else {
            ruta = QStringLiteral("/uno");
            clase = *registro.buscar(QStringLiteral("http"), QStringLiteral("POST"));
            id = peticionGuardada(ruta, QStringLiteral("clave-1"));
        }
        if (propia) {
            // The rule of the class covers only the case without an answer. For other failures it
            // returns the default decision, and the lambda does not set whether the run continues:
            // that too comes from the defaults.
            clase.decidirFalla = [](const FallaSync& falla, AlcanceFallaSync) {
                DecisionFallaSync d;
                if (falla.clase != ClaseFallaSync::sinRespuesta) return d;
                d.fila = DecisionFallaSync::Fila::conflicto;
                d.cuentaIntento = false;
                d.mensaje = QStringLiteral("Lo revisa el usuario");
                return d;
            };
        }
        // Registering the same entity and operation again takes the place of the earlier class. In
        // the common cases the typed and saved classes go back in unchanged.
        registro.registrar(std::move(clase));
        backend_->cortar("POST", ruta);
        backend_->responder("POST", "/dos", 201, Json{{"id", 9}});
        // Queued after the failing row and bound for a path that works. Its state shows whether
        // the run went on: done with the special rule, pending with the common one.
        const qint64 despues = peticionGuardada(QStringLiteral("/dos"));
        sincronizar();
        QCOMPARE(estado(id), propia ? QStringLiteral("conflicto") : QStringLiteral("error"));
        // Neither rule spends an attempt. A row can therefore become a conflict by decision of its
        // class, without reaching the limit of failures.
        QCOMPARE(intentos(id), qint64(0));
        if (propia) QCOMPARE(error(id), QStringLiteral("Lo revisa el usuario"));
        QCOMPARE(estado(despues), propia ? QStringLiteral("hecho") : QStringLiteral("pendiente"));
        QCOMPARE(backend_->cuantas("POST", "/dos"), propia ? 1 : 0);
    }

    // El 409 de una petición guardada que el servidor aún procesa lo dice también su código,
    // sin "en proceso" en el texto: espera y reintenta; otro código es un rechazo.
    void peticionGuardadaEnCursoPorSuCodigo_data() {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("estadoFila");
        QTest::newRow("código en el error")
            << QByteArray(R"({"error":{"codigo":"idempotency_in_progress"},"mensaje":"Espere"})") << "error";
        QTest::newRow("código en la raíz") << QByteArray(R"({"codigo":"idempotency_in_progress"})") << "error";
        QTest::newRow("otro código")
            << QByteArray(R"({"error":{"codigo":"idempotency_conflict"},"mensaje":"Espere"})") << "conflicto";
    }
    void peticionGuardadaEnCursoPorSuCodigo() {
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, estadoFila);
        // The same 409 is used in the three cases and the text does not say that the operation is
        // in progress, so the code is the only thing that can make the difference.
        backend_->responder("POST", "/uno", 409, *json::parsear(cuerpo));
        const qint64 id = peticionGuardada(QStringLiteral("/uno"), QStringLiteral("clave-1"));
        sincronizar();
        QCOMPARE(estado(id), estadoFila);
        // Still in progress or rejected, the server did answer about this row, so an attempt is
        // counted in both outcomes.
        QCOMPARE(intentos(id), qint64(1));
    }

    void peticionGuardadaSegunRespuesta_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("estadoFila");
        QTest::addColumn<qint64>("intentosFila");
        // Says whether the run goes on to the next saved request after this failure. It does after
        // an answer about the request itself, and it does not when the server or the session is
        // what failed.
        QTest::addColumn<bool>("sigue");
        QTest::newRow("409 en proceso") << 409 << "Operación en proceso" << "error" << qint64(1) << true;
        QTest::newRow("409 duplicada") << 409 << "Folio duplicado" << "conflicto" << qint64(1) << true;
        QTest::newRow("422") << 422 << "Datos inválidos" << "conflicto" << qint64(1) << true;
        // La pasarela sin servidor y el "espera" no dicen nada de la petición: no gastan intentos,
        // y lo que sigue espera con ella en lugar de llamar otra vez al servidor que se negó.
        QTest::newRow("503") << 503 << "Mantenimiento"
                             << "error" << qint64(0) << false;
        QTest::newRow("429") << 429 << "Espera"
                             << "error" << qint64(0) << false;
        QTest::newRow("500") << 500 << "Falló"
                             << "error" << qint64(1) << true;
        QTest::newRow("401 detiene sin contar") << 401 << "No autorizado" << "error" << qint64(0) << false;
        QTest::newRow("sin red detiene sin contar") << 0 << ""
                                                    << "error" << qint64(0) << false;
    }
    void peticionGuardadaSegunRespuesta() {
        QFETCH(int, status);
        QFETCH(QString, mensaje);
        QFETCH(QString, estadoFila);
        QFETCH(qint64, intentosFila);
        QFETCH(bool, sigue);
        if (status == 0) backend_->cortar("POST", "/uno");
        else backend_->responder("POST", "/uno", status, Json{{"mensaje", mensaje}});
        backend_->responder("POST", "/dos", 201, Json{{"id", 9}});
        // Company 9 is stored with the row and must come back as a header, although the test has
        // no active company. The upload uses the company of the moment when it was queued.
        const qint64 uno = peticionGuardada(QStringLiteral("/uno"), QStringLiteral("clave-1"), 9);
        // Has no key and no company, so it also serves to check how a request without its own key
        // is identified.
        const qint64 dos = peticionGuardada(QStringLiteral("/dos"));
        sincronizar();
        QCOMPARE(estado(uno), estadoFila);
        QCOMPARE(intentos(uno), intentosFila);
        QCOMPARE(estado(dos), sigue ? QStringLiteral("hecho") : QStringLiteral("pendiente"));
        // The run ends in error in all these cases, including those in which the second request
        // was uploaded.
        QCOMPARE(conectividad().estado.value(), OfflineSyncEstado::error);

        // Takes the first one because a cut connection can make Qt send the same request again.
        const auto primera = backend_->peticiones("POST", "/uno").first();
        QCOMPARE(primera.cabecera(QStringLiteral("Idempotency-Key")), QStringLiteral("clave-1"));
        // The key of the request and the operation header exclude each other: with a key of its
        // own, the row does not add the second identifier.
        QVERIFY(!primera.tieneCabecera(QStringLiteral("X-Nuvra-Offline-Op")));
        QCOMPARE(primera.cabecera(QStringLiteral("X-Id-Empresa")), QStringLiteral("9"));
        if (sigue) {
            const auto segunda = backend_->peticiones("POST", "/dos").first();
            QVERIFY(!segunda.tieneCabecera(QStringLiteral("Idempotency-Key")));
            // Without a key, the UUID of the row identifies the operation, and it is the same each
            // time the row is retried.
            QCOMPARE(segunda.cabecera(QStringLiteral("X-Nuvra-Offline-Op")),
                     consultar(QStringLiteral("SELECT opUuid FROM outbox WHERE id = ?"), {dos}).toString());
            // The answer is kept with the row as compact JSON, so it can be consulted after the
            // upload.
            QCOMPARE(consultar(QStringLiteral("SELECT respuestaJson FROM outbox WHERE id = ?"), {dos}).toString(),
                     QStringLiteral("{\"id\":9}"));
        }
    }

    void correoEsperaLaVentaYSuPdf() {
        const QString venta = offline::nuevoUuid();
        esperar(encolarCorreoVentaPendiente(QStringLiteral("cotizacion"), venta));
        // Queuing the mail does not return the row here, so the row just added is found by the
        // highest id.
        const qint64 id = consultar(QStringLiteral("SELECT MAX(id) FROM outbox")).toLongLong();
        backend_->responder("POST", "/ventas/541/cotizacion/enviar-email", 200, Json{{"ok", true}});

        sincronizar();
        QCOMPARE(error(id), QStringLiteral("Esperando que suba la venta sin conexión"));
        // Waiting for the sale counts as an attempt the first time. The later wait for the PDF
        // does not, and that is why the count is still 1 after the second run.
        QCOMPARE(intentos(id), qint64(1));

        // Simulates that the sale went up in between, without queuing it. The mail needs this id
        // to build its path.
        esperar(outbox().guardarIdMap(QStringLiteral("venta"), venta, 541));
        // The earlier failure left the row waiting. Without advancing the clock, the next run
        // would skip it and the error text would not change.
        pasarUnaHora();
        sincronizar();
        QCOMPARE(error(id), QStringLiteral("Abre la app para generar el PDF del correo"));
        QCOMPARE(intentos(id), qint64(1));
        // After two runs the server has not received a thing: the mail is not sent without its
        // sale or without its PDF.
        QCOMPARE(backend_->cuantas(), 0);

        QList<std::pair<qint64, QString>> pedidos;
        SyncEngine::ponerGeneradorPdfCorreoVenta([&](qint64 idVenta, QString tipo) -> QCoro::Task<QString> {
            // Records what the generator is asked for, to check that it gets the server id 541 and
            // not the local one. cleanup() removes this hook, which refers to a local variable.
            pedidos.append({idVenta, tipo});
            co_return QStringLiteral("JVBERi0=");
        });
        pasarUnaHora();
        sincronizar();
        QCOMPARE(estado(id), QStringLiteral("hecho"));
        QCOMPARE(pedidos, (QList<std::pair<qint64, QString>>{{541, QStringLiteral("cotizacion")}}));
        const auto enviada = backend_->ultima();
        QCOMPARE(enviada.ruta, QStringLiteral("/ventas/541/cotizacion/enviar-email"));
        QCOMPARE(enviada.json()["pdfBase64"], Json("JVBERi0="));
    }

    void filasDeOtroUsuarioEsperanASuDueno() {
        // The user is a query and not a stored value, so changing it below is enough for the
        // engine to work for someone else without being rebuilt.
        ContextoOffline::ponerConsultaUsuario([] { return 1; });
        const qint64 mia = operacion(QStringLiteral("venta.abono"), {}, Json::object(), 1);
        const qint64 ajena = operacion(QStringLiteral("venta.abono"), {}, Json::object(), 2);
        // A row without an owner goes up with whoever is in session, unlike the one that belongs
        // to user 2.
        const qint64 sinDueno = operacion(QStringLiteral("venta.abono"));
        sincronizar();
        QCOMPARE(estado(mia), QStringLiteral("hecho"));
        QCOMPARE(estado(sinDueno), QStringLiteral("hecho"));
        QCOMPARE(estado(ajena), QStringLiteral("pendiente"));
        // La fila ajena no dispara corridas de seguimiento sin fin.
        QTest::qWait(50);
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 1);
        QCOMPARE(conectividad().estado.value(), OfflineSyncEstado::idle);

        // When its owner enters, the row goes up as it was. It had not been marked or spent
        // attempts while it waited.
        ContextoOffline::ponerConsultaUsuario([] { return 2; });
        sincronizar();
        QCOMPARE(estado(ajena), QStringLiteral("hecho"));
    }

    void sinPermisoQuedaEnConflictoYElOrdenEsPorPrioridad() {
        QStringList llamadas;
        Registro::instancia().crear<ApiClienteService>();
        Registro::instancia().crear<ApiCrmService>();
        backend_->responderCon("POST", "/crm/agenda", [&](const PeticionRecibida&) {
            llamadas << QStringLiteral("agenda");
            return RespuestaFalsa::json(200, Json{{"idAgenda", 31}});
        });
        backend_->responderCon("POST", "/clientes", [&](const PeticionRecibida&) {
            llamadas << QStringLiteral("cliente");
            return RespuestaFalsa::json(403, Json{{"mensaje", "Sin permiso"}});
        });
        const QString agendaLocal = offline::nuevoUuid();
        // The calendar entry is queued before the client, but the client is uploaded first:
        // between entities, the priority of the class goes before the order of arrival.
        const qint64 agenda = esperar(outbox().encolar(QStringLiteral("crm_agenda"), agendaLocal,
                                                       QStringLiteral("crear"), Json{{"titulo", "Visita"}}));
        const qint64 cliente = esperar(outbox().encolar(QStringLiteral("cliente"), offline::nuevoUuid(),
                                                        QStringLiteral("crear"), Json{{"nombreCliente", "Ana"}}));
        sincronizar();
        QCOMPARE(llamadas, (QStringList{"cliente", "agenda"}));
        // El alta sin permiso no se pierde: queda a la vista, con su texto, y la corrida sigue
        // sin contarla como error.
        QCOMPARE(estado(cliente), QStringLiteral("conflicto"));
        QCOMPARE(error(cliente), QStringLiteral("No tiene permiso para esta operación"));
        QCOMPARE(estado(agenda), QStringLiteral("hecho"));
        // Uploading an entity also saves the pair of local id and server id, which later rows use
        // to refer to it.
        QCOMPARE(esperar(outbox().resolverServerId(QStringLiteral("crm_agenda"), agendaLocal)), std::optional<qint64>(31));
        QCOMPARE(conectividad().estado.value(), OfflineSyncEstado::idle);
        const auto conflictos = esperar(outbox().listarConflictos());
        QCOMPARE(conflictos.size(), 1);
        QCOMPARE(conflictos.first().id, cliente);
        // Discarding closes the row as done and takes it out of the list of conflicts; it is not
        // deleted from the outbox.
        QVERIFY(esperar(outbox().descartar(cliente)));
        QCOMPARE(estado(cliente), QStringLiteral("hecho"));
        QVERIFY(esperar(outbox().listarConflictos()).isEmpty());
    }

    // Dos ventas distintas hechas sin red a las que el servidor contesta con el mismo id y
    // folio: la segunda no se junta con la primera en silencio. Queda hecha, marcada para
    // revisión con el motivo, y sin ligarse a ese id; la primera sí queda con su id y folio.
    void mismoIdDelServidorParaDosRegistros_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("dos ventas en un lote") << "lote";
        QTest::newRow("venta ya ligada en otra corrida") << "antes";
        QTest::newRow("dos clientes por su fila de entidad") << "clientes";
    }
    void mismoIdDelServidorParaDosRegistros() {
        QFETCH(QString, caso);
        QString entidad = QStringLiteral("venta");
        QStringList locales;
        QList<qint64> filasOutbox;
        if (caso == u"clientes") {
            entidad = QStringLiteral("cliente");
            ContextoOffline::ponerConsultaEmpresa([] { return 3; });
            Registro::instancia().crear<ApiClienteService>();
            backend_->responder("POST", "/clientes", 201, Json{{"idCliente", 7777}});
            for (int i = 0; i < 2; ++i) {
                // Saving the client also queues its creation. The row is found by the highest id
                // right after, before the next client adds another.
                const QString local = esperar(buscar<OfflineCacheRepository>().guardarClienteOffline(
                    Json{{"nombreCliente", QStringLiteral("Cliente %1").arg(i).toStdString()}}));
                locales << local;
                filasOutbox << consultar(QStringLiteral("SELECT MAX(id) FROM outbox")).toLongLong();
            }
        } else {
            backend_->responderCon("POST", "/sync/push", [](const PeticionRecibida& p) {
                Json resultados = Json::array();
                const Json cuerpo = p.json();
                for (const Json& op : cuerpo["operaciones"]) {
                    // Each sale gets the same id and folio, whatever the request. This is the
                    // collision the test needs.
                    resultados.push_back(Json{{"opUuid", op["opUuid"]},
                                              {"estado", "ok"},
                                              {"idEntidad", 7777},
                                              {"respuesta", {{"folio", "V-07777"}}}});
                }
                return RespuestaFalsa::json(200, Json{{"resultados", resultados}});
            });
            for (int i = 0; i < 2; ++i) {
                DatosVentaOffline d;
                d.nombreCliente = QStringLiteral("PUBLICO GENERAL");
                d.formaPago = QStringLiteral("CONTADO");
                d.esVentaConfirmada = true;
                // The price changes with i, 10 and 11, so the two sales are different in content
                // and not a repetition of the same one.
                d.items = {Json{{"idArticulo", 10}, {"precioUnitario", 10 + i}, {"cantidad", 1}}};
                const Json doc = esperar(buscar<OfflineVentaRepository>().guardarCotizacionOVentaOffline(d));
                locales << esperar(buscar<OfflineVentaRepository>().localIdDesdeIdTemporal(
                                       json::leerEntero(doc, "idVenta")))
                               .value_or(QString());
                filasOutbox << consultar(QStringLiteral("SELECT MAX(id) FROM outbox")).toLongLong();
                // In this case the first sale is already tied to 7777 when the second goes up. The
                // collision has to be found against the database and not just within a batch.
                if (caso == u"antes" && i == 0) sincronizar();
            }
        }
        sincronizar();

        // Exactly one local record may own the server id. With two, an edit to one sale would
        // reach the other.
        QCOMPARE(
            consultar(QStringLiteral("SELECT COUNT(*) FROM id_map WHERE entityType = ? AND serverId = 7777"),
                      {entidad})
                .toInt(),
            1);
        QCOMPARE(esperar(outbox().resolverServerId(entidad, locales[0])), std::optional<qint64>(7777));
        // The second record has no server id at all, even though its row is done: the server
        // accepted something, but it is not known to be this record.
        QCOMPARE(esperar(outbox().resolverServerId(entidad, locales[1])), std::optional<qint64>());
        for (const qint64 id : filasOutbox)
            QCOMPARE(estado(id), QStringLiteral("hecho"));
        const auto revisar = esperar(outbox().listarParaRevision());
        QCOMPARE(revisar.size(), 1);
        QCOMPARE(revisar.first().id, filasOutbox[1]);
        // The reason must mention the id, so the person who checks it knows which record of the
        // server to look at.
        QVERIFY2(revisar.first().error.value_or(QString()).contains(QStringLiteral("7777")),
                 qPrintable(revisar.first().error.value_or(QString())));
        if (entidad == u"venta") {
            QCOMPARE(
                consultar(QStringLiteral("SELECT folio FROM venta_local WHERE localId = ?"), {locales[0]})
                    .toString(),
                QStringLiteral("V-07777"));
            // The second sale keeps its offline folio. Giving it V-07777 would show two sales on
            // the equipment with the same number.
            QVERIFY(consultar(QStringLiteral("SELECT folio FROM venta_local WHERE localId = ?"), {locales[1]})
                        .toString()
                        .startsWith(QStringLiteral("OFF-")));
            QVERIFY(
                consultar(QStringLiteral("SELECT serverId FROM venta_local WHERE localId = ?"), {locales[1]})
                    .isNull());
            QCOMPARE(consultar(QStringLiteral("SELECT requiereRevision FROM venta_local WHERE localId = ?"),
                               {locales[1]})
                         .toInt(),
                     1);
        }
    }

    void clienteSinIdFallaHastaElConflicto() {
        Registro::instancia().crear<ApiClienteService>();
        // Answers that the client was created, but without an id. Taking it as done would leave a
        // client that later sales could not refer to.
        backend_->responder("POST", "/clientes", 201, Json::object());
        const qint64 id = esperar(outbox().encolar(QStringLiteral("cliente"), QStringLiteral("no-uuid"),
                                                   QStringLiteral("crear"), Json::object()));
        // Each round fails once and then lets the wait expire. With an hour between rounds none is
        // skipped, so the eight failures are counted and the last one reaches the limit.
        for (int i = 1; i <= 8; ++i) {
            sincronizar();
            pasarUnaHora();
        }
        QCOMPARE(estado(id), QStringLiteral("conflicto"));
        QCOMPARE(intentos(id), qint64(8));
        QCOMPARE(error(id), QStringLiteral("Cliente creado sin id"));
        QCOMPARE(conectividad().ultimoError.value(), QStringLiteral("Cliente creado sin id"));
    }

    void filaSinClienteQueLaSubaEspera() {
        // The article class has no client linked in this test. The row must be left untouched,
        // without spending attempts or showing an error, until there is something that can upload
        // it.
        const qint64 id = esperar(outbox().encolar(QStringLiteral("articulo"), offline::nuevoUuid(),
                                                   QStringLiteral("crear"), Json::object()));
        sincronizar();
        QCOMPARE(estado(id), QStringLiteral("pendiente"));
        QCOMPARE(intentos(id), qint64(0));
        QCOMPARE(conectividad().estado.value(), OfflineSyncEstado::idle);
    }

    void cambioDeArticuloSobreLoQueTieneElServidor_data() {
        QTest::addColumn<QVariant>("stockEnCambio");
        QTest::addColumn<double>("stockServidor");
        QTest::addColumn<double>("stockEnviado");
        QTest::addColumn<bool>("aplicarStock");
        // The change brings its own stock, so 12.5 replaces the 4.0 of the server and is marked to
        // be applied.
        QTest::newRow("el cambio trae existencia con decimales") << QVariant(12.5) << 4.0 << 12.5 << true;
        // The invalid QVariant means that the change says nothing about stock. The 12.5 of the
        // server goes back as it came, without being cut to 12, and aplicarStock is false.
        QTest::newRow("la existencia con decimales del servidor se queda")
            << QVariant() << 12.5 << 12.5 << false;
    }
    void cambioDeArticuloSobreLoQueTieneElServidor() {
        QFETCH(QVariant, stockEnCambio);
        QFETCH(double, stockServidor);
        QFETCH(double, stockEnviado);
        QFETCH(bool, aplicarStock);
        // Before sending the PUT the upload reads the article as it is on the server. The answer
        // has fields that the equipment does not keep.
        backend_->responder("GET", "/articulos/501", 200, articuloEnServidor(stockServidor));
        Json payload = Json::object();
        if (stockEnCambio.isValid()) payload["stock"] = stockEnCambio.toDouble();
        const qint64 id = cambioDePrecioSinRed(std::move(payload));
        sincronizar();

        QCOMPARE(estado(id), QStringLiteral("hecho"));
        const auto puts = backend_->peticiones("PUT", "/articulos/501");
        QCOMPARE(puts.size(), 1);
        const Json enviado = puts.first().json();
        QCOMPARE(enviado["precioVenta"], Json(14.5));
        QCOMPARE(enviado["stock"], Json(stockEnviado));
        QCOMPARE(enviado["aplicarStock"], Json(aplicarStock));
        // From here on, these values are not in the queued payload: they can only come from the
        // article just read. If they were missing or sent empty, a change of price would erase
        // them on the server.
        QCOMPARE(enviado["esServicio"], Json(true));
        QCOMPARE(enviado["stockMinimo"], Json(7));
        QCOMPARE(enviado["excluirMasVendidos"], Json(true));
        QCOMPARE(enviado["separarGananciaInventario"], Json(true));
        QCOMPARE(enviado["unidadMedida"], Json("KILO"));
        QCOMPARE(enviado["permiteDecimales"], Json(true));
        QCOMPARE(enviado["ubicacion"], Json("A-3"));
        QCOMPARE(enviado["controlaSerie"], Json(true));
        QCOMPARE(enviado["idProveedorPreferido"], Json(12));
        QCOMPARE(enviado["codigoBarras"], Json("7501000000017"));
        QCOMPARE(enviado["precioCompra"], Json(6.0));
    }

    // Una venta guardada mientras el servidor no contestaba (sin que el equipo notara la
    // caída): la corrida que sigue a su fila falla, y otra queda programada para cuando vence
    // su espera. Con el servidor de vuelta, esa corrida la sube sin otra fila, sin cambio de
    // conexión y sin el periodo de 900 s.
    void reintentoProgramadoTrasLaCaida() {
        esperar(motor().init());
        // With an empty queue, starting the engine does not schedule a retry.
        QVERIFY(!motor().temporizadorReintento());
        backend_->cortar("POST", "/sync/push");
        // Queuing the row is enough to start a run, because the engine is already active. The test
        // does not call sincronizar() at any point.
        const qint64 id = operacion(QStringLiteral("venta.abono"), 1);
        QVERIFY(hastaQue([&] { return estado(id) == QStringLiteral("error") && !motor().enCurso(); }));
        QTimer* t = nullptr;
        QVERIFY(hastaQue([&] { return (t = motor().temporizadorReintento()) != nullptr; }));
        // The first wait is 30 seconds and the next run must be close to it. The range leaves a
        // margin without reaching the periodic run.
        QVERIFY2(t->interval() >= 30000 && t->interval() <= 60000,
                 qPrintable(QString::number(t->interval())));

        backend_->responderCon("POST", "/sync/push",
                               [this](const PeticionRecibida& p) { return aceptarTodo(p, siguienteId_); });
        QSignalSpy subidas(&motor(), &SyncEngine::filasSubidas);
        // Two clocks are moved: the fake one, so that the wait of the row has expired, and the
        // timer, so that it fires now. With only the second, the run would find the row still
        // waiting.
        reloj_->avanzarMs(t->interval());
        t->start(0);
        QVERIFY(hastaQue([&] { return estado(id) == QStringLiteral("hecho"); }));
        // One signal for the whole recovery shows that a single run uploaded rows, and not several
        // in a chain.
        QVERIFY(hastaQue([&] { return subidas.count() == 1; }));
        // Ya nada espera: no queda otra corrida programada.
        QVERIFY(hastaQue([&] { return !motor().temporizadorReintento(); }));
    }

    // Una licencia y la ficha de un equipo guardadas sin red con su contraseña: la cola la
    // guarda cifrada y el servidor recibe, una sola vez, lo que se tecleó. Ni la cola, ni su
    // exportación, ni la respuesta guardada, ni la consola la tienen en claro. Sin la clave
    // del equipo la fila espera con su aviso y no se manda el texto cifrado.
    void contrasenasGuardadasSinRedLleganEnClaro_data() {
        QTest::addColumn<bool>("conClave");
        QTest::newRow("con la clave del equipo") << true;
        QTest::newRow("almacén seguro reiniciado") << false;
    }
    void contrasenasGuardadasSinRedLleganEnClaro() {
        QFETCH(bool, conClave);
        Registro::instancia().crear<AppConsoleService>();
        // A fixed key of 32 bytes for the equipment. The second case changes it later, as if the
        // store that keeps it had been reset.
        CifradoLocal::ponerProveedorClave([] { return QByteArray(32, '\x5a'); });
        auto conCola = clienteContra(*backend_);
        // This client goes through the offline interceptor, which stores the request when there is
        // no network. The plain one created in init() would just fail.
        conCola->agregarInterceptor(std::make_shared<InterceptorOfflineGenerico>());
        conectividad().online = false;
        const QString licencia = QStringLiteral("pw-licencia-7731");
        const QString equipo = QStringLiteral("pin-equipo-4410");
        // The call still ends in an error for the caller although the request has been saved: the
        // data has not reached the server yet.
        QVERIFY(fallaCon<ErrorHttp>(conCola->post(QStringLiteral("/licencias"),
                                                  Json{{"clave", "K-1"}, {"contrasenaCuenta", licencia}})));
        QVERIFY(fallaCon<ErrorHttp>(
            conCola->put(QStringLiteral("/crm/hojas-servicio/3"),
                         Json{{"equipo", {{"contrasenaEquipo", equipo}, {"marca", "HP"}}}})));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 2);

        // With a different key, what was encrypted before can no longer be read. The rows are
        // still there but their passwords cannot be recovered.
        if (!conClave) CifradoLocal::ponerProveedorClave([] { return QByteArray(32, '\x11'); });
        // The server repeats the password in its answer. This checks that it is also kept out of
        // the stored response, and not just out of the queued request.
        backend_->responder("POST", "/licencias", 201, Json{{"id", 4}, {"contrasenaCuenta", licencia}});
        backend_->responder("PUT", "/crm/hojas-servicio/3", 200, Json{{"id", 3}});
        conectividad().online = true;
        sincronizar();

        const auto altas = backend_->peticiones("POST", "/licencias");
        const auto fichas = backend_->peticiones("PUT", "/crm/hojas-servicio/3");
        if (conClave) {
            QCOMPARE(altas.size(), 1);
            QCOMPARE(fichas.size(), 1);
            QCOMPARE(altas[0].json().at("contrasenaCuenta"), Json(licencia.toStdString()));
            QCOMPARE(fichas[0].json().at("equipo").at("contrasenaEquipo"), Json(equipo.toStdString()));
            QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado = 'hecho'")).toInt(),
                     2);
        } else {
            // Without the right key no request goes out, not even with the encrypted text in place
            // of the password.
            QCOMPARE(backend_->cuantas(), 0);
            // The rows wait in error with 0 attempts. The cause is on the equipment and not in the
            // request, so they do not move towards a conflict.
            QCOMPARE(consultar(
                         QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado = 'error' AND intentos = 0 "
                                        "AND error = ?"),
                         {SyncEngine::mensajeSecretoIlegible()})
                         .toInt(),
                     2);
            QCOMPARE(conectividad().ultimoError.value(), SyncEngine::mensajeSecretoIlegible());
        }
        // The export is produced in both cases and is searched below for each password, next to
        // the other places that dondeQuedoSecreto() goes through.
        const QString exportado = json::aTexto(esperar(outbox().exportarPendientes()));
        for (const QString& secreto : {licencia, equipo}) {
            QVERIFY2(dondeQuedoSecreto(secreto).isEmpty(), qPrintable(dondeQuedoSecreto(secreto)));
            QVERIFY(!consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE respuestaJson LIKE ?"),
                               {QStringLiteral("%") + secreto + QStringLiteral("%")})
                         .toInt());
            QVERIFY(!exportado.contains(secreto));
        }
        CifradoLocal::ponerProveedorClave({});
    }

    // El servidor cae sin que el equipo lo note y una venta guardada falla una y otra vez:
    // aunque sus fallos ya pasen de las primeras esperas, la siguiente corrida nunca queda a
    // más de un minuto, y con el servidor de vuelta la venta sube en ella.
    void ventaTrasUnaCaidaLargaSubeEnUnMinuto() {
        backend_->responder("POST", "/sync/push", 500, Json{{"ok", false}});
        const qint64 venta = operacion(QStringLiteral("venta.crear"), 1);
        esperar(motor().init());
        // Each turn waits for the failure to be counted and for the run to finish before looking
        // at the timer. Looking earlier could find the one from the previous turn.
        for (qint64 fallos = 1; fallos <= 6; ++fallos) {
            QVERIFY(hastaQue([&] { return intentos(venta) == fallos && !motor().enCurso(); }));
            QTimer* t = nullptr;
            QVERIFY(hastaQue([&] { return (t = motor().temporizadorReintento()) != nullptr; }));
            // One minute plus a second of margin. The wait of the row itself may grow with its
            // failures, but the next run must not move away with it.
            QVERIFY2(t->interval() <= 61000, qPrintable(QString::number(t->interval())));
            // The server recovers after the sixth failure and before the timer fires, so the
            // seventh request is the one that succeeds and the total is 7.
            if (fallos == 6)
                backend_->responderCon("POST", "/sync/push", [this](const PeticionRecibida& p) {
                    return aceptarTodo(p, siguienteId_);
                });
            reloj_->avanzarMs(t->interval());
            t->start(0);
        }
        QVERIFY(hastaQue([&] { return estado(venta) == QStringLiteral("hecho"); }));
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 7);
    }

    // Una espera que vence más allá de la más larga (una hora) se anotó con el reloj adelantado:
    // cuenta como vencida. "Sincronizar" del usuario sube además lo que espera de verdad; la
    // corrida automática lo deja esperar.
    void esperaAnotadaConElRelojAdelantado_data() {
        // One day is longer than the longest possible wait and counts as expired, while 20 minutes
        // is a normal wait. Only the automatic run respects the second one.
        QTest::addColumn<qint64>("segundosEspera");
        QTest::addColumn<bool>("porPedido");
        QTest::addColumn<bool>("sube");
        QTest::newRow("un día, Sincronizar") << qint64(86400) << true << true;
        QTest::newRow("un día, corrida automática") << qint64(86400) << false << true;
        QTest::newRow("20 minutos, Sincronizar") << qint64(1200) << true << true;
        QTest::newRow("20 minutos, corrida automática") << qint64(1200) << false << false;
    }
    void esperaAnotadaConElRelojAdelantado() {
        QFETCH(qint64, segundosEspera);
        QFETCH(bool, porPedido);
        QFETCH(bool, sube);
        const qint64 venta = operacion(QStringLiteral("venta.crear"), 1);
        // Writes the wait directly in the row. A real failure would not leave one of a day unless
        // the clock had moved.
        buscar<OfflineDb>().ejecutar(
            QStringLiteral(
                "UPDATE outbox SET estado = 'error', intentos = 1, siguienteIntentoEn = ? WHERE id = ?"),
            {offline::textoIso(reloj_->ahora().addSecs(segundosEspera)), venta});
        // The two entries differ here: the one requested by the user ignores the wait of the row,
        // and the automatic one does not.
        if (porPedido)
            esperar(motor().sincronizarAPedido());
        else
            sincronizar();
        QCOMPARE(estado(venta), sube ? QStringLiteral("hecho") : QStringLiteral("error"));
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), sube ? 1 : 0);
    }

    // Dos corridas que se cruzan (aquí dos motores; en el equipo, otro proceso con la misma base)
    // leen las mismas filas: mientras la primera espera la respuesta de su primer lote, la otra
    // sube la fila del segundo. Cada fila sube una sola vez: la primera ya no manda esa.
    void dosCorridasQueSeCruzanSubenCadaFilaUnaVez() {
        QList<qint64> filas;
        // One row more than a batch, so the second request of the first run would have a single
        // row, which is the one the other run takes.
        for (int i = 0; i < SyncEngine::tamanoLote + 1; ++i)
            filas << operacion(QStringLiteral("venta.abono"), 1);
        int lotes = 0;
        backend_->responderCon("POST", "/sync/push", [this, &lotes](const PeticionRecibida& p) {
            RespuestaFalsa r = aceptarTodo(p, siguienteId_);
            // El primer lote tarda en volver: la otra corrida entra mientras tanto.
            if (lotes++ == 0) r.conRetraso(400);
            return r;
        });
        SyncEngine otro;
        // The task has started but is not awaited yet. It is finished further down, after the
        // second engine has done its work.
        auto primera = motor().sincronizarAhora();
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/sync/push") == 1; }));
        esperar(otro.subirPendientesAhora(false));
        esperar(std::move(primera));

        QHash<QString, int> veces;
        for (const PeticionRecibida& p : backend_->peticiones("POST", "/sync/push")) {
            const Json cuerpo = p.json();
            // Counts how many times each UUID reached the server. The final state alone would not
            // reveal a row that went up twice and ended as done.
            for (const Json& op : cuerpo["operaciones"])
                ++veces[QString::fromStdString(op["opUuid"].get<std::string>())];
        }
        QCOMPARE(veces.size(), filas.size());
        for (auto it = veces.cbegin(); it != veces.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        for (const qint64 id : filas)
            QCOMPARE(estado(id), QStringLiteral("hecho"));
    }

    // Mientras un lote está en el servidor se escribe lo que contestó el anterior y se toma el
    // siguiente. Si la subida se corta en ese lote, lo ya contestado queda hecho, el lote de
    // fuera vuelve a subir una vez más con las mismas claves y el tomado de antemano sube sin
    // haber salido antes: ninguna fila se pierde ni sube dos veces de más.
    void corteConElLoteAnteriorEscribiendose_data() {
        QTest::addColumn<int>("loteCortado");
        QTest::addColumn<QString>("falla");
        QTest::newRow("la red, en el segundo de tres") << 2 << "red";
        QTest::newRow("la red, en el último") << 3 << "red";
        QTest::newRow("la conexión se pierde") << 2 << "sin conexion";
        QTest::newRow("la sesión rechazada") << 2 << "sesion";
    }
    void corteConElLoteAnteriorEscribiendose() {
        QFETCH(int, loteCortado);
        QFETCH(QString, falla);
        QList<qint64> filas;
        // With batches of 200 this makes 450 rows, which go out as 200, 200 and 50. The three
        // parts of the final check depend on this split.
        for (int i = 0; i < 2 * SyncEngine::tamanoLote + 50; ++i)
            filas << operacion(QStringLiteral("inventario.ajuste"), 1);
        // Lo que el servidor contestó y lo que le llegó sin respuesta, por clave. Desde el lote
        // cortado, todo se corta (también lo que la red vuelva a mandar por su cuenta).
        QHash<QString, int> contestadas;
        // What reached the server and was left without an answer. It is a set because the network
        // may repeat the cut request by itself, and a repetition must not change the result.
        QSet<QString> sinRespuesta;
        int lotes = 0;
        bool cortando = true;
        backend_->responderCon("POST", "/sync/push", [&](const PeticionRecibida& p) {
            const Json cuerpo = p.json();
            // The counter is compared after increasing it: with loteCortado = 2, the first request
            // gives 1 and is accepted, and the second gives 2 and is cut. With cortando at false
            // it is not increased and everything is accepted.
            if (!cortando || ++lotes < loteCortado) {
                for (const Json& op : cuerpo["operaciones"])
                    ++contestadas[QString::fromStdString(op["opUuid"].get<std::string>())];
                return aceptarTodo(p, siguienteId_);
            }
            for (const Json& op : cuerpo["operaciones"])
                sinRespuesta.insert(QString::fromStdString(op["opUuid"].get<std::string>()));
            if (falla == u"sesion") return RespuestaFalsa::json(401, Json{{"ok", false}});
            // The connection is marked as lost while the request is still in flight, so the engine
            // finds out before it receives the cut.
            if (falla == u"sin conexion") conectividad().online = false;
            return RespuestaFalsa::corte();
        });
        sincronizar();

        // Cut in batch 2: 200 done, 200 in error and 50 pending. Cut in batch 3: 400 done,
        // min(200, 450 - 400) = 50 in error and none pending.
        const qsizetype hechas = static_cast<qsizetype>(loteCortado - 1) * SyncEngine::tamanoLote;
        const qsizetype cortadas = std::min<qsizetype>(SyncEngine::tamanoLote, filas.size() - hechas);
        QStringList claves;
        for (const qint64 id : filas)
            claves << consultar(QStringLiteral("SELECT opUuid FROM outbox WHERE id = ?"), {id}).toString();
        // The server saw without answer exactly the rows of the cut batch. If the batch taken in
        // advance had gone out, its keys would be here too.
        QCOMPARE(sinRespuesta, QSet<QString>(claves.begin() + hechas, claves.begin() + hechas + cortadas));
        for (qsizetype i = 0; i < filas.size(); ++i) {
            const QString esperado = i < hechas                ? QStringLiteral("hecho")
                                     : i < hechas + cortadas ? QStringLiteral("error")
                                                             : QStringLiteral("pendiente");
            QCOMPARE(estado(filas[i]), esperado);
            // Ni la red ni la sesión cuentan como intento de la fila.
            QCOMPARE(intentos(filas[i]), qint64(0));
        }

        cortando = false;
        pasarUnaHora();
        if (falla == u"sin conexion") conectividad().online = true;
        // Recovering the connection can start a run by itself. Waiting for it keeps it from
        // crossing with the one requested next.
        esperar(motor().esperarCorridaEnCurso());
        sincronizar();
        QVERIFY(hastaQue([&] { return !motor().enCurso(); }));

        // Cada fila la contestó el servidor una sola vez, con la clave de la cola.
        QCOMPARE(contestadas.size(), filas.size());
        for (qsizetype i = 0; i < filas.size(); ++i) {
            // One accepted operation for each key, adding both runs. The rows of the cut batch
            // arrived twice, but with the same key and with a single answer.
            QCOMPARE(contestadas.value(claves[i]), 1);
            QCOMPARE(estado(filas[i]), QStringLiteral("hecho"));
        }
    }

    // Una venta falla con el reloj un día adelantado y luego el reloj se corrige: el reintento
    // programado (a menos de un minuto) la sube solo, sin esperar el día.
    void ventaFallidaConElRelojAdelantadoSubeSola() {
        // The clock is one day ahead when the sale fails, so the wait is written with tomorrow's
        // date.
        reloj_->avanzarMs(qint64(86400) * 1000);
        backend_->responder("POST", "/sync/push", 500, Json{{"ok", false}});
        const qint64 venta = operacion(QStringLiteral("venta.crear"), 1);
        esperar(motor().init());
        QVERIFY(hastaQue([&] { return intentos(venta) == 1 && !motor().enCurso(); }));
        QTimer* t = nullptr;
        QVERIFY(hastaQue([&] { return (t = motor().temporizadorReintento()) != nullptr; }));
        QVERIFY2(t->interval() <= 61000, qPrintable(QString::number(t->interval())));

        // Goes back the whole day and then adds the interval of the timer. For the row, its wait
        // now ends almost a day later, which is beyond the longest wait and so counts as expired.
        reloj_->avanzarMs(-qint64(86400) * 1000 + t->interval());
        backend_->responderCon("POST", "/sync/push",
                               [this](const PeticionRecibida& p) { return aceptarTodo(p, siguienteId_); });
        t->start(0);
        QVERIFY(hastaQue([&] { return estado(venta) == QStringLiteral("hecho"); }));
        // Tras subir no queda un reintento programado para dentro de un día.
        QVERIFY(hastaQue([&] { return !motor().temporizadorReintento() && !motor().enCurso(); }));
    }

    // Tras un reinicio con ventas por subir, la primera corrida no espera al periodo de 15
    // minutos: en cuanto la sesión empieza (o se restaura) y el servidor contesta, sube.
    void reinicioConVentasPorSubirSubeAlEmpezarLaSesion_data() {
        QTest::addColumn<bool>("enBackoff");
        QTest::newRow("pendientes") << false;
        QTest::newRow("una esperando su reintento") << true;
    }
    void reinicioConVentasPorSubirSubeAlEmpezarLaSesion() {
        QFETCH(bool, enBackoff);
        auto& tokens = Registro::instancia().crear<AuthTokenProvider>();
        // The user depends on the token: 4 with a session and 0 without one. The rows belong to
        // user 4, so before the session starts they have no one to upload them.
        ContextoOffline::ponerConsultaUsuario([&tokens]() -> qint64 { return tokens.tieneToken() ? 4 : 0; });
        QList<qint64> ventas;
        for (int i = 0; i < 3; ++i)
            ventas << operacion(QStringLiteral("venta.crear"), 1, Json::object(), 4);
        if (enBackoff) {
            // Leaves one sale with 50 seconds of wait. It must go up with the other two when the
            // session starts, even though the clock does not move.
            buscar<OfflineDb>().ejecutar(
                QStringLiteral(
                    "UPDATE outbox SET estado = 'error', intentos = 2, siguienteIntentoEn = ? WHERE id = ?"),
                {offline::textoIso(reloj_->ahora().addSecs(50)), ventas.first()});
        }
        esperar(motor().init());
        // Sin sesión nada sube.
        QTest::qWait(20);
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 0);

        // Setting the token is the only thing the test does to start the upload; there is no call
        // to sincronizar().
        tokens.establecerTokenEnMemoria(QStringLiteral("tok-4"));
        QVERIFY(hastaQue([&] {
            return std::all_of(ventas.cbegin(), ventas.cend(),
                               [&](qint64 id) { return estado(id) == QStringLiteral("hecho"); });
        }));
        // One request for the three sales, which shows that the one that was waiting joined the
        // others and did not need a run of its own.
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 1);
        // El reloj no se movió: fue al empezar la sesión, no por un reintento ni por el periodo.
        QCOMPARE(backend_->ultima().cabecera("Authorization"), QStringLiteral("Bearer tok-4"));
    }

    // Tras la caída, la primera respuesta del servidor, a la sonda o a cualquier petición,
    // sube ya todo lo que esperaba su turno, venta o no, sin mover el reloj.
    void alVolverElServidorSubeLoQueEsperaba_data() {
        QTest::addColumn<bool>("porSonda");
        QTest::newRow("la sonda") << true;
        QTest::newRow("otra petición") << false;
    }
    void alVolverElServidorSubeLoQueEsperaba() {
        QFETCH(bool, porSonda);
        Registro::instancia().quitar<ConnectivityService>();
        registrarConectividadFalsa();
        // The interceptor is what lets an ordinary answer tell the engine that the server is back.
        // The push service is created again after this line so that its client is built with it.
        ponerFabricaInterceptorOffline([] { return std::make_shared<InterceptorOfflineGenerico>(); });
        Registro::instancia().quitar<ApiSyncService>();
        Registro::instancia().crear<ApiSyncService>();
        backend_->responder("POST", "/sync/push", 503, Json{{"mensaje", "Sin servidor"}});
        const qint64 venta = operacion(QStringLiteral("venta.crear"), 1);
        const qint64 ajuste = operacion(QStringLiteral("inventario.ajuste"), 1);
        esperar(motor().init());
        QVERIFY(hastaQue([&] { return estado(venta) == QStringLiteral("error") && !motor().enCurso(); }));
        // La pasarela sin servidor no cuenta como fallo de la operación.
        QCOMPARE(intentos(venta), 0);
        // The rows have not been lost: while their wait lasts they are not listed as pending, so
        // an automatic run would not pick them up.
        QVERIFY(esperar(outbox().listarPendientes()).isEmpty());

        backend_->responderCon("POST", "/sync/push",
                               [this](const PeticionRecibida& p) { return aceptarTodo(p, siguienteId_); });
        if (porSonda) {
            // The probe gets an answer and this alone has to start the upload. The fake clock
            // stays still, so no wait has expired.
            esperar(conectividad().comprobarAhora());
        } else {
            // A client of the application asks for something unrelated to the queue. Its answer
            // proves that the server is back just as well as the probe does.
            auto otro = crearClienteDioApi(std::chrono::seconds(5), std::chrono::seconds(5));
            backend_->responder("GET", "/ventas", 200, Json::array());
            esperar(otro.get(QStringLiteral("/ventas")));
        }
        QVERIFY(hastaQue([&] {
            return estado(venta) == QStringLiteral("hecho") && estado(ajuste) == QStringLiteral("hecho");
        }));
        // The request that got the 503 and the one that uploads both rows together.
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 2);
    }

    // Un servidor que contesta 503 a cada subida no se llama una y otra vez: cada negativa dobla
    // la espera (30 s, 60 s… hasta una hora) aunque durante una hora lleguen cada 15 s todos los
    // avisos que piden subir (una fila nueva, el periodo, la vuelta del servidor, que se cree una
    // sola vez). La fila no gasta intentos ni llega a conflicto, el usuario lee cuándo se
    // reintenta, y su "Sincronizar" sí sube, porque la espera no la pidió el servidor.
    void tormentaDe503SeEsperaCadaVezMas() {
        Registro::instancia().quitar<ConnectivityService>();
        registrarConectividadFalsa();
        QList<QDateTime> subidas;
        backend_->responderCon("POST", "/sync/push", [&](const PeticionRecibida&) {
            // Notes the time of the fake clock for each request, which allows measuring the waits
            // between them without depending on how long the test takes.
            subidas.append(reloj_->ahora());
            return RespuestaFalsa::json(503, Json{{"mensaje", "Sin servidor"}});
        });
        const qint64 id = operacion(QStringLiteral("venta.abono"), 1);
        esperar(motor().init());
        QVERIFY(hastaQue([&] { return backend_->cuantas("POST", "/sync/push") == 1 && !motor().enCurso(); }));
        // 240 steps of 15 seconds make one hour. In each step the server seems to fall and return,
        // and two runs are requested, so the wait is the only thing that holds back the requests.
        for (int segundo = 15; segundo <= 3600; segundo += 15) {
            reloj_->avanzarMs(15'000);
            conectividad().anotarRespuestaServidor(false);
            conectividad().anotarRespuestaServidor(true);
            QVERIFY(hastaQue([&] { return !motor().enCurso(); }));
            esperar(motor().sincronizarAhora());
            esperar(motor().subirPendientesAhora());
        }
        const int enUnaHora = int(subidas.size());
        // With waits of 30, 60, 120, 240, 480 and 960 seconds, the requests fall at 0, 30, 90,
        // 210, 450, 930 and 1890: seven in an hour. The range allows for small shifts due to the
        // 15 second steps.
        QVERIFY2(enUnaHora >= 5 && enUnaHora <= 8, qPrintable(QString::number(enUnaHora)));
        // Starts at 2 because each check compares two waits and needs three requests. No wait may
        // be shorter than the one before it.
        for (qsizetype i = 2; i < subidas.size(); ++i)
            QVERIFY(subidas[i - 1].secsTo(subidas[i]) >= subidas[i - 2].secsTo(subidas[i - 1]));
        QVERIFY(subidas[enUnaHora - 2].secsTo(subidas.last()) >= 960);
        QCOMPARE(intentos(id), qint64(0));
        QCOMPARE(estado(id), QStringLiteral("error"));
        // La siguiente vez, con la espera doblada otra vez (a lo más una hora), y eso se lee.
        const auto hasta = motor().esperaServidorHasta();
        QVERIFY(hasta);
        // After 960 the next wait is 1920 seconds, still under the limit of an hour.
        QVERIFY(subidas.last().secsTo(*hasta) >= 1920);
        QVERIFY(subidas.last().secsTo(*hasta) <= 3600);
        QCOMPARE(conectividad().ultimoError.value(),
                 QStringLiteral(u"El servidor pidió esperar; se reintentará a las ") + horaAmPmDe(*hasta));
        QTimer* t = motor().temporizadorReintento();
        QVERIFY(t && t->interval() >= reloj_->ahora().msecsTo(*hasta));

        // The request of the user goes out although the wait has not ended. This is the difference
        // with Retry-After, where the server sets the time and the user has to wait as well.
        esperar(motor().sincronizarAPedido(false));
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), enUnaHora + 1);
    }

    // Un 429 con Retry-After (segundos o fecha HTTP) se obedece hasta una hora: ni los avisos
    // automáticos ni el "Sincronizar" del usuario suben antes, y el usuario lee a qué hora se
    // reintenta en lugar del error; pasada la espera sube sola.
    void retryAfterSeObedeceHastaUnaHora_data() {
        QTest::addColumn<QByteArray>("retryAfter");
        // The second case is a date: 16:20 UTC is 10:20 on the clock of the test, 20 minutes after
        // ten, so 1200 seconds. In the third, 86400 is cut down to 3600.
        QTest::addColumn<int>("segundos");
        QTest::addColumn<QString>("hora");
        QTest::newRow("segundos") << QByteArray("3600") << 3600 << QStringLiteral("11:00 a. m.");
        // El reloj de la prueba marca las 10:00 de la Ciudad de México: las 16:00 en UTC.
        QTest::newRow("fecha HTTP") << QByteArray("Tue, 15 Dec 2026 16:20:00 GMT") << 1200
                                    << QStringLiteral("10:20 a. m.");
        QTest::newRow("más de una hora") << QByteArray("86400") << 3600 << QStringLiteral("11:00 a. m.");
    }
    void retryAfterSeObedeceHastaUnaHora() {
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, segundos);
        QFETCH(QString, hora);
        backend_->responder("POST", "/sync/push",
                            RespuestaFalsa::json(429, Json{{"mensaje", "Demasiadas"}})
                                .conCabecera("Retry-After", retryAfter));
        const qint64 id = operacion(QStringLiteral("inventario.ajuste"), 1);
        sincronizar();
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 1);
        const QString aviso = QStringLiteral(u"El servidor pidió esperar; se reintentará a las ") + hora;
        QCOMPARE(conectividad().ultimoError.value(), aviso);
        QTimer* t = motor().temporizadorReintento();
        // The timer is set for the end of the wait and not before, so it does not wake up just to
        // find that it must keep waiting.
        QVERIFY(t && t->interval() >= segundos * 1000);

        // Stops one minute short of the end. With 1200 seconds there are 19 steps, up to 1140, and
        // the last minute is advanced after the server recovers.
        for (int segundo = 60; segundo < segundos; segundo += 60) {
            reloj_->avanzarMs(60'000);
            sincronizar();
            // Even the request of the user is held back here, and it must not replace the notice
            // with a different error.
            esperar(motor().sincronizarAPedido());
        }
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 1);
        QCOMPARE(conectividad().ultimoError.value(), aviso);
        QCOMPARE(intentos(id), qint64(0));

        backend_->responderCon("POST", "/sync/push",
                               [this](const PeticionRecibida& p) { return aceptarTodo(p, siguienteId_); });
        reloj_->avanzarMs(60'000);
        // With the last minute gone, an automatic run uploads the row and the wait is cleared,
        // which is what the final check looks at.
        esperar(motor().subirPendientesAhora());
        QCOMPARE(backend_->cuantas("POST", "/sync/push"), 2);
        QCOMPARE(estado(id), QStringLiteral("hecho"));
        QVERIFY(!motor().esperaServidorHasta());
    }

    // El alta sin red con 12.5 de existencia sube con 12.5 y con su inventario.
    void altaSinRedConExistenciaDecimal() {
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<OfflineArticuloRepository>();
        enlazarClientesSync();
        backend_->responder("POST", "/articulos", 200, Json{{"idArticulo", 640}});
        DatosArticuloOffline d;
        d.nombre = QStringLiteral("Cable");
        d.sku = QStringLiteral("C-1");
        d.precioVenta = 20;
        d.stock = 12.5;
        // The inventory data is a separate block. Only the fields that are filled in are sent, so
        // controlaSerie, which is not set here, must be missing from the body and not travel as
        // false.
        InventarioArticuloOffline inv;
        inv.stockMinimo = 2.5;
        inv.esServicio = true;
        inv.idProveedorPreferido = 9;
        inv.unidadMedida = QStringLiteral("KILO");
        inv.permiteDecimales = true;
        inv.ubicacion = QStringLiteral("A-3");
        d.inventario = inv;
        esperar(buscar<OfflineArticuloRepository>().crearArticuloOffline(d));
        sincronizar();
        const auto altas = backend_->peticiones("POST", "/articulos");
        QCOMPARE(altas.size(), 1);
        const Json b = altas.first().json();
        // The decimals have to survive the whole path: the form, the cache, the queued payload and
        // the body of the request.
        QCOMPARE(b["stock"], Json(12.5));
        QCOMPARE(b["stockMinimo"], Json(2.5));
        QCOMPARE(b["esServicio"], Json(true));
        QCOMPARE(b["idProveedorPreferido"], Json(9));
        QCOMPARE(b["unidadMedida"], Json("KILO"));
        QCOMPARE(b["permiteDecimales"], Json(true));
        QCOMPARE(b["ubicacion"], Json("A-3"));
        QVERIFY(!b.contains("controlaSerie"));
    }

    void lecturaFallidaDelArticuloAntesDelCambio_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("estadoFila");
        QTest::addColumn<bool>("subeAlVolver");
        QTest::addColumn<qint64>("intentosFila");
        // The server did answer and the article no longer exists, so repeating would not help: the
        // row becomes a conflict at the first attempt.
        QTest::newRow("borrado en el servidor: conflicto") << 404 << "conflicto" << false << qint64(1);
        // Sin respuesta no se sabe nada de la fila: espera sin gastar un intento.
        QTest::newRow("sin red: espera") << 0 << "error" << true << qint64(0);
    }
    void lecturaFallidaDelArticuloAntesDelCambio() {
        QFETCH(int, status);
        QFETCH(QString, estadoFila);
        QFETCH(bool, subeAlVolver);
        QFETCH(qint64, intentosFila);
        if (status == 0)
            backend_->cortar("GET", "/articulos/501");
        else
            backend_->responder("GET", "/articulos/501", status, Json{{"mensaje", "No encontrado"}});
        const qint64 id = cambioDePrecioSinRed();
        sincronizar();
        QCOMPARE(estado(id), estadoFila);
        QCOMPARE(intentos(id), intentosFila);
        // Without reading the article first there is no PUT. Sending only what the equipment knows
        // would erase the fields that it does not keep.
        QCOMPARE(backend_->cuantas("PUT", "/articulos/501"), 0);

        // The server now has the article, which separates the two cases: the row that was waiting
        // goes up, and the one in conflict stays there, as it is not retried by itself.
        backend_->responder("GET", "/articulos/501", 200, articuloEnServidor(3));
        pasarUnaHora();
        sincronizar();
        QCOMPARE(backend_->cuantas("PUT", "/articulos/501"), subeAlVolver ? 1 : 0);
        QCOMPARE(estado(id), subeAlVolver ? QStringLiteral("hecho") : QStringLiteral("conflicto"));
    }

    // Artículo, cliente y venta hechos sin red, un abono a esa venta y su correo: suben
    // en orden, con sus claves, y dejan los ids del servidor en el equipo.
    void sesionSinConexionCompleta() {
        ContextoOffline::ponerConsultaEmpresa([] { return 3; });
        // Las altas salen por los clientes de la aplicación, enlazados como en el arranque.
        Registro::instancia().crear<ApiArticuloService>();
        Registro::instancia().crear<ApiClienteService>();
        enlazarClientesSync();
        SyncEngine::ponerGeneradorPdfCorreoVenta([](qint64, QString) -> QCoro::Task<QString> { co_return QStringLiteral("UERG"); });
        backend_->responder("POST", "/articulos", 201, Json{{"idArticulo", 501}, {"nombreArticulo", "Tornillo"}});
        backend_->responder("POST", "/clientes", 201, Json{{"idCliente", 601}});
        backend_->responderCon("POST", "/sync/push", [](const PeticionRecibida& p) {
            Json resultados = Json::array();
            const Json cuerpo = p.json();
            for (const Json& op : cuerpo["operaciones"]) {
                const bool venta = op["tipo"] == "venta.crear";
                // The sale gets 541, the id that the path of the mail and the final checks expect.
                // The payment gets another one, so a mix-up between the two would be seen.
                Json r = Json{{"opUuid", op["opUuid"]}, {"estado", "ok"}, {"idEntidad", venta ? 541 : 900}};
                if (venta) r["respuesta"] = Json{{"folio", "V-541"}};
                resultados.push_back(r);
            }
            return RespuestaFalsa::json(200, Json{{"resultados", resultados}});
        });
        backend_->responder("POST", "/ventas/541/venta/enviar-email", 200, Json{{"ok", true}});

        const QString art = offline::nuevoUuid();
        // The article is put in the cache with the same UUID it is queued with below. Without it
        // in the cache, the sale could not translate the temporary id of its item.
        esperar(buscar<OfflineCacheRepository>().actualizarArticuloCache(Json{{"nombre", "Tornillo"}}, art));
        esperar(outbox().encolar(QStringLiteral("articulo"), art, QStringLiteral("crear"),
                                 Json{{"nombre", "Tornillo"}, {"precioVenta", 2.5}}));
        const QString cli = esperar(buscar<OfflineCacheRepository>().guardarClienteOffline(Json{{"nombreCliente", "Ana"}}));
        DatosVentaOffline datos;
        datos.esVentaConfirmada = true;
        datos.formaPago = QStringLiteral("CONTADO");
        datos.clienteLocalId = cli;
        datos.nombreCliente = QStringLiteral("Ana");
        // The sale refers to the article by its temporary number and to the client by its local
        // id. Both have to be server ids by the time the sale goes up.
        datos.items = {Json{{"idArticulo", OfflineCacheRepository::idTemporalDesdeLocalId(art)},
                            {"cantidad", 2},
                            {"precioUnitario", 2.5}}};
        const Json doc = esperar(buscar<OfflineVentaRepository>().guardarCotizacionOVentaOffline(datos));
        const qint64 idTemporal = json::leerEntero(doc, "idVenta");
        QVERIFY(idTemporal < 0);
        const QString venta =
            consultar(QStringLiteral("SELECT localId FROM venta_local ORDER BY rowid DESC LIMIT 1")).toString();
        // The payment is made against a sale that exists only on this equipment, so it carries the
        // temporary id.
        operacion(QStringLiteral("venta.abono"), 3, Json{{"idVenta", idTemporal}, {"body", {{"monto", 5.0}}}});
        esperar(encolarCorreoVentaPendiente(QStringLiteral("venta"), venta));
        // Article, client, sale, payment and mail: at least five rows before the single run that
        // must upload them.
        QVERIFY(esperar(outbox().contarPendientes()) >= 5);

        sincronizar();

        QStringList rutas;
        for (const auto& p : backend_->peticiones())
            rutas << p.ruta;
        // The order follows the dependencies: the sale needs the ids of the article and the
        // client, and the mail needs that of the sale. The sale and its payment share one request.
        QCOMPARE(rutas, (QStringList{"/articulos", "/clientes", "/sync/push", "/ventas/541/venta/enviar-email"}));
        const auto todas = backend_->peticiones();
        // The key is formed with the local id, so a repeated upload of the same article or client
        // carries the same one and the server can recognise it.
        QCOMPARE(todas[0].cabecera(QStringLiteral("Idempotency-Key")), QStringLiteral("offline-art-") + art);
        QCOMPARE(todas[1].cabecera(QStringLiteral("Idempotency-Key")), QStringLiteral("offline-cli-") + cli);
        QCOMPARE(todas[0].json()["nombreArticulo"], Json("Tornillo"));
        QCOMPARE(todas[0].json()["precioVenta"], Json(2.5));
        QCOMPARE(todas[0].json()["uuid"], Json(art));
        QCOMPARE(todas[1].json()["nombreCliente"], Json("Ana"));
        const Json ops = todas[2].json()["operaciones"];
        QCOMPARE(ops.size(), size_t(2));
        QCOMPARE(ops[0]["tipo"], Json("venta.crear"));
        QCOMPARE(ops[1]["tipo"], Json("venta.abono"));
        QCOMPARE(todas[2].cabecera(QStringLiteral("X-Id-Empresa")), QStringLiteral("3"));
        const QString cuerpoVenta = QString::fromUtf8(json::aBytes(ops[0]["payload"]));
        // The ids 501 and 601 were received a moment earlier in this same run, which means that
        // the body of the batch is built after the entities have gone up.
        QVERIFY2(cuerpoVenta.contains(QStringLiteral("\"idArticulo\":501")), qPrintable(cuerpoVenta));
        QVERIFY2(cuerpoVenta.contains(QStringLiteral("\"idCliente\":601")), qPrintable(cuerpoVenta));
        // El abono se armó en el mismo lote que el alta de su venta: va con su UUID.
        QCOMPARE(ops[1]["payload"]["ventaUuid"], Json(venta));
        QCOMPARE(todas[3].json()["pdfBase64"], Json("UERG"));

        // The three pairs remain stored, so what is done later on the equipment with the local ids
        // reaches the right records.
        QCOMPARE(esperar(outbox().resolverServerId(QStringLiteral("articulo"), art)), std::optional<qint64>(501));
        QCOMPARE(esperar(outbox().resolverServerId(QStringLiteral("cliente"), cli)), std::optional<qint64>(601));
        QCOMPARE(esperar(outbox().resolverServerId(QStringLiteral("venta"), venta)), std::optional<qint64>(541));
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE estado <> 'hecho'")).toInt(), 0);
        QCOMPARE(conectividad().pendientes.value(), 0);
        QCOMPARE(conectividad().estado.value(), OfflineSyncEstado::idle);
        QVERIFY(conectividad().exitoReciente.value());
    }
};

NUVRA_PRUEBA(PruebaSyncEngine)
#include "prueba_sync_engine.moc"
