/*
 * Handles software licences over /licencias: filtered listing, reading, creation, changes of
 * state, deletion and alerts. Methods that return one licence pass their reply through the same
 * decoder, so the caller gets the record as the server left it and must replace its own copy with
 * it. No state is kept between calls.
 */
#include "services/api_licencia_service.h"

#include "core/network/api_respuestas.h"
#include "core/network/idempotency_key.h"
#include "services/api_operaciones_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

Licencia licenciaDe(const RespuestaHttp& r) {
    return json::leerRegistro<Licencia>(api::objetoDe(r));
}

QString rutaLicencia(qint64 id) {
    return QStringLiteral("/licencias/") + api::segmento(id);
}

} // namespace

ApiLicenciaService::ApiLicenciaService()
    : ApiClienteBase(15s, 20s) {}

QCoro::Task<QList<Licencia>> ApiLicenciaService::listar(FiltrosLicencias f) {
    Json consulta = Json::object();
    // Only the filters that have text enter the query: with just q set to "office", the request
    // carries q and nothing else.
    api::ponerTextoSiHay(consulta, "q", f.q);
    api::ponerTextoSiHay(consulta, "tipo", f.tipo);
    api::ponerTextoSiHay(consulta, "estado", f.estado);
    api::ponerTextoSiHay(consulta, "usada", f.usada);
    api::ponerTextoSiHay(consulta, "vencimiento", f.vencimiento);
    auto tarea = dio().get(QStringLiteral("/licencias"), std::move(consulta));
    const RespuestaHttp r = co_await std::move(tarea);
    co_return api::leerLista<Licencia>(api::listaDe(r), &Licencia::fromJson, api::ElementoNoObjeto::fallar);
}

QCoro::Task<Licencia> ApiLicenciaService::obtenerPorId(qint64 id) {
    auto tarea = dio().get(rutaLicencia(id));
    co_return licenciaDe(co_await std::move(tarea));
}

QCoro::Task<Licencia> ApiLicenciaService::crear(Licencia licencia, QString idempotencyKey) {
    // The request is built apart, instead of calling post directly, because the key has to be put
    // on it before it is sent.
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/licencias"), licencia.toJson());
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return licenciaDe(co_await std::move(tarea));
}

QCoro::Task<Licencia> ApiLicenciaService::actualizar(qint64 id, Licencia licencia) {
    auto tarea = dio().put(rutaLicencia(id), licencia.toJson());
    co_return licenciaDe(co_await std::move(tarea));
}

QCoro::Task<Licencia> ApiLicenciaService::ocultar(qint64 id) {
    // The state changes (hide, discard, reactivate) share this form: a PATCH without a body to a
    // subpath of the licence, such as /licencias/8/ocultar.
    auto tarea = dio().patch(rutaLicencia(id) + QStringLiteral("/ocultar"));
    co_return licenciaDe(co_await std::move(tarea));
}

QCoro::Task<Licencia> ApiLicenciaService::descartar(qint64 id) {
    auto tarea = dio().patch(rutaLicencia(id) + QStringLiteral("/descartar"));
    co_return licenciaDe(co_await std::move(tarea));
}

QCoro::Task<Licencia> ApiLicenciaService::reactivar(qint64 id) {
    auto tarea = dio().patch(rutaLicencia(id) + QStringLiteral("/reactivar"));
    co_return licenciaDe(co_await std::move(tarea));
}

// The reply is ignored, so success is the request ending without an exception.
QCoro::Task<> ApiLicenciaService::eliminarPermanente(qint64 id) {
    auto tarea = dio().eliminar(rutaLicencia(id));
    co_await std::move(tarea);
}

QCoro::Task<LicenciaAlertas> ApiLicenciaService::obtenerAlertas() {
    auto tarea = dio().get(QStringLiteral("/licencias/alertas"));
    // The alerts hang from the same /licencias prefix as the records but have a shape of their
    // own, so licenciaDe does not serve here.
    co_return json::leerRegistro<LicenciaAlertas>(api::objetoDe(co_await std::move(tarea)));
}

} // namespace nuvra
