/*
 * Keeps quotes and sales made without a server in venta_local and queues the operation that will
 * upload each one. Both save methods build three JSON shapes from the same data: the copy stored
 * in payloadJson, the payload of the queued operation and the document handed back to the caller.
 * The listing and ticket readers later rebuild their answers from payloadJson, and the marking
 * methods update the row once there is news from the server. localId ties it all together, since
 * the row, the operation and the temporary id hang from it. With no open database the save methods
 * throw, while the rest return empty or do nothing.
 */
#include "core/offline/offline_venta_repository.h"

#include "core/offline/contexto_offline.h"
#include "core/offline/errores_offline.h"
#include "core/offline/offline_cache_repository.h"
#include "core/offline/offline_comun.h"
#include "core/offline/offline_db.h"
#include "core/offline/offline_operaciones_repository.h"
#include "core/offline/outbox_repository.h"

#include <QSqlQuery>
#include <algorithm>

namespace nuvra {

namespace {

// Passed to each IdMapOffline::guardar call below, so the links between localId and server id all
// fall under one entity name.
const QString kEntidadVenta = QStringLiteral("venta");

// An absent value is written as JSON null, so the key is present either way; an empty string stays
// an empty string.
Json opcionalTexto(const std::optional<QString>& v) {
    return v ? Json(*v) : Json(nullptr);
}

Json opcionalEntero(const std::optional<qint64>& v) {
    return v ? Json(*v) : Json(nullptr);
}

// Ignores case but not spaces: "credito" matches and " CREDITO" does not. Whatever fails to match,
// an empty text included, is treated as paid on the spot once the sale is confirmed.
bool esCredito(const QString& formaPago) {
    return formaPago.toUpper() == u"CREDITO";
}

// Los datos del cobro que el servidor espera solo cuando traen algo.
void agregarDatosCobro(Json& destino, const std::optional<QString>& formaPagoSat,
                       const std::optional<QString>& terminacionTarjeta,
                       const std::optional<QString>& folioPago, const std::optional<QString>& tipoCobro) {
    // Holds pointers to the parameters to avoid copying the texts. They stay valid because the
    // table does not outlive the call, even when the arguments are temporaries converted from
    // QString.
    const std::pair<const char*, const std::optional<QString>*> campos[] = {
        {"formaPagoSat", &formaPagoSat},
        {"terminacionTarjeta", &terminacionTarjeta},
        {"folioPago", &folioPago},
        {"tipoCobro", &tipoCobro}};
    for (const auto& [clave, valor] : campos) {
        // A value made only of spaces counts as absent and its key is not created; " 1234 " goes
        // out as "1234".
        if (*valor && !(*valor)->trimmed().isEmpty()) destino[clave] = (*valor)->trimmed();
    }
}

// Entries that are not objects are dropped, and a document whose "items" is missing or is not an
// array gives an empty list, so callers can read fields from each entry without checking its type.
QList<Json> renglones(const Json& doc) {
    QList<Json> lista;
    const Json* items = json::campo(doc, "items");
    if (!items || !items->is_array()) return lista;
    for (const auto& e : *items) {
        if (e.is_object()) lista << e;
    }
    return lista;
}

Json comoLista(const QList<Json>& items) {
    // Starts as an array on purpose: a default Json is null, and an empty list has to come out as
    // [].
    Json lista = Json::array();
    for (const auto& i : items)
        lista.push_back(i);
    return lista;
}

// Lo que sale del almacén con cada renglón de artículo.
QList<DeltaStockLocal> salidasDeStock(const QList<Json>& items) {
    QList<DeltaStockLocal> deltas;
    for (const auto& i : items) {
        const auto idArticulo = json::leerEnteroOpcional(i, "idArticulo");
        const double cantidad = json::leerDoble(i, "cantidad");
        // Lines without an article, with id 0 or with a quantity of zero or less move no stock.
        // Three units of article 7 give {7, -3}; two lines of the same article give two deltas,
        // not one sum.
        if (!idArticulo || *idArticulo == 0 || cantidad <= 0) continue;
        deltas.append({*idArticulo, -cantidad});
    }
    return deltas;
}

// The six amounts from subtotal to saldoPendiente are neighbouring doubles taken by position, so
// swapping two of them in a call still compiles. Payments and invoice fields go out empty, as
// neither caller has any to pass.
Json documentoVenta(qint64 id, const QString& folio, const QString& tipoDocumento,
                    const QString& estadoDocumento, const QString& formaPago, const QString& estadoCobro,
                    const QString& nombreCliente, const QString& descripcion, double subtotal,
                    double ivaPorcentaje, double ivaMonto, double descuentoMonto, double total,
                    double saldoPendiente, const QString& fecha, const Json& items) {
    Json d = Json::object();
    d["idVenta"] = id;
    d["folio"] = folio;
    d["tipoDocumento"] = tipoDocumento;
    d["estadoDocumento"] = estadoDocumento;
    d["formaPago"] = formaPago;
    d["estadoCobro"] = estadoCobro;
    d["nombreCliente"] = nombreCliente;
    d["descripcion"] = descripcion;
    d["subtotal"] = subtotal;
    d["ivaPorcentaje"] = ivaPorcentaje;
    d["ivaMonto"] = ivaMonto;
    d["descuentoMonto"] = descuentoMonto;
    d["total"] = total;
    d["saldoPendiente"] = saldoPendiente;
    d["fechaDocumento"] = fecha;
    d["items"] = items;
    d["abonos"] = Json::array();
    d["uuidCfdi"] = "";
    d["estadoFactura"] = "";
    return d;
}

// Text that cannot be parsed, or that is not an object, becomes an empty object. The listing can
// then still show the row with default values instead of losing it.
Json decodificarDocumento(const QString& texto) {
    auto j = json::parsear(texto);
    return j && j->is_object() ? *j : Json::object();
}

} // namespace

QString OfflineVentaRepository::folioOfflineDesdeUuid(const QString& uuid) {
    QString limpio = uuid.trimmed();
    limpio.remove(QLatin1Char('-'));
    limpio = limpio.toUpper();
    // A v7 UUID opens with a millisecond timestamp whose first 8 digits change only every 65,536
    // ms, so sales made within the same minute could share a folio if those were used. For
    // example, 018f3a2b-7c1d-7e00-8a11-9b0c5d6e7f80 gives OFF-5D6E7F80.
    const QString ocho = offline::versionUuid(uuid) == 7 ? limpio.right(8) : limpio.left(8);
    return QStringLiteral("OFF-") + ocho;
}

// Everything is computed and put together before the transaction opens, which leaves only the two
// writes inside it. The returned document carries the temporary id, since the server has not
// assigned one yet.
QCoro::Task<Json> OfflineVentaRepository::guardarCotizacionOVentaOffline(DatosVentaOffline d) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) throw ErrorEstadoOffline(ErrorEstadoOffline::sinModoOffline());
    // Resolved once, so the company stored in the row and the owner of the queued operation come
    // from the same identity.
    const IdentidadSesion dueno = d.dueno.value_or(ContextoOffline::duenoActual());
    // Lower-casing makes a UUID proposed in capitals and the same one in small letters end in one
    // localId, and therefore in one folio and one temporary id.
    const QString localId =
        d.uuid && offline::esUuidValido(*d.uuid) ? d.uuid->trimmed().toLower() : offline::nuevoUuid();
    const QString folio = folioOfflineDesdeUuid(localId);
    // The temporary id is not stored in venta_local. The readers compute it again from localId, so
    // it must keep depending on nothing else.
    const qint64 idTemporal = OfflineCacheRepository::idTemporalDesdeLocalId(localId);
    const QString ahora = offline::ahoraIso();

    double subtotal = 0;
    for (const auto& i : d.items)
        subtotal += json::leerDoble(i, "precioUnitario") * json::leerDoble(i, "cantidad");
    // The discount comes off before tax, and the base never drops below zero. Lines of 100 × 2 and
    // 50 × 1 add up to 250; with a discount of 50 and a rate of 16 the base is 200, the tax 32 and
    // the total 232. A discount of 300 would leave base, tax and total at 0, while the saved
    // discount stays at 300. Nothing is rounded here.
    const double base = std::max(0.0, subtotal - d.descuentoMonto);
    const double ivaMonto = base * d.ivaPorcentaje / 100.0;
    const double total = base + ivaMonto;
    const Json items = comoLista(d.items);
    const QString tipoDocumento =
        d.esVentaConfirmada ? QStringLiteral("VENTA") : QStringLiteral("COTIZACION");

    // This is the copy that goes to payloadJson. The listing and the ticket look up its keys by
    // name, so renaming one here without changing them would make them fall back to defaults. The
    // amounts are stored already computed because those readers do not calculate them.
    Json guardado = Json::object();
    guardado["localId"] = localId;
    guardado["nombreCliente"] = d.nombreCliente;
    guardado["descripcion"] = d.descripcion;
    guardado["items"] = items;
    guardado["ivaPorcentaje"] = d.ivaPorcentaje;
    guardado["descuentoMonto"] = d.descuentoMonto;
    guardado["formaPago"] = d.formaPago;
    guardado["notas"] = d.notas;
    guardado["idCliente"] = opcionalEntero(d.idCliente);
    guardado["clienteLocalId"] = opcionalTexto(d.clienteLocalId);
    guardado["esVentaConfirmada"] = d.esVentaConfirmada;
    guardado["formaPagoSat"] = opcionalTexto(d.formaPagoSat);
    guardado["terminacionTarjeta"] = opcionalTexto(d.terminacionTarjeta);
    guardado["folioPago"] = opcionalTexto(d.folioPago);
    guardado["tipoCobro"] = opcionalTexto(d.tipoCobro);
    guardado["subtotal"] = subtotal;
    guardado["ivaMonto"] = ivaMonto;
    guardado["total"] = total;

    // The upload carries the lines, the tax rate and the discount, but not the subtotal, tax
    // amount or total worked out above.
    Json venta = Json::object();
    venta["uuid"] = localId;
    venta["nombreCliente"] = d.nombreCliente;
    venta["descripcion"] = d.descripcion;
    venta["ivaPorcentaje"] = d.ivaPorcentaje;
    venta["descuentoMonto"] = d.descuentoMonto;
    venta["formaPago"] = d.formaPago;
    venta["notas"] = d.notas;
    venta["idCliente"] = opcionalEntero(d.idCliente);
    venta["clienteLocalId"] = opcionalTexto(d.clienteLocalId);
    venta["items"] = items;
    // Stays null for a quote. That null is what tells the two cases apart in the payload, since
    // both are queued as "venta.crear".
    Json confirmar = nullptr;
    if (d.esVentaConfirmada) {
        confirmar = Json::object();
        confirmar["formaPago"] = d.formaPago;
        // Blank payment details are left out of the payload, whereas the stored copy keeps them as
        // they came or as null.
        agregarDatosCobro(confirmar, d.formaPagoSat, d.terminacionTarjeta, d.folioPago, d.tipoCobro);
        confirmar["idCliente"] = opcionalEntero(d.idCliente);
        confirmar["clienteLocalId"] = opcionalTexto(d.clienteLocalId);
        confirmar["nombreCliente"] = d.nombreCliente;
    }
    Json payload = Json::object();
    payload["venta"] = std::move(venta);
    payload["confirmar"] = std::move(confirmar);

    const bool credito = esCredito(d.formaPago);
    OpcionesOperacionOffline opciones;
    // The operation takes the id of the document, so either one can be found from the other.
    opciones.opUuid = localId;
    opciones.entidadUuid = localId;
    opciones.idempotencyKey = d.idempotencyKey;
    opciones.dueno = dueno;
    // A quote reserves nothing: only a confirmed sale takes its lines out of the local stock.
    if (d.esVentaConfirmada) opciones.deltasStock = salidasDeStock(d.items);
    // Only a confirmed credit sale raises a balance, and only when idCliente is known; a customer
    // given just by clienteLocalId produces no delta. With the total of 232 from the example
    // above, the delta is +232.
    if (d.esVentaConfirmada && credito && d.idCliente && *d.idCliente != 0) {
        opciones.deltasSaldo.append({QStringLiteral("cliente"), *d.idCliente, total});
    }

    // El documento y su operación se guardan juntos: un documento sin operación se vería
    // en el historial y nunca subiría.
    TransaccionOffline t(*db);
    // The nine values are bound by position, and localId appears twice because it also fills the
    // uuid column. serverId and error start as NULL.
    db->ejecutar(
        QStringLiteral("INSERT OR REPLACE INTO venta_local (localId, serverId, folio, tipoDocumento, "
                       "estadoSync, payloadJson, error, createdAt, updatedAt, uuid, idEmpresa) "
                       "VALUES (?, NULL, ?, ?, ?, ?, NULL, ?, ?, ?, ?)"),
        {localId, folio, tipoDocumento,
         d.esVentaConfirmada ? QStringLiteral("pendiente_confirmar") : QStringLiteral("pendiente_cotizar"),
         json::aTexto(guardado), ahora, ahora, localId, offline::valorOpcional(ContextoOffline::empresaDe(dueno))});
    OfflineOperacionesRepository::escribirOperacion(*db, folio + QStringLiteral(" · ") + d.nombreCliente,
                                                    payload, QStringLiteral("venta.crear"), opciones);
    t.confirmar();
    // Announced after the commit, so that nobody is told of an operation that is not stored yet.
    OutboxRepository::avisarEncolado();

    // Three outcomes for a total of 232: a quote is ABIERTA and PENDIENTE with a balance of 0, a
    // sale that is not on credit is CERRADA and PAGADO with 0, and a credit sale is CERRADA and
    // PENDIENTE with 232.
    co_return documentoVenta(
        idTemporal, folio, tipoDocumento,
        d.esVentaConfirmada ? QStringLiteral("CERRADA") : QStringLiteral("ABIERTA"), d.formaPago,
        d.esVentaConfirmada && !credito ? QStringLiteral("PAGADO") : QStringLiteral("PENDIENTE"),
        d.nombreCliente, d.descripcion, subtotal, d.ivaPorcentaje, ivaMonto, d.descuentoMonto, total,
        d.esVentaConfirmada && credito ? total : 0.0, ahora, items);
}

// Queues the confirmation of a document that already has a server id. Amounts and lines are taken
// from that document and not recalculated, and the returned document already shows the sale as
// closed although the server has yet to confirm it.
QCoro::Task<Json> OfflineVentaRepository::guardarPendienteConfirmarDesdeServidor(Json documento,
                                                                                 ConfirmacionOfflineVenta c) {
    if (!OfflineDb::abiertaEnRegistro()) throw ErrorEstadoOffline(ErrorEstadoOffline::sinModoOffline());
    // A given id is used exactly as it comes, without the lower-casing or the UUID check of the
    // other save method; only a missing or empty one is replaced.
    const QString localId = c.localId && !c.localId->isEmpty() ? *c.localId : offline::nuevoUuid();
    const IdentidadSesion dueno = c.dueno.value_or(ContextoOffline::duenoActual());
    const QString& folioPago = c.folioPago;
    const QString& formaPago = c.formaPago;
    const QString& formaPagoSat = c.formaPagoSat;
    const QString& terminacionTarjeta = c.terminacionTarjeta;
    const QString& tipoCobro = c.tipoCobro;
    // The payment form of this confirmation wins; if blank, the one in the document is used, and
    // CONTADO if that has none.
    const QString forma = formaPago.trimmed().isEmpty()
                              ? json::leerTexto(documento, "formaPago", QStringLiteral("CONTADO"))
                              : formaPago;
    const qint64 idVenta = json::leerEntero(documento, "idVenta");
    const QString folio = json::leerTexto(documento, "folio");
    const QString nombreCliente = json::leerTexto(documento, "nombreCliente");
    const QString descripcion = json::leerTexto(documento, "descripcion");
    const QList<Json> items = renglones(documento);
    const Json lista = comoLista(items);
    const double ivaPorcentaje = json::leerDoble(documento, "ivaPorcentaje");
    const double descuentoMonto = json::leerDoble(documento, "descuentoMonto");
    const double subtotal = json::leerDoble(documento, "subtotal");
    const double ivaMonto = json::leerDoble(documento, "ivaMonto");
    const double total = json::leerDoble(documento, "total");
    const QString ahora = offline::ahoraIso();

    Json guardado = Json::object();
    guardado["localId"] = localId;
    guardado["nombreCliente"] = nombreCliente;
    guardado["descripcion"] = descripcion;
    guardado["items"] = lista;
    guardado["ivaPorcentaje"] = ivaPorcentaje;
    guardado["descuentoMonto"] = descuentoMonto;
    guardado["formaPago"] = forma;
    guardado["notas"] = "";
    guardado["esVentaConfirmada"] = true;
    guardado["formaPagoSat"] = formaPagoSat;
    guardado["terminacionTarjeta"] = terminacionTarjeta;
    guardado["folioPago"] = folioPago;
    guardado["tipoCobro"] = tipoCobro;
    guardado["subtotal"] = subtotal;
    guardado["ivaMonto"] = ivaMonto;
    guardado["total"] = total;
    guardado["serverId"] = idVenta;

    // Only the document id and the payment details travel. The lines stay in the local copy, where
    // the listing and ticket readers can use them.
    Json cuerpo = Json::object();
    cuerpo["formaPago"] = forma;
    agregarDatosCobro(cuerpo, formaPagoSat, terminacionTarjeta, folioPago, tipoCobro);
    Json payload = Json::object();
    payload["idVenta"] = idVenta;
    payload["body"] = std::move(cuerpo);
    OpcionesOperacionOffline opciones;
    // This is the id that operacionEnCola looks for below, which is how a repeated call with the
    // same localId is recognised.
    opciones.opUuid = localId;
    opciones.idempotencyKey = c.idempotencyKey;
    opciones.deltasStock = salidasDeStock(items);
    opciones.dueno = dueno;

    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) throw ErrorEstadoOffline(ErrorEstadoOffline::sinBaseLocal());
    TransaccionOffline t(*db);
    // Ya guardada con ese id (se repuso antes de cerrar su nota): queda como está.
    if (OutboxRepository::operacionEnCola(*db, localId)) {
        // Nothing was written, so this just closes the transaction, and no notice is sent. The
        // caller still gets a document, built from the data of this call and not from the stored
        // copy.
        t.confirmar();
    } else {
        db->ejecutar(
            QStringLiteral("INSERT OR REPLACE INTO venta_local (localId, serverId, folio, tipoDocumento, "
                           "estadoSync, payloadJson, error, createdAt, updatedAt, idEmpresa) "
                           "VALUES (?, ?, ?, 'VENTA', 'pendiente_confirmar', ?, NULL, ?, ?, ?)"),
            {localId, idVenta, folio, json::aTexto(guardado), ahora, ahora,
             offline::valorOpcional(ContextoOffline::empresaDe(dueno))});
        // The server id is known from the start here, so the link is saved in the same transaction
        // as the row instead of waiting for the upload.
        IdMapOffline::guardar(*db, kEntidadVenta, localId, idVenta);
        OfflineOperacionesRepository::escribirOperacion(*db, folio + QStringLiteral(" · ") + nombreCliente,
                                                        payload, QStringLiteral("venta.confirmar"), opciones);
        t.confirmar();
        OutboxRepository::avisarEncolado();
    }

    const bool credito = esCredito(forma);
    const auto fecha = json::leerFechaHora(documento, "fechaDocumento");
    // The document keeps its own date when it can be read; otherwise the time of this call takes
    // its place.
    co_return documentoVenta(idVenta, folio, QStringLiteral("VENTA"), QStringLiteral("CERRADA"), forma,
                             credito ? QStringLiteral("PENDIENTE") : QStringLiteral("PAGADO"), nombreCliente,
                             descripcion, subtotal, ivaPorcentaje, ivaMonto, descuentoMonto, total,
                             credito ? total : 0.0, fecha ? offline::textoIso(*fecha) : ahora, lista);
}

QCoro::Task<QList<Json>> OfflineVentaRepository::listarPendientesComoResumen() {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return QList<Json>{};
    QList<Json> lista;
    // Rows in 'error' are listed along with the pending ones, so a failed upload remains visible.
    // Any other state, such as 'sincronizado', drops out of the list. This callback returns
    // nothing, unlike those below, which return false to stop at a row.
    db->recorrer(
        QStringLiteral(
            "SELECT localId, serverId, folio, tipoDocumento, payloadJson, createdAt, updatedAt "
            "FROM venta_local WHERE estadoSync IN ('pendiente_cotizar', 'pendiente_confirmar', 'error') "
            "ORDER BY createdAt DESC"),
        {}, [&](const QSqlQuery& q) {
            const QString localId = q.value(0).toString();
            const auto serverId = offline::enteroOpcional(q.value(1));
            const QString tipo = q.value(3).toString();
            // With a damaged payload the row is still listed, with form CONTADO, total 0 and no
            // customer name.
            const Json doc = decodificarDocumento(q.value(4).toString());
            const bool esVenta = tipo == u"VENTA";
            const QString forma = json::leerTexto(doc, "formaPago", QStringLiteral("CONTADO"));
            const double total = json::leerDoble(doc, "total");
            const bool credito = esVenta && esCredito(forma);
            const QString creado = q.value(5).toString();
            const QString cambiado = q.value(6).toString();
            Json r = Json::object();
            // A positive server id is preferred: 512 is shown as 512, while NULL or 0 falls back
            // to the negative id derived from localId. This lets a quote being confirmed keep the
            // id it already had.
            r["idVenta"] = serverId && *serverId > 0
                               ? *serverId
                               : OfflineCacheRepository::idTemporalDesdeLocalId(localId);
            r["folio"] = q.value(2).toString();
            r["tipoDocumento"] = tipo;
            r["estadoDocumento"] = esVenta ? "CERRADA" : "ABIERTA";
            r["formaPago"] = forma;
            r["estadoCobro"] = esVenta && !credito ? "PAGADO" : "PENDIENTE";
            r["idCliente"] = opcionalEntero(json::leerEnteroOpcional(doc, "idCliente"));
            r["nombreCliente"] = json::leerTexto(doc, "nombreCliente");
            r["nombreClienteVenta"] = "";
            r["descripcion"] = json::leerTexto(doc, "descripcion");
            r["total"] = total;
            r["saldoPendiente"] = credito ? total : 0.0;
            r["fechaDocumento"] = creado;
            r["lastUpdate"] = cambiado.isEmpty() ? creado : cambiado;
            r["esLocal"] = true;
            r["localId"] = localId;
            // These keys, and the ones filled with blanks or nulls below, are there so that
            // readers of the history find the fields they expect. The payment details are left
            // blank even if the sale has them; leerPayload returns the stored values.
            for (const char* k : {"estadoFactura", "uuidCfdi", "serieFactura"})
                r[k] = "";
            r["folioCfdi"] = nullptr;
            for (const char* k : {"formaPagoSat", "terminacionTarjeta", "folioPago", "tipoCobro"})
                r[k] = "";
            r["idVentaGenerada"] = nullptr;
            r["folioVentaGenerada"] = "";
            r["idVentaUnion"] = nullptr;
            r["folioUnion"] = "";
            r["idUsuarioCreador"] = nullptr;
            r["idUsuarioCierre"] = nullptr;
            for (const char* k :
                 {"usuarioCreador", "usuarioCierre", "nombreUsuarioCreador", "nombreUsuarioCierre"}) {
                r[k] = "";
            }
            lista << std::move(r);
        });
    co_return lista;
}

// Builds the ticket from the stored copy alone, whatever the sync state of the row, and identifies
// it by the temporary id.
QCoro::Task<std::optional<Json>> OfflineVentaRepository::ticketLocalDesdeLocalId(QString localId) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return std::nullopt;
    std::optional<Json> ticket;
    db->recorrer(
        QStringLiteral(
            "SELECT folio, tipoDocumento, payloadJson, createdAt FROM venta_local WHERE localId = ?"),
        {localId}, [&](const QSqlQuery& q) {
            auto doc = json::parsear(q.value(2).toString());
            // Unlike the listing, a payload that cannot be read gives no ticket at all, rather
            // than one with zero amounts.
            if (!doc || !doc->is_object()) return false;
            const QString tipo = q.value(1).toString();
            const QString forma = json::leerTexto(*doc, "formaPago", QStringLiteral("CONTADO"));
            const double total = json::leerDoble(*doc, "total");
            Json cliente = Json::object();
            cliente["idCliente"] = opcionalEntero(json::leerEnteroOpcional(*doc, "idCliente"));
            cliente["nombreCliente"] = json::leerTexto(*doc, "nombreCliente");
            // These zeros mean that the credit was not looked up, not that the customer owes
            // nothing.
            cliente["creditoCliente"] = 0;
            cliente["deudaCliente"] = 0;
            cliente["creditoRestante"] = 0;
            Json totales = Json::object();
            totales["estadoCobro"] = "PENDIENTE";
            for (const char* k : {"subtotal", "ivaPorcentaje", "ivaMonto", "descuentoMonto", "total"}) {
                totales[k] = json::leerDoble(*doc, k);
            }
            totales["saldoPendiente"] = esCredito(forma) ? total : 0.0;
            Json t = Json::object();
            t["pagoTerminal"] = nullptr;
            t["idVenta"] = OfflineCacheRepository::idTemporalDesdeLocalId(localId);
            t["folio"] = q.value(0).toString();
            t["tipoDocumento"] = tipo;
            t["estadoDocumento"] = tipo == u"VENTA" ? "CERRADA" : "ABIERTA";
            t["formaPago"] = forma;
            t["fechaDocumento"] = q.value(3).toString();
            t["folioFactura"] = "";
            t["cliente"] = std::move(cliente);
            t["descripcion"] = json::leerTexto(*doc, "descripcion");
            t["totales"] = std::move(totales);
            t["items"] = comoLista(renglones(*doc));
            t["abonos"] = Json::array();
            t["notas"] = json::leerTexto(*doc, "notas");
            ticket = std::move(t);
            return false;
        });
    co_return ticket;
}

// An absent payload, unreadable text and a closed database all give the same empty result, so the
// caller cannot tell them apart.
QCoro::Task<std::optional<Json>> OfflineVentaRepository::leerPayload(QString localId) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return std::nullopt;
    const QVariant v =
        db->valor(QStringLiteral("SELECT payloadJson FROM venta_local WHERE localId = ?"), {localId});
    if (v.isNull()) co_return std::nullopt;
    auto j = json::parsear(v.toString());
    if (!j || !j->is_object()) co_return std::nullopt;
    co_return *j;
}

// The temporary id does not lead back to its localId, so each row's id is recomputed until one
// matches. The search covers synced rows too, and its cost grows with the table.
QCoro::Task<std::optional<QString>> OfflineVentaRepository::localIdDesdeIdTemporal(qint64 idTemporal) {
    auto* db = OfflineDb::abiertaEnRegistro();
    // Temporary ids are negative, so zero or a positive number cannot be one and the table is not
    // read.
    if (!db || idTemporal >= 0) co_return std::nullopt;
    std::optional<QString> hallado;
    db->recorrer(QStringLiteral("SELECT localId FROM venta_local"), {}, [&](const QSqlQuery& q) {
        const QString localId = q.value(0).toString();
        if (OfflineCacheRepository::idTemporalDesdeLocalId(localId) != idTemporal) return true;
        hallado = localId;
        return false;
    });
    co_return hallado;
}

// The two optional values behave differently when missing: no error clears the stored one, but no
// folio keeps the current one through COALESCE. estadoSync is written unchecked, and a value
// outside the three that the listing filters by takes the document off the pending list.
QCoro::Task<> OfflineVentaRepository::marcarEstado(QString localId, QString estadoSync,
                                                   std::optional<QString> error,
                                                   std::optional<QString> folio) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    db->ejecutar(QStringLiteral("UPDATE venta_local SET estadoSync = ?, updatedAt = ?, error = ?, "
                                "folio = COALESCE(?, folio) WHERE localId = ?"),
                 {estadoSync, offline::ahoraIso(), offline::valorOpcional(error),
                  offline::valorOpcional(folio), localId});
}

QCoro::Task<> OfflineVentaRepository::marcarServerId(QString localId, qint64 serverId) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    // The row and the id map change together; otherwise a failure between the two writes could
    // leave the server id in only one of them.
    TransaccionOffline t(*db);
    db->ejecutar(QStringLiteral("UPDATE venta_local SET serverId = ?, updatedAt = ? WHERE localId = ?"),
                 {serverId, offline::ahoraIso(), localId});
    IdMapOffline::guardar(*db, kEntidadVenta, localId, serverId);
    t.confirmar();
}

// Closes the cycle after an upload. The row becomes 'sincronizado' even when it carries an error
// or needs revision, so it leaves the pending list and only those two columns keep the warning.
QCoro::Task<> OfflineVentaRepository::aplicarResultadoSync(QString localId, QString folio, qint64 serverId,
                                                           std::optional<QString> error,
                                                           bool requiereRevision) {
    auto* db = OfflineDb::abiertaEnRegistro();
    if (!db) co_return;
    const QString folioLimpio = folio.trimmed();
    TransaccionOffline t(*db);
    // Server data replaces the local values only if it says something. A serverId of 0 and a folio
    // of spaces are bound as NULL, and COALESCE keeps what was there; 512 and " A-10 " would store
    // 512 and "A-10". A missing error, in contrast, clears the previous one.
    db->ejecutar(
        QStringLiteral("UPDATE venta_local SET estadoSync = 'sincronizado', requiereRevision = ?, error = ?, "
                       "updatedAt = ?, serverId = COALESCE(?, serverId), folio = COALESCE(?, folio) "
                       "WHERE localId = ?"),
        {requiereRevision ? 1 : 0, offline::valorOpcional(error), offline::ahoraIso(),
         serverId > 0 ? QVariant(serverId) : QVariant(),
         folioLimpio.isEmpty() ? QVariant() : QVariant(folioLimpio), localId});
    // Same condition as in the update: without a positive id there is nothing to link, and an
    // existing mapping is left alone.
    if (serverId > 0) IdMapOffline::guardar(*db, kEntidadVenta, localId, serverId);
    t.confirmar();
}

} // namespace nuvra
