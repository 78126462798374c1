/*
 * Talks to the server about card terminals, their charges and the account configuration, all under
 * /mercadopago. Each request is built, marked to stay out of the offline queue and sent; replies
 * wrap their data in a named member, which small helpers extract before decoding. Charges and
 * refunds also carry an idempotency key and an amount rounded to two decimals. The only shared
 * state is the cached configuration with its reading time and company, written by a full read and
 * partly invalidated by a save.
 */
#include "services/api_mercadopago_service.h"

#include "core/ids/uuid.h"
#include "core/network/idempotency_key.h"
#include "core/offline/zona_sin_cola_http.h"
#include "marco/json/json.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "services/api_operaciones_comun.h"
#include "services/empresa_contexto_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

// La familia entera queda fuera de la cola y de la caché; la marca lo deja dicho en cada
// petición aunque la capa sin conexión ya la excluya por su ruta.
PeticionHttp peticionMp(PeticionHttp p) {
    // Returns the marked request by value, so it can wrap the construction; the key or the company
    // can still be added afterwards, before sending.
    return ZonaSinColaHttp::activa().marcada(std::move(p));
}

// Only the identifier goes through segmento; resto is appended as it is, so the slash in "/modo"
// still separates path segments.
QString rutaTerminalMp(const QString& terminalId, const QString& resto = {}) {
    return QStringLiteral("/mercadopago/terminales/") + api::segmento(terminalId) + resto;
}

QString rutaCobroMp(qint64 id, const QString& resto = {}) {
    return QStringLiteral("/mercadopago/cobros/") + QString::number(id) + resto;
}

// El miembro de la respuesta cuando es objeto; cualquier otra respuesta no lo tiene.
const Json* miembroRespuestaMp(const RespuestaHttp& respuesta, const char* clave) {
    // Checked before touching json(), since a reply may have no JSON body. The pointer returned
    // looks inside the reply and is valid only while that reply lives.
    if (!respuesta.esJson()) return nullptr;
    const Json* v = json::campo(respuesta.json(), clave);
    return v && v->is_object() ? v : nullptr;
}

CobroTerminal cobroDe(const RespuestaHttp& respuesta) {
    const Json* cobro = miembroRespuestaMp(respuesta, "cobro");
    // A charge operation without its charge is an error, unlike configDe, where a missing member
    // is a valid answer meaning there is no configuration.
    if (!cobro) throw ErrorFormato("Respuesta sin cobro");
    return json::leerRegistro<CobroTerminal>(*cobro, &CobroTerminal::desdeMapa);
}

std::optional<ConfigMercadoPago> configDe(const RespuestaHttp& respuesta) {
    const Json* config = miembroRespuestaMp(respuesta, "config");
    if (!config) return std::nullopt;
    return json::leerRegistro<ConfigMercadoPago>(*config, &ConfigMercadoPago::desdeMapa);
}

// Una lista del cuerpo; fuera de un objeto, o si no es lista, ninguna.
const Json& listaRespuestaMp(const RespuestaHttp& respuesta, const char* clave) {
    // Static because the function returns a reference: a local array would be gone by the time the
    // caller walked it.
    static const Json vacia = Json::array();
    if (!respuesta.esJson()) return vacia;
    const Json* v = json::campo(respuesta.json(), clave);
    return v && v->is_array() ? *v : vacia;
}

QList<TerminalMp> terminalesDe(const RespuestaHttp& respuesta) {
    // An element that is not an object is skipped, so one odd entry does not lose the remaining
    // terminals.
    return api::leerLista<TerminalMp>(listaRespuestaMp(respuesta, "terminales"), &TerminalMp::desdeMapa,
                                      api::ElementoNoObjeto::omitir);
}

} // namespace

ApiMercadoPagoService::ApiMercadoPagoService()
    : ApiClienteBase(15s, 30s) {}

ApiMercadoPagoService::ApiMercadoPagoService(std::chrono::milliseconds limiteConexion,
                                             std::chrono::milliseconds limiteRecepcion)
    : ApiClienteBase(limiteConexion, limiteRecepcion) {}

// Each call gives a different key, so whoever may have to repeat a send must keep the one used the
// first time.
QString ApiMercadoPagoService::nuevaClaveCobro() {
    return QStringLiteral("mp-cobro-") + nuevoUuid();
}

QString ApiMercadoPagoService::nuevaClaveReembolso() {
    return QStringLiteral("mp-reembolso-") + nuevoUuid();
}

// For example, 10.126 is written "10.13" and read back as 10.13. Both conversions use the C
// locale, so a system with a decimal comma does not alter the result.
double ApiMercadoPagoService::montoADosDecimales(double monto) {
    // Escrito con dos decimales y leído de nuevo: el redondeo va sobre el valor guardado.
    return QString::number(monto, 'f', 2).toDouble();
}

// No company is the answer both when the context service does not exist and when its id is below
// 1.
std::optional<qint64> ApiMercadoPagoService::idEmpresaActiva_() {
    auto* empresa = buscarSiExiste<EmpresaContextoService>();
    if (!empresa) return std::nullopt;
    const qint64 id = empresa->idEmpresaActiva.value();
    if (id < 1) return std::nullopt;
    return id;
}

QCoro::Task<std::optional<ConfigMercadoPago>> ApiMercadoPagoService::obtenerConfiguracion() {
    // La empresa se fija al pedir: la respuesta es de ella aunque la activa cambie mientras.
    const std::optional<qint64> empresa = idEmpresaActiva_();
    PeticionHttp p = peticionMp(PeticionHttp::get(QStringLiteral("/mercadopago/config")));
    // The request carries the same company that is recorded below as owner of the cache; reading
    // the active one again after the wait could mix two companies.
    OpcionesEnvio{.idEmpresa = empresa}.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    const std::optional<ConfigMercadoPago> config = configDe(r);
    // The cache is written only once the reply has been decoded, so a failed read leaves the
    // previous one intact. The three fields change together, with no wait in between. An empty
    // configuration is cached too: leidaEn_ is what tells whether there was a reading.
    config_ = config;
    leidaEn_ = ahora();
    idEmpresaConfig_ = empresa;
    co_return config;
}

QCoro::Task<std::optional<ConfigMercadoPago>> ApiMercadoPagoService::obtenerConfiguracionCacheada() {
    // Two absent companies compare as equal, so the cache also serves when no company is active.
    if (leidaEn_ && idEmpresaConfig_ == idEmpresaActiva_()) {
        const qint64 edad = leidaEn_->msecsTo(ahora());
        // An age of 119,999 ms still serves and 120,000 no longer does. A negative age, left by a
        // clock set back, counts as expired; otherwise the cache could last far longer than its
        // limit.
        if (edad >= 0 && edad < vigenciaCacheMs) co_return config_;
    }
    try {
        // Any exception is swallowed here and control falls to the final co_return, where config_
        // still holds what the last good reading left.
        co_return co_await obtenerConfiguracion();
    } catch (...) {
    }
    co_return config_;
}

QCoro::Task<std::optional<ConfigMercadoPago>>
ApiMercadoPagoService::guardarConfiguracion(QString accessToken, bool activo, bool modoPrueba,
                                            QString webhookSecret) {
    Json cuerpo = Json::object();
    cuerpo["accessToken"] = accessToken;
    cuerpo["webhookSecret"] = webhookSecret;
    cuerpo["activo"] = activo;
    cuerpo["modoPrueba"] = modoPrueba;
    PeticionHttp p = peticionMp(PeticionHttp::put(QStringLiteral("/mercadopago/config"), std::move(cuerpo)));
    auto tarea = dio().enviar(std::move(p));
    const auto respuesta = co_await std::move(tarea);
    // Forgetting the time makes the next cached read ask again, while config_ stays as a fallback
    // if that read fails. It happens after the wait, so a save that throws does not invalidate the
    // cache.
    leidaEn_.reset();
    co_return configDe(respuesta);
}

QCoro::Task<QList<TerminalMp>> ApiMercadoPagoService::buscarTerminales() {
    PeticionHttp p = peticionMp(PeticionHttp::post(QStringLiteral("/mercadopago/terminales/buscar")));
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return terminalesDe(r);
}

QCoro::Task<> ApiMercadoPagoService::actualizarTerminal(QString terminalId, std::optional<QString> alias,
                                                        std::optional<bool> activo) {
    Json cuerpo = Json::object();
    // Only what was given enters the body. An empty alias that was given is sent as empty text,
    // which is not the same as leaving it out.
    if (alias) cuerpo["alias"] = *alias;
    if (activo) cuerpo["activo"] = *activo;
    PeticionHttp p = peticionMp(PeticionHttp::patch(rutaTerminalMp(terminalId), std::move(cuerpo)));
    auto tarea = dio().enviar(std::move(p));
    co_await std::move(tarea);
}

QCoro::Task<QString> ApiMercadoPagoService::cambiarModoTerminal(QString terminalId, QString modo) {
    Json cuerpo = Json::object();
    cuerpo["modo"] = modo;
    PeticionHttp p = peticionMp(
        PeticionHttp::post(rutaTerminalMp(terminalId, QStringLiteral("/modo")), std::move(cuerpo)));
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    // The message is optional: if the reply is not JSON, or the member is missing or null, the
    // fixed text below is returned and the change still counts as done.
    const Json* mensaje = r.esJson() ? json::campo(r.json(), "mensaje") : nullptr;
    if (mensaje && !mensaje->is_null()) co_return json::textoDe(*mensaje);
    co_return QStringLiteral("Modo actualizado");
}

QCoro::Task<CobroTerminal> ApiMercadoPagoService::crearCobro(std::optional<qint64> idVenta, QString origen,
                                                             QString terminalId, double monto,
                                                             QString idempotencyKey) {
    Json cuerpo = Json::object();
    cuerpo["origen"] = origen;
    // Rounded here, so callers may pass the result of a calculation without preparing it.
    cuerpo["monto"] = montoADosDecimales(monto);
    cuerpo["terminalId"] = terminalId;
    if (idVenta) cuerpo["idVenta"] = *idVenta;
    PeticionHttp p = peticionMp(PeticionHttp::post(QStringLiteral("/mercadopago/cobros"), std::move(cuerpo)));
    // A key made at this point is lost to the caller if the send throws. To be able to repeat the
    // charge, call nuevaClaveCobro first, keep the key and pass it in.
    ponerIdempotencyKey(p, idempotencyKey.isEmpty() ? nuevaClaveCobro() : idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return cobroDe(r);
}

QCoro::Task<CobroTerminal> ApiMercadoPagoService::consultarCobro(qint64 idPagoTerminal, bool refrescar) {
    Json consulta = Json::object();
    // Without refrescar the query stays empty; the parameter is not sent as "0".
    if (refrescar) consulta["refrescar"] = "1";
    PeticionHttp p = peticionMp(PeticionHttp::get(rutaCobroMp(idPagoTerminal), std::move(consulta)));
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return cobroDe(r);
}

QCoro::Task<CobroTerminal> ApiMercadoPagoService::cancelarCobro(qint64 idPagoTerminal) {
    PeticionHttp p = peticionMp(PeticionHttp::post(rutaCobroMp(idPagoTerminal, QStringLiteral("/cancelar"))));
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return cobroDe(r);
}

QCoro::Task<CobroTerminal> ApiMercadoPagoService::reembolsarCobro(qint64 idPagoTerminal, double monto,
                                                                  QString idempotencyKey) {
    Json cuerpo = Json::object();
    cuerpo["monto"] = montoADosDecimales(monto);
    PeticionHttp p = peticionMp(
        PeticionHttp::post(rutaCobroMp(idPagoTerminal, QStringLiteral("/reembolsar")), std::move(cuerpo)));
    // Same rule as in crearCobro, with the refund prefix: an empty key means a new one, and a
    // repeat needs the key of the first attempt.
    ponerIdempotencyKey(p, idempotencyKey.isEmpty() ? nuevaClaveReembolso() : idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return cobroDe(r);
}

// Sends only the links that are set, so the default argument produces an empty object. The folio
// is also dropped when it has no text, while a uuidAbono that is set goes as it is.
QCoro::Task<CobroTerminal> ApiMercadoPagoService::aplicarCobro(qint64 idPagoTerminal, DatosAplicarCobro d) {
    Json cuerpo = Json::object();
    if (d.idVenta) cuerpo["idVenta"] = *d.idVenta;
    api::ponerTextoSiHay(cuerpo, "folio", d.folio);
    if (d.uuidAbono) cuerpo["uuidAbono"] = *d.uuidAbono;
    if (d.idVentaAbono) cuerpo["idVentaAbono"] = *d.idVentaAbono;
    PeticionHttp p = peticionMp(
        PeticionHttp::post(rutaCobroMp(idPagoTerminal, QStringLiteral("/aplicar")), std::move(cuerpo)));
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return cobroDe(r);
}

QCoro::Task<ListaCobrosTerminal> ApiMercadoPagoService::listarCobros(QString desde, QString hasta) {
    Json consulta = Json::object();
    // Both ends of the range are sent exactly as received; their format is up to the caller.
    consulta["desde"] = desde;
    consulta["hasta"] = hasta;
    PeticionHttp p =
        peticionMp(PeticionHttp::get(QStringLiteral("/mercadopago/cobros"), std::move(consulta)));
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    ListaCobrosTerminal lista;
    // Here a missing list gives no charges instead of an error, and elements that are not objects
    // are skipped.
    lista.cobros = api::leerLista<CobroTerminal>(listaRespuestaMp(r, "cobros"), &CobroTerminal::desdeMapa,
                                                 api::ElementoNoObjeto::omitir);
    const Json* totales = miembroRespuestaMp(r, "totales");
    // Without totals, the record is decoded from an empty object, so the charges are still
    // returned. The conditional yields a temporary value that lives until leerRegistro finishes.
    lista.totales = json::leerRegistro<TotalesCobrosTerminal>(totales ? *totales : Json::object(),
                                                              &TotalesCobrosTerminal::desdeMapa);
    co_return lista;
}

} // namespace nuvra
