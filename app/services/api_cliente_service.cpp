/*
 * Carries the calls for the client record, its branches and its tax checks. Bodies are normalised
 * here (trimming, letter case, optional keys left out), sent through the inherited client and read
 * back as typed records. Creating a client has two routes: a request with an idempotency key
 * outside an active zone is written to the journal before it leaves, and any other goes straight
 * out. Single records pass through objetoDe, so an empty body reaches the record reader as {} and
 * is not an error at that step.
 */
#include "services/api_cliente_service.h"

#include "core/network/api_respuestas.h"
#include "core/offline/diario_escrituras.h"
#include "core/services/enlace_servicio.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

// Throws ErrorFormato when the body is neither an object nor empty, so an answer of non-blank text
// cannot become a Cliente with default values.
Cliente clienteDe(const RespuestaHttp& r) {
    return json::leerRegistro<Cliente>(api::objetoDe(r));
}

using api::listaDe;

} // namespace

ApiClienteService::ApiClienteService()
    : ApiClienteBase(15s, 15s) {
    EnlaceServicio<CatalogoClientesServidor>::ponerDelRegistro<ApiClienteService>();
}

QCoro::Task<QList<Cliente>> ApiClienteService::obtenerClientes(bool incluirOcultos, OpcionesEnvio envio) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirOcultos);
    // Built by hand instead of with dio().get so that envio can set the zone, company and callback
    // before the request leaves.
    PeticionHttp p = PeticionHttp::get(QStringLiteral("/clientes"), std::move(consulta));
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    const Json lista = listaDe(co_await std::move(tarea));
    co_return api::leerLista<Cliente>(lista, &Cliente::fromJson, api::ElementoNoObjeto::fallar);
}

QCoro::Task<ClientesListadoPaginado> ApiClienteService::obtenerClientesPaginado(ConsultaClientesPaginado c) {
    // pagina and limite are sent as given, with no range check. A search of only spaces leaves q
    // out, and "  ana " is sent as "ana".
    Json consulta{{"pagina", c.pagina}, {"limite", c.limite}};
    const QString q = c.q.trimmed();
    if (!q.isEmpty()) consulta["q"] = q;
    auto tarea = dio().get(QStringLiteral("/clientes"), std::move(consulta));
    // La página se saca de la respuesta sin copiarla: puede traer miles de clientes.
    auto r = co_await std::move(tarea);
    // std::move picks the objetoDe overload that takes the body out of r, so r holds no usable
    // body after this.
    co_return json::leerPagina<ClientesListadoPaginado>(api::objetoDe(std::move(r)), {"items"});
}

QCoro::Task<Cliente> ApiClienteService::obtenerClientePorId(qint64 idCliente) {
    const QString rutaPeticion = QStringLiteral("/clientes/%1").arg(idCliente);
    auto tarea = dio().get(rutaPeticion);
    co_return clienteDe(co_await std::move(tarea));
}

QCoro::Task<Cliente> ApiClienteService::crearCliente(Cliente cliente, std::optional<QString> idempotencyKey,
                                                     std::optional<QString> uuid, OpcionesEnvio envio) {
    // Kept apart from cuerpo because the journal entry below stores the record without the uuid,
    // and cuerpo is moved into the request.
    const Json registro = cliente.toJson();
    Json cuerpo = registro;
    if (uuid) cuerpo["uuid"] = *uuid;
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/clientes"), std::move(cuerpo));
    // A key that is present is set even when it is an empty string; only nullopt leaves the header
    // out.
    if (idempotencyKey) p.cabeceras.poner(QStringLiteral("Idempotency-Key"), *idempotencyKey);
    envio.aplicar(p);
    // La repetición de una fila de la cola ya tiene su copia: solo el alta en línea se anota.
    if (!idempotencyKey || envio.zona.estaActiva()) {
        auto tarea = dio().enviar(std::move(p));
        co_return clienteDe(co_await std::move(tarea));
    }
    // Anotada antes de salir: si la conexión se corta o el programa se cierra mientras espera,
    // queda como el alta sin red, con esta misma clave, y el servidor no hace un segundo cliente.
    auto tarea = DiarioEscrituras::enviarAnotada<RespuestaHttp>(
        DiarioEscrituras::tipoClienteAlta, *idempotencyKey, Json{{"cliente", registro}},
        DiarioEscrituras::SinRespuesta{OperacionGuardadaOffline::mensajeOperacion(QStringLiteral("Cliente")), true},
        [this, p = std::move(p)]() mutable { return dio().enviar(std::move(p)); });
    // The lambda above owns p and moves it into enviar, so it can send the request only once; it
    // is mutable for that reason.
    co_return clienteDe(co_await std::move(tarea));
}

QCoro::Task<Cliente> ApiClienteService::actualizarCliente(qint64 idCliente, Cliente cliente) {
    const Json cuerpo = cliente.toJson();
    const QString rutaPeticion = QStringLiteral("/clientes/%1").arg(idCliente);
    auto tarea = dio().put(rutaPeticion, cuerpo);
    co_return clienteDe(co_await std::move(tarea));
}

QCoro::Task<Cliente> ApiClienteService::ocultarCliente(qint64 idCliente) {
    const QString rutaPeticion = QStringLiteral("/clientes/%1/ocultar").arg(idCliente);
    auto tarea = dio().patch(rutaPeticion);
    co_return clienteDe(co_await std::move(tarea));
}

QCoro::Task<> ApiClienteService::eliminarCliente(qint64 idCliente) {
    PeticionHttp p = PeticionHttp::eliminar(QStringLiteral("/clientes/%1").arg(idCliente));
    // enviar consumes p, and the error below has to carry the request that was sent.
    const PeticionHttp enviada = p;
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    // Un 200 puede ser un servidor que solo lo ocultó: el borrado definitivo contesta 204.
    if (r.estado != 204) {
        throw ErrorHttp(TipoErrorHttp::respuestaInvalida, enviada,
                        QStringLiteral("Error al eliminar el cliente"), r);
    }
}

QCoro::Task<QList<ClienteSucursal>> ApiClienteService::listarSucursales(qint64 idCliente) {
    const QString rutaPeticion = QStringLiteral("/clientes/%1/sucursales").arg(idCliente);
    auto tarea = dio().get(rutaPeticion);
    const Json lista = listaDe(co_await std::move(tarea));
    co_return api::leerLista<ClienteSucursal>(lista, &ClienteSucursal::fromJson,
                                              api::ElementoNoObjeto::fallar);
}

QCoro::Task<ClienteSucursal> ApiClienteService::crearOReutilizarSucursal(NuevaSucursalCliente d) {
    Json cuerpo{{"nombreSucursal", d.nombreSucursal.trimmed()},
                {"direccionTexto", d.direccionTexto.trimmed()}};
    // The coordinates are independent and left out when unset; 0.0 is a value and is sent.
    if (d.latitud) cuerpo["latitud"] = *d.latitud;
    if (d.longitud) cuerpo["longitud"] = *d.longitud;
    const QString rutaPeticion = QStringLiteral("/clientes/%1/sucursales").arg(d.idCliente);
    auto tarea = dio().post(rutaPeticion, cuerpo);
    const auto r = co_await std::move(tarea);
    co_return json::leerRegistro<ClienteSucursal>(api::objetoDe(r));
}

QCoro::Task<ClienteSucursal> ApiClienteService::actualizarSucursal(qint64 idSucursal,
                                                                   ClienteSucursal sucursal) {
    const Json cuerpo = sucursal.toJson();
    const QString rutaPeticion = QStringLiteral("/clientes/sucursales/%1").arg(idSucursal);
    auto tarea = dio().put(rutaPeticion, cuerpo);
    const auto r = co_await std::move(tarea);
    co_return json::leerRegistro<ClienteSucursal>(api::objetoDe(r));
}

QCoro::Task<ResultadoChequeoRfcCliente> ApiClienteService::verificarRfcCompliance(DatosChequeoRfc d) {
    // These two values are the same in every check; the caller cannot change them.
    Json cuerpo{{"rol", "receptor"}, {"exigirCompletos", false}};
    if (d.rfc) {
        const QString rfc = d.rfc->trimmed().toUpper();
        // An absent or blank rfc leaves the key out, while the text fields further down are sent
        // even when empty. " abc1 " is sent as "ABC1".
        if (!rfc.isEmpty()) cuerpo["rfc"] = rfc;
    }
    if (d.idCliente && *d.idCliente > 0) cuerpo["idCliente"] = *d.idCliente;
    cuerpo["nombreFacturacion"] = d.nombreFacturacion.trimmed();
    cuerpo["regimenFiscalCliente"] = d.regimenFiscalCliente.trimmed();
    cuerpo["codigoPostalFiscal"] = d.codigoPostalFiscal.trimmed();
    cuerpo["usoCfdiCliente"] = d.usoCfdiCliente.trimmed().toUpper();
    cuerpo["emailCliente"] = d.emailCliente.trimmed().toLower();
    cuerpo["enviarFacturaEmail"] = d.enviarFacturaEmail;
    cuerpo["enviarCotizacionEmail"] = d.enviarCotizacionEmail;
    cuerpo["enviarVentaEmail"] = d.enviarVentaEmail;
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/clientes/check-rfc"), std::move(cuerpo));
    // These limits belong to this request alone: it may take 25 s to answer, ten more than the 15
    // s given to the constructor.
    p.limiteEnvio = 15s;
    p.limiteRecepcion = 25s;
    auto tarea = dio().enviar(std::move(p));
    co_return json::leerRegistro<ResultadoChequeoRfcCliente>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<DatosConstanciaFiscal> ApiClienteService::parsearConstanciaFiscal(QByteArray bytes,
                                                                              QString nombreArchivo) {
    QString nombre = nombreArchivo;
    // Appended only when missing: "constancia" becomes "constancia.pdf", and "constancia.pdf"
    // stays as it is.
    if (!nombre.endsWith(QStringLiteral(".pdf"))) nombre += QStringLiteral(".pdf");
    FormularioMultiparte f;
    f.bytes(QStringLiteral("archivo"), bytes, nombre);
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/clientes/parsear-constancia-fiscal"), std::move(f));
    // The body carries the whole file, so the send limit matters here too: 30 s each way.
    p.limiteEnvio = 30s;
    p.limiteRecepcion = 30s;
    auto tarea = dio().enviar(std::move(p));
    co_return json::leerRegistro<DatosConstanciaFiscal>(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<QList<AlertaListaSatCliente>> ApiClienteService::obtenerAlertasListaSat() {
    auto tarea = dio().get(QStringLiteral("/clientes/alertas-lista-sat"));
    // alertas points into r, so r must live until leerLista has finished.
    const Json r = api::objetoDe(co_await std::move(tarea));
    const Json* alertas = json::campo(r, "alertas");
    // Missing, null or another kind of value gives an empty list; fallar then applies only to the
    // elements of a real array.
    if (!alertas || !alertas->is_array()) co_return QList<AlertaListaSatCliente>{};
    co_return api::leerLista<AlertaListaSatCliente>(*alertas, &AlertaListaSatCliente::fromJson,
                                                    api::ElementoNoObjeto::fallar);
}

} // namespace nuvra
