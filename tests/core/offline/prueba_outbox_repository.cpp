/*
 * Exercises the outbox, the queue in which offline changes wait to be uploaded, through the life
 * of its rows. A row starts as pendiente, is taken as procesando, and ends as hecho, goes back to
 * wait as error or stops as conflicto; retrying or discarding also changes its state. The
 * connectivity service shows the number of rows waiting and is updated from the event loop, so
 * tests use QTRY_COMPARE for it. Other tests cover retry delays, purging, export with masked
 * values, the map between local and server ids, and the equality of the two ways of reading rows:
 * directly with SQLite or through Qt.
 */
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "apoyo_offline.h"
#include "core/offline/lectura_sqlite_directa.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// The clock is fake and only moves when a test says so, which lets waits of up to half an hour be
// checked to the exact second.
class PruebaOutboxRepository : public QObject {
    Q_OBJECT

    std::shared_ptr<RelojFalso> reloj_;
    // Does not own the object. init hands ownership to the ConnectivityService, so the pointer is
    // good only for as long as that service lives.
    FuenteRedFalsa* red_ = nullptr;

    OutboxRepository& outbox() { return buscar<OutboxRepository>(); }
    ConnectivityService& conectividad() { return buscar<ConnectivityService>(); }

    // Adds a row with op crear and returns its id. Calls without arguments repeat the same entity
    // and localId on purpose: the queue does not merge them, and each call gives a new row.
    qint64 encolar(const QString& entityType = QStringLiteral("cliente"),
                   const QString& localId = QStringLiteral("u1"), Json payload = Json::object()) {
        return esperar(outbox().encolar(entityType, localId, QStringLiteral("crear"), std::move(payload)));
    }
    // Reads the state straight from the table, so the check does not depend on the filters of the
    // repository's own lists.
    QString estado(qint64 id) {
        return consultar(QStringLiteral("SELECT estado FROM outbox WHERE id = ?"), {id}).toString();
    }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        reiniciarContextoOffline();
        reloj_ = instalarRelojFalso();
        abrirBaseOffline();
        // The raw pointer has to be taken before the move, because afterwards the unique_ptr is
        // empty.
        auto fuente = std::make_unique<FuenteRedFalsa>();
        red_ = fuente.get();
        Registro::instancia().poner(std::make_unique<ConnectivityService>(std::move(fuente)));
        registrarRepositoriosOffline();
    }

    // The wait starts at 30 seconds and doubles with each attempt: the seventh gives 30 x 64 =
    // 1920. The eighth would be 3840 and is cut to 3600, and 40 attempts must give that same limit
    // and not an overflowed number.
    void esperaReintento_data() {
        QTest::addColumn<int>("intentos");
        QTest::addColumn<int>("segundos");
        // Zero attempts is treated as the first one instead of halving the wait.
        QTest::newRow("0 cuenta como 1") << 0 << 30;
        QTest::newRow("1") << 1 << 30;
        QTest::newRow("2") << 2 << 60;
        QTest::newRow("3") << 3 << 120;
        QTest::newRow("7") << 7 << 1920;
        QTest::newRow("8, tope de una hora") << 8 << 3600;
        QTest::newRow("40") << 40 << 3600;
    }
    void esperaReintento() {
        QFETCH(int, intentos);
        QFETCH(int, segundos);
        QCOMPARE(OutboxRepository::esperaReintento(intentos).count(), segundos);
    }

    // Las ventas y los cobros esperan a lo más un minuto entre intentos; lo demás sigue la
    // espera creciente. Al volver el servidor, lo que esperaba queda vencido de una vez.
    void esperaSegunLoQueSeSube_data() {
        // Rows that show the one-minute limit next to the ordinary wait. A fifth failure would
        // wait 30 x 16 = 480 seconds, as the inventory adjustment does, but a sale waits 60. The
        // limit does not lengthen short waits: the first failure of a sale is still 30.
        QTest::addColumn<QString>("entityType");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("intentos");
        QTest::addColumn<int>("segundos");
        QTest::newRow("venta, primer fallo") << "sync_op"
                                             << "venta.crear" << 1 << 30;
        QTest::newRow("venta, quinto fallo") << "sync_op"
                                             << "venta.crear" << 5 << 60;
        QTest::newRow("abono, séptimo fallo") << "sync_op"
                                              << "venta.abono" << 7 << 60;
        // The confirmation of a sale is not a sync_op, so this row proves that the limit also
        // covers the venta entity with its own op.
        QTest::newRow("confirmación de venta") << "venta"
                                               << "confirmar" << 4 << 60;
        QTest::newRow("ajuste de inventario") << "sync_op"
                                              << "inventario.ajuste" << 5 << 480;
        QTest::newRow("petición guardada") << "http"
                                           << "POST" << 7 << 1920;
        QTest::newRow("cliente") << "cliente"
                                 << "crear" << 3 << 120;
    }
    // Checks the stored time, the moment just before it and the early release of the rows.
    void esperaSegunLoQueSeSube() {
        QFETCH(QString, entityType);
        QFETCH(QString, op);
        QFETCH(int, intentos);
        QFETCH(int, segundos);
        const qint64 id = esperar(outbox().encolar(entityType, QStringLiteral("u1"), op, Json::object()));
        // A second row that will wait 1920 seconds, the longest in the table of cases, so it is
        // still waiting whenever the first one is examined.
        const qint64 otra = encolar();
        esperar(outbox().marcarError(id, QStringLiteral("HTTP 500"), intentos));
        esperar(outbox().marcarError(otra, QStringLiteral("HTTP 500"), 7));
        const QString siguiente =
            consultar(QStringLiteral("SELECT siguienteIntentoEn FROM outbox WHERE id = ?"), {id}).toString();
        QCOMPARE(siguiente, offline::textoIso(reloj_->ahora().addSecs(segundos)));
        // Stops one second short of the due time, when nothing may be listed yet.
        reloj_->avanzarMs((segundos - 1) * 1000);
        QVERIFY(esperar(outbox().listarPendientes()).isEmpty());

        // Returns how many rows it brought forward. The second call gives 0 because those rows are
        // already due, so repeating it does no harm to the count.
        QCOMPARE(outbox().adelantarReintentos(), 2);
        QCOMPARE(esperar(outbox().listarPendientes()).size(), 2);
        QCOMPARE(outbox().adelantarReintentos(), 0);
    }

    // Company, dates and attempts are filled in by the repository; the test gives only the entity,
    // the op and the payload.
    void encolarGuardaLaFilaYCuenta() {
        ContextoOffline::ponerConsultaEmpresa([] { return 4; });
        int avisos = 0;
        // alEncolar is the hook that wakes the upload engine. Here it only counts its calls.
        outbox().alEncolar = [&] { ++avisos; };
        const qint64 id =
            encolar(QStringLiteral("cliente"), QStringLiteral("u1"), Json{{"nombreCliente", "Ana"}});
        QVERIFY(id > 0);
        QCOMPARE(estado(id), QStringLiteral("pendiente"));
        QCOMPARE(
            consultar(QStringLiteral("SELECT idEmpresa || '|' || fechaCliente || '|' || createdAt || '|' || "
                                     "intentos || '|' || payloadJson FROM outbox WHERE id = ?"),
                      {id})
                .toString(),
            QStringLiteral(
                "4|2026-12-15T10:00:00.000|2026-12-15T10:00:00.000|0|{\"nombreCliente\":\"Ana\"}"));
        QCOMPARE(avisos, 1);
        // The counter changes after encolar has finished, so it must be waited for.
        QTRY_COMPARE(conectividad().pendientes.value(), 1);

        // Sin conexión no se despierta al motor, pero se cuenta igual.
        conectividad().online = false;
        encolar();
        QCOMPARE(avisos, 1);
        QTRY_COMPARE(conectividad().pendientes.value(), 2);
        // The question is asked for an entity and a localId together; the same entity with another
        // localId has nothing pending.
        QVERIFY(esperar(outbox().tienePendientesDe("cliente", "u1")));
        QVERIFY(!esperar(outbox().tienePendientesDe("cliente", "otro")));
    }

    // The first seven failures leave the row waiting for another attempt and the eighth takes it
    // out of the automatic cycle.
    void fallosEsperanYAlOctavoSonConflicto() {
        const qint64 id = encolar();
        // The clock does not move inside the loop, so only the last wait counts: 10:00:00 plus
        // 1920 seconds is 10:32:00.
        for (int i = 1; i <= 7; ++i)
            esperar(outbox().marcarError(id, QStringLiteral("HTTP 500"), i));
        QCOMPARE(estado(id), QStringLiteral("error"));
        QCOMPARE(
            consultar(QStringLiteral("SELECT siguienteIntentoEn FROM outbox WHERE id = ?"), {id}).toString(),
            QStringLiteral("2026-12-15T10:32:00.000"));
        QVERIFY(esperar(outbox().listarPendientes()).isEmpty());
        // With true, the list ignores the waiting time and also gives the rows that are not due
        // yet.
        QCOMPARE(esperar(outbox().listarPendientes(true)).size(), 1);
        // At exactly the due time the row is listed again, so the limit is inclusive.
        reloj_->avanzarMs(1920 * 1000);
        QCOMPARE(esperar(outbox().listarPendientes()).size(), 1);
        QCOMPARE(esperar(outbox().listarPendientes()).first().intentos, 7);

        // The attempt number passed in is what decides. In conflict there is no next attempt, so
        // its time goes back to NULL.
        esperar(outbox().marcarError(id, QStringLiteral("HTTP 500"), 8));
        QCOMPARE(estado(id), QStringLiteral("conflicto"));
        QVERIFY(
            consultar(QStringLiteral("SELECT siguienteIntentoEn FROM outbox WHERE id = ?"), {id}).isNull());
        // This conflict comes from running out of attempts and not from differences reported by
        // the server, so there is no detail to store.
        QVERIFY(consultar(QStringLiteral("SELECT conflictosJson FROM outbox WHERE id = ?"), {id}).isNull());
        QCOMPARE(esperar(outbox().contarConflictos()), 1);
        QTRY_COMPARE(outbox().totalConflictos.value(), 1);
        // Un conflicto sigue contando como pendiente para la barra de estado…
        QCOMPARE(conectividad().pendientes.value(), 1);
        // …pero el motor no lo vuelve a tomar.
        QVERIFY(esperar(outbox().listarPendientes(true)).isEmpty());
        // The last error text is kept, so whoever looks at the conflict can see why it failed.
        QCOMPARE(esperar(outbox().listarConflictos()).first().error, std::optional<QString>("HTTP 500"));
    }

    // The row in error is the middle one. If the two states were read one after the other without
    // mixing them by id, the result would be a, c, b and changes would be uploaded out of order.
    void pendientesYErroresSalenEnOrdenDeId() {
        const qint64 a = encolar();
        const qint64 b = encolar();
        const qint64 c = encolar();
        esperar(outbox().marcarError(b, QStringLiteral("x"), 1));
        // 30 seconds is the wait of a first failure, so b becomes due just now.
        reloj_->avanzarMs(30 * 1000);
        QList<qint64> ids;
        for (const auto& f : esperar(outbox().listarPendientes()))
            ids << f.id;
        QCOMPARE(ids, (QList<qint64>{a, b, c}));
    }

    // Recounting is put off and grouped: five rows added in a row must cause a single change of
    // the counter, from 0 to 5, with no values in between.
    void variosCambiosSeCuentanUnaVezYRefrescarCuentaYa() {
        int recuentos = 0;
        // The returned handler must be kept in a variable. Destroying it cancels the subscription
        // and the count would stay at 0.
        auto vigia = conectividad().pendientes.onValueChanged([&] { ++recuentos; });
        for (int i = 0; i < 5; ++i)
            encolar();
        QTRY_COMPARE(conectividad().pendientes.value(), 5);
        QCOMPARE(recuentos, 1);
        // Otra escritura de la base, fuera del repositorio: refrescar la ve de inmediato.
        buscar<OfflineDb>().ejecutar(QStringLiteral("UPDATE outbox SET estado = 'conflicto'"));
        // When the call finishes the total is already up to date, so a plain QCOMPARE is enough.
        esperar(outbox().refrescarPendientes());
        QCOMPARE(outbox().totalConflictos.value(), 5);
    }

    // Marcar en procesando es tomar la fila: solo se toma la que aún espera subir.
    void tomarSoloLoQueEsperaSubir_data() {
        // Only pendiente and error can be taken. Refusing procesando is what prevents the same row
        // from being uploaded twice by two passes.
        QTest::addColumn<QString>("estadoAntes");
        QTest::addColumn<bool>("tomada");
        QTest::newRow("pendiente") << "pendiente" << true;
        QTest::newRow("error") << "error" << true;
        QTest::newRow("ya tomada") << "procesando" << false;
        QTest::newRow("ya subida") << "hecho" << false;
        QTest::newRow("en conflicto") << "conflicto" << false;
    }
    void tomarSoloLoQueEsperaSubir() {
        QFETCH(QString, estadoAntes);
        QFETCH(bool, tomada);
        // A row that can always be taken goes in the same batch, to show that one refused row does
        // not stop the others.
        const qint64 otra = encolar();
        const qint64 id = encolar();
        // The state is set by SQL so that all five can be tried in the same way, without going
        // through the calls that lead to each of them.
        buscar<OfflineDb>().ejecutar(QStringLiteral("UPDATE outbox SET estado = ? WHERE id = ?"), {estadoAntes, id});
        // The returned list says which rows were really taken. The caller must work with it and
        // not with the list it asked for.
        const QList<qint64> tomadas = esperar(outbox().marcarProcesando(QList<qint64>{otra, id}));
        QCOMPARE(tomadas, tomada ? (QList<qint64>{otra, id}) : QList<qint64>{otra});
        // A refused row keeps the state it had.
        QCOMPARE(consultar(QStringLiteral("SELECT estado FROM outbox WHERE id = ?"), {id}).toString(),
                 tomada ? QStringLiteral("procesando") : estadoAntes);
    }

    // A row being uploaded is neither waiting nor in conflict, so it drops out of the count and of
    // the list, even when waits are ignored.
    void procesandoNoSeCuentaNiSeLista() {
        const qint64 id = encolar();
        QTRY_COMPARE(conectividad().pendientes.value(), 1);
        esperar(outbox().marcarProcesando(id));
        QCOMPARE(esperar(outbox().contarPendientes()), 0);
        QVERIFY(esperar(outbox().listarPendientes(true)).isEmpty());
        // Sin recuento: el contador aún muestra la fila hasta el siguiente cambio.
        QTest::qWait(20);
        QCOMPARE(conectividad().pendientes.value(), 1);
        // A row can be finished and still ask for someone to look at it. The reason is stored in
        // the error column, and listarParaRevision gives it back from there.
        OpcionesHecho revisar;
        revisar.requiereRevision = true;
        revisar.motivoRevision = QStringLiteral("precio");
        esperar(outbox().marcarHecho(id, revisar));
        // Finishing the row does set off a recount, and now the counter reaches 0.
        QTRY_COMPARE(conectividad().pendientes.value(), 0);
        const auto revision = esperar(outbox().listarParaRevision());
        QCOMPARE(revision.size(), 1);
        QCOMPARE(revision.first().error, std::optional<QString>("precio"));
    }

    // Retrying returns a row to pendiente only from error or conflicto. One already done must not
    // go back, or it would be uploaded again.
    void reintentarSoloMueveErroresYConflictos() {
        int avisos = 0;
        outbox().alEncolar = [&] { ++avisos; };
        const qint64 conflicto = encolar();
        esperar(outbox().marcarConflicto(conflicto, QStringLiteral("no"), 3));
        const qint64 hecha = encolar();
        esperar(outbox().marcarHecho(hecha));
        // The two calls to encolar have already raised the counter, so it is cleared to measure
        // only what reintentar does.
        avisos = 0;

        esperar(outbox().reintentar(conflicto));
        QCOMPARE(estado(conflicto), QStringLiteral("pendiente"));
        // The attempts start again from zero. If the old number were kept, the row would soon
        // return to conflict.
        QCOMPARE(consultar(QStringLiteral("SELECT intentos FROM outbox WHERE id = ?"), {conflicto}).toInt(),
                 0);
        QTRY_COMPARE(outbox().totalConflictos.value(), 0);
        esperar(outbox().reintentar(hecha));
        QCOMPARE(estado(hecha), QStringLiteral("hecho"));
        // Both calls gave notice, including the one that left the finished row as it was. The
        // notice follows the call and the connection, not the change of state.
        QCOMPARE(avisos, 2);
        // Without a connection the engine is not woken, the same rule as when enqueuing.
        conectividad().online = false;
        esperar(outbox().reintentar(conflicto));
        QCOMPARE(avisos, 2);
    }

    // Discarding does not delete the row: it is closed as hecho with a text that says the user
    // discarded it.
    void descartarDejaElTextoYDevuelveLaFilaPrevia() {
        const qint64 id = encolar();
        // The returned row is the one from before the change, so its error is still empty although
        // the table already has the discard text.
        const auto antes = esperar(outbox().descartar(id));
        QVERIFY(antes);
        QCOMPARE(antes->id, id);
        QVERIFY(!antes->error);
        QCOMPARE(estado(id), QStringLiteral("hecho"));
        // With no earlier error the text ends at the colon, without a space after it.
        QCOMPARE(consultar(QStringLiteral("SELECT error FROM outbox WHERE id = ?"), {id}).toString(),
                 QStringLiteral("Descartada por el usuario:"));
        QCOMPARE(esperar(outbox().contarPendientes()), 0);
        // An id that does not exist gives an empty optional and not an exception.
        QVERIFY(!esperar(outbox().descartar(9999)));

        // If there was an error it is added after the colon, so the reason for the failure is not
        // lost.
        const qint64 conError = encolar();
        esperar(outbox().marcarError(conError, QStringLiteral("HTTP 409"), 1));
        esperar(outbox().descartar(conError));
        QCOMPARE(consultar(QStringLiteral("SELECT error FROM outbox WHERE id = ?"), {conError}).toString(),
                 QStringLiteral("Descartada por el usuario: HTTP 409"));
    }

    // Three rows that differ in one thing each: finished with a review mark, finished without one,
    // and still pending. Only the second may be purged.
    void purgaRespetaLasMarcadasParaRevision() {
        const qint64 revisar = encolar();
        OpcionesHecho conRevision;
        conRevision.requiereRevision = true;
        esperar(outbox().marcarHecho(revisar, conRevision));
        const qint64 normal = encolar();
        esperar(outbox().marcarHecho(normal));
        const qint64 pendiente = encolar();
        // The limit is strict: a row finished at that same instant is not yet before it. Moving
        // the limit one second forward removes just the ordinary row.
        QCOMPARE(esperar(outbox().purgarHechasAntesDe(ahora())), 0);
        QCOMPARE(esperar(outbox().purgarHechasAntesDe(ahora().addSecs(1))), 1);
        QVERIFY(consultar(QStringLiteral("SELECT 1 FROM outbox WHERE id = ?"), {normal}).isNull());
        QVERIFY(!consultar(QStringLiteral("SELECT 1 FROM outbox WHERE id = ?"), {revisar}).isNull());
        QVERIFY(!consultar(QStringLiteral("SELECT 1 FROM outbox WHERE id = ?"), {pendiente}).isNull());
    }

    // Values are hidden by the name of their key at any depth, inside nested objects and arrays
    // alike, while the rest of the payload stays readable.
    void exportarNoLlevaSecretos() {
        // Mixes keys that must be hidden with some that must not. claveProdServ begins like clave
        // but is ordinary data, so comparing only the beginning of the name would hide too much.
        const Json payload = {{"metodo", "POST"},
                              {"data",
                               {{"usuario", "ana"},
                                {"password", "s3creta"},
                                {"clave", "1234"},
                                {"claveProdServ", "01010101"},
                                {"pago", {{"pin", "9999"}, {"monto", 50}}},
                                {"items", {{{"apiKey", "k"}, {"sku", "A1"}}}},
                                {"tokenSesion", "abc"}}}};
        const qint64 id = encolar(QStringLiteral("http"), QStringLiteral("r1"), payload);
        // A finished row, which has no place in the export: the list must have a single operation.
        const qint64 hecha = encolar();
        esperar(outbox().marcarHecho(hecha));
        // The response is put in by SQL because the row has not been uploaded. It is JSON kept as
        // text, so its content has to be parsed to hide anything in it.
        buscar<OfflineDb>().ejecutar(QStringLiteral("UPDATE outbox SET respuestaJson = ? WHERE id = ?"),
                                     {QStringLiteral("{\"token\":\"t\",\"ok\":true}"), id});

        const Json doc = esperar(outbox().exportarPendientes());
        QCOMPARE(QString::fromStdString(doc.begin().key()), QStringLiteral("exportadoEn"));
        QCOMPARE(doc["exportadoEn"], Json("2026-12-15T10:00:00.000"));
        QCOMPARE(doc["version"], Json(4));
        QCOMPARE(doc["operaciones"].size(), 1u);
        const Json& fila = doc["operaciones"][0];
        // The order of the keys is part of what is checked, as people read the file. The payload
        // comes out as an object under payload, not as the text held in payloadJson.
        const QStringList claves = clavesDe(fila);
        QCOMPARE(claves.mid(0, 6), QStringList({"id", "entityType", "localId", "op", "payload", "estado"}));
        QCOMPARE(fila["id"], Json(id));
        const Json& data = fila["payload"]["data"];
        QCOMPARE(data["usuario"], Json("ana"));
        QCOMPARE(data["claveProdServ"], Json("01010101"));
        QCOMPARE(data["pago"]["monto"], Json(50));
        const QString texto = json::aTexto(doc);
        // Searches the whole text and not field by field, so a value that slipped into another
        // place would also be found. The one-letter values are searched with their quotes because
        // alone they would match parts of other words.
        for (const char* secreto : {"s3creta", "1234\"", "9999", "\"k\"", "abc", "\"t\""}) {
            QVERIFY2(!texto.contains(QLatin1String(secreto)), secreto);
        }
        // The response is still text in the export: it must remain valid JSON, with the token
        // replaced and the other field intact.
        const auto respuesta =
            json::parsear(QString::fromStdString(fila["respuestaJson"].get<std::string>()));
        QVERIFY(respuesta);
        QCOMPARE(*respuesta, Json({{"token", "***"}, {"ok", true}}));
    }

    // With nothing to export the document keeps its header and an empty array, not null and not an
    // absent key, so a reader can go through it without a special case.
    void exportarSoloHechasDejaListaVacia() {
        esperar(outbox().marcarHecho(encolar()));
        const Json doc = esperar(outbox().exportarPendientes());
        QVERIFY(doc.contains("exportadoEn"));
        QCOMPARE(doc["version"], Json(4));
        QCOMPARE(doc["operaciones"], Json::array());
    }

    // Saving the same local id again replaces the server id: 11 takes the place of 10. The search
    // works in both directions and always within one entity, so 11 means nothing for cliente.
    void idMapReemplazaYResuelveEnAmbosSentidos() {
        esperar(outbox().guardarIdMap("venta", "uuid-1", 10));
        esperar(outbox().guardarIdMap("venta", "uuid-1", 11));
        QCOMPARE(esperar(outbox().resolverServerId("venta", "uuid-1")), std::optional<qint64>(11));
        QCOMPARE(esperar(outbox().resolverLocalId("venta", 11)), std::optional<QString>("uuid-1"));
        QVERIFY(!esperar(outbox().resolverLocalId("cliente", 11)));
    }

    // The description of a row depends on its kind: label and text for sync_op, the text or else
    // the method and path for http, and entity/op for the rest.
    void descripcionYConflictosDeLaFila_data() {
        QTest::addColumn<QString>("entityType");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("descripcion");
        // A description made only of spaces counts as absent, so the label stands alone with no
        // separator after it.
        QTest::newRow("sync_op sin descripción") << "sync_op"
                                                 << "caja.corte"
                                                 << R"({"descripcion":"  "})"
                                                 << "Corte de caja";
        QTest::newRow("sync_op con descripción") << "sync_op"
                                                 << "venta.abono"
                                                 << R"({"descripcion":" OFF-1 · Ana "})"
                                                 << "Abono · OFF-1 · Ana";
        // A type without a label is shown with its own code, so the row can still be recognised.
        QTest::newRow("sync_op de clase desconocida") << "sync_op"
                                                      << "otra.cosa"
                                                      << "{}"
                                                      << "otra.cosa";
        QTest::newRow("http con descripción") << "http"
                                              << "POST"
                                              << R"({"descripcion":"Alta de gasto","ruta":"/g"})"
                                              << "Alta de gasto";
        QTest::newRow("http sin descripción") << "http"
                                              << "DELETE"
                                              << R"({"ruta":"/gastos/4"})"
                                              << "DELETE /gastos/4";
        QTest::newRow("entidad") << "cliente"
                                 << "crear"
                                 << "{}"
                                 << "cliente/crear";
    }
    // The item is filled in by hand: the description comes only from its fields and needs no
    // database.
    void descripcionYConflictosDeLaFila() {
        QFETCH(QString, entityType);
        QFETCH(QString, op);
        QFETCH(QString, payload);
        QFETCH(QString, descripcion);
        OutboxItem item;
        item.entityType = entityType;
        item.op = op;
        item.payloadJson = payload;
        QCOMPARE(item.descripcion(), descripcion);
    }

    // Las filas por subir se leen sin QSqlQuery cuando se puede: cada columna tiene que quedar
    // como la deja el controlador de Qt, también con los tipos que SQLite guarda tal cual en
    // una columna de otro tipo (texto en una de enteros, un real, un blob) y con nulos.
    void lecturaDirectaIgualQueLaDeQt_data() {
        QTest::addColumn<QString>("valores");
        // entityType, localId, op, payloadJson, intentos, error, opUuid, idEmpresa, idUsuario,
        // fechaCliente, conflictosJson, createdAt, en SQL.
        QTest::newRow("común") << "'sync_op', 'u1', 'inventario.ajuste', '{\"a\":1}', 0, NULL, 'uu-1', 3, 9, "
                                  "'2026-01-02T03:04:05.000', NULL, '2026-01-02T03:04:05.000'";
        // Empty text and NULL are placed in neighbouring columns, because confusing the two is the
        // easiest mistake for a reader that works on raw columns.
        QTest::newRow("nulos y textos vacíos") << "'cliente', '', 'crear', '', 0, '', NULL, NULL, NULL, NULL, '', ''";
        // The characters take from one to four bytes in UTF-8 and the bird needs two units in a
        // QString, so a length measured in the wrong unit would cut the text.
        QTest::newRow("acentos y fuera del plano básico")
            << "'sync_op', 'ñandú', 'venta.crear', '{\"n\":\"Pingüino 🐧 ü\"}', 2, 'Falló: €', 'ü-🐧', 1, 1, "
               "'x', '[{\"campo\":\"precio\"}]', 'ayer'";
        QTest::newRow("números como texto") << "'cliente', 'u2', 'crear', '{}', '4', 'e', '12', '7', '8', 5, 6, 7";
        QTest::newRow("texto que no es número en columnas de enteros")
            << "'cliente', 'u3', 'crear', '{}', 'tres', NULL, NULL, 'abc', '', NULL, NULL, 'h'";
        QTest::newRow("reales y blobs") << "'cliente', 'u4', 'crear', '{}', 2.5, 1.25, x'6869', 3.75, -2.5, 0.5, "
                                           "x'00', 1e300";
        // The ends of the signed 64-bit range, and 4294967296, which is 2 to the 32 and would
        // become 0 if it were cut to 32 bits.
        QTest::newRow("enteros grandes") << "'cliente', 'u5', 'crear', '{}', 9223372036854775807, NULL, NULL, "
                                            "-9223372036854775808, 4294967296, NULL, NULL, 'h'";
    }
    void lecturaDirectaIgualQueLaDeQt() {
        QFETCH(QString, valores);
        // La columna intentos no admite nulos; el resto de la fila se escribe tal cual.
        consultar(QStringLiteral("INSERT INTO outbox (entityType, localId, op, payloadJson, intentos, error, opUuid, "
                                 "idEmpresa, idUsuario, fechaCliente, conflictosJson, createdAt, estado, updatedAt) "
                                 "VALUES (%1, 'pendiente', 'h')")
                      .arg(valores));
        // La otra fila de la lectura, en error y vencida: las dos consultas de estado por separado.
        encolar(QStringLiteral("cliente"), QStringLiteral("u9"));
        consultar(QStringLiteral("UPDATE outbox SET estado = 'error' WHERE localId = 'u9'"));
#if defined(Q_OS_LINUX)
        // Requires the direct route to be available on Linux. Without this check both reads could
        // go through Qt and the comparison would pass without proving anything.
        QVERIFY(LecturaSqliteDirecta::disponible(buscar<OfflineDb>().db()));
#endif
        const QList<OutboxItem> directas = esperar(outbox().listarPendientes(true));
        // The switch is static and outlives the test. No comparison is made until it is restored,
        // because a failed QCOMPARE leaves the function and later tests would run with the direct
        // route turned off.
        LecturaSqliteDirecta::desactivar(true);
        const QList<OutboxItem> deQt = esperar(outbox().listarPendientes(true));
        LecturaSqliteDirecta::desactivar(false);
        // Checked before the loop: it makes sure that both rows were read and that the indexes are
        // valid in the two lists.
        QCOMPARE(directas.size(), 2);
        QCOMPARE(deQt.size(), directas.size());
        for (qsizetype i = 0; i < deQt.size(); ++i) {
            const OutboxItem& a = directas[i];
            const OutboxItem& b = deQt[i];
            QCOMPARE(a.id, b.id);
            QCOMPARE(a.entityType, b.entityType);
            QCOMPARE(a.localId, b.localId);
            QCOMPARE(a.op, b.op);
            QCOMPARE(a.payloadJson, b.payloadJson);
            QCOMPARE(a.intentos, b.intentos);
            QCOMPARE(a.error, b.error);
            QCOMPARE(a.opUuid, b.opUuid);
            QCOMPARE(a.idEmpresa, b.idEmpresa);
            QCOMPARE(a.fechaCliente, b.fechaCliente);
            QCOMPARE(a.conflictosJson, b.conflictosJson);
            QCOMPARE(a.createdAtTexto, b.createdAtTexto);
            QCOMPARE(a.idUsuario, b.idUsuario);
            // Un texto vacío no es un texto nulo: quien lee distingue los dos.
            QCOMPARE(a.entityType.isNull(), b.entityType.isNull());
            QCOMPARE(a.localId.isNull(), b.localId.isNull());
            QCOMPARE(a.payloadJson.isNull(), b.payloadJson.isNull());
            QCOMPARE(a.createdAtTexto.isNull(), b.createdAtTexto.isNull());
        }
    }

    // La toma de un lote lee el estado previo de cada fila por el camino directo o por QSqlQuery con
    // lo mismo, y soltar lo que tomó deja cada fila como estaba.
    void tomaDirectaIgualQueLaDeQt() {
        // Four rows for four situations: pending with an unusual updatedAt, in error with an empty
        // one, finished, and pending without changes.
        const QList<qint64> ids{encolar(), encolar(), encolar(), encolar()};
        consultar(QStringLiteral("UPDATE outbox SET updatedAt = 'ayer ü' WHERE id = ?"), {ids[0]});
        consultar(QStringLiteral("UPDATE outbox SET estado = 'error', updatedAt = '' WHERE id = ?"),
                  {ids[1]});
        consultar(QStringLiteral("UPDATE outbox SET estado = 'hecho' WHERE id = ?"), {ids[2]});
        // Takes a picture of the state and updatedAt of the four rows, to compare it before and
        // after each round.
        auto filas = [&] {
            QStringList lista;
            const QString sql = QStringLiteral("SELECT estado || '|' || updatedAt FROM outbox WHERE id = ?");
            for (const qint64 id : ids)
                lista << consultar(sql, {id}).toString();
            return lista;
        };
        const QStringList antes = filas();
#if defined(Q_OS_LINUX)
        QVERIFY(LecturaSqliteDirecta::disponible(buscar<OfflineDb>().db()));
#endif
        // The two rounds run on the same rows. The second only starts from equal conditions if
        // releasing the first has restored everything, which is checked in between.
        const QList<FilaTomada> directas = esperar(outbox().tomarLote(ids));
        esperar(outbox().soltarLote(directas));
        // Releasing returns the previous state and the previous updatedAt as well; a row that was
        // in error does not come back as pendiente.
        QCOMPARE(filas(), antes);
        LecturaSqliteDirecta::desactivar(true);
        const QList<FilaTomada> deQt = esperar(outbox().tomarLote(ids));
        esperar(outbox().soltarLote(deQt));
        LecturaSqliteDirecta::desactivar(false);
        QCOMPARE(filas(), antes);
        // Three of the four: the finished row cannot be taken, and so it does not appear in what
        // has to be released.
        QCOMPARE(directas.size(), 3);
        QCOMPARE(deQt.size(), directas.size());
        for (qsizetype i = 0; i < deQt.size(); ++i) {
            QCOMPARE(directas[i].id, deQt[i].id);
            QCOMPARE(directas[i].estado, deQt[i].estado);
            QCOMPARE(directas[i].updatedAt, deQt[i].updatedAt);
            QCOMPARE(directas[i].updatedAt.isNull(), deQt[i].updatedAt.isNull());
        }
        // What is returned is the value from before the taking, not the one written by it. That is
        // the only source soltarLote has for undoing it.
        QCOMPARE(directas[0].updatedAt, QStringLiteral("ayer ü"));
        QCOMPARE(directas[1].estado, QStringLiteral("error"));
        // The order asked for is kept with the finished row skipped, so the third place belongs to
        // the fourth id.
        QCOMPARE(directas[2].id, ids[3]);
    }

    // Reading conflicts is tolerant: elements that are not objects are skipped, and text that is
    // not an array or not even JSON gives an empty list.
    void conflictosSoloTomaObjetos() {
        OutboxItem item;
        item.conflictosJson = QStringLiteral(R"([3, {"campo":"precio"}])");
        QCOMPARE(item.conflictos().size(), 1);
        QCOMPARE(item.conflictos().first()["campo"], Json("precio"));
        item.conflictosJson = QStringLiteral(R"({"campo":"precio"})");
        QVERIFY(item.conflictos().isEmpty());
        item.conflictosJson = QStringLiteral("no es json");
        QVERIFY(item.conflictos().isEmpty());
        // The payload is strict, by contrast. Valid JSON that is not an object throws, so a
        // damaged row is not taken for one with an empty payload.
        item.payloadJson = QStringLiteral("[1]");
        QVERIFY_THROWS_EXCEPTION(ErrorFormato, item.payload());
    }
};

NUVRA_PRUEBA(PruebaOutboxRepository)
#include "prueba_outbox_repository.moc"
