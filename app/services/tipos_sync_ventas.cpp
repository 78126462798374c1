// Las ventas hechas sin red en su forma de fila de entidad, repetidas por el cliente de
// ventas: la cotización primero ("venta" / "cotizar") y después su confirmación.
#include "core/offline/id_servidor_repetido.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_venta_repository.h"
#include "core/offline/outbox_repository.h"
#include "core/offline/referencias_sync.h"
#include "core/offline/registro_tipos_sync.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "services/api_ventas_service.h"
#include "services/tipos_sync_app.h"

namespace nuvra {

namespace {

using repeticion_sync::fallar;

// Works in three stages: collect the references that lack a server id, resolve them in one lookup,
// then send the quotation and record its result locally. Failures leave through fallar before
// anything is sent, so a sale whose article or client has no server id yet causes no request.
QCoro::Task<FilaRepetidaSync> repetirCotizacion(OutboxItem fila, ZonaSinColaHttp zona) {
    auto& ventas = buscar<OfflineVentaRepository>();
    auto tarea = ventas.leerPayload(fila.localId);
    const auto guardado = co_await std::move(tarea);
    // The payload kept by the sales repository under this localId wins; the outbox row's own
    // payload is used only when the repository returns none.
    const Json datos = guardado ? *guardado : fila.payload();
    // Los artículos y el cliente dados de alta sin red se buscan de una vez; la cotización
    // necesita ya su id del servidor.
    const Json* lista = json::campo(datos, "items");
    const bool conLista = lista && lista->is_array();
    auto idCliente = json::leerEnteroOpcional(datos, "idCliente");
    QString clienteLocal = json::leerTexto(datos, "clienteLocalId");
    PedidosReferencias pedidos;
    if (conLista) {
        for (const Json& e : *lista) {
            const auto id = json::leerEnteroOpcional(e, "idArticulo");
            // A negative idArticulo marks an article created offline. An id such as 512, a zero or
            // a missing one needs no lookup, and the set collapses an article repeated on several
            // lines into one request.
            if (e.is_object() && id && *id < 0) pedidos.articulos.insert(*id);
        }
    }
    // An explicit clienteLocalId takes precedence: the negative idCliente is looked up only when
    // that text is empty, so at most one of these two lines adds a request.
    if (clienteLocal.isEmpty() && idCliente && *idCliente < 0) pedidos.clientes.insert(*idCliente);
    if (!clienteLocal.isEmpty()) pedidos.locales.insert({QStringLiteral("cliente"), clienteLocal});
    ReferenciasHalladas halladas;
    // With no offline references the lookup is skipped and halladas stays empty, which the code
    // below tolerates because it consults it only for negative ids or a local client.
    if (!pedidos.vacios()) {
        auto busqueda = buscarReferencias(std::move(pedidos));
        halladas = co_await std::move(busqueda);
    }
    DatosCotizacion d;
    if (conLista) {
        for (const Json& e : *lista) {
            Json linea = e;
            const auto id = json::leerEnteroOpcional(e, "idArticulo");
            if (e.is_object() && id && *id < 0) {
                // Resolution takes two hops: the negative id gives the article's local id, and
                // that gives the server id. For example, -7 may lead to local id "a1" and then to
                // 512, which replaces -7 in the copied line; datos itself stays unchanged.
                if (const auto local = halladas.articulos.constFind(*id); local != halladas.articulos.constEnd()) {
                    const auto serverId = halladas.idsServidor.constFind({QStringLiteral("articulo"), *local});
                    // An article known locally but without a server id stops the whole quotation.
                    // fallar must not return here, since the next statement dereferences the
                    // iterator.
                    if (serverId == halladas.idsServidor.constEnd())
                        fallar(QStringLiteral("Artículo offline aún no sincronizado"));
                    linea["idArticulo"] = *serverId;
                }
            }
            d.items.push_back(VentaLinea::fromItemJson(linea));
        }
    }
    // From here both ways of naming an offline client converge on clienteLocal, so a single check
    // below covers them.
    if (clienteLocal.isEmpty() && idCliente && *idCliente < 0) clienteLocal = halladas.clientes.value(*idCliente);
    if (!clienteLocal.isEmpty()) {
        const auto serverId = halladas.idsServidor.constFind({QStringLiteral("cliente"), clienteLocal});
        if (serverId == halladas.idsServidor.constEnd()) fallar(QStringLiteral("Cliente offline aún no sincronizado"));
        idCliente = *serverId;
    }
    d.descripcion = json::leerTexto(datos, "descripcion");
    d.formaPago = json::leerTexto(datos, "formaPago", QStringLiteral("CONTADO"));
    d.idCliente = idCliente;
    // Derived only from localId, so each replay of the row sends the same key: local id "ab12"
    // always gives "offline-cot-ab12". The confirmation uses another prefix, which keeps the two
    // operations of one sale apart.
    d.idempotencyKey = QStringLiteral("offline-cot-") + fila.localId;
    d.descuentoMonto = json::leerDoble(datos, "descuentoMonto");
    d.ivaPorcentaje = json::leerDoble(datos, "ivaPorcentaje");
    d.nombreCliente = json::leerTexto(datos, "nombreCliente", QStringLiteral("PUBLICO GENERAL"));
    d.notas = json::leerTexto(datos, "notas");
    d.uuid = repeticion_sync::uuidDe(fila.localId);
    auto tarea2 = buscar<ApiVentasService>().crearCotizacion(std::move(d), OpcionesEnvio{zona});
    const VentaDocumento doc = co_await std::move(tarea2);
    // This check has to come before marcarServerId: if the returned id already belongs to another
    // local sale, the reason is stored on this one and returned in the result, and the id is not
    // linked.
    if (auto motivo = motivoSiIdDeOtroLocal(QStringLiteral("venta"), fila.localId, doc.idVenta, doc.folio)) {
        auto revisar = ventas.aplicarResultadoSync(fila.localId, QString(), 0, motivo, true);
        co_await std::move(revisar);
        co_return FilaRepetidaSync{std::move(motivo)};
    }
    // The id is saved before the state, so if saving it throws, the sale is not yet shown as
    // synchronised.
    auto tarea3 = ventas.marcarServerId(fila.localId, doc.idVenta);
    co_await std::move(tarea3);
    // A sale already confirmed offline is only half done after its quotation; it waits in this
    // state until repetirConfirmacion changes it to "sincronizado".
    const QString estado = json::leerBool(datos, "esVentaConfirmada") ? QStringLiteral("pendiente_confirmar")
                                                                      : QStringLiteral("sincronizado");
    auto tarea4 = ventas.marcarEstado(fila.localId, estado, std::nullopt, doc.folio);
    co_await std::move(tarea4);
    co_return FilaRepetidaSync{};
}

QCoro::Task<FilaRepetidaSync> repetirConfirmacion(OutboxItem fila, ZonaSinColaHttp zona) {
    auto tarea = buscar<OutboxRepository>().resolverServerId(QStringLiteral("venta"), fila.localId);
    const auto serverId = co_await std::move(tarea);
    // The confirmation addresses the sale by its server id, so a missing, zero or negative one
    // fails here before any request is made.
    if (!serverId || *serverId <= 0) fallar(QStringLiteral("Venta aún sin id de servidor (falta cotizar)"));
    const Json p = fila.payload();
    DatosConfirmarVenta d;
    d.formaPago = json::leerTexto(p, "formaPago", QStringLiteral("CONTADO"));
    d.formaPagoSat = json::leerTexto(p, "formaPagoSat");
    d.terminacionTarjeta = json::leerTexto(p, "terminacionTarjeta");
    d.folioPago = json::leerTexto(p, "folioPago");
    d.tipoCobro = json::leerTexto(p, "tipoCobro");
    d.idempotencyKey = QStringLiteral("offline-conf-") + fila.localId;
    auto tarea2 = buscar<ApiVentasService>().confirmarVenta(*serverId, std::move(d), OpcionesEnvio{zona});
    const VentaDocumento doc = co_await std::move(tarea2);
    auto tarea3 = buscar<OfflineVentaRepository>().marcarEstado(fila.localId, QStringLiteral("sincronizado"),
                                                                std::nullopt, doc.folio);
    co_await std::move(tarea3);
    co_return FilaRepetidaSync{};
}

// Without any co_ keyword this is an ordinary function, not a coroutine: fallar runs during the
// call itself, before a task exists, and must not return because no value follows.
QCoro::Task<FilaRepetidaSync> opDeVentaDesconocida(OutboxItem fila, ZonaSinColaHttp) {
    fallar(QStringLiteral("Operación de venta no soportada: ") + fila.op);
}

// La venta de la fila que no subió queda con el error a la vista en la lista de ventas.
QCoro::Task<> ventaConError(OutboxItem fila, QString mensaje) {
    // The repository is optional here, unlike in the replays: when it is not registered there is
    // no sale to mark, and the error handler ends quietly.
    auto* ventas = buscarSiExiste<OfflineVentaRepository>();
    if (!ventas) co_return;
    auto tarea = ventas->marcarEstado(fila.localId, QStringLiteral("error"), mensaje);
    co_await std::move(tarea);
}

} // namespace

// One descriptor is reused for three registrations, so every field keeps its value until
// reassigned. The order of the assignments decides what each entry carries; alFallar is set first
// and therefore reaches all three.
void registrarTiposSyncVentas() {
    auto& registro = RegistroTiposSync::instancia();
    TipoFilaSync venta;
    venta.entityType = QStringLiteral("venta");
    venta.alFallar = &ventaConError;
    venta.repetir = &opDeVentaDesconocida;
    // Registered while op and puedeSubir are still unset, so this entry carries the failing replay
    // without depending on ApiVentasService.
    registro.registrar(venta);
    venta.puedeSubir = [] { return registrado<ApiVentasService>(); };
    venta.op = QStringLiteral("cotizar");
    // Clients use order 2, quotations 3 and confirmations 4, matching the dependencies: a
    // quotation needs its client's server id, and a confirmation needs the sale's.
    venta.orden = 3;
    venta.repetir = &repetirCotizacion;
    registro.registrar(venta);
    venta.op = QStringLiteral("confirmar");
    venta.orden = 4;
    venta.repetir = &repetirConfirmacion;
    registro.registrar(std::move(venta));
}

} // namespace nuvra
