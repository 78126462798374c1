/*
 * Checks how calendar entries and tasks are put in the outbox: the local id each one gets, the
 * payload it is stored with and the user it belongs to. The calls are static and find their
 * services through the registry, so what is registered at each moment changes their result. The
 * rows are marked done by hand, as no engine runs here, and unica() relies on that to find exactly
 * one pending row after each step.
 */
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/montaje_offline.h"
#include "apoyo/prueba.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/contexto_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_crm_outbox.h"
#include "core/offline/offline_db.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/sync_engine.h"
#include "marco/registro.h"

#include <QTest>
#include <stdexcept>

using namespace nuvra;
using namespace nuvra::pruebas;

class PruebaOfflineCrmOutbox : public QObject {
    Q_OBJECT

    OutboxItem unica() {
        // Throws instead of using QVERIFY because that macro expands to a bare return, which does
        // not compile in a function that returns a value.
        const auto filas = esperar(buscar<OutboxRepository>().listarPendientes());
        if (filas.size() != 1) throw std::runtime_error("se esperaba una sola fila");
        return filas.first();
    }

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        ContextoOffline::ponerConsultaEmpresa({});
        ContextoOffline::ponerConsultaUsuario([] { return 8; });
        // The local id of a task edit includes the current milliseconds, so a fixed clock makes it
        // predictable.
        instalarRelojFalso(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        // Runs before the database is opened on purpose of order: at this point nothing can be
        // queued, and the first test sees the opposite once init() has finished.
        QVERIFY(!OfflineCrmOutbox::puedeEncolar());
        abrirBaseOffline();
        Registro::instancia().crear<ConnectivityService>();
        Registro::instancia().crear<OutboxRepository>();
    }
    void cleanup() { ContextoOffline::ponerConsultaUsuario({}); }

    void filasDeCitasYTareas() {
        QVERIFY(OfflineCrmOutbox::puedeEncolar());
        QVERIFY(!OfflineCrmOutbox::estaOffline());
        buscar<ConnectivityService>().online = false;
        QVERIFY(OfflineCrmOutbox::estaOffline());

        const QString id = esperar(OfflineCrmOutbox::encolarAgendaActualizar(40, Json{{"titulo", "Visita"}}));
        QCOMPARE(id, QStringLiteral("srv-agenda-40"));
        OutboxItem fila = unica();
        QCOMPARE(fila.entityType, QStringLiteral("crm_agenda"));
        QCOMPARE(fila.op, QStringLiteral("actualizar"));
        // The id given as an argument is added to the payload twice, as serverId and as idAgenda,
        // next to the fields of the caller.
        QCOMPARE(fila.payload(), (Json{{"titulo", "Visita"}, {"serverId", 40}, {"idAgenda", 40}}));
        QCOMPARE(fila.idUsuario, std::optional<qint64>(8));
        // Clears the way for the next unica(), which throws if two rows are pending.
        esperar(buscar<OutboxRepository>().marcarHecho(fila.id));

        const QString tarea = esperar(OfflineCrmOutbox::encolarTareaActualizar(Json{{"idTarea", 7}, {"titulo", "Llamar"}}));
        QCOMPARE(tarea, QStringLiteral("tarea-upd-7-") + QString::number(ahora().toMSecsSinceEpoch()));
        fila = unica();
        QCOMPARE(fila.payload()["serverId"], Json(7));
        esperar(buscar<OutboxRepository>().marcarHecho(fila.id));

        // Sin la caché del catálogo el id local no es un UUID.
        QVERIFY(esperar(OfflineCrmOutbox::encolarTareaCrear(Json{{"titulo", "x"}})).startsWith(QStringLiteral("crm-")));
        esperar(buscar<OutboxRepository>().marcarHecho(unica().id));
        Registro::instancia().crear<OfflineCacheRepository>();
        const QString serie = esperar(OfflineCrmOutbox::encolarTareaSerie(Json{{"diasSemana", "1,3"}}));
        // 36 characters is the length of a UUID with hyphens and without braces: with the cache
        // registered, the local id stops using the "crm-" prefix.
        QCOMPARE(serie.size(), 36);
        QCOMPARE(unica().op, QStringLiteral("crear_serie"));
    }

    void tareaSinIdNoSeGuarda() {
        bool fallo = false;
        try {
            // An id of 0 counts as missing. The call fails before storing, so the queue count
            // below stays at 0.
            esperar(OfflineCrmOutbox::encolarTareaActualizar(Json{{"idTarea", 0}}));
        } catch (const std::invalid_argument& e) {
            fallo = QString::fromUtf8(e.what()) == u"idTarea requerido para actualizar offline";
        }
        QVERIFY(fallo);
        QCOMPARE(esperar(buscar<OutboxRepository>().contarPendientes()), 0);
    }
};

NUVRA_PRUEBA(PruebaOfflineCrmOutbox)
#include "prueba_offline_crm_outbox.moc"
