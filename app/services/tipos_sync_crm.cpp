// Las citas y tareas del CRM guardadas sin red, repetidas por el cliente del CRM: las filas
// "crm_agenda" y "crm_tarea" del outbox. Se vuelven a leer con el lector de su registro, así
// salen con las mismas reglas (banderas "S"/"N", hora de pared, fecha del día) que en línea.
#include "core/offline/id_servidor_repetido.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/registro_tipos_sync.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "services/api_crm_service.h"
#include "services/tipos_sync_app.h"

namespace nuvra {

namespace {

using repeticion_sync::fallar;

// El alta quedó en el servidor: su id se liga a la fila local, salvo que ya sea de otra.
QCoro::Task<FilaRepetidaSync> ligarAlta(QString entidad, QString localId, std::optional<qint64> id) {
    if (!id || *id <= 0) co_return FilaRepetidaSync{};
    if (auto repetido = motivoSiIdDeOtroLocal(entidad, localId, *id)) co_return FilaRepetidaSync{std::move(repetido)};
    auto tarea = buscar<OutboxRepository>().guardarIdMap(entidad, localId, *id);
    co_await std::move(tarea);
    co_return FilaRepetidaSync{};
}

QCoro::Task<FilaRepetidaSync> repetirAgenda(OutboxItem fila, ZonaSinColaHttp zona) {
    const Json item = fila.payload();
    if (fila.op == u"crear") {
        auto tarea = buscar<ApiCrmService>().crearAgenda(CrmAgendaItem::fromJson(item), OpcionesEnvio{zona});
        const CrmAgendaItem creada = co_await std::move(tarea);
        auto ligar = ligarAlta(QStringLiteral("crm_agenda"), fila.localId, creada.idAgenda);
        co_return co_await std::move(ligar);
    }
    if (fila.op == u"actualizar") {
        std::optional<qint64> serverId = json::leerEnteroOpcional(item, "serverId");
        if (!serverId) serverId = json::leerEnteroOpcional(item, "idAgenda");
        if (!serverId && !json::tiene(item, "serverId") && !json::tiene(item, "idAgenda")) {
            auto tarea = buscar<OutboxRepository>().resolverServerId(QStringLiteral("crm_agenda"), fila.localId);
            serverId = co_await std::move(tarea);
        }
        if (!serverId || *serverId <= 0) fallar(QStringLiteral("Agenda sin serverId para actualizar"));
        auto tarea = buscar<ApiCrmService>().actualizarAgenda(*serverId, CrmAgendaItem::fromJson(item), OpcionesEnvio{zona});
        co_await std::move(tarea);
        co_return FilaRepetidaSync{};
    }
    fallar(QStringLiteral("Operación de agenda no soportada: ") + fila.op);
}

QCoro::Task<FilaRepetidaSync> repetirTarea(OutboxItem fila, ZonaSinColaHttp zona) {
    const Json payload = fila.payload();
    if (fila.op == u"crear_serie") {
        auto tarea = buscar<ApiCrmService>().crearSerieTarea(payload, OpcionesEnvio{zona});
        co_await std::move(tarea);
        co_return FilaRepetidaSync{};
    }
    if (fila.op == u"crear") {
        auto tarea = buscar<ApiCrmService>().crearTarea(CrmTarea::fromJson(payload), OpcionesEnvio{zona});
        const CrmTarea creada = co_await std::move(tarea);
        auto ligar = ligarAlta(QStringLiteral("crm_tarea"), fila.localId, creada.idTarea);
        co_return co_await std::move(ligar);
    }
    if (fila.op == u"actualizar") {
        std::optional<qint64> serverId = json::leerEnteroOpcional(payload, "idTarea");
        if (!serverId) serverId = json::leerEnteroOpcional(payload, "serverId");
        if (!serverId && !json::tiene(payload, "idTarea") && !json::tiene(payload, "serverId")) {
            auto tarea = buscar<OutboxRepository>().resolverServerId(QStringLiteral("crm_tarea"), fila.localId);
            serverId = co_await std::move(tarea);
        }
        if (!serverId || *serverId < 1) fallar(QStringLiteral("Tarea sin serverId para actualizar"));
        Json cambio = payload;
        cambio["idTarea"] = *serverId;
        auto tarea = buscar<ApiCrmService>().actualizarTarea(CrmTarea::fromJson(cambio), OpcionesEnvio{zona});
        co_await std::move(tarea);
        co_return FilaRepetidaSync{};
    }
    fallar(QStringLiteral("Operación de tarea no soportada: ") + fila.op);
}

} // namespace

void registrarTiposSyncCrm() {
    auto& registro = RegistroTiposSync::instancia();
    const auto hayCliente = [] { return registrado<ApiCrmService>(); };
    TipoFilaSync agenda;
    agenda.entityType = QStringLiteral("crm_agenda");
    agenda.orden = 5;
    agenda.repetir = &repetirAgenda;
    registro.registrarEntidad(std::move(agenda), {"crear", "actualizar"}, hayCliente);
    TipoFilaSync tarea;
    tarea.entityType = QStringLiteral("crm_tarea");
    tarea.orden = 6;
    tarea.repetir = &repetirTarea;
    registro.registrarEntidad(std::move(tarea), {"crear_serie", "crear", "actualizar"}, hayCliente);
}

} // namespace nuvra
