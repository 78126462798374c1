/*
 * Exchanges warranty and repair shipments with the server as typed records. The listing takes
 * optional filters, and the operations on a single shipment send a GarantiaCompostura or just its
 * id and return the record read from the answer, so callers should keep that one rather than the
 * one they sent. Creation alone carries an idempotency key, supplied from outside.
 */
#include "services/api_garantia_compostura_service.h"

#include "core/network/api_respuestas.h"
#include "core/network/idempotency_key.h"
#include "services/api_operaciones_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

// Common exit of reading, creating, editing and hiding, so the four accept the same response
// shape.
GarantiaCompostura envioDe(const RespuestaHttp& r) {
    return json::leerRegistro<GarantiaCompostura>(api::objetoDe(r));
}

QString rutaEnvio(qint64 id) {
    return QStringLiteral("/garantias-composturas/") + api::segmento(id);
}

} // namespace

ApiGarantiaComposturaService::ApiGarantiaComposturaService()
    : ApiClienteBase(15s, 20s) {}

QCoro::Task<QList<GarantiaCompostura>> ApiGarantiaComposturaService::listar(std::optional<QString> estado,
                                                                            std::optional<QString> tipo,
                                                                            bool soloVencidas) {
    Json consulta = Json::object();
    api::ponerTextoSiHay(consulta, "estado", estado);
    api::ponerTextoSiHay(consulta, "tipo", tipo);
    // Sent as the text "1" when asked for; with false the parameter is left out, not sent as "0".
    if (soloVencidas) consulta["vencidas"] = "1";
    auto tarea = dio().get(QStringLiteral("/garantias-composturas"), std::move(consulta));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return api::leerLista<GarantiaCompostura>(api::listaDe(r), &GarantiaCompostura::fromJson,
                                                 api::ElementoNoObjeto::fallar);
}

QCoro::Task<GarantiaCompostura> ApiGarantiaComposturaService::obtenerPorId(qint64 id) {
    auto tarea = dio().get(rutaEnvio(id));
    co_return envioDe(co_await std::move(tarea));
}

QCoro::Task<GarantiaCompostura> ApiGarantiaComposturaService::crear(GarantiaCompostura envio,
                                                                    QString idempotencyKey) {
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/garantias-composturas"), envio.toJson());
    // The key must stay the same when the form retries one shipment; a new key would make the
    // retry look like another creation.
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return envioDe(co_await std::move(tarea));
}

QCoro::Task<GarantiaCompostura> ApiGarantiaComposturaService::actualizar(qint64 id,
                                                                         GarantiaCompostura envio) {
    // The route uses the id parameter, not one taken from envio, so the caller must pass the id
    // that belongs to that record.
    auto tarea = dio().put(rutaEnvio(id), envio.toJson());
    co_return envioDe(co_await std::move(tarea));
}

QCoro::Task<GarantiaCompostura> ApiGarantiaComposturaService::ocultar(qint64 id) {
    auto tarea = dio().patch(rutaEnvio(id) + QStringLiteral("/ocultar"));
    // Hiding also reads the record back, so the answer has to contain it.
    co_return envioDe(co_await std::move(tarea));
}

QCoro::Task<GarantiaComposturaResumenVencidas> ApiGarantiaComposturaService::resumenVencidas() {
    auto tarea = dio().get(QStringLiteral("/garantias-composturas/resumen-vencidas"));
    co_return json::leerRegistro<GarantiaComposturaResumenVencidas>(api::objetoDe(co_await std::move(tarea)));
}

} // namespace nuvra
