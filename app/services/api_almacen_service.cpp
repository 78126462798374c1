/*
 * Turns warehouse operations into HTTP calls and reads the JSON replies into typed results. Reads
 * await one reply and pass a named member through the list or object readers. The stock
 * adjustment, the complete count and the supplier return take a longer path: they build one body,
 * wrap the request in a closure that receives a ZonaSinColaHttp, and hand it to conRespaldoOffline
 * with an operation uuid and a payload holding the same body. The adjustment and the return also
 * hand over the stock changes for local use. The state kept between calls is the decimal stock
 * flag, cached per company.
 */
#include "services/api_almacen_service.h"
#include "marco/entero_acotado.h"

#include "core/ids/uuid.h"
#include "core/offline/offline_operaciones_repository.h"
#include "services/api_catalogo_comun.h"
#include "services/api_operaciones_comun.h"
#include "services/empresa_contexto_service.h"

#include <cmath>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

// When json::campo finds nothing the result is 0, so callers cannot tell a missing count from a
// real zero. A fraction is dropped towards zero before the conversion: 7.9 gives 7 and -7.9 gives
// -7.
qint64 enteroDe(const Json& objeto, std::string_view clave) {
    const Json* v = json::campo(objeto, clave);
    return v ? enteroAcotado<qint64>(std::trunc(numAlmacen(*v))) : 0;
}

// Lista bajo la clave: ausente da vacía; lo que no es lista, o un elemento que no es
// objeto, falla.
template <class T> QList<T> listaBajo(const Json& objeto, std::string_view clave) {
    return api::leerLista<T>(api::miembroLista(objeto, clave, api::ElementoNoObjeto::fallar),
                             [](const Json& e) { return T::fromJson(api::copiaObjeto(e)); },
                             api::ElementoNoObjeto::fallar);
}

// Takes the body by value, so the uuid lands in a copy. The callers depend on this: the online
// request carries the uuid inside its body, while the payload built from the same `cuerpo` stays
// without it.
Json conUuid(Json cuerpo, const QString& uuid) {
    cuerpo["uuid"] = uuid;
    return cuerpo;
}

// Numbers are written in their JSON form and other values go through json::textoDe. The result
// goes into the readable description of an adjustment, not into what is sent.
QString textoDelta(const Json& delta) {
    if (delta.is_number()) return json::aTexto(delta);
    return json::textoDe(delta);
}

// Gives 0 when no company context is registered. That 0 then serves as an ordinary key in the
// stockDecimal_ cache.
qint64 empresaActual() {
    const auto* contexto = buscarSiExiste<EmpresaContextoService>();
    return contexto ? contexto->idEmpresaActiva.value() : 0;
}

} // namespace

ApiAlmacenService::ApiAlmacenService()
    : ApiClienteBase(20s, 60s) {}

QCoro::Task<QList<ConteoResumen>> ApiAlmacenService::obtenerConteos() {
    auto tarea = dio().get(QStringLiteral("/inventario/conteos"));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return listaBajo<ConteoResumen>(r, "conteos");
}

QCoro::Task<ConteoDetalle> ApiAlmacenService::obtenerConteo(qint64 idConteo) {
    auto tarea = dio().get(QStringLiteral("/inventario/conteos/") + api::segmento(idConteo));
    const Json r = api::objetoDe(co_await std::move(tarea));
    // Header and lines come from the same reply, so they describe the count at one moment and no
    // second request is needed.
    co_return ConteoDetalle{json::leerRegistro<ConteoResumen>(api::miembroObjeto(r, "conteo")),
                            listaBajo<ConteoLinea>(r, "lineas")};
}

QCoro::Task<qint64> ApiAlmacenService::crearConteo(std::optional<qint64> idDepartamento, QString observaciones,
                                                   QString idempotencyKey) {
    Json cuerpo = Json::object();
    // Without a department the key is left out of the body instead of being sent as null. The
    // observations go in even when they are empty.
    if (idDepartamento) cuerpo["idDepartamento"] = *idDepartamento;
    cuerpo["observaciones"] = observaciones;
    // The key comes from the caller, so a retry meant to count as the same creation has to pass
    // the same key again.
    PeticionHttp p = api::conClaveIdempotencia(
        PeticionHttp::post(QStringLiteral("/inventario/conteos"), std::move(cuerpo)), idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return enteroDe(api::objetoDe(co_await std::move(tarea)), "idConteo");
}

// Sends one line on its own, with neither an idempotency key nor the offline path that
// registrarConteoCompleto has. A network failure therefore reaches the caller as an exception.
QCoro::Task<double> ApiAlmacenService::registrarConteoLinea(qint64 idConteo, qint64 idArticulo,
                                                            double stockContado) {
    Json cuerpo{{"idArticulo", idArticulo}, {"stockContado", stockContado}};
    auto tarea = dio().post(QStringLiteral("/inventario/conteos/") + api::segmento(idConteo) +
                                QStringLiteral("/lineas"),
                            std::move(cuerpo));
    const Json r = api::objetoDe(co_await std::move(tarea));
    const Json* d = json::campo(r, "diferencia");
    // A reply without "diferencia" gives 0.0, the same value as a line whose count matches the
    // stock.
    co_return d ? numAlmacen(*d) : 0.0;
}

// The count to close is named in the path and the POST has no body. The result is the number under
// "ajustesAplicados", or 0 when the reply does not bring it.
QCoro::Task<qint64> ApiAlmacenService::cerrarConteo(qint64 idConteo, QString idempotencyKey) {
    PeticionHttp p =
        api::conClaveIdempotencia(PeticionHttp::post(QStringLiteral("/inventario/conteos/") +
                                                     api::segmento(idConteo) + QStringLiteral("/cerrar")),
                                  idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return enteroDe(api::objetoDe(co_await std::move(tarea)), "ajustesAplicados");
}

// Sends the whole count in one request and can fall back to the offline copy. The uuid is made
// once per call and shared by the body, the idempotency key and conRespaldoOffline, which ties the
// three to one operation. Calling the method again makes a new uuid and so a new operation.
QCoro::Task<qint64> ApiAlmacenService::registrarConteoCompleto(qint64 idConteo, Json lineas, QString descripcion) {
    const QString opUuid = nuevoUuid();
    Json cuerpo = Json::object();
    // Zero or a negative id means there is no earlier count to refer to, and the key is left out.
    if (idConteo > 0) cuerpo["idConteo"] = idConteo;
    // The size has to be read before `lineas` is moved on the next line, because a moved-from Json
    // no longer holds the list. Anything that is not an array counts as 0 articles.
    const qsizetype articulos = lineas.is_array() ? static_cast<qsizetype>(lineas.size()) : 0;
    cuerpo["lineas"] = std::move(lineas);
    // The text made here is for people. Count 12 with 3 lines gives "Conteo 12 (3 artículos)", and
    // a call without a count id shows 0 in its place.
    if (descripcion.isEmpty())
        descripcion = QStringLiteral("Conteo %1 (%2 artículos)").arg(idConteo).arg(articulos);
    // A coroutine lambda reads its captures from the closure object, not from the coroutine frame,
    // so whoever holds the closure must keep it alive until its task ends. The body and uuid are
    // captured as copies, but `this` is a plain pointer: the service has to outlive the operation.
    EscrituraEnLinea<qint64> enLinea = [this, cuerpo, opUuid](ZonaSinColaHttp zona) -> QCoro::Task<qint64> {
        PeticionHttp p = api::conClaveIdempotencia(
            PeticionHttp::post(QStringLiteral("/inventario/conteos/completo"), conUuid(cuerpo, opUuid)),
            QStringLiteral("conteo-") + opUuid);
        // The mark has to be set before the next step, since enviar takes the request by move and
        // later changes to `p` would not travel.
        zona.marcar(p);
        auto tarea = dio().enviar(std::move(p));
        co_return enteroDe(api::objetoDe(co_await std::move(tarea)), "ajustesAplicados");
    };
    // Holds the body under "body" without the uuid, which conRespaldoOffline receives as a
    // separate argument.
    ConstructorPayload payload = [cuerpo] { return Json{{"body", cuerpo}}; };
    auto tarea = conRespaldoOffline<qint64>(descripcion, std::move(enLinea), opUuid, std::move(payload), true,
                                            QStringLiteral("inventario.conteo"));
    co_return co_await std::move(tarea);
}

// Follows the same online and offline path as registrarConteoCompleto, with two differences: the
// idempotency key comes from the caller, and the stock change of the article is handed over as a
// local delta.
QCoro::Task<ResultadoAjusteStock> ApiAlmacenService::ajustarStock(qint64 idArticulo, Json delta, QString motivo,
                                                                  QString nota, QString descripcion,
                                                                  QString idempotencyKey) {
    const QString opUuid = nuevoUuid();
    // `delta` is placed as the Json it came in, so an integer 2 and a decimal 2.5 keep their own
    // number types in the request.
    Json cuerpo{{"idArticulo", idArticulo}, {"delta", delta}, {"motivo", motivo}};
    api::ponerTextoSiHay(cuerpo, "nota", nota);
    if (descripcion.isEmpty())
        descripcion = QStringLiteral("Artículo %1 (%2)").arg(idArticulo).arg(textoDelta(delta));
    DeltasRespaldoOffline deltas;
    // The sign is kept: a delta of -3 is passed on as a local change of -3 for this article. This
    // numeric form is for the local stock, while the request carries the raw value.
    deltas.deltasStock = {DeltaStockLocal{idArticulo, numAlmacen(delta)}};
    EscrituraEnLinea<ResultadoAjusteStock> enLinea =
        [this, cuerpo, opUuid, idempotencyKey](ZonaSinColaHttp zona) -> QCoro::Task<ResultadoAjusteStock> {
        PeticionHttp p = api::conClaveIdempotencia(
            PeticionHttp::post(QStringLiteral("/inventario/ajustar"), conUuid(cuerpo, opUuid)),
            idempotencyKey);
        zona.marcar(p);
        auto tarea = dio().enviar(std::move(p));
        const Json r = api::objetoDe(co_await std::move(tarea));
        const Json* antes = json::campo(r, "stockAntes");
        const Json* despues = json::campo(r, "stockDespues");
        // A missing "stockAntes" or "stockDespues" becomes 0.0, so a zero here does not prove that
        // the server reported an empty stock.
        co_return ResultadoAjusteStock{antes ? numAlmacen(*antes) : 0.0, despues ? numAlmacen(*despues) : 0.0};
    };
    ConstructorPayload payload = [cuerpo] { return Json{{"body", cuerpo}}; };
    auto tarea =
        conRespaldoOffline<ResultadoAjusteStock>(descripcion, std::move(enLinea), opUuid, std::move(payload),
                                                 true, QStringLiteral("inventario.ajuste"), deltas);
    co_return co_await std::move(tarea);
}

QCoro::Task<QList<MovimientoInventario>> ApiAlmacenService::obtenerMovimientos(qint64 idArticulo, QString fechaDesde,
                                                                               QString fechaHasta) {
    // The limit of 5000 travels with the query and no second call follows, so the list is what
    // that single reply holds. Both dates are sent as received, even when empty.
    Json consulta{{"idArticulo", idArticulo}, {"fechaDesde", fechaDesde}, {"fechaHasta", fechaHasta}, {"limite", 5000}};
    auto tarea = dio().get(QStringLiteral("/inventario/movimientos"), std::move(consulta));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return listaBajo<MovimientoInventario>(r, "movimientos");
}

QCoro::Task<QList<DevolucionProveedor>> ApiAlmacenService::obtenerDevoluciones(QString fechaDesde,
                                                                               QString fechaHasta) {
    Json consulta{{"fechaDesde", fechaDesde}, {"fechaHasta", fechaHasta}};
    auto tarea = dio().get(QStringLiteral("/almacen/devoluciones"), std::move(consulta));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return listaBajo<DevolucionProveedor>(r, "devoluciones");
}

QCoro::Task<DevolucionProveedor> ApiAlmacenService::obtenerDevolucion(qint64 idDevolucion) {
    auto tarea = dio().get(QStringLiteral("/almacen/devoluciones/") + api::segmento(idDevolucion));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return json::leerRegistro<DevolucionProveedor>(api::miembroObjeto(r, "devolucion"));
}

QCoro::Task<DevolucionProveedor> ApiAlmacenService::crearDevolucion(qint64 idProveedor, QString motivo,
                                                                    QString referencia, bool aplicarADeuda,
                                                                    bool permitirNegativo,
                                                                    QList<DevolucionLineaCaptura> lineas,
                                                                    QString idempotencyKey) {
    const QString opUuid = nuevoUuid();
    Json lista = Json::array();
    DeltasRespaldoOffline deltas;
    // Builds two lists in step: the lines for the server and the local stock changes. The quantity
    // is negated because returned goods leave the stock, so 4 units of article 15 become a change
    // of -4. Two lines for the same article give two separate changes, which are not merged.
    for (const auto& l : lineas) {
        lista.push_back(l.toJson());
        deltas.deltasStock.push_back(DeltaStockLocal{l.idArticulo, -l.cantidad});
    }
    // Both closures below copy this body, so the online request and the stored payload cannot
    // drift apart.
    const Json cuerpo{{"idProveedor", idProveedor},     {"motivo", motivo},
                      {"referencia", referencia},       {"aplicarADeuda", aplicarADeuda},
                      {"permitirNegativo", permitirNegativo}, {"lineas", std::move(lista)}};
    EscrituraEnLinea<DevolucionProveedor> enLinea =
        [this, cuerpo, opUuid, idempotencyKey](ZonaSinColaHttp zona) -> QCoro::Task<DevolucionProveedor> {
        PeticionHttp p = api::conClaveIdempotencia(
            PeticionHttp::post(QStringLiteral("/almacen/devoluciones"), conUuid(cuerpo, opUuid)),
            idempotencyKey);
        zona.marcar(p);
        auto tarea = dio().enviar(std::move(p));
        const Json r = api::objetoDe(co_await std::move(tarea));
        // The server answers with the complete return, read from the same "devolucion" member that
        // obtenerDevolucion uses.
        co_return json::leerRegistro<DevolucionProveedor>(api::miembroObjeto(r, "devolucion"));
    };
    ConstructorPayload payload = [cuerpo] { return Json{{"body", cuerpo}}; };
    auto tarea = conRespaldoOffline<DevolucionProveedor>(
        QStringLiteral("Devolución a proveedor %1").arg(idProveedor), std::move(enLinea), opUuid,
        std::move(payload), true, QStringLiteral("proveedor.devolucion"), deltas);
    co_return co_await std::move(tarea);
}

QCoro::Task<QList<SerieArticulo>> ApiAlmacenService::buscarSeries(QString texto) {
    Json consulta = Json::object();
    api::ponerTextoSiHay(consulta, "q", texto);
    auto tarea = dio().get(QStringLiteral("/almacen/series"), std::move(consulta));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return listaBajo<SerieArticulo>(r, "series");
}

// Repeated serials are an ordinary part of the result, not an error: the reply separates those
// added from those already known, and the caller has to look at both lists.
QCoro::Task<ResultadoRegistroSeries> ApiAlmacenService::registrarSeries(qint64 idArticulo, QStringList series,
                                                                        std::optional<qint64> idIngresoMercancia,
                                                                        qint64 mesesGarantia, QString nota,
                                                                        QString idempotencyKey) {
    Json lista = Json::array();
    for (const QString& s : series)
        lista.push_back(s);
    Json cuerpo{{"idArticulo", idArticulo}, {"series", std::move(lista)}};
    // The incoming goods id is left out when absent, whereas the warranty months and the note are
    // sent even as 0 or empty text.
    if (idIngresoMercancia) cuerpo["idIngresoMercancia"] = *idIngresoMercancia;
    cuerpo["mesesGarantia"] = mesesGarantia;
    cuerpo["nota"] = nota;
    PeticionHttp p = api::conClaveIdempotencia(
        PeticionHttp::post(QStringLiteral("/almacen/series"), std::move(cuerpo)), idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    const Json r = api::objetoDe(co_await std::move(tarea));
    // These lists hold plain texts. The `fallar` mode used for the other lists rejects elements
    // that are not objects, so it would not fit here.
    co_return ResultadoRegistroSeries{api::textosDeLista(api::miembroLista(r, "agregadas", api::ElementoNoObjeto::omitir)),
                                      api::textosDeLista(api::miembroLista(r, "repetidas", api::ElementoNoObjeto::omitir))};
}

QCoro::Task<SerieArticulo> ApiAlmacenService::actualizarSerie(qint64 idSerie, QString estado) {
    Json cuerpo{{"estado", estado}};
    auto tarea = dio().patch(QStringLiteral("/almacen/series/") + api::segmento(idSerie), std::move(cuerpo));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return json::leerRegistro<SerieArticulo>(api::miembroObjeto(r, "serie"));
}

// Nothing is read from the reply. Finishing without an exception is the sign of success.
QCoro::Task<> ApiAlmacenService::venderSeries(qint64 idArticulo, QString folio, QStringList series,
                                              qint64 mesesGarantia) {
    Json lista = Json::array();
    for (const QString& s : series)
        lista.push_back(s);
    Json cuerpo{{"idArticulo", idArticulo}, {"folio", folio}, {"series", std::move(lista)}, {"mesesGarantia", mesesGarantia}};
    auto tarea = dio().post(QStringLiteral("/almacen/series/vender"), std::move(cuerpo));
    co_await std::move(tarea);
}

// Returns the report as raw JSON, with no model in between, so the caller has to know the shape
// that belongs to each `tipo`.
QCoro::Task<Json> ApiAlmacenService::obtenerReporte(QString tipo, Json filtros) {
    Json consulta = Json::object();
    // Filters that are not an object are ignored and the report is requested without any.
    if (filtros.is_object()) {
        for (auto it = filtros.begin(); it != filtros.end(); ++it) {
            // Drops filters that have no content. {"a": "x", "b": "", "c": null} leaves just "a"
            // in the query.
            if (it.value().is_null() || json::textoDe(it.value()).isEmpty()) continue;
            consulta[it.key()] = it.value();
        }
    }
    auto tarea = dio().get(QStringLiteral("/almacen/reportes/") + api::segmento(tipo), std::move(consulta));
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return api::copiaObjeto(r);
}

QCoro::Task<bool> ApiAlmacenService::stockDecimalActivo() {
    // Read once, before the wait. If the company changes while the request is in flight, the
    // answer is still stored under the company that was active when the call began.
    const qint64 empresa = empresaActual();
    // A stored answer is returned without touching the network, false included. This class does
    // not remove entries, so a flag changed on the server is not noticed for a company already
    // asked about.
    if (auto it = stockDecimal_.constFind(empresa); it != stockDecimal_.constEnd()) co_return it.value();
    auto tarea = dio().get(QStringLiteral("/almacen/stock-decimal"));
    const Json r = api::objetoDe(co_await std::move(tarea));
    const Json* activo = json::campo(r, "activo");
    // Just a JSON true turns the flag on; a missing field, 1 or "true" all give false. If the
    // request fails, the exception leaves before the insert and the next call asks again.
    const bool valor = activo && activo->is_boolean() && activo->get<bool>();
    stockDecimal_.insert(empresa, valor);
    co_return valor;
}

} // namespace nuvra
