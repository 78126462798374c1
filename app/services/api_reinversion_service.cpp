/*
 * Reads the balance panel and the reinvestment shopping list as plain JSON, confirms items of that
 * list, and corrects stock. The first three go straight to the server. ajustarInventario instead
 * prepares an online write together with everything needed to keep the operation offline, and
 * hands both to conRespaldoOffline.
 */
#include "services/api_reinversion_service.h"

#include "core/formato/formato_cantidad.h"
#include "core/ids/uuid.h"
#include "core/network/idempotency_key.h"
#include "core/offline/offline_operaciones_repository.h"

using namespace std::chrono_literals;

namespace nuvra {

ApiReinversionService::ApiReinversionService()
    : ApiClienteBase(20s, 30s) {}

QCoro::Task<Json> ApiReinversionService::panelSaldos() {
    auto tarea = dio().get(QStringLiteral("/saldos/panel"));
    co_return api::copiaObjeto(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<Json> ApiReinversionService::listaCompra() {
    auto tarea = dio().get(QStringLiteral("/reinversion/lista-compra"));
    co_return api::copiaObjeto(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<> ApiReinversionService::confirmarItemLista(qint64 idItem, QString idempotencyKey) {
    const Json cuerpo = Json::object();
    PeticionHttp p =
        PeticionHttp::post(QStringLiteral("/reinversion/lista-compra/%1/confirmar").arg(idItem), cuerpo);
    ponerIdempotencyKey(p, idempotencyKey);
    // Basta con que el servidor la acepte: lo que conteste no se lee.
    p.tipoRespuesta = TipoRespuestaHttp::bytes;
    auto tarea = dio().enviar(std::move(p));
    co_await std::move(tarea);
}

QCoro::Task<Json> ApiReinversionService::ajustarInventario(DatosAjusteInventario d) {
    // One uuid identifies the operation on both paths: it goes inside the online body and is also
    // handed to conRespaldoOffline, so it must be created once, outside enLinea.
    const QString opUuid = nuevoUuid();
    const Json guardado{{"idArticulo", d.idArticulo},
                        {"delta", cantidadParaJson(d.delta)},
                        {"motivo", "CORRECCION"},
                        {"nota", d.nota}};
    // The two bodies differ only in "uuid"; the stored one leaves it out because opUuid is passed
    // separately.
    Json enviado = guardado;
    enviado["uuid"] = opUuid;
    const QString clave = d.idempotencyKey;
    // The captures are copies, and zona is taken by value, so the coroutine doesn't depend on d or
    // on the caller's zone after it suspends.
    EscrituraEnLinea<Json> enLinea = [this, enviado, clave](ZonaSinColaHttp zona) -> QCoro::Task<Json> {
        PeticionHttp p = zona.marcada(PeticionHttp::post(QStringLiteral("/inventario/ajustar"), enviado));
        ponerIdempotencyKey(p, clave);
        auto tarea = dio().enviar(std::move(p));
        co_return api::copiaObjeto(api::objetoDe(co_await std::move(tarea)));
    };
    ConstructorPayload payload = [guardado] { return Json{{"body", guardado}}; };
    // The local stock change uses the same signed delta as the body: -3 takes three units away
    // from idArticulo.
    DeltasRespaldoOffline deltas{{}, {DeltaStockLocal{d.idArticulo, d.delta}}};
    const QString descripcion =
        QStringLiteral("Artículo %1 (%2)").arg(d.idArticulo).arg(json::numeroComoTexto(d.delta));
    const QString tipo = QStringLiteral("inventario.ajuste");
    auto tarea = conRespaldoOffline<Json>(descripcion, std::move(enLinea), opUuid, std::move(payload), true,
                                          tipo, std::move(deltas));
    co_return co_await std::move(tarea);
}

} // namespace nuvra
