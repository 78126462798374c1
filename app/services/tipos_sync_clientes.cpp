// Las altas de clientes guardadas sin red, repetidas por el cliente de clientes: las filas
// "cliente" del outbox.
#include "core/offline/id_servidor_repetido.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/registro_tipos_sync.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "services/api_cliente_service.h"
#include "services/tipos_sync_app.h"

namespace nuvra {

namespace {

using repeticion_sync::fallar;

// El registro del cliente en su forma JSON, leído por su propio lector: así sale con las
// mismas reglas que en línea.
Cliente clienteDeFila(const Json& p) {
    Json c = Json::object();
    for (const char* k : {"nombreCliente", "nombreFacturacion", "direccionCliente", "telefonoCliente", "rfcCliente",
                          "codigoPostalFiscal", "usoCfdiCliente", "emailCliente", "aliasCliente",
                          "regimenFiscalCliente"})
        c[k] = json::leerTexto(p, k);
    c["notasActivasCliente"] = json::leerEntero(p, "notasActivasCliente");
    c["eliminadoCliente"] = json::leerTexto(p, "eliminadoCliente", QStringLiteral("N"));
    c["deudaCliente"] = json::leerDoble(p, "deudaCliente");
    c["creditoCliente"] = json::leerDoble(p, "creditoCliente");
    for (const char* k : {"enviarFacturaEmail", "enviarCotizacionEmail", "enviarVentaEmail"}) {
        const Json* v = json::campo(p, k);
        c[k] = v && (json::esBanderaS(*v) || (v->is_boolean() && v->get<bool>()) ||
                     (v->is_number() && json::aEntero(*v).value_or(0) == 1));
    }
    c["severidadListaSat"] = "limpio";
    c["tipoListaSat"] = "";
    c["mensajeListaSat"] = "";
    return Cliente::fromJson(c);
}

QCoro::Task<FilaRepetidaSync> repetirCliente(OutboxItem fila, ZonaSinColaHttp zona) {
    if (fila.op != u"crear") fallar(QStringLiteral("Operación de cliente no soportada: ") + fila.op);
    const Json payload = fila.payload();
    // Un alta que salió en línea y se quedó sin respuesta vuelve con su propia clave.
    QString clave = json::leerTexto(payload, "idempotencyKey").trimmed();
    if (clave.isEmpty()) clave = QStringLiteral("offline-cli-") + fila.localId;
    auto tarea = buscar<ApiClienteService>().crearCliente(clienteDeFila(payload), clave,
                                                          repeticion_sync::uuidDe(fila.localId), OpcionesEnvio{zona});
    const auto id = (co_await std::move(tarea)).idCliente;
    if (!id || *id <= 0) fallar(QStringLiteral("Cliente creado sin id"));
    if (auto repetido = motivoSiIdDeOtroLocal(QStringLiteral("cliente"), fila.localId, *id))
        co_return FilaRepetidaSync{std::move(repetido)};
    auto tarea2 = buscar<OfflineCacheRepository>().marcarClienteServerId(fila.localId, *id);
    co_await std::move(tarea2);
    co_return FilaRepetidaSync{};
}

} // namespace

void registrarTiposSyncClientes() {
    TipoFilaSync cliente;
    cliente.entityType = QStringLiteral("cliente");
    cliente.orden = 2;
    cliente.repetir = &repetirCliente;
    RegistroTiposSync::instancia().registrarEntidad(std::move(cliente), {"crear"},
                                                    [] { return registrado<ApiClienteService>(); });
}

} // namespace nuvra
