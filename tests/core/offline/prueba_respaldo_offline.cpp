/*
 * Runs one inventory adjustment, ajustar(), through conRespaldoOffline and checks what is left
 * behind when the POST succeeds, is refused or never gets an answer. Request tests set up the fake
 * backend or the local services first, then run ajustar() and look at the error that surfaces and,
 * where a local database exists, at the rows in the outbox and adjustment tables. The final tests
 * send no request: they hand exceptions straight to esErrorDeRedOffline, the rule that separates
 * lack of network from other failures.
 */
#include "apoyo/prueba.h"
#include "apoyo_http_offline.h"
#include "apoyo_offline.h"
#include "core/offline/error_red_offline.h"
#include "marco/operacion_guardada_offline.h"

#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

// QTest::addColumn and QFETCH carry the enum through Qt's metatype system, which needs this
// declaration at global scope, before its first use.
Q_DECLARE_METATYPE(nuvra::TipoErrorHttp)

class PruebaRespaldoOffline : public QObject, protected MontajeColaHttp {
    Q_OBJECT

    const QString uuid_ = QStringLiteral("0190f5a2-3c4d-7e8f-9a0b-1c2da1b2c3d4");

    // Un ajuste de inventario como lo haría su cliente del servidor.
    QCoro::Task<Json> ajustar(bool habilitado = true) {
        DeltasRespaldoOffline d;
        // Article 10 does not change and article 11 loses 2, so finding a single stored delta
        // later shows that the zero was filtered out.
        d.deltasStock = {{10, 0.0}, {11, -2.0}};
        return conRespaldoOffline<Json>(
            QStringLiteral("Ajuste de inventario"),
            [this](ZonaSinColaHttp zona) -> QCoro::Task<Json> {
                // The mark keeps the generic HTTP queue away from this request. Without it, a cut
                // POST with an idempotency key would be queued there as an "http" row.
                auto p = zona.marcada(PeticionHttp::post(QStringLiteral("/inventario/ajustes"),
                                                         Json{{"idArticulo", 11}, {"cantidad", -2}}));
                // The header and the saved operation share uuid_, so a first attempt and its later
                // upload carry the same identity.
                p.cabeceras.poner(QStringLiteral("Idempotency-Key"), uuid_);
                auto tarea = cliente_->enviar(std::move(p));
                auto r = co_await std::move(tarea);
                co_return r.json();
            },
            uuid_,
            [] {
                return Json{{"body", {{"idArticulo", 11}, {"cantidad", -2}}}};
            },
            habilitado, QStringLiteral("inventario.ajuste"), d);
    }
    int contar(const QString& sql) { return consultar(sql).toInt(); }

private Q_SLOTS:
    // Qt calls this before each data row too, so the row counts expected below start from zero
    // every time.
    void init() {
        montarBackend();
        reiniciarContextoOffline();
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        montarColaHttp();
    }
    // Qt runs this even after a failed check, and it must also cope with the test that has already
    // removed OfflineDb.
    void cleanup() { desmontarColaHttp(); }

    void sinRedSeGuardaComoOperacionTipada_data() {
        QTest::addColumn<bool>("conectividadOffline");
        QTest::newRow("servidor cortado") << false;
        QTest::newRow("sin conexión: ni se intenta") << true;
    }
    void sinRedSeGuardaComoOperacionTipada() {
        QFETCH(bool, conectividadOffline);
        backend_->cortar("POST", "/inventario/ajustes");
        // The route is cut in both rows and only this flag differs, so zero attempts in the second
        // row come from the connectivity state.
        if (conectividadOffline) buscar<ConnectivityService>().online = false;

        auto guardada = fallaCon<OperacionGuardadaOffline>(ajustar());
        // QVERIFY leaves the function on failure, so the dereference below is never reached
        // without a caught exception.
        QVERIFY(guardada);
        QCOMPARE(guardada->mensaje(),
                 QStringLiteral("Ajuste de inventario guardado sin conexión. Se subirá al volver internet."));
        // Qt reenvía una vez lo que el servidor cortó antes de contestar: se intentó, al menos.
        const int intentos = backend_->cuantas("POST", "/inventario/ajustes");
        QVERIFY(conectividadOffline ? intentos == 0 : intentos >= 1);

        QCOMPARE(consultar("SELECT estado FROM ajuste_local WHERE uuid = ?", {uuid_}).toString(),
                 QStringLiteral("pendiente"));
        // El cambio de 0 no se escribe; el de −2 sí.
        QCOMPARE(contar("SELECT COUNT(*) FROM stock_delta_local"), 1);
        QCOMPARE(esperar(buscar<OfflineOperacionesRepository>().deltasStockPendientes()).value(11), -2.0);
        // Una sola fila en el outbox: la operación tipada, no la petición HTTP también.
        QCOMPARE(contar("SELECT COUNT(*) FROM outbox"), 1);
        // No WHERE is needed: the count above has just established that there is exactly one row.
        QCOMPARE(consultar("SELECT entityType FROM outbox").toString(), QStringLiteral("sync_op"));
        QCOMPARE(consultar("SELECT opUuid FROM outbox").toString(), uuid_);
    }

    // A 500 is still an answer from the server, so the original error comes out with its status
    // and nothing is written locally.
    void otrasFallasPasanSinGuardar() {
        backend_->responder("POST", "/inventario/ajustes", 500, Json{{"mensaje", "falla interna"}});
        auto error = fallaCon<ErrorHttp>(ajustar());
        QVERIFY(error);
        QCOMPARE(error->tipo(), TipoErrorHttp::respuestaInvalida);
        QCOMPARE(error->estadoHttp(), 500);
        QCOMPARE(contar("SELECT COUNT(*) FROM outbox"), 0);
        QCOMPARE(contar("SELECT COUNT(*) FROM ajuste_local"), 0);
        QCOMPARE(contar("SELECT COUNT(*) FROM stock_delta_local"), 0);
    }

    void sinHabilitarFallaConLaConexion() {
        backend_->cortar("POST", "/inventario/ajustes");
        auto error = fallaCon<ErrorHttp>(ajustar(false));
        QVERIFY(error);
        // The generic queue reports that it kept the request as the cause of the ErrorHttp, not as
        // the outer exception.
        QVERIFY(error->causaComo<OperacionGuardadaOffline>());
        QCOMPARE(contar("SELECT COUNT(*) FROM ajuste_local"), 0);
        QCOMPARE(contar("SELECT COUNT(*) FROM stock_delta_local"), 0);
        // Sin la zona, la cola genérica sí se queda con el POST (lleva clave de idempotencia).
        QCOMPARE(consultar("SELECT entityType FROM outbox").toString(), QStringLiteral("http"));
    }

    void enLineaDevuelveElResultado() {
        backend_->responder("POST", "/inventario/ajustes", 200, Json{{"id", 77}});
        // The inner parentheses stop the preprocessor from splitting the macro argument at the
        // comma inside the braces.
        QVERIFY(esperar(ajustar()) == (Json{{"id", 77}}));
        QCOMPARE(contar("SELECT COUNT(*) FROM outbox"), 0);
    }

    void sinBaseLocalRelanzaLaFalla() {
        // With nowhere to save, the connection error must come out as it is; a "saved" notice
        // would promise an upload that cannot happen.
        QVERIFY(Registro::instancia().quitar<OfflineDb>({}, true));
        backend_->cortar("POST", "/inventario/ajustes");
        auto error = fallaCon<ErrorHttp>(ajustar());
        QVERIFY(error);
        QCOMPARE(error->tipo(), TipoErrorHttp::errorConexion);
    }

    void queCuentaComoFaltaDeRed_data() {
        QTest::addColumn<TipoErrorHttp>("tipo");
        QTest::addColumn<bool>("esRed");
        QTest::newRow("conexión") << TipoErrorHttp::errorConexion << true;
        QTest::newRow("tiempo de conexión") << TipoErrorHttp::tiempoConexion << true;
        QTest::newRow("tiempo de envío") << TipoErrorHttp::tiempoEnvio << true;
        // This counts as network even though the server may already have applied the request,
        // which is why the repeated key matters.
        QTest::newRow("tiempo de recepción") << TipoErrorHttp::tiempoRecepcion << true;
        QTest::newRow("estado del servidor") << TipoErrorHttp::respuestaInvalida << false;
        QTest::newRow("cancelada") << TipoErrorHttp::cancelado << false;
        QTest::newRow("certificado") << TipoErrorHttp::certificadoInvalido << false;
        QTest::newRow("desconocida") << TipoErrorHttp::desconocido << false;
    }
    void queCuentaComoFaltaDeRed() {
        QFETCH(TipoErrorHttp, tipo);
        QFETCH(bool, esRed);
        const ErrorHttp e(tipo, PeticionHttp::post(QStringLiteral("/x")));
        QCOMPARE(esErrorDeRedOffline(e), esRed);
        // The exception_ptr overload must agree with the direct one for the same error.
        QCOMPARE(esErrorDeRedOffline(std::make_exception_ptr(e)), esRed);
    }

    void otrasExcepcionesNoSonDeRed() {
        QVERIFY(!esErrorDeRedOffline(std::make_exception_ptr(std::runtime_error("x"))));
        // A null pointer has to be answered with false before any rethrow, since
        // std::rethrow_exception requires a non-null one.
        QVERIFY(!esErrorDeRedOffline(std::exception_ptr()));
        // Lo que la cola genérica ya guardó no se guarda otra vez como operación.
        const ErrorHttp guardada(TipoErrorHttp::desconocido, PeticionHttp::post(QStringLiteral("/x")),
                                 QStringLiteral("ya"), std::nullopt,
                                 std::make_exception_ptr(OperacionGuardadaOffline(QStringLiteral("ya"))));
        QVERIFY(!esErrorDeRedOffline(guardada));
    }
};

NUVRA_PRUEBA(PruebaRespaldoOffline)
#include "prueba_respaldo_offline.moc"
