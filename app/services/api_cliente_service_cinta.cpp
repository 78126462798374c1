/*
 * Handles the accounts receivable side of the service: groups and movements of a client's
 * statement, invoicing, merging, archiving, history and automatic charges. Calls share one path:
 * build the JSON, add an idempotency key where the operation takes one, send through dio() and
 * read what comes back. Edits to groups and movements answer with the whole statement, so the
 * caller can replace its copy instead of patching it. Two calls leave that path: invoicing runs
 * under the user session, and the period query loops over pages.
 */
#include "services/api_cliente_service.h"
#include "core/network/api_respuestas.h"
#include "core/ui/aviso_comprometido.h"
#include "marco/sesion_usuario.h"

namespace nuvra {

namespace {

// An empty or null body reaches the record reader as {}; non-blank text or an array throws
// ErrorFormato first.
CintaCxcCliente cintaCxcDe(const RespuestaHttp& r) {
    return json::leerRegistro<CintaCxcCliente>(api::objetoDe(r));
}

ResultadoCargoAutoCinta cargoDe(const RespuestaHttp& r) {
    return json::leerRegistro<ResultadoCargoAutoCinta>(api::objetoDe(r));
}

// Starts from an explicit array so that an empty list is sent as [] and not as null. Order and
// duplicates are kept: 5, 3, 5 gives [5,3,5].
Json ids(const QList<qint64>& lista) {
    Json j = Json::array();
    for (qint64 id : lista)
        j.push_back(id);
    return j;
}

// An empty key leaves the request without the header. The key identifies the operation across
// retries, so the caller must pass the same one when sending the same operation again.
PeticionHttp conClaveSiHay(PeticionHttp p, const QString& idempotencyKey) {
    if (!idempotencyKey.isEmpty()) p.cabeceras.poner(QStringLiteral("Idempotency-Key"), idempotencyKey);
    return p;
}

// Stores the trimmed text, and only when something is left: " G03 " is stored as "G03", and a text
// of spaces adds no key and leaves j untouched.
void siNoBlanco(Json& j, const char* clave, const QString& valor) {
    const QString t = valor.trimmed();
    if (!t.isEmpty()) j[clave] = t;
}

} // namespace

QCoro::Task<CintaCxcCliente> ApiClienteService::obtenerCintaCxc(qint64 idCliente) {
    const QString rutaPeticion = QStringLiteral("/clientes/%1/cuentas-cxc").arg(idCliente);
    auto tarea = dio().get(rutaPeticion);
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxcCliente> ApiClienteService::crearGrupoCintaCxc(qint64 idCliente, QString idempotencyKey,
                                                                   QString nombreGrupo) {
    PeticionHttp p =
        conClaveSiHay(PeticionHttp::post(QStringLiteral("/clientes/%1/cuentas-cxc/grupos").arg(idCliente),
                                         Json{{"nombreGrupo", nombreGrupo}}),
                      idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxcCliente> ApiClienteService::renombrarGrupoCintaCxc(qint64 idCuenta, QString nombreGrupo) {
    const Json cuerpo{{"nombreGrupo", nombreGrupo}};
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/%1").arg(idCuenta);
    auto tarea = dio().patch(rutaPeticion, cuerpo);
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxcCliente> ApiClienteService::ocultarGrupoCintaCxc(qint64 idCuenta) {
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/%1/ocultar").arg(idCuenta);
    auto tarea = dio().patch(rutaPeticion);
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxcCliente> ApiClienteService::actualizarAplicaIvaCintaCxc(qint64 idCuenta, bool aplicaIva) {
    const Json cuerpo{{"aplicaIva", aplicaIva}};
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/%1/aplica-iva").arg(idCuenta);
    auto tarea = dio().patch(rutaPeticion, cuerpo);
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxcCliente> ApiClienteService::reordenarMovimientosCintaCxc(qint64 idCuenta,
                                                                             QList<qint64> idsMovimiento) {
    // The position in the list is the new order, so the ids must arrive already arranged as they
    // should appear.
    const Json cuerpo{{"idsMovimiento", ids(idsMovimiento)}};
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/%1/reordenar").arg(idCuenta);
    auto tarea = dio().put(rutaPeticion, cuerpo);
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxcCliente> ApiClienteService::crearMovimientoCintaCxc(MovimientoCintaNuevo d) {
    const Json cuerpo{{"nombreGrupo", d.nombreGrupo},
                      {"textoCaptura", d.textoCaptura},
                      {"concepto", d.concepto},
                      {"monto", d.monto}};
    PeticionHttp p = conClaveSiHay(
        PeticionHttp::post(QStringLiteral("/clientes/%1/cuentas-cxc/movimientos").arg(d.idCliente), cuerpo),
        d.idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxcCliente> ApiClienteService::actualizarMovimientoCintaCxc(MovimientoCintaCambio d) {
    const Json cuerpo{{"nombreGrupo", d.nombreGrupo},
                      {"textoCaptura", d.textoCaptura},
                      {"concepto", d.concepto},
                      {"monto", d.monto}};
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/movimientos/%1").arg(d.idMovimiento);
    auto tarea = dio().patch(rutaPeticion, cuerpo);
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxcCliente> ApiClienteService::ocultarMovimientoCintaCxc(qint64 idMovimiento) {
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/movimientos/%1/ocultar").arg(idMovimiento);
    auto tarea = dio().patch(rutaPeticion);
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxcCliente>
ApiClienteService::asignarConceptoMovimientoCintaCxc(qint64 idMovimiento, std::optional<qint64> idConcepto,
                                                     bool recordar) {
    // Without a concept the key is sent as an explicit null and not left out, so the request
    // states that there is none instead of not mentioning it.
    const Json cuerpo{{"idConcepto", idConcepto ? Json(*idConcepto) : Json()}, {"recordar", recordar}};
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/movimientos/%1/concepto").arg(idMovimiento);
    auto tarea = dio().patch(rutaPeticion, cuerpo);
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxcCliente>
ApiClienteService::vincularArticuloMovimientoCintaCxc(ArticuloMovimientoCinta d) {
    // null here is what unlinks the article, so idArticulo is present in the body either way.
    Json cuerpo{{"idArticulo", d.idArticulo ? Json(*d.idArticulo) : Json()}};
    // 0 counts as a quantity and is sent; only an unset one is left out.
    if (d.cantidad) cuerpo["cantidad"] = *d.cantidad;
    cuerpo["descontarStock"] = d.descontarStock;
    // The product key decides for all three. If it is blank, claveUnidad and objetoImp are dropped
    // even when filled; if it has text, the other two go along, empty or not.
    if (!d.claveProdServ.trimmed().isEmpty()) {
        cuerpo["claveProdServ"] = d.claveProdServ.trimmed();
        cuerpo["claveUnidad"] = d.claveUnidad.trimmed();
        cuerpo["objetoImp"] = d.objetoImp.trimmed();
    }
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/movimientos/%1/articulo").arg(d.idMovimiento);
    auto tarea = dio().patch(rutaPeticion, cuerpo);
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<CintaCxcCliente> ApiClienteService::liberarFacturaCintaCxc(qint64 idVenta) {
    // This id is that of the sale, while the /cuentas-cxc routes above take an account or a
    // movement.
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/facturas/%1/liberar").arg(idVenta);
    auto tarea = dio().post(rutaPeticion);
    co_return cintaCxcDe(co_await std::move(tarea));
}

QCoro::Task<Json> ApiClienteService::previaFacturarMovimientosCintaCxc(PreviaFacturaCinta d) {
    Json cuerpo{{"idMovimientos", ids(d.idMovimientos)}};
    siNoBlanco(cuerpo, "formaPagoSat", d.formaPagoSat);
    siNoBlanco(cuerpo, "metodoPagoSat", d.metodoPagoSat);
    siNoBlanco(cuerpo, "usoCfdi", d.usoCfdi);
    const QString rutaPeticion = QStringLiteral("/clientes/%1/cuentas-cxc/facturar/previa").arg(d.idCliente);
    auto tarea = dio().post(rutaPeticion, cuerpo);
    // Returned as it came, with {} for an empty body; no record reader checks its fields.
    co_return api::objetoDe(co_await std::move(tarea));
}

QCoro::Task<ResultadoFacturarCinta>
ApiClienteService::facturarMovimientosCintaCxc(qint64 idCliente, QString idempotencyKey,
                                               QList<qint64> idMovimientos) {
    const Json cuerpo{{"idMovimientos", ids(idMovimientos)}};
    // Built before the session takes over, so the path, ids and key are fixed and do not depend on
    // the screen that asked.
    PeticionHttp p = conClaveSiHay(
        PeticionHttp::post(QStringLiteral("/clientes/%1/cuentas-cxc/facturar").arg(idCliente), cuerpo),
        idempotencyKey);
    // La factura de la cinta es de la sesión: si la pantalla se cierra mientras espera, sigue
    // hasta la respuesta y el shell dice cómo terminó (el timbrado, que viene después, queda
    // para el historial).
    auto envio = [](ClienteHttp& dio, PeticionHttp p) -> QCoro::Task<ResultadoFacturarCinta> {
        // The request comes in by value because a coroutine keeps its parameters in its frame,
        // whereas captures stay in the lambda object, which may be gone when the answer arrives.
        auto tarea = dio.enviar(std::move(p));
        co_return json::leerRegistro<ResultadoFacturarCinta>(api::objetoDe(co_await std::move(tarea)));
    };
    auto aviso = avisoComprometido<ResultadoFacturarCinta>(
        [](const ResultadoFacturarCinta& r) {
            // Runs with the result already read and says that the document exists but is not
            // stamped; a folio of A12 gives "Documento A12 creado sin timbrar".
            avisarHechoComprometido(QStringLiteral("Facturar"), QStringLiteral("Documento ") + r.folio +
                                                                    QStringLiteral(" creado sin timbrar"));
        },
        QStringLiteral("Facturar"));
    // The lambda captures the client by reference and the request by copy, not this. The client
    // lives inside the service, so the service has to stay alive until the answer is in. p is
    // copied again on the call because the lambda is not mutable.
    auto tarea = SesionUsuario::actual()->comprometer<ResultadoFacturarCinta>(
        QStringLiteral("Cinta.facturar"), [envio, &cliente = dio(), p] { return envio(cliente, p); }, std::move(aviso));
    co_return co_await std::move(tarea);
}

QCoro::Task<ResultadoFusionarCinta> ApiClienteService::fusionarCintaCxc(FusionCinta d) {
    // The destination is one or the other, never both: an id from 1 up gives {"idCuenta": 7} and
    // the name is ignored, while 0 gives {"nombreGrupo": "Obra"} with the name trimmed.
    const Json destino = d.idCuentaDestino >= 1 ? Json{{"idCuenta", d.idCuentaDestino}}
                                                : Json{{"nombreGrupo", d.nombreGrupoDestino.trimmed()}};
    // Both lists are present even when empty, so merging only accounts sends idsVenta as [].
    const Json cuerpo{{"idCuentas", ids(d.idCuentas)},
                      {"idsVenta", ids(d.idsVenta)},
                      {"destino", destino},
                      {"aplicaIva", d.aplicaIva}};
    PeticionHttp p = conClaveSiHay(
        PeticionHttp::post(QStringLiteral("/clientes/%1/cuentas-cxc/fusionar").arg(d.idCliente), cuerpo),
        d.idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return json::leerRegistro<ResultadoFusionarCinta>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<ResultadoArchivarCinta> ApiClienteService::archivarSaldadosCintaCxc(qint64 idCliente,
                                                                                QString idempotencyKey) {
    // Un objeto vacío, no un cuerpo vacío.
    const Json cuerpo = Json::object();
    PeticionHttp p = conClaveSiHay(
        PeticionHttp::post(QStringLiteral("/clientes/%1/cuentas-cxc/archivar-saldados").arg(idCliente),
                           cuerpo),
        idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return json::leerRegistro<ResultadoArchivarCinta>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<QList<MovimientoCintaArchivado>>
ApiClienteService::listarArchivadosCintaCxc(qint64 idCliente, QString fechaInicio, QString fechaFin) {
    const Json consulta{{"fechaInicio", fechaInicio}, {"fechaFin", fechaFin}};
    const QString rutaPeticion = QStringLiteral("/clientes/%1/cuentas-cxc/archivados").arg(idCliente);
    auto tarea = dio().get(rutaPeticion, consulta);
    // miembroLista returns a reference into r, so r has to outlive the reading.
    const Json r = api::objetoDe(co_await std::move(tarea));
    // A missing or null items gives an empty list, and any other value that is not a list throws
    // ErrorFormato.
    co_return api::leerLista<MovimientoCintaArchivado>(
        api::miembroLista(r, "items", api::ElementoNoObjeto::fallar), &MovimientoCintaArchivado::fromJson,
        api::ElementoNoObjeto::fallar);
}

QCoro::Task<PaginaHistorialCinta>
ApiClienteService::historialMovimientosCinta(std::optional<qint64> idCliente, ConsultaHistorialCinta c) {
    Json consulta{{"limite", c.limite}};
    if (idCliente && *idCliente > 0) consulta["idCliente"] = *idCliente;
    if (c.fechaInicio && !c.fechaInicio->isEmpty()) consulta["fechaInicio"] = *c.fechaInicio;
    if (c.fechaFin && !c.fechaFin->isEmpty()) consulta["fechaFin"] = *c.fechaFin;
    siNoBlanco(consulta, "q", c.q);
    if (c.tipo && !c.tipo->isEmpty()) consulta["tipo"] = *c.tipo;
    if (c.antesDe && *c.antesDe > 0) consulta["antesDe"] = *c.antesDe;
    auto tarea = dio().get(QStringLiteral("/cuentas-cxc/movimientos"), std::move(consulta));
    co_return json::leerPagina<PaginaHistorialCinta>(api::objetoDe(co_await std::move(tarea)), {"items"});
}

QCoro::Task<QList<MovimientoCintaHistorial>>
ApiClienteService::movimientosCintaPeriodo(qint64 idCliente, QString fechaInicio, QString fechaFin) {
    // Pages are joined in the order received. With 650 movements the rounds add 300, 300 and 50,
    // and the third one stops because hayMas is false.
    QList<MovimientoCintaHistorial> todos;
    // Unset in the first round, so antesDe is left out of that query.
    std::optional<qint64> cursor;
    // Tested before each page, so ten full pages of 300 reach 3000 and end the loop even if hayMas
    // is still true. The total can pass 3000 when shorter pages came first: 2900 plus 300 gives
    // 3200.
    while (todos.size() < 3000) {
        ConsultaHistorialCinta c;
        c.limite = 300;
        c.fechaInicio = fechaInicio;
        c.fechaFin = fechaFin;
        c.antesDe = cursor;
        // An idCliente of 0 would be dropped by historialMovimientosCinta and collect the rows of
        // all clients, so a real id is needed.
        auto tarea = historialMovimientosCinta(idCliente, std::move(c));
        const PaginaHistorialCinta pagina = co_await std::move(tarea);
        todos.append(pagina.items);
        // The empty test also protects last() below, which needs at least one item.
        if (!pagina.hayMas || pagina.items.isEmpty()) break;
        // The next page continues from this row, which relies on the server listing each page in
        // cursor order. Without this step the loop would ask for the same page again.
        cursor = pagina.items.last().idMovimiento;
    }
    co_return todos;
}

QCoro::Task<PanelCargosAuto> ApiClienteService::obtenerPanelCargosAuto(ConsultaPanelCargosAuto c) {
    Json consulta{{"estado", c.estado}};
    if (c.idCliente && *c.idCliente > 0) consulta["idCliente"] = *c.idCliente;
    siNoBlanco(consulta, "q", c.q);
    auto tarea = dio().get(QStringLiteral("/cuentas-cxc/cargos-auto"), std::move(consulta));
    co_return json::leerRegistro<PanelCargosAuto>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<ResultadoCargoAutoCinta> ApiClienteService::crearCargoAutoCinta(CargoAutoNuevo d) {
    Json cuerpo{{"idCuenta", d.idCuenta},
                {"textoCaptura", d.textoCaptura},
                {"concepto", d.concepto},
                {"monto", d.monto},
                {"frecuencia", d.frecuencia}};
    if (d.diaMes) cuerpo["diaMes"] = *d.diaMes;
    if (d.diaSemana) cuerpo["diaSemana"] = *d.diaSemana;
    cuerpo["fechaInicio"] = d.fechaInicio;
    // No end date means no key; an optional holding an empty string is still sent, unlike in the
    // history query.
    if (d.fechaFin) cuerpo["fechaFin"] = *d.fechaFin;
    PeticionHttp p = conClaveSiHay(
        PeticionHttp::post(QStringLiteral("/clientes/%1/cuentas-cxc/cargos-auto").arg(d.idCliente),
                           std::move(cuerpo)),
        d.idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return cargoDe(co_await std::move(tarea));
}

QCoro::Task<ResultadoCargoAutoCinta> ApiClienteService::editarCargoAutoCinta(CargoAutoCambio d) {
    const Json cuerpo{{"textoCaptura", d.textoCaptura}, {"concepto", d.concepto}, {"monto", d.monto}};
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/cargos-auto/%1").arg(d.idCargo);
    auto tarea = dio().patch(rutaPeticion, cuerpo);
    co_return cargoDe(co_await std::move(tarea));
}

QCoro::Task<ResultadoCargoAutoCinta> ApiClienteService::reanudarCargoAutoCinta(qint64 idCargo,
                                                                               QString nombreGrupo) {
    const Json cuerpo{{"nombreGrupo", nombreGrupo}};
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/cargos-auto/%1/reanudar").arg(idCargo);
    auto tarea = dio().patch(rutaPeticion, cuerpo);
    co_return cargoDe(co_await std::move(tarea));
}

QCoro::Task<ResultadoCargoAutoCinta> ApiClienteService::saltarCargoAutoCinta(qint64 idCargo) {
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/cargos-auto/%1/saltar").arg(idCargo);
    auto tarea = dio().patch(rutaPeticion);
    co_return cargoDe(co_await std::move(tarea));
}

QCoro::Task<ResultadoCargoAutoCinta> ApiClienteService::cancelarCargoAutoCinta(qint64 idCargo) {
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/cargos-auto/%1/cancelar").arg(idCargo);
    auto tarea = dio().patch(rutaPeticion);
    co_return cargoDe(co_await std::move(tarea));
}

QCoro::Task<ResultadoCargoAutoCinta>
ApiClienteService::adelantarCargoAutoCinta(qint64 idCargo, QString idempotencyKey, int periodos) {
    const Json cuerpo{{"periodos", periodos}};
    PeticionHttp p = conClaveSiHay(
        PeticionHttp::post(QStringLiteral("/cuentas-cxc/cargos-auto/%1/adelantar").arg(idCargo), cuerpo),
        idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return cargoDe(co_await std::move(tarea));
}

QCoro::Task<ResultadoCargoAutoCinta> ApiClienteService::deshacerAdelantoCargoAutoCinta(qint64 idCargo) {
    const QString rutaPeticion = QStringLiteral("/cuentas-cxc/cargos-auto/%1/deshacer-adelanto").arg(idCargo);
    auto tarea = dio().post(rutaPeticion);
    co_return cargoDe(co_await std::move(tarea));
}

QCoro::Task<ResultadoCargoAutoCinta> ApiClienteService::cobrarYaCargoAutoCinta(qint64 idCargo,
                                                                               QString idempotencyKey) {
    // This POST has no body, where archiving sends an empty object; the charge id in the path and
    // the key are all it carries.
    PeticionHttp p = conClaveSiHay(
        PeticionHttp::post(QStringLiteral("/cuentas-cxc/cargos-auto/%1/cobrar-ya").arg(idCargo)),
        idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return cargoDe(co_await std::move(tarea));
}

QCoro::Task<QList<ClienteCxcResumen>> ApiClienteService::obtenerResumenCxc() {
    auto tarea = dio().get(QStringLiteral("/clientes/cxc/resumen"));
    // Read with listaDe, while the ranking below is looked up as a member of an object; the record
    // type is the same.
    const Json lista = api::listaDe(co_await std::move(tarea));
    co_return api::leerLista<ClienteCxcResumen>(lista, &ClienteCxcResumen::fromJson,
                                                api::ElementoNoObjeto::fallar);
}

QCoro::Task<QList<ClienteCxcResumen>> ApiClienteService::obtenerRankingCxc() {
    // The number of rows asked for is fixed here; the caller has no way to request more than 50.
    const Json consulta{{"limite", 50}};
    auto tarea = dio().get(QStringLiteral("/clientes/cxc/ranking"), consulta);
    const Json r = api::objetoDe(co_await std::move(tarea));
    const Json* ranking = json::campo(r, "ranking");
    // A value that is not a list gives an empty ranking here, whereas the archived list throws for
    // it.
    if (!ranking || !ranking->is_array()) co_return QList<ClienteCxcResumen>{};
    co_return api::leerLista<ClienteCxcResumen>(*ranking, &ClienteCxcResumen::fromJson,
                                                api::ElementoNoObjeto::fallar);
}

QCoro::Task<Json> ApiClienteService::borradorCobroCxc(qint64 idCliente) {
    const QString rutaPeticion = QStringLiteral("/clientes/%1/cxc/borrador-cobro").arg(idCliente);
    auto tarea = dio().post(rutaPeticion);
    // The draft comes back as raw JSON; an empty body gives {}, so callers must expect missing
    // keys.
    co_return api::objetoDe(co_await std::move(tarea));
}

} // namespace nuvra
