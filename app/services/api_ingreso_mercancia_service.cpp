/*
 * Lists, reads and creates goods receipts over /ingresos-mercancia. The two reads go straight to
 * the server, while a creation prepares an online send and a body to save, and hands both to
 * conRespaldoOffline together with the stock changes. One uuid made at the start ties these pieces
 * to the same operation.
 */
#include "services/api_ingreso_mercancia_service.h"

#include "core/ids/uuid.h"
#include "core/offline/offline_operaciones_repository.h"
#include "services/api_operaciones_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

ApiIngresoMercanciaService::ApiIngresoMercanciaService()
    : ApiClienteBase(15s, 20s) {}

QCoro::Task<QList<IngresoMercanciaResumenItem>> ApiIngresoMercanciaService::listarIngresos() {
    auto tarea = dio().get(QStringLiteral("/ingresos-mercancia"));
    const RespuestaHttp r = co_await std::move(tarea);
    // An empty body or a JSON null means there are no receipts yet; a body that is not JSON
    // throws, and one element that is not an object fails the whole list.
    if (r.vacio() || (r.esJson() && r.json().is_null())) co_return QList<IngresoMercanciaResumenItem>{};
    if (!r.esJson()) throw ErrorFormato("El historial de ingresos no es una lista JSON");
    co_return api::leerLista<IngresoMercanciaResumenItem>(r.json(), &IngresoMercanciaResumenItem::fromJson,
                                                          api::ElementoNoObjeto::fallar);
}

QCoro::Task<IngresoMercanciaDetalle> ApiIngresoMercanciaService::obtenerIngresoPorId(qint64 id) {
    auto tarea = dio().get(QStringLiteral("/ingresos-mercancia/") + api::segmento(id));
    co_return json::leerRegistro<IngresoMercanciaDetalle>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<IngresoMercanciaDetalle> ApiIngresoMercanciaService::crearIngreso(IngresoMercanciaPayload payload,
                                                                              QString descripcion,
                                                                              std::optional<QString> idempotencyKey) {
    const QString opUuid = nuevoUuid();
    const Json cuerpo = payload.toJson();
    // The inner trim cleans the reference and the outer one removes the space left when it is
    // blank: " F-12 " gives "Ingreso F-12", an empty one gives "Ingreso".
    if (descripcion.isEmpty())
        descripcion = (QStringLiteral("Ingreso ") + payload.referencia.trimmed()).trimmed();
    DeltasRespaldoOffline deltas;
    // One delta per line, without adding up repeated articles: two lines of article 5 with 2 and 3
    // give two deltas.
    for (const auto& l : payload.lineas)
        deltas.deltasStock.push_back(DeltaStockLocal{l.idArticulo, l.cantidad});
    EscrituraEnLinea<IngresoMercanciaDetalle> enLinea =
        [this, cuerpo, opUuid, idempotencyKey](ZonaSinColaHttp zona) -> QCoro::Task<IngresoMercanciaDetalle> {
        Json enviado = cuerpo;
        enviado["uuid"] = opUuid;
        PeticionHttp p = PeticionHttp::post(QStringLiteral("/ingresos-mercancia"), std::move(enviado));
        if (idempotencyKey) p.cabeceras.poner(QStringLiteral("Idempotency-Key"), *idempotencyKey);
        // The mark has to be set before the request is moved into enviar.
        zona.marcar(p);
        auto tarea = dio().enviar(std::move(p));
        co_return json::leerRegistro<IngresoMercanciaDetalle>(api::objetoDe(co_await std::move(tarea)));
    };
    // The saved body lacks the uuid, which is added only to the online copy; conRespaldoOffline
    // gets it as a separate argument.
    ConstructorPayload guardado = [cuerpo] { return Json{{"body", cuerpo}}; };
    auto tarea = conRespaldoOffline<IngresoMercanciaDetalle>(descripcion, std::move(enLinea), opUuid,
                                                             std::move(guardado), true,
                                                             QStringLiteral("ingreso.crear"), deltas);
    co_return co_await std::move(tarea);
}

} // namespace nuvra
