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
using RepeticionSync = QCoro::Task<FilaRepetidaSync> (*)(OutboxItem, ZonaSinColaHttp);

// El alta quedó en el servidor: su id se liga a la fila local, salvo que ya sea de otra.
QCoro::Task<FilaRepetidaSync> ligarAlta(QString entidad, QString localId, std::optional<qint64> id) {
    if (!id || *id <= 0) co_return FilaRepetidaSync{};
    if (auto repetido = motivoSiIdDeOtroLocal(entidad, localId, *id)) co_return FilaRepetidaSync{std::move(repetido)};
    auto tarea = buscar<OutboxRepository>().guardarIdMap(entidad, localId, *id);
    co_await std::move(tarea);
    co_return FilaRepetidaSync{};
}

// El id en el servidor del registro que cambia la fila: el de la primera de las dos claves
// que lo traiga; si no trae ninguna, el que quedó ligado a su alta.
QCoro::Task<qint64> idDelCambio(QString entidad, OutboxItem fila, Json payload, const char* primera,
                                const char* segunda, QString sinId) {
    std::optional<qint64> serverId = json::leerEnteroOpcional(payload, primera);
    if (!serverId) serverId = json::leerEnteroOpcional(payload, segunda);
    if (!serverId && !json::tiene(payload, primera) && !json::tiene(payload, segunda)) {
        auto tarea = buscar<OutboxRepository>().resolverServerId(entidad, fila.localId);
        serverId = co_await std::move(tarea);
    }
    if (!serverId || *serverId < 1) fallar(sinId);
    co_return *serverId;
}

QCoro::Task<FilaRepetidaSync> crearAgenda(OutboxItem fila, ZonaSinColaHttp zona) {
    auto tarea = buscar<ApiCrmService>().crearAgenda(CrmAgendaItem::fromJson(fila.payload()), OpcionesEnvio{zona});
    const CrmAgendaItem creada = co_await std::move(tarea);
    auto ligar = ligarAlta(QStringLiteral("crm_agenda"), fila.localId, creada.idAgenda);
    co_return co_await std::move(ligar);
}

QCoro::Task<FilaRepetidaSync> actualizarAgenda(OutboxItem fila, ZonaSinColaHttp zona) {
    const Json item = fila.payload();
    auto id = idDelCambio(QStringLiteral("crm_agenda"), fila, item, "serverId", "idAgenda",
                          QStringLiteral("Agenda sin serverId para actualizar"));
    const qint64 serverId = co_await std::move(id);
    auto tarea = buscar<ApiCrmService>().actualizarAgenda(serverId, CrmAgendaItem::fromJson(item), OpcionesEnvio{zona});
    co_await std::move(tarea);
    co_return FilaRepetidaSync{};
}

QCoro::Task<FilaRepetidaSync> crearSerieTarea(OutboxItem fila, ZonaSinColaHttp zona) {
    auto tarea = buscar<ApiCrmService>().crearSerieTarea(fila.payload(), OpcionesEnvio{zona});
    co_await std::move(tarea);
    co_return FilaRepetidaSync{};
}

QCoro::Task<FilaRepetidaSync> crearTarea(OutboxItem fila, ZonaSinColaHttp zona) {
    auto tarea = buscar<ApiCrmService>().crearTarea(CrmTarea::fromJson(fila.payload()), OpcionesEnvio{zona});
    const CrmTarea creada = co_await std::move(tarea);
    auto ligar = ligarAlta(QStringLiteral("crm_tarea"), fila.localId, creada.idTarea);
    co_return co_await std::move(ligar);
}

QCoro::Task<FilaRepetidaSync> actualizarTarea(OutboxItem fila, ZonaSinColaHttp zona) {
    Json cambio = fila.payload();
    auto id = idDelCambio(QStringLiteral("crm_tarea"), fila, cambio, "idTarea", "serverId",
                          QStringLiteral("Tarea sin serverId para actualizar"));
    cambio["idTarea"] = co_await std::move(id);
    auto tarea = buscar<ApiCrmService>().actualizarTarea(CrmTarea::fromJson(cambio), OpcionesEnvio{zona});
    co_await std::move(tarea);
    co_return FilaRepetidaSync{};
}

// Una op que el cliente del CRM no sabe repetir: se intenta y queda con su error (una fila
// ilegible, con el de su lectura).
QCoro::Task<FilaRepetidaSync> opDeAgendaDesconocida(OutboxItem fila, ZonaSinColaHttp) {
    (void)fila.payload();
    fallar(QStringLiteral("Operación de agenda no soportada: ") + fila.op);
}

QCoro::Task<FilaRepetidaSync> opDeTareaDesconocida(OutboxItem fila, ZonaSinColaHttp) {
    (void)fila.payload();
    fallar(QStringLiteral("Operación de tarea no soportada: ") + fila.op);
}

// La entidad con una repetición por op; cada una espera al cliente del CRM.
void registrarEntidad(const QString& entidad, int orden, RepeticionSync desconocida,
                      std::initializer_list<std::pair<const char*, RepeticionSync>> ops) {
    auto& registro = RegistroTiposSync::instancia();
    TipoFilaSync tipo;
    tipo.entityType = entidad;
    tipo.orden = orden;
    tipo.repetir = desconocida;
    registro.registrar(tipo);
    tipo.puedeSubir = [] { return registrado<ApiCrmService>(); };
    for (const auto& [op, repetir] : ops) {
        tipo.op = QString::fromLatin1(op);
        tipo.repetir = repetir;
        registro.registrar(tipo);
    }
}

} // namespace

void registrarTiposSyncCrm() {
    registrarEntidad(QStringLiteral("crm_agenda"), 5, &opDeAgendaDesconocida,
                     {{"crear", &crearAgenda}, {"actualizar", &actualizarAgenda}});
    registrarEntidad(QStringLiteral("crm_tarea"), 6, &opDeTareaDesconocida,
                     {{"crear_serie", &crearSerieTarea}, {"crear", &crearTarea}, {"actualizar", &actualizarTarea}});
}

} // namespace nuvra
