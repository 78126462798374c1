/*
 * Sends a sale's payments, settlements and balance adjustments to the server, and reads payments
 * back. The three money writes share one path: build the body to keep, copy it into the body to
 * send, then hand conRespaldoOffline a coroutine for the online request, a builder for the offline
 * payload and the local balance changes. Cancelling a payment and the two listings go straight to
 * the HTTP client instead. Blank folios, zero amounts and absent clients are settled by the small
 * helpers at the top.
 */
#include "core/ids/uuid.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/network/api_respuestas.h"
#include "services/api_ventas_service.h"
#include "services/api_ventas_service_comun.h"

namespace nuvra {

using namespace ventas_http;

namespace {

// A blank folio counts as none, but a usable one is returned untrimmed. Without a folio, sale 57
// reads "venta 57".
QString referenciaVenta(const std::optional<QString>& folio, qint64 idVenta) {
    if (folio && !folio->trimmed().isEmpty()) return *folio;
    return QStringLiteral("venta %1").arg(idVenta);
}

// Online, the sale id travels in the URL; the kept payload has no URL, so the id is stored beside
// the body.
Json paraVenta(qint64 idVenta, const Json& cuerpo) {
    return Json{{"idVenta", idVenta}, {"body", cuerpo}};
}

} // namespace

// Money received lowers what is owed, so the amount is negated: 150 on sale 7 of client 3 gives
// −150 for the sale and −150 for the client. A zero amount yields no deltas, and a missing or
// non-positive client id leaves just the sale's. A negative amount raises both balances, which
// ajustarSaldoVenta relies on.
QList<DeltaSaldoLocal> deltasSaldoPago(qint64 idVenta, std::optional<qint64> idCliente, double monto) {
    QList<DeltaSaldoLocal> deltas;
    if (monto == 0) return deltas;
    deltas.push_back({QStringLiteral("venta"), idVenta, -monto});
    if (idCliente && *idCliente > 0) deltas.push_back({QStringLiteral("cliente"), *idCliente, -monto});
    return deltas;
}

QCoro::Task<VentaDocumento> ApiVentasService::registrarAbonoVenta(qint64 idVenta, DatosAbonoVenta d) {
    // The caller's uuid wins over a new one. The same value goes to conRespaldoOffline below, so
    // the online request and the offline form share one identity.
    const QString opUuid = d.uuid.value_or(nuevoUuid());
    const Json guardado{{"montoAbono", d.montoAbono}, {"metodoPago", d.metodoPago}, {"nota", d.nota}};
    // The uuid is added to this copy alone; the kept body stays without it because
    // conRespaldoOffline receives the uuid as a separate argument.
    Json enviado = guardado;
    // La terminal de tarjetas liga su cobro al abono por este uuid: viaja aunque el abono no
    // pueda guardarse sin conexión.
    if (d.permitirOffline || d.uuid) enviado["uuid"] = opUuid;
    const QString ruta = QStringLiteral("/ventas/%1/abonos").arg(idVenta);
    const QString clave = d.idempotencyKey;
    // Everything but the service pointer is captured by value, so the request doesn't depend on
    // locals of this method. A lambda coroutine reads its captures from the closure object, which
    // therefore has to outlive the task it returns.
    EscrituraEnLinea<VentaDocumento> enLinea = [this, ruta, enviado, clave,
                                                pedida = d.zona](ZonaSinColaHttp zona) -> QCoro::Task<VentaDocumento> {
        PeticionHttp p = zona.marcada(PeticionHttp::post(ruta, enviado));
        // Applies the zone the caller asked for in the data, after the one the wrapper passes in.
        pedida.marcar(p);
        ponerIdempotencyKey(p, clave);
        auto tarea = dio().enviar(std::move(p));
        co_return json::leerRegistro<VentaDocumento>(api::objetoDe(co_await std::move(tarea)));
    };
    ConstructorPayload payload = [idVenta, guardado] { return paraVenta(idVenta, guardado); };
    DeltasRespaldoOffline deltas{deltasSaldoPago(idVenta, d.idClienteSaldo, d.montoAbono), {}};
    // A payment of 150 on sale 57 without a folio is described as "Abono $150.00 · venta 57".
    const QString descripcion = QStringLiteral("Abono $") + dosDecimales(d.montoAbono) +
                                QStringLiteral(" · ") + referenciaVenta(d.folio, idVenta);
    const QString tipo = QStringLiteral("venta.abono");
    auto tarea =
        conRespaldoOffline<VentaDocumento>(descripcion, std::move(enLinea), opUuid, std::move(payload),
                                           d.permitirOffline, tipo, std::move(deltas));
    co_return co_await std::move(tarea);
}

QCoro::Task<VentaDocumento> ApiVentasService::liquidarVenta(qint64 idVenta, DatosLiquidarVenta d) {
    // Always a fresh uuid here: unlike a payment, a settlement takes none from the caller, so it
    // is sent online only when offline backup is allowed.
    const QString opUuid = nuevoUuid();
    const Json guardado{{"montoEfectivo", d.montoEfectivo},
                        {"montoDescuento", d.montoDescuento},
                        {"metodoPago", d.metodoPago},
                        {"nota", d.nota}};
    Json enviado = guardado;
    if (d.permitirOffline) enviado["uuid"] = opUuid;
    const QString ruta = QStringLiteral("/ventas/%1/liquidar").arg(idVenta);
    const QString clave = d.idempotencyKey;
    EscrituraEnLinea<VentaDocumento> enLinea = [this, ruta, enviado, clave,
                                                pedida = d.zona](ZonaSinColaHttp zona) -> QCoro::Task<VentaDocumento> {
        PeticionHttp p = zona.marcada(PeticionHttp::post(ruta, enviado));
        pedida.marcar(p);
        ponerIdempotencyKey(p, clave);
        auto tarea = dio().enviar(std::move(p));
        co_return json::leerRegistro<VentaDocumento>(api::objetoDe(co_await std::move(tarea)));
    };
    ConstructorPayload payload = [idVenta, guardado] { return paraVenta(idVenta, guardado); };
    // Cash and discount both reduce the debt: 900 in cash plus a discount of 100 lowers the local
    // balances by 1000.
    DeltasRespaldoOffline deltas{
        deltasSaldoPago(idVenta, d.idClienteSaldo, d.montoEfectivo + d.montoDescuento), {}};
    const QString descripcion = QStringLiteral("Liquidación · ") + referenciaVenta(d.folio, idVenta);
    const QString tipo = QStringLiteral("venta.liquidar");
    auto tarea =
        conRespaldoOffline<VentaDocumento>(descripcion, std::move(enLinea), opUuid, std::move(payload),
                                           d.permitirOffline, tipo, std::move(deltas));
    co_return co_await std::move(tarea);
}

QCoro::Task<VentaDocumento> ApiVentasService::ajustarSaldoVenta(DatosAjusteSaldo d) {
    const QString opUuid = nuevoUuid();
    const qint64 idVenta = d.idVenta;
    const Json guardado{
        {"montoAjuste", d.montoAjuste}, {"motivoAjuste", d.motivoAjuste}, {"sentido", d.sentido}};
    Json enviado = guardado;
    // Added without a condition because this operation always allows the offline backup, as the
    // fixed true passed below shows.
    enviado["uuid"] = opUuid;
    const QString ruta = QStringLiteral("/ventas/%1/ajustar-saldo").arg(idVenta);
    const QString clave = d.idempotencyKey;
    EscrituraEnLinea<VentaDocumento> enLinea = [this, ruta, enviado,
                                                clave](ZonaSinColaHttp zona) -> QCoro::Task<VentaDocumento> {
        PeticionHttp p = zona.marcada(PeticionHttp::post(ruta, enviado));
        ponerIdempotencyKey(p, clave);
        auto tarea = dio().enviar(std::move(p));
        co_return json::leerRegistro<VentaDocumento>(api::objetoDe(co_await std::move(tarea)));
    };
    ConstructorPayload payload = [idVenta, guardado] { return paraVenta(idVenta, guardado); };
    // La regla de pagos niega el monto: un incremento entra como −monto para que el saldo
    // local suba, y cualquier otro sentido como +monto para que baje.
    const double factor = d.sentido.toUpper() == u"INCREMENTO" ? -1.0 : 1.0;
    // An "incremento" of 50, in upper or lower case, becomes −50 here and is negated again to +50
    // on the balance; with another direction, 50 ends as −50.
    DeltasRespaldoOffline deltas{deltasSaldoPago(idVenta, d.idClienteSaldo, d.montoAjuste * factor), {}};
    const QString descripcion = QStringLiteral("Ajuste de saldo · ") + d.folio;
    const QString tipo = QStringLiteral("venta.ajustar_saldo");
    auto tarea = conRespaldoOffline<VentaDocumento>(descripcion, std::move(enLinea), opUuid,
                                                    std::move(payload), true, tipo, std::move(deltas));
    co_return co_await std::move(tarea);
}

QCoro::Task<VentaDocumento> ApiVentasService::anularAbonoVenta(qint64 idAbono) {
    const QString rutaPeticion = QStringLiteral("/ventas/abonos/%1/anular").arg(idAbono);
    auto tarea = dio().patch(rutaPeticion);
    const auto r = co_await std::move(tarea);
    co_return json::leerRegistro<VentaDocumento>(api::objetoDe(r));
}

QCoro::Task<QList<VentaAbono>> ApiVentasService::obtenerAbonosVenta(qint64 idVenta, OpcionesEnvio envio) {
    PeticionHttp p = PeticionHttp::get(QStringLiteral("/ventas/%1/abonos").arg(idVenta));
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    const Json lista = api::listaDe(co_await std::move(tarea));
    // Asks for a failure on an element that isn't an object instead of skipping it, so the list of
    // payments doesn't come back silently short.
    co_return api::leerLista<VentaAbono>(lista, &VentaAbono::fromJson, api::ElementoNoObjeto::fallar);
}

QCoro::Task<QList<VentaAbonoHistorial>> ApiVentasService::listarAbonosPeriodo(FiltrosAbonosPeriodo f) {
    Json consulta{{"fechaInicio", f.fechaInicio}, {"fechaFin", f.fechaFin}};
    // Optional filters are left out of the query when unset: a client id of zero or less means no
    // client filter, and the flags travel as the text "1" only when true.
    if (f.idCliente > 0) consulta["idCliente"] = f.idCliente;
    if (f.soloActivos) consulta["soloActivos"] = "1";
    if (f.despuesCorte) consulta["despuesCorte"] = "1";
    auto tarea = dio().get(QStringLiteral("/ventas/abonos"), std::move(consulta));
    const Json lista = api::listaDe(co_await std::move(tarea));
    co_return api::leerLista<VentaAbonoHistorial>(lista, &VentaAbonoHistorial::fromJson,
                                                  api::ElementoNoObjeto::fallar);
}

} // namespace nuvra
