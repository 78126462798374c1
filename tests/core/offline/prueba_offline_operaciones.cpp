/*
 * Exercises the repository that records operations done without a connection and later notes the
 * server's answer. Enqueuing writes a row in the table of the operation's class (if it has one),
 * its stock and balance deltas, and an outbox row, all tied together by one uuid. Recording a
 * result then moves that row to synchronised or conflict, and success removes the deltas. The
 * tests reach the repositories through a registry that init fills again, and most of them check
 * the outcome with direct SQL on the offline database. Company, user and clock come from fakes
 * that a test can change halfway through.
 */
#include "apoyo/prueba.h"
#include "apoyo_offline.h"
#include "core/offline/errores_offline.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// Qt Test runs all the slots on a single object, so whatever a test leaves in the members would
// reach the next one unless init sets it again.
class PruebaOfflineOperaciones : public QObject {
    Q_OBJECT

    std::shared_ptr<RelojFalso> reloj_;
    // Company that the context reports. The lambda installed in init reads this member at call
    // time, so assigning it in the middle of a test changes the company of the following
    // operations without installing anything again.
    qint64 empresa_ = 1;

    // Looked up on each use instead of being kept, because init registers the repositories anew
    // before each test.
    OfflineOperacionesRepository& ops() { return buscar<OfflineOperacionesRepository>(); }
    OfflineCacheRepository& cache() { return buscar<OfflineCacheRepository>(); }

    // Enqueues an operation whose only interesting part is its stock deltas and returns its uuid.
    // No opUuid is given, so the repository supplies one, and the returned value is the only
    // handle the test has on the rows written.
    QString encolarConStock(QList<DeltaStockLocal> stock,
                            const QString& tipo = QStringLiteral("inventario.ajuste")) {
        OpcionesOperacionOffline o;
        o.deltasStock = std::move(stock);
        return esperar(
            ops().encolar(QStringLiteral("Ajuste"), Json{{"body", {{"motivo", "merma"}}}}, tipo, o));
    }
    // Counts the rows an operation has in a table. Delta tables point to their operation through
    // opUuid, while class tables have it in uuid, hence the choice by table name. Table and column
    // are pasted into the text because SQL placeholders cannot stand for identifiers; the uuid is
    // bound.
    int filas(const QString& tabla, const QString& uuid) {
        const QString columna = tabla.contains(u"delta") ? QStringLiteral("opUuid") : QStringLiteral("uuid");
        return consultar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(tabla, columna), {uuid})
            .toInt();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function. Company 1 and user 9 are the values that later
    // turn up in the rows, for example in the outbox check that ends in |1|9.
    void init() {
        reiniciarEntorno();
        reiniciarContextoOffline();
        reloj_ = instalarRelojFalso();
        empresa_ = 1;
        ContextoOffline::ponerConsultaEmpresa([this] { return empresa_; });
        ContextoOffline::ponerConsultaUsuario([] { return 9; });
        abrirBaseOffline();
        registrarConectividadFalsa();
        registrarRepositoriosOffline();
    }

    // An unknown type is its own label, so a description never ends up blank for it. Types such as
    // venta.crear have no table of their own and give an empty optional, which callers must tell
    // apart from a table name.
    void etiquetasYTablasDeLasClases() {
        QCOMPARE(TipoOperacionSync::etiqueta("venta.abono"), QStringLiteral("Abono"));
        QCOMPARE(TipoOperacionSync::etiqueta("venta.liquidar"), QStringLiteral("Liquidación"));
        QCOMPARE(TipoOperacionSync::etiqueta("no.existe"), QStringLiteral("no.existe"));
        QCOMPARE(TipoOperacionSync::tablaLocal("venta.ajustar_saldo"), std::optional<QString>("abono_local"));
        QCOMPARE(TipoOperacionSync::tablaLocal("caja.corte"), std::optional<QString>("corte_local"));
        QVERIFY(!TipoOperacionSync::tablaLocal("venta.crear"));
        QCOMPARE(TipoOperacionSync::tablasLocales().size(), 8);
    }

    // Follows one payment through all the places it is written: the class table, the balance
    // deltas, the outbox row and the pending counter.
    void encolarEscribeFilaCambiosYOutbox() {
        int avisos = 0;
        buscar<OutboxRepository>().alEncolar = [&] { ++avisos; };
        OpcionesOperacionOffline o;
        // With a fixed uuid the test can require that encolar returns the given one and does not
        // make up another.
        o.opUuid = QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-1c2da1b2c3d4");
        o.deltasSaldo = {{QStringLiteral("venta"), 55, -100}, {QStringLiteral("cliente"), 7, -100}};
        const QString uuid = esperar(ops().encolar(QStringLiteral("OFF-1 · Ana"),
                                                   Json{{"idVenta", 55}, {"body", {{"monto", 100}}}},
                                                   QStringLiteral("venta.abono"), o));
        QCOMPARE(uuid, *o.opUuid);
        // The class table keeps the bare payload, with its keys in the order they were given, and
        // starts in the state pendiente.
        QCOMPARE(
            consultar(
                "SELECT tipo || '|' || idEmpresa || '|' || estado || '|' || payloadJson FROM abono_local "
                "WHERE uuid = ?",
                {uuid})
                .toString(),
            QStringLiteral(R"(venta.abono|1|pendiente|{"idVenta":55,"body":{"monto":100}})"));
        // One row for sale 55 and one for customer 7: the same payment of 100 lowers both
        // balances.
        QCOMPARE(filas("saldo_delta_local", uuid), 2);
        // For this kind of row the operation's uuid serves both as localId and as opUuid, and op
        // holds the operation type.
        QCOMPARE(
            consultar(
                "SELECT entityType || '|' || localId || '|' || op || '|' || opUuid || '|' || idEmpresa || "
                "'|' || idUsuario FROM outbox")
                .toString(),
            QStringLiteral("sync_op|%1|venta.abono|%1|1|9").arg(uuid));
        // Unlike the class table, the outbox stores an envelope: the payload goes inside, next to
        // the uuid, the type and the description, so the row can be sent and described without
        // reading another table.
        const Json sobre = *json::parsear(consultar("SELECT payloadJson FROM outbox").toString());
        QCOMPARE(sobre, Json({{"opUuid", uuid.toStdString()},
                              {"tipo", "venta.abono"},
                              {"descripcion", "OFF-1 · Ana"},
                              {"payload", {{"idVenta", 55}, {"body", {{"monto", 100}}}}}}));
        QCOMPARE(avisos, 1);
        // The notice has already arrived when encolar finishes, but the counter is brought up to
        // date later from the event loop, so it needs QTRY_COMPARE where the notice takes a plain
        // QCOMPARE.
        QTRY_COMPARE(buscar<ConnectivityService>().pendientes.value(), 1);
        const auto fila = esperar(buscar<OutboxRepository>().listarPendientes()).first();
        QCOMPARE(fila.descripcion(), QStringLiteral("Abono · OFF-1 · Ana"));
    }

    // The article list already carries the pending deltas: article 15 goes from 10 to 10 - 2 - 1.5
    // = 6.5, and article 16 stays at 4 because its delta is zero.
    void cambiosDeStockSeVenEnLaCache() {
        esperar(
            cache().upsertArticulosServidor({Json{{"idArticulo", 15}, {"nombre", "Tornillo"}, {"stock", 10}},
                                             Json{{"idArticulo", 16}, {"nombre", "Tuerca"}, {"stock", 4}}}));
        encolarConStock({{15, -2}});
        encolarConStock({{15, -1.5}, {16, 0}});
        const auto lista = esperar(cache().listarArticulosCache());
        QCOMPARE(lista.size(), 2);
        // Articles are picked by id, so the test does not depend on the order of the list; the
        // size check before it guarantees that both are there.
        for (const auto& a : lista) {
            if (a["idArticulo"] == 15) QCOMPARE(a["stock"].get<double>(), 6.5);
            if (a["idArticulo"] == 16) QCOMPARE(a["stock"].get<double>(), 4.0);
        }
        // Only article 15 appears, with -2 - 1.5 = -3.5. Article 16 has no entry at all, not an
        // entry of zero.
        QCOMPARE(esperar(ops().deltasStockPendientes()), (QHash<qint64, double>{{15, -3.5}}));
    }

    void deltasEnCeroNoSeEscribenYLosRepetidosSeSuman() {
        const QString a = encolarConStock({{10, 0}, {11, -2}});
        // Of the two deltas given, only the one for article 11 leaves a row.
        QCOMPARE(filas("stock_delta_local", a), 1);
        // Dos renglones del mismo artículo en una operación: se suman, no se pisan.
        const QString b = encolarConStock({{12, -1}, {12, -1.5}});
        QCOMPARE(consultar("SELECT delta FROM stock_delta_local WHERE opUuid = ?", {b}).toDouble(), -2.5);
    }

    // Walks one operation through rejection and then acceptance. The deltas have to survive the
    // first and disappear with the second, or the local stock and balance would stop reflecting
    // work that is still unsettled.
    void registrarResultado() {
        OpcionesOperacionOffline o;
        o.deltasStock = {{20, -1}};
        o.deltasSaldo = {{QStringLiteral("cliente"), 3, 50}};
        const QString uuid = esperar(ops().encolar("Abono", Json::object(), "venta.abono", o));

        esperar(ops().registrarResultado(uuid, false, "venta.abono", QStringLiteral("Saldo insuficiente")));
        QCOMPARE(
            consultar("SELECT estado || '|' || error FROM abono_local WHERE uuid = ?", {uuid}).toString(),
            QStringLiteral("conflicto|Saldo insuficiente"));
        // One stock delta and one balance delta, both kept after the rejection.
        QCOMPARE(filas("stock_delta_local", uuid) + filas("saldo_delta_local", uuid), 2);

        // A conflict is not final: a later success on the same uuid replaces the state, stores the
        // server id and sets the error back to NULL.
        esperar(ops().registrarResultado(uuid, true, "venta.abono", {}, 777));
        QCOMPARE(consultar("SELECT estado || '|' || idServidor FROM abono_local WHERE uuid = ?", {uuid})
                     .toString(),
                 QStringLiteral("sincronizada|777"));
        QVERIFY(consultar("SELECT error FROM abono_local WHERE uuid = ?", {uuid}).isNull());
        QCOMPARE(filas("stock_delta_local", uuid) + filas("saldo_delta_local", uuid), 0);

        // Una clase sin tabla propia solo limpia sus cambios pendientes.
        OpcionesOperacionOffline v;
        v.opUuid = QStringLiteral("venta-1");
        v.deltasStock = {{20, -2}};
        esperar(ops().encolar("Venta", Json::object(), "venta.crear", v));
        esperar(ops().registrarResultado("venta-1", true, "venta.crear"));
        QCOMPARE(filas("stock_delta_local", "venta-1"), 0);
    }

    // Un lote anota de una vez operaciones de varias clases, alternadas, y con uuids que piden
    // escaparse en la lista que se liga: cada una queda con su estado, su id y sus cambios.
    void registrarResultadosDeUnLote() {
        // One operation of the batch and what is expected of it. An empty tabla means that its
        // type has no class table, so only its deltas can be checked.
        struct Caso {
            QString uuid;
            QString tipo;
            bool ok;
            std::optional<qint64> idServidor;
            QString tabla;
        };
        const QList<Caso> casos = {
            {QStringLiteral("aj-1"), QStringLiteral("inventario.ajuste"), true, 11, QStringLiteral("ajuste_local")},
            {QStringLiteral("aj-\"comillas\""), QStringLiteral("inventario.ajuste"), true, std::nullopt,
             QStringLiteral("ajuste_local")},
            {QStringLiteral("ab-\\barra"), QStringLiteral("venta.abono"), true, 22, QStringLiteral("abono_local")},
            {QStringLiteral("aj-salto\nlínea"), QStringLiteral("inventario.ajuste"), true, 33,
             QStringLiteral("ajuste_local")},
            {QStringLiteral("aj-rechazada"), QStringLiteral("inventario.ajuste"), false, std::nullopt,
             QStringLiteral("ajuste_local")},
            {QStringLiteral("ve-1"), QStringLiteral("venta.crear"), true, 44, QString()},
            {QStringLiteral("ab-ñ"), QStringLiteral("venta.abono"), true, 55, QStringLiteral("abono_local")},
        };
        QList<OfflineOperacionesRepository::ResultadoLocal> resultados;
        for (const Caso& c : casos) {
            OpcionesOperacionOffline o;
            o.opUuid = c.uuid;
            // All the cases touch the same article, so the deltas can only be told apart by
            // opUuid. A clean-up that went by article would also take the delta of the rejected
            // operation.
            o.deltasStock = {{20, -1}};
            esperar(ops().encolar(QStringLiteral("Op"), Json::object(), c.tipo, o));
            resultados.append({c.uuid, c.ok, c.tipo, c.ok ? std::nullopt : std::optional<QString>("No"),
                               c.idServidor});
        }
        {
            // The static variant works inside a transaction opened by its caller and receives the
            // timestamp as text. The block closes the transaction object before the checks start
            // reading.
            auto& db = buscar<OfflineDb>();
            TransaccionOffline t(db);
            OfflineOperacionesRepository::registrarResultadosEn(db, resultados, QStringLiteral("2026-01-01T00:00:00"));
            t.confirmar();
        }
        for (const Caso& c : casos) {
            // Accepted operations have lost their delta; the rejected one still has its single
            // row.
            QCOMPARE(filas("stock_delta_local", c.uuid), c.ok ? 0 : 1);
            if (c.tabla.isEmpty()) continue;
            // The query shows the server id if there is one, otherwise the error, otherwise empty
            // text. An accepted row without a server id therefore reads "sincronizada|", which
            // also proves that it has no error left.
            const QString esperado = c.ok ? QStringLiteral("sincronizada|") +
                                                (c.idServidor ? QString::number(*c.idServidor) : QString())
                                          : QStringLiteral("conflicto|No");
            QCOMPARE(consultar(QStringLiteral("SELECT estado || '|' || COALESCE(idServidor, error, '') FROM %1 "
                                              "WHERE uuid = ?")
                                   .arg(c.tabla),
                               {c.uuid})
                         .toString(),
                     esperado);
        }
    }

    // Company 0 works as "no particular company". Its deltas count for company 1 as well, and
    // asking as company 0 adds up those of all of them.
    void deltasPendientesPorEmpresa() {
        encolarConStock({{10, -2}});
        encolarConStock({{10, -3}});
        empresa_ = 2;
        encolarConStock({{10, -5}});
        empresa_ = 0;
        encolarConStock({{30, -1}});
        empresa_ = 1;
        // Article 10 gives -2 - 3 = -5, leaving out the -5 of company 2; article 30 comes from
        // company 0.
        QCOMPARE(esperar(ops().deltasStockPendientes()), (QHash<qint64, double>{{10, -5}, {30, -1}}));
        empresa_ = 0;
        // Now company 2 is included too: -5 - 5 = -10.
        QCOMPARE(esperar(ops().deltasStockPendientes()), (QHash<qint64, double>{{10, -10}, {30, -1}}));
    }

    // Age is produced by moving the fake clock before each write. With a limit of 7 days, the
    // synchronised row from 8 days ago goes and the one from 6 days ago stays.
    void purgarSincronizadasPorAntiguedad() {
        const QDateTime hoy = reloj_->ahora();
        reloj_->fijar(hoy.addDays(-8));
        const QString vieja = encolarConStock({});
        esperar(ops().registrarResultado(vieja, true, "inventario.ajuste"));
        reloj_->fijar(hoy.addDays(-6));
        const QString reciente = encolarConStock({});
        esperar(ops().registrarResultado(reciente, true, "inventario.ajuste"));
        const QString pendiente = encolarConStock({});
        // At 20 days this is the oldest row, yet it must survive: the purge looks at the state as
        // well as the age, and a conflict still needs someone to settle it.
        reloj_->fijar(hoy.addDays(-20));
        const QString conflicto = encolarConStock({});
        esperar(ops().registrarResultado(conflicto, false, "inventario.ajuste"));
        reloj_->fijar(hoy);

        QCOMPARE(esperar(ops().purgarSincronizadas(7)), 1);
        QCOMPARE(filas("ajuste_local", vieja), 0);
        QCOMPARE(filas("ajuste_local", reciente), 1);
        QCOMPARE(filas("ajuste_local", pendiente), 1);
        QCOMPARE(filas("ajuste_local", conflicto), 1);
    }

    void unFalloAlEscribirNoDejaNadaAMedias() {
        // Sin la tabla del outbox la operación no se puede completar: ni su fila ni sus
        // cambios deben quedar.
        buscar<OfflineDb>().ejecutar(QStringLiteral("DROP TABLE outbox"));
        OpcionesOperacionOffline o;
        o.opUuid = QStringLiteral("op-rota");
        o.deltasStock = {{10, -1}};
        // The failure has to reach the caller as an exception. The two counts after it show that
        // what was written before the outbox insert was undone.
        QVERIFY_THROWS_EXCEPTION(ErrorSqlOffline,
                                 esperar(ops().encolar("Ajuste", Json::object(), "inventario.ajuste", o)));
        QCOMPARE(filas("ajuste_local", "op-rota"), 0);
        QCOMPARE(filas("stock_delta_local", "op-rota"), 0);
    }
};

NUVRA_PRUEBA(PruebaOfflineOperaciones)
#include "prueba_offline_operaciones.moc"
