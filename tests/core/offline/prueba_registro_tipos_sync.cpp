#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_comun.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/registro_tipos_sync.h"
#include "core/offline/sync_engine.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "services/api_sync_service.h"

#include <QTest>
#include <stdexcept>

using namespace nuvra;
using namespace nuvra::pruebas;

// Las clases de fila que se registran en la tabla del outbox y las que nadie registró.
class PruebaRegistroTiposSync : public QObject, protected MontajeCliente {
    Q_OBJECT

    // Lo que vio la clase de prueba.
    QStringList repetidas_;
    QStringList fallidas_;
    bool puedeSubir_ = true;

    OutboxRepository& outbox() { return buscar<OutboxRepository>(); }
    qint64 encolar(const QString& entidad, const QString& op, Json payload = Json::object()) {
        return esperar(outbox().encolar(entidad, offline::nuevoUuid(), op, std::move(payload)));
    }
    QString estado(qint64 id) { return consultar(QStringLiteral("SELECT estado FROM outbox WHERE id = ?"), {id}).toString(); }
    qint64 intentos(qint64 id) {
        return consultar(QStringLiteral("SELECT intentos FROM outbox WHERE id = ?"), {id}).toLongLong();
    }
    QString error(qint64 id) { return consultar(QStringLiteral("SELECT error FROM outbox WHERE id = ?"), {id}).toString(); }
    void sincronizar() { esperar(buscar<SyncEngine>().sincronizarAhora()); }

    // Una clase de fila de entidad que anota cada fila que repite y, si el payload lo pide,
    // falla con su texto.
    TipoFilaSync clasePrueba(const QString& entidad, int orden) {
        TipoFilaSync t;
        t.entityType = entidad;
        t.op = QStringLiteral("crear");
        t.orden = orden;
        t.puedeSubir = [this] { return puedeSubir_; };
        t.repetir = [this](OutboxItem fila, ZonaSinColaHttp zona) -> QCoro::Task<FilaRepetidaSync> {
            repetidas_ << fila.entityType;
            // La repetición recibe la zona sin cola de la corrida.
            if (!zona.estaActiva()) repetidas_ << QStringLiteral("sin zona");
            const Json p = fila.payload();
            if (const QString falla = json::leerTexto(p, "fallar"); !falla.isEmpty())
                throw std::runtime_error(falla.toStdString());
            co_return FilaRepetidaSync{json::leerTextoOpcional(p, "revisar")};
        };
        t.alFallar = [this](OutboxItem, QString mensaje) -> QCoro::Task<> {
            fallidas_ << mensaje;
            co_return;
        };
        return t;
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario({});
        instalarRelojFalso();
        abrirBaseOffline();
        Registro::instancia().crear<ConnectivityService>();
        registrarRepositoriosOffline();
        Registro::instancia().crear<ApiSyncService>();
        Registro::instancia().crear<SyncEngine>();
        repetidas_.clear();
        fallidas_.clear();
        puedeSubir_ = true;
        auto& registro = RegistroTiposSync::instancia();
        registro.registrar(clasePrueba(QStringLiteral("prueba_antes"), 0));
        registro.registrar(clasePrueba(QStringLiteral("prueba_despues"), 8));
    }
    void cleanup() {
        Registro::instancia().quitar<SyncEngine>();
        desmontarBackend();
    }

    // La clase registrada es la que sube sus filas: en su orden frente a las demás, solo
    // cuando dice que puede, y lo que devuelve queda en la fila.
    void claseRegistradaSubeSusFilas() {
        puedeSubir_ = false;
        const qint64 despues = encolar(QStringLiteral("prueba_despues"), QStringLiteral("crear"));
        const qint64 antes = encolar(QStringLiteral("prueba_antes"), QStringLiteral("crear"),
                                     Json{{"revisar", "Dos con el mismo id"}});
        sincronizar();
        // Sin su cliente la fila espera intacta: ni se intenta ni gasta intentos.
        QVERIFY(repetidas_.isEmpty());
        QCOMPARE(estado(antes), QStringLiteral("pendiente"));
        QCOMPARE(intentos(antes), qint64(0));

        puedeSubir_ = true;
        sincronizar();
        QCOMPARE(repetidas_, (QStringList{"prueba_antes", "prueba_despues"}));
        QCOMPARE(estado(antes), QStringLiteral("hecho"));
        QCOMPARE(estado(despues), QStringLiteral("hecho"));
        const auto revisar = esperar(outbox().listarParaRevision());
        QCOMPARE(revisar.size(), 1);
        QCOMPARE(revisar.first().id, antes);
        QCOMPARE(revisar.first().error, std::optional<QString>(QStringLiteral("Dos con el mismo id")));
        QVERIFY(fallidas_.isEmpty());
    }

    // Un fallo de la repetición pasa por la regla de la clase: la común gasta un intento por
    // lo que no es de la red; una clase puede decir otra cosa de sus fallos.
    void reglaDeFallosDeLaClase_data() {
        QTest::addColumn<bool>("propia");
        QTest::addColumn<qint64>("intentosTras");
        QTest::newRow("regla común") << false << qint64(1);
        QTest::newRow("regla propia: espera sin contar") << true << qint64(0);
    }
    void reglaDeFallosDeLaClase() {
        QFETCH(bool, propia);
        QFETCH(qint64, intentosTras);
        if (propia) {
            TipoFilaSync t = clasePrueba(QStringLiteral("prueba_antes"), 0);
            t.clasificarFalla = [](std::exception_ptr) { return FallaSync{ClaseFallaSync::esperar, 0}; };
            RegistroTiposSync::instancia().registrar(std::move(t));
        }
        const qint64 id = encolar(QStringLiteral("prueba_antes"), QStringLiteral("crear"), Json{{"fallar", "No quedó"}});
        sincronizar();
        QCOMPARE(estado(id), QStringLiteral("error"));
        QCOMPARE(error(id), QStringLiteral("No quedó"));
        QCOMPARE(intentos(id), intentosTras);
        QCOMPARE(fallidas_, QStringList{QStringLiteral("No quedó")});
    }

    // Lo que nadie registró sube como antes de la tabla: una entidad desconocida, o una op que
    // su entidad no sabe repetir, se intenta y queda con su error; su prioridad es la última.
    void claseSinRegistroQuedaConSuError_data() {
        QTest::addColumn<QString>("entidad");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("entidad desconocida") << QStringLiteral("prueba_nadie") << QStringLiteral("crear")
                                             << QStringLiteral("Entidad outbox desconocida: prueba_nadie");
        QTest::newRow("venta con otra op") << QStringLiteral("venta") << QStringLiteral("anular")
                                           << QStringLiteral(u"Operación de venta no soportada: anular");
        QTest::newRow("cliente con otra op") << QStringLiteral("cliente") << QStringLiteral("borrar")
                                             << QStringLiteral(u"Operación de cliente no soportada: borrar");
        QTest::newRow("tarea con otra op") << QStringLiteral("crm_tarea") << QStringLiteral("mover")
                                            << QStringLiteral(u"Operación de tarea no soportada: mover");
    }
    void claseSinRegistroQuedaConSuError() {
        QFETCH(QString, entidad);
        QFETCH(QString, op);
        QFETCH(QString, mensaje);
        const qint64 id = encolar(entidad, op);
        OutboxItem fila;
        fila.entityType = entidad;
        fila.op = op;
        if (entidad == u"prueba_nadie" || entidad == u"venta") QCOMPARE(SyncEngine::prioridad(fila), 9);
        sincronizar();
        QCOMPARE(estado(id), QStringLiteral("error"));
        QCOMPARE(error(id), mensaje);
        QCOMPARE(intentos(id), qint64(1));
    }

    // Las operaciones tipadas de un tipo sin entrada propia van al final del lote y suben igual.
    void operacionSinRegistroVaAlFinal() {
        QCOMPARE(SyncEngine::rangoOperacionSync(QStringLiteral("caja.corte")), 60);
        QCOMPARE(SyncEngine::rangoOperacionSync(QStringLiteral("prueba.rara")), 99);
        QStringList tipos;
        backend_->responderCon("POST", "/sync/push", [&tipos](const PeticionRecibida& p) {
            Json resultados = Json::array();
            const Json cuerpo = p.json();
            for (const Json& op : cuerpo["operaciones"]) {
                tipos << json::leerTexto(op, "tipo");
                resultados.push_back(Json{{"opUuid", op["opUuid"]}, {"estado", "ok"}});
            }
            return RespuestaFalsa::json(200, Json{{"resultados", resultados}});
        });
        qint64 ids[2] = {};
        int i = 0;
        for (const char* tipo : {"prueba.rara", "caja.corte"}) {
            const QString uuid = offline::nuevoUuid();
            OpcionesEncolar o;
            o.opUuid = uuid;
            ids[i++] = esperar(outbox().encolar(QStringLiteral("sync_op"), uuid, QString::fromLatin1(tipo),
                                                Json{{"opUuid", uuid}, {"tipo", tipo}, {"payload", Json::object()}}, o));
        }
        sincronizar();
        QCOMPARE(tipos, (QStringList{"caja.corte", "prueba.rara"}));
        QCOMPARE(estado(ids[0]), QStringLiteral("hecho"));
        QCOMPARE(estado(ids[1]), QStringLiteral("hecho"));
    }
};

NUVRA_PRUEBA(PruebaRegistroTiposSync)
#include "prueba_registro_tipos_sync.moc"
