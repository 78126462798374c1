/*
 * Covers the cash side of sales: the day's summaries, handing over cash, and creating, previewing
 * and listing cash cuts. Reads are plain GET requests turned into their models. The two writes,
 * registrarEntregaCaja and crearCorteCaja, build two versions of the same data: one with a uuid
 * for the online request, and one that conFecha dates for offline storage. Both versions go to
 * conRespaldoOffline together with that same uuid, which ties them to one operation.
 */
#include "core/ids/uuid.h"
#include "core/offline/offline_operaciones_repository.h"
#include "marco/reloj.h"
#include "core/network/api_respuestas.h"
#include "services/api_ventas_service.h"
#include "services/api_ventas_service_comun.h"

namespace nuvra {

using namespace ventas_http;

namespace {

// La fecha local del equipo al armar lo que se guarda sin conexión: «2026-03-07».
QString fechaLocalHoy() {
    // Converting to local time before taking the date matters near midnight: 02:00 UTC on March 8
    // is still "2026-03-07" six hours behind UTC.
    return ahora().toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Adds the date and wraps the result: {"observaciones": ""} becomes {"body": {"observaciones": "",
// "fecha": "2026-03-07"}}. The caller's object is untouched because cuerpo is a copy.
Json conFecha(Json cuerpo) {
    cuerpo["fecha"] = fechaLocalHoy();
    return Json{{"body", cuerpo}};
}

// La vista previa sin id ni folio lee 0 en ambos.
Json sobreBase(Json base, const Json& respuesta) {
    // The answer wins over the base key by key, even with a null, so a base value remains only
    // where the key is absent. Nested objects are replaced whole, not merged.
    for (auto it = respuesta.begin(); it != respuesta.end(); ++it)
        base[it.key()] = it.value();
    return base;
}

} // namespace

QCoro::Task<VentasHoyResumen> ApiVentasService::obtenerResumenVentasHoy() {
    auto tarea = dio().get(QStringLiteral("/ventas/resumen/hoy"));
    co_return json::leerRegistro<VentasHoyResumen>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<EntregaCajaResumen> ApiVentasService::obtenerEntregaCajaHoy() {
    auto tarea = dio().get(QStringLiteral("/ventas/entrega-caja/hoy"));
    co_return json::leerRegistro<EntregaCajaResumen>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<CajaEquipoResumen> ApiVentasService::obtenerCajaEquipoHoy() {
    auto tarea = dio().get(QStringLiteral("/ventas/entrega-caja/equipo/hoy"));
    co_return json::leerRegistro<CajaEquipoResumen>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<EntregaCajaResumen> ApiVentasService::registrarEntregaCaja(DatosEntregaCaja d) {
    // A given uuid is used trimmed, so " abc " and "abc" name the same handover. Unset or blank
    // counts as none and gets a new one.
    const QString opUuid = d.uuid && !d.uuid->trimmed().isEmpty() ? d.uuid->trimmed() : nuevoUuid();
    const Json guardado{{"montoEntregado", d.montoEntregado},
                        {"montoReserva", d.montoReserva},
                        {"detalleReserva", d.detalleReserva},
                        {"observaciones", d.observaciones}};
    // guardado stays without the uuid, which conRespaldoOffline receives separately as opUuid.
    // Only the online body carries it inside.
    Json enviado = guardado;
    enviado["uuid"] = opUuid;
    EscrituraEnLinea<EntregaCajaResumen> enLinea =
        [this, enviado](ZonaSinColaHttp zona) -> QCoro::Task<EntregaCajaResumen> {
        PeticionHttp p = zona.marcada(PeticionHttp::post(QStringLiteral("/ventas/entrega-caja"), enviado));
        auto tarea = dio().enviar(std::move(p));
        const Json respuesta = api::objetoDe(co_await std::move(tarea));
        // The summary is expected under "resumen". If it is missing or is not an object, the
        // handover has already been posted, so the day's summary is fetched with a second request.
        if (const Json* resumen = json::campo(respuesta, "resumen"); resumen && resumen->is_object())
            co_return json::leerRegistro<EntregaCajaResumen>(*resumen);
        co_return co_await obtenerEntregaCajaHoy();
    };
    // The date is taken when this builder runs, not when it is defined.
    ConstructorPayload payload = [guardado] { return conFecha(guardado); };
    const QString descripcion = QStringLiteral("Entrega $") + dosDecimales(d.montoEntregado);
    const QString tipo = QStringLiteral("caja.entrega");
    auto tarea = conRespaldoOffline<EntregaCajaResumen>(descripcion, std::move(enLinea), opUuid,
                                                        std::move(payload), true, tipo);
    co_return co_await std::move(tarea);
}

QCoro::Task<CorteCaja> ApiVentasService::crearCorteCaja(QString idempotencyKey) {
    const QString opUuid = nuevoUuid();
    const Json guardado{{"observaciones", ""}};
    Json enviado = guardado;
    enviado["uuid"] = opUuid;
    EscrituraEnLinea<CorteCaja> enLinea = [this, enviado,
                                           idempotencyKey](ZonaSinColaHttp zona) -> QCoro::Task<CorteCaja> {
        PeticionHttp p = zona.marcada(PeticionHttp::post(QStringLiteral("/ventas/cortes"), enviado));
        // The caller's key goes in addition to the uuid in the body, which is new on each call to
        // crearCorteCaja.
        ponerIdempotencyKey(p, idempotencyKey);
        auto tarea = dio().enviar(std::move(p));
        const Json respuesta = api::objetoDe(co_await std::move(tarea));
        const Json* corte = json::campo(respuesta, "corte");
        // Without a "corte" object there is nothing to build the result from, and unlike the
        // handover there is no second read: it throws ErrorFormato.
        if (!corte || !corte->is_object()) throw ErrorFormato("Respuesta de corte inválida");
        co_return json::leerRegistro<CorteCaja>(*corte);
    };
    ConstructorPayload payload = [guardado] { return conFecha(guardado); };
    const QString descripcion = QStringLiteral("Corte del día");
    const QString tipo = QStringLiteral("caja.corte");
    auto tarea = conRespaldoOffline<CorteCaja>(descripcion, std::move(enLinea), opUuid, std::move(payload),
                                               true, tipo);
    co_return co_await std::move(tarea);
}

QCoro::Task<CorteCaja> ApiVentasService::previsualizarCorteCaja() {
    auto tarea = dio().get(QStringLiteral("/ventas/cortes/previsualizar"));
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    co_return json::leerRegistro<CorteCaja>(sobreBase(Json{{"idCorte", 0}, {"folio", 0}}, respuesta));
}

QCoro::Task<CorteCaja> ApiVentasService::obtenerCorteCaja(qint64 idCorte) {
    const QString rutaPeticion = QStringLiteral("/ventas/cortes/%1").arg(idCorte);
    auto tarea = dio().get(rutaPeticion);
    co_return json::leerRegistro<CorteCaja>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<ListaCortesCaja> ApiVentasService::listarCortesCaja(QString buscar, int pagina, int porPagina) {
    Json consulta = Json::object();
    ponerRecortado(consulta, "buscar", buscar);
    // Page and size are sent exactly as given, 0 and negatives included, so valid values are up to
    // the caller.
    consulta["pagina"] = pagina;
    consulta["porPagina"] = porPagina;
    auto tarea = dio().get(QStringLiteral("/ventas/cortes"), std::move(consulta));
    co_return json::leerPagina<ListaCortesCaja>(api::objetoDe(co_await std::move(tarea)), {"items"});
}

} // namespace nuvra
