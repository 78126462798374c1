/*
 * Handles sale documents over HTTP: quotes, confirmation, cancellation, tickets, history, emails
 * and the SAT payment form. A typical method turns its data struct into JSON, adds the idempotency
 * key and the OpcionesEnvio if it takes them, sends the request and reads the answer into a model.
 * Cancelling is different: it goes through conRespaldoOffline, which receives both the online call
 * and what to store instead. Two members outlive a call: reembolsosSugeridos_, filled by a
 * cancellation and emptied by tomarReembolsoTerminalSugerido, and ticketsTrasTimbrado_, which
 * makes obtenerTicket ask for a fresh read.
 */
#include "services/api_ventas_service.h"

#include "core/ids/uuid.h"
#include "core/network/api_respuestas.h"
#include "core/offline/interceptor_offline_generico.h"
#include "core/offline/offline_operaciones_repository.h"
#include "services/api_ventas_service_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

using namespace ventas_http;

namespace {

VentaDocumento documentoDe(const RespuestaHttp& r) {
    return json::leerRegistro<VentaDocumento>(api::objetoDe(r));
}

// An absent key and an explicit null give the same nullopt, so callers cannot tell them apart.
std::optional<QString> textoOpcionalVenta(const Json& seccion, std::string_view clave) {
    const Json* v = json::campo(seccion, clave);
    if (!v || v->is_null()) return std::nullopt;
    return json::textoDe(*v);
}

} // namespace

// Reads two levels of the answer: adjuntos, enviado, jobId and pdfOmitidoMotivo come from the
// section named by clave, while ok and mensaje come from the root. The section is a local value,
// and the pointers taken from it are valid only while it lives.
ResultadoEmailVenta ResultadoEmailVenta::desdeRespuesta(const Json& respuesta, std::string_view clave) {
    const Json seccion = api::miembroObjeto(respuesta, clave);
    ResultadoEmailVenta r;
    if (const Json* a = json::campo(seccion, "adjuntos"); a && a->is_array())
        r.adjuntos = api::textosDeLista(*a);
    const Json* enviado = json::campo(seccion, "enviado");
    const Json* ok = json::campo(respuesta, "ok");
    // Either flag is enough, and only a JSON true counts, not the text "true". With {"ok": true,
    // "emailVenta": {"enviado": false}} the result is enviado = true.
    r.enviado = (enviado && *enviado == Json(true)) || (ok && *ok == Json(true));
    r.jobId = textoOpcionalVenta(seccion, "jobId");
    r.mensaje = textoOpcionalVenta(respuesta, "mensaje").value_or(QStringLiteral("Correo encolado"));
    r.pdfOmitidoMotivo = textoOpcionalVenta(seccion, "pdfOmitidoMotivo");
    return r;
}

ApiVentasService::ApiVentasService()
    : ApiClienteBase(20s, 20s) {}

QCoro::Task<VentaDocumento> ApiVentasService::crearCotizacion(DatosCotizacion d, OpcionesEnvio envio) {
    Json cuerpo = Json::object();
    if (d.uuid) cuerpo["uuid"] = *d.uuid;
    // The client key is always present, null when there is no client. The origin quote is
    // different: unset, 0 or negative leaves its key out.
    cuerpo["idCliente"] = d.idCliente ? Json(*d.idCliente) : Json();
    if (d.idCotizacionOrigen && *d.idCotizacionOrigen > 0)
        cuerpo["idCotizacionOrigen"] = *d.idCotizacionOrigen;
    cuerpo["nombreCliente"] = d.nombreCliente;
    cuerpo["descripcion"] = d.descripcion;
    cuerpo["ivaPorcentaje"] = d.ivaPorcentaje;
    cuerpo["descuentoMonto"] = d.descuentoMonto;
    cuerpo["formaPago"] = d.formaPago;
    cuerpo["notas"] = d.notas;
    cuerpo["items"] = lineasJson(d.items);
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/ventas/cotizar"), std::move(cuerpo));
    // Key and send options must be on p before it is moved into enviar; after that p no longer
    // holds the request.
    ponerIdempotencyKey(p, d.idempotencyKey);
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return documentoDe(co_await std::move(tarea));
}

QCoro::Task<VentaDocumento> ApiVentasService::actualizarCotizacion(DatosActualizarCotizacion d,
                                                                   OpcionesEnvio envio) {
    // Sends the full set of editable fields, not just the changed ones, so the caller has to fill
    // in the values that stay the same. An unset idCliente goes as null.
    const Json cuerpo{{"idCliente", d.idCliente ? Json(*d.idCliente) : Json()},
                      {"nombreCliente", d.nombreCliente},
                      {"descripcion", d.descripcion},
                      {"ivaPorcentaje", d.ivaPorcentaje},
                      {"descuentoMonto", d.descuentoMonto},
                      {"formaPago", d.formaPago},
                      {"notas", d.notas},
                      {"items", lineasJson(d.items)}};
    PeticionHttp p = PeticionHttp::put(QStringLiteral("/ventas/%1/cotizacion").arg(d.idVenta), cuerpo);
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return documentoDe(co_await std::move(tarea));
}

QCoro::Task<VentaDocumento> ApiVentasService::confirmarVenta(qint64 idVenta, DatosConfirmarVenta d,
                                                             OpcionesEnvio envio) {
    // formaPago is written even when empty. The client is optional here and its key is left out
    // when unset or not above 0, where crearCotizacion would send null.
    Json cuerpo{{"formaPago", d.formaPago}};
    ponerRecortado(cuerpo, "formaPagoSat", d.formaPagoSat);
    ponerRecortado(cuerpo, "terminacionTarjeta", d.terminacionTarjeta);
    ponerRecortado(cuerpo, "folioPago", d.folioPago);
    ponerRecortado(cuerpo, "tipoCobro", d.tipoCobro);
    if (d.idCliente && *d.idCliente > 0) cuerpo["idCliente"] = *d.idCliente;
    ponerRecortado(cuerpo, "nombreCliente", d.nombreCliente);
    PeticionHttp p =
        PeticionHttp::post(QStringLiteral("/ventas/%1/confirmar").arg(idVenta), std::move(cuerpo));
    ponerIdempotencyKey(p, d.idempotencyKey);
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return documentoDe(co_await std::move(tarea));
}

QCoro::Task<VentaDocumento> ApiVentasService::actualizarDetalleCredito(qint64 idVenta, DatosDetalleCredito d,
                                                                       OpcionesEnvio envio) {
    Json cuerpo{{"ivaPorcentaje", d.ivaPorcentaje},
                {"descuentoMonto", d.descuentoMonto},
                {"notas", d.notas},
                {"items", lineasJson(d.items)}};
    PeticionHttp p =
        PeticionHttp::put(QStringLiteral("/ventas/%1/credito-detalle").arg(idVenta), std::move(cuerpo));
    ponerIdempotencyKey(p, d.idempotencyKey);
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return documentoDe(co_await std::move(tarea));
}

QCoro::Task<VentaDocumento> ApiVentasService::obtenerVentaPorId(qint64 idVenta) {
    const QString rutaPeticion = QStringLiteral("/ventas/%1").arg(idVenta);
    auto tarea = dio().get(rutaPeticion);
    co_return documentoDe(co_await std::move(tarea));
}

// Asks for the same path as obtenerVentaPorId but reads the answer into the summary model.
QCoro::Task<VentaDocumentoResumen> ApiVentasService::obtenerResumenVentaPorId(qint64 idVenta) {
    const QString rutaPeticion = QStringLiteral("/ventas/%1").arg(idVenta);
    auto tarea = dio().get(rutaPeticion);
    const auto r = co_await std::move(tarea);
    co_return json::leerRegistro<VentaDocumentoResumen>(api::objetoDe(r));
}

QCoro::Task<VentaTicket> ApiVentasService::obtenerTicket(qint64 idVenta) {
    PeticionHttp p = PeticionHttp::get(QStringLiteral("/ventas/%1/ticket").arg(idVenta));
    // Decided before the wait and kept in a local. If the sale is marked while an ordinary read is
    // under way, fresco is still false, so that older read does not clear the new mark.
    const bool fresco = ticketSoloDelServidor(idVenta);
    if (fresco) p.extra.insert(InterceptorOfflineGenerico::banderaLecturaFresca(), true);
    auto tarea = dio().enviar(std::move(p));
    const auto r = co_await std::move(tarea);
    // The record has to be read before the mark is cleared. If the request or this conversion
    // throws, the mark stays and the next call asks for a fresh ticket again.
    VentaTicket t = json::leerRegistro<VentaTicket>(api::objetoDe(r));
    // La copia nueva ya quedó guardada: las lecturas siguientes pueden volver a usarla.
    if (fresco) ticketsTrasTimbrado_.remove(idVenta);
    co_return t;
}

QCoro::Task<QList<VentaDocumentoResumen>> ApiVentasService::obtenerHistorial(FiltrosHistorialVentas f) {
    Json consulta = Json::object();
    // Writes a filter only when it has text, without trimming it: a single space would still be
    // sent. It holds consulta by reference, so its calls must come before consulta is moved into
    // the request.
    const auto siHay = [&consulta](const char* clave, const QString& valor) {
        if (!valor.isEmpty()) consulta[clave] = valor;
    };
    siHay("tipo", f.tipoDocumento);
    siHay("estado", f.estadoDocumento);
    siHay("fechaInicio", f.fechaInicio);
    siHay("fechaFin", f.fechaFin);
    siHay("formaPago", f.formaPago);
    siHay("estadoCobro", f.estadoCobro);
    siHay("folio", f.folio);
    ponerRecortado(consulta, "q", f.buscar);
    // Filters at their defaults add nothing to the query. With folio "A1" and soloConSaldo set,
    // only folio=A1 and soloConSaldo=1 are sent; a false flag is left out instead of going as "0".
    if (f.idCliente > 0) consulta["idCliente"] = f.idCliente;
    if (f.soloConSaldo) consulta["soloConSaldo"] = "1";
    if (f.despuesCorte) consulta["despuesCorte"] = "1";
    if (f.soloFacturadas) consulta["facturado"] = "1";
    if (f.ordenarPorFolio) consulta["orden"] = "folio";
    auto tarea = dio().get(QStringLiteral("/ventas"), std::move(consulta));
    const Json lista = api::listaDe(co_await std::move(tarea));
    co_return api::leerLista<VentaDocumentoResumen>(lista, &VentaDocumentoResumen::fromJson,
                                                    api::ElementoNoObjeto::fallar);
}

QCoro::Task<VentaDocumento> ApiVentasService::cancelarDocumento(qint64 idVenta,
                                                                QList<DeltaSaldoLocal> deltasSaldo,
                                                                QList<DeltaStockLocal> deltasStock) {
    const QString opUuid = nuevoUuid();
    // The captures live in the closure and not in the coroutine's frame, so the closure must stay
    // alive until its task ends. That is why it is moved into conRespaldoOffline rather than
    // called here and dropped.
    EscrituraEnLinea<VentaDocumento> enLinea =
        [this, idVenta](ZonaSinColaHttp zona) -> QCoro::Task<VentaDocumento> {
        PeticionHttp p =
            zona.marcada(PeticionHttp::patch(QStringLiteral("/ventas/%1/cancelar").arg(idVenta)));
        auto tarea = dio().enviar(std::move(p));
        const Json respuesta = api::objetoDe(co_await std::move(tarea));
        // Noted before the document is read, so the suggestion survives even if that reading
        // throws. A second one for the same sale replaces the first. Only the online path gets
        // here, since the suggestion comes in the server's answer.
        if (auto sugerido = ReembolsoTerminalSugerido::desdeRespuesta(respuesta))
            reembolsosSugeridos_.insert(idVenta, *sugerido);
        co_return json::leerRegistro<VentaDocumento>(respuesta);
    };
    // What is stored for later: sale 15 gives {"idVenta": 15, "body": {}}. The id is needed
    // because the path of the online request is not part of this payload.
    ConstructorPayload payload = [idVenta] { return Json{{"idVenta", idVenta}, {"body", Json::object()}}; };
    DeltasRespaldoOffline deltas{std::move(deltasSaldo), std::move(deltasStock)};
    // Todo en variables con nombre: g++ 12 destruye dos veces los temporales de una expresión
    // co_await cuando la operación termina guardada sin conexión (con una excepción).
    const QString descripcion = QStringLiteral("Venta %1").arg(idVenta);
    const QString tipo = QStringLiteral("venta.cancelar");
    auto tarea = conRespaldoOffline<VentaDocumento>(descripcion, std::move(enLinea), opUuid,
                                                    std::move(payload), true, tipo, std::move(deltas));
    co_return co_await std::move(tarea);
}

// Hands over the suggestion once: a second call for the same sale gives nullopt, unless another
// cancellation has noted a new one.
std::optional<ReembolsoTerminalSugerido> ApiVentasService::tomarReembolsoTerminalSugerido(qint64 idVenta) {
    const auto it = reembolsosSugeridos_.constFind(idVenta);
    if (it == reembolsosSugeridos_.cend()) return std::nullopt;
    // Copied before the removal, which invalidates the iterator.
    const ReembolsoTerminalSugerido r = *it;
    reembolsosSugeridos_.remove(idVenta);
    return r;
}

QCoro::Task<VentaDocumento> ApiVentasService::unirNotas(QString idempotencyKey, QList<qint64> idsVenta) {
    // Ids go in the order given, repeats included: 12 and 15 become {"idsVenta": [12, 15]}. An
    // empty list is sent as [].
    Json ids = Json::array();
    for (qint64 id : idsVenta)
        ids.push_back(id);
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/ventas/unir-notas"), Json{{"idsVenta", ids}});
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return documentoDe(co_await std::move(tarea));
}

// Shared by the email methods. seccion is a bare pointer used after the wait, so it must outlive
// the request; the callers here pass string literals.
QCoro::Task<ResultadoEmailVenta> ApiVentasService::enviarEmail_(QString ruta, QString pdfBase64,
                                                                const char* seccion) {
    Json cuerpo = Json::object();
    // Without a PDF the key is left out and the body goes as {}.
    if (!pdfBase64.isEmpty()) cuerpo["pdfBase64"] = pdfBase64;
    auto tarea = dio().post(ruta, cuerpo);
    const Json respuesta = api::objetoDe(co_await std::move(tarea));
    co_return ResultadoEmailVenta::desdeRespuesta(respuesta, seccion);
}

QCoro::Task<ResultadoEmailVenta> ApiVentasService::enviarEmailComprobanteVenta(qint64 idVenta,
                                                                               QString pdfBase64) {
    const QString rutaPeticion = QStringLiteral("/ventas/%1/comprobante/enviar-email").arg(idVenta);
    // The section name goes with the route: the receipt answer is read under "emailVenta", the
    // quote answer under "emailCotizacion". With the wrong one, the fields of that section would
    // not be found.
    auto tarea = enviarEmail_(rutaPeticion, std::move(pdfBase64), "emailVenta");
    co_return co_await std::move(tarea);
}

QCoro::Task<ResultadoEmailVenta> ApiVentasService::enviarEmailCotizacion(qint64 idVenta, QString pdfBase64) {
    const QString rutaPeticion = QStringLiteral("/ventas/%1/cotizacion/enviar-email").arg(idVenta);
    auto tarea = enviarEmail_(rutaPeticion, std::move(pdfBase64), "emailCotizacion");
    co_return co_await std::move(tarea);
}

QCoro::Task<QList<MasVendidoItem>> ApiVentasService::obtenerMasVendidos() {
    const Json consulta{{"limite", 20}};
    auto tarea = dio().get(QStringLiteral("/ventas/mas-vendidos"), consulta);
    const Json lista = api::listaDe(co_await std::move(tarea));
    co_return api::leerLista<MasVendidoItem>(lista, &MasVendidoItem::fromJson, api::ElementoNoObjeto::fallar);
}

QCoro::Task<VentaDocumento> ApiVentasService::actualizarFormaPagoSat(DatosFormaPagoSat d) {
    Json cuerpo{{"formaPagoSat", d.formaPagoSat.trimmed()}};
    ponerRecortado(cuerpo, "terminacionTarjeta", d.terminacionTarjeta);
    // The folio is always sent, trimmed, even if that leaves it empty: " 123 " goes as "123" and
    // blanks go as "".
    cuerpo["folioPago"] = d.folioPago.trimmed();
    ponerRecortado(cuerpo, "tipoCobro", d.tipoCobro);
    const QString rutaPeticion = QStringLiteral("/ventas/%1/forma-pago-sat").arg(d.idVenta);
    auto tarea = dio().patch(rutaPeticion, cuerpo);
    co_return documentoDe(co_await std::move(tarea));
}

} // namespace nuvra
