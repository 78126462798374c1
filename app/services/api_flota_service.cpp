/*
 * Turns fleet operations into HTTP requests and returns the server's JSON objects almost
 * untouched. Small route helpers nest the paths, so a service hangs from its unit and a photo from
 * its day sheet. A typical call builds the body or query, adds an idempotency key or an
 * offline-queue mark where the operation takes one, awaits the client and passes the response
 * through objeto, which throws unless it is a JSON object. Journeys over a date range use a second
 * client, created on first use; the other requests go through dio().
 */
#include "services/api_flota_service.h"

#include "core/network/crear_cliente_dio_api.h"
#include "core/network/idempotency_key.h"
#include "core/offline/zona_sin_cola_http.h"
#include "services/api_operaciones_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

// La respuesta tiene que ser un objeto: nulo tampoco vale.
Json objeto(const RespuestaHttp& r) {
    if (!r.esJson() || !r.json().is_object()) throw ErrorFormato("La respuesta no es un objeto JSON");
    return json::leerRegistro<Json>(r.json(), &api::copiaObjeto);
}

QString unidad(qint64 id) {
    return QStringLiteral("/flota/unidades/") + api::segmento(id);
}

// Built on unidad, so a change to the unit route also reaches its services and their documents.
QString servicio(qint64 id, qint64 idServicio) {
    return unidad(id) + QStringLiteral("/servicios/") + api::segmento(idServicio);
}

QString hoja(qint64 id) {
    return QStringLiteral("/flota/hoja-dia/") + api::segmento(id);
}

QString foto(qint64 id, qint64 idFoto) {
    return hoja(id) + QStringLiteral("/fotos/") + api::segmento(idFoto);
}

// The uploads of unit photos, service documents and sheet photos share the part name "file". The
// form is returned by value so that callers can add text fields before sending.
FormularioMultiparte archivo(const QByteArray& datos, const QString& nombreArchivo) {
    FormularioMultiparte f;
    f.bytes(QStringLiteral("file"), datos, nombreArchivo);
    return f;
}

} // namespace

ApiFlotaService::ApiFlotaService()
    : ApiClienteBase(15s, 60s) {}

// unique_ptr needs the complete ClienteHttp type to destroy recorridos_, and it is available here,
// where the client is also built.
ApiFlotaService::~ApiFlotaService() = default;

// Creates the client once and then returns the same one, so the reference is valid while the
// service lives. The check and the creation are not locked: first use must not come from two
// threads at once.
ClienteHttp& ApiFlotaService::dioRecorridos() {
    if (!recorridos_) recorridos_ = std::make_unique<ClienteHttp>(crearClienteDioApi(20s, 180s));
    return *recorridos_;
}

QCoro::Task<QList<Json>> ApiFlotaService::listarUnidades() {
    auto tarea = dio().get(QStringLiteral("/flota/unidades"));
    const RespuestaHttp r = co_await std::move(tarea);
    // Unlike the other reads, an answer that is not an object gives an empty list instead of
    // ErrorFormato, and elements of items that are not objects are omitted. An empty result can
    // therefore mean no units or an unusable body; HTTP errors still reach the caller as
    // exceptions.
    if (!r.esJson() || !r.json().is_object()) co_return QList<Json>{};
    co_return api::objetosDeLista(api::miembroLista(r.json(), "items", api::ElementoNoObjeto::omitir));
}

QCoro::Task<Json> ApiFlotaService::obtenerUnidad(qint64 id) {
    auto tarea = dio().get(unidad(id));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::crearUnidad(Json datos, QString idempotencyKey) {
    // The request is built by hand because the key has to be on it before sending.
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/flota/unidades"), std::move(datos));
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::actualizarUnidad(qint64 id, Json datos) {
    auto tarea = dio().put(unidad(id), std::move(datos));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::subirFotoUnidad(qint64 id, QByteArray datos, QString nombreArchivo) {
    FormularioMultiparte f = archivo(datos, nombreArchivo);
    auto tarea = dio().post(unidad(id) + QStringLiteral("/foto"), std::move(f));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::crearNota(qint64 id, QString texto, QString idempotencyKey) {
    // The text goes as received, without trimming or a check for empty; that belongs to the
    // caller.
    Json cuerpo{{"texto", texto}};
    PeticionHttp p = PeticionHttp::post(unidad(id) + QStringLiteral("/notas"), std::move(cuerpo));
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::crearServicio(qint64 id, Json datos, ZonaSinColaHttp zona) {
    // The zone comes from the caller, while limpiarRecorridoDiaUnidad takes the active one itself.
    // The screen thus decides whether creating a service may wait in the offline queue or must
    // fail at once.
    PeticionHttp p = zona.marcada(PeticionHttp::post(unidad(id) + QStringLiteral("/servicios"), std::move(datos)));
    auto tarea = dio().enviar(std::move(p));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::actualizarServicio(qint64 id, qint64 idServicio, Json datos,
                                                      ZonaSinColaHttp zona) {
    // Same choice as in crearServicio: both must honour the zone, or an edit could wait in the
    // queue while its creation had failed at once.
    PeticionHttp p = zona.marcada(PeticionHttp::put(servicio(id, idServicio), std::move(datos)));
    auto tarea = dio().enviar(std::move(p));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::subirDocumentoServicio(qint64 id, qint64 idServicio, QByteArray datos,
                                                          QString nombreArchivo, QString tipoDocumento,
                                                          QString caption) {
    FormularioMultiparte f = archivo(datos, nombreArchivo);
    f.campo(QStringLiteral("tipoDocumento"), tipoDocumento);
    // A blank caption is left out and the rest is trimmed: "  factura " travels as "factura", and
    // three spaces add no field. tipoDocumento, in contrast, is sent unconditionally.
    if (!caption.trimmed().isEmpty()) f.campo(QStringLiteral("caption"), caption.trimmed());
    auto tarea = dio().post(servicio(id, idServicio) + QStringLiteral("/documentos"), std::move(f));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<> ApiFlotaService::ocultarDocumentoServicio(qint64 id, qint64 idServicio, qint64 idDocumento) {
    auto tarea = dio().patch(servicio(id, idServicio) + QStringLiteral("/documentos/") +
                             api::segmento(idDocumento) + QStringLiteral("/ocultar"));
    // The body of the answer is not read; awaiting is still needed so that a failure reaches the
    // caller.
    co_await std::move(tarea);
}

QCoro::Task<Json> ApiFlotaService::listarAsignaciones(QString fecha) {
    Json consulta{{"fecha", fecha}};
    auto tarea = dio().get(QStringLiteral("/flota/asignaciones"), std::move(consulta));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::asignarChofer(QString fecha, qint64 idUnidad, qint64 idUsuarioChofer) {
    Json cuerpo{{"fecha", fecha}, {"idUnidad", idUnidad}, {"idUsuarioChofer", idUsuarioChofer}};
    // Assigning is a PUT on the same route that lists, with date and unit in the body, and carries
    // no key. Releasing and taking a unit are POST actions, and those do accept one.
    auto tarea = dio().put(QStringLiteral("/flota/asignaciones"), std::move(cuerpo));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::liberarUnidad(QString fecha, qint64 idUnidad, QString idempotencyKey) {
    Json cuerpo{{"fecha", fecha}, {"idUnidad", idUnidad}};
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/flota/asignaciones/liberar"), std::move(cuerpo));
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::tomarUnidad(qint64 idUnidad, std::optional<QString> fecha,
                                               QString idempotencyKey) {
    Json cuerpo{{"idUnidad", idUnidad}};
    // Without a date the field is absent, so the request names no day and the server has to settle
    // it.
    if (fecha) cuerpo["fecha"] = *fecha;
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/flota/asignaciones/tomar"), std::move(cuerpo));
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::obtenerHojaDia(std::optional<QString> fecha, std::optional<qint64> idUnidad) {
    // Both filters are independent and optional; with neither, the query stays an empty object.
    Json consulta = Json::object();
    if (fecha) consulta["fecha"] = *fecha;
    if (idUnidad) consulta["idUnidad"] = *idUnidad;
    auto tarea = dio().get(QStringLiteral("/flota/hoja-dia"), std::move(consulta));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::abrirHojaDia(Json apertura, QString idempotencyKey) {
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/flota/hoja-dia"), std::move(apertura));
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::agregarFallo(qint64 id, Json fallo, QString idempotencyKey) {
    PeticionHttp p = PeticionHttp::post(hoja(id) + QStringLiteral("/fallos"), std::move(fallo));
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::subirFotoHoja(qint64 id, QByteArray datos, QString nombreArchivo,
                                                 QString caption) {
    FormularioMultiparte f = archivo(datos, nombreArchivo);
    // Same rule as in subirDocumentoServicio: a blank caption adds no field.
    if (!caption.trimmed().isEmpty()) f.campo(QStringLiteral("caption"), caption.trimmed());
    auto tarea = dio().post(hoja(id) + QStringLiteral("/fotos"), std::move(f));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::reemplazarFotoHoja(qint64 id, qint64 idFoto, QByteArray datos,
                                                      QString nombreArchivo, QString caption) {
    FormularioMultiparte f = archivo(datos, nombreArchivo);
    // Sent even when empty and without trimming, unlike in subirFotoHoja, so a replacement states
    // explicitly which caption goes with the new photo.
    f.campo(QStringLiteral("caption"), caption);
    auto tarea = dio().put(foto(id, idFoto), std::move(f));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::actualizarCaptionFotoHoja(qint64 id, qint64 idFoto, QString caption) {
    // An empty caption is sent too, as an empty string and not as a missing field.
    Json cuerpo{{"caption", caption}};
    auto tarea = dio().patch(foto(id, idFoto) + QStringLiteral("/caption"), std::move(cuerpo));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<> ApiFlotaService::ocultarFotoHoja(qint64 id, qint64 idFoto) {
    auto tarea = dio().patch(foto(id, idFoto) + QStringLiteral("/ocultar"));
    co_await std::move(tarea);
}

QCoro::Task<Json> ApiFlotaService::resumenRecorridos() {
    auto tarea = dio().get(QStringLiteral("/flota/recorridos/resumen"));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::recorridosUnidad(qint64 id, QString desde, QString hasta) {
    Json consulta{{"desde", desde}, {"hasta", hasta}};
    // Goes through the dedicated client, built with 20s and 180s against the 15s and 60s of the
    // base one. The single-day query below stays on dio().
    auto tarea = dioRecorridos().get(unidad(id) + QStringLiteral("/recorridos"), std::move(consulta));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::recorridoDiaUnidad(qint64 id, QString fecha) {
    Json consulta{{"fecha", fecha}};
    auto tarea = dio().get(unidad(id) + QStringLiteral("/recorridos/dia"), std::move(consulta));
    co_return objeto(co_await std::move(tarea));
}

QCoro::Task<Json> ApiFlotaService::limpiarRecorridoDiaUnidad(qint64 id, QString fecha,
                                                             std::optional<qint64> idUsuarioChofer) {
    Json cuerpo{{"fecha", fecha}};
    // Zero or a negative id counts as no driver: 0 leaves the field out and 12 sends it. Without
    // the field, the request covers the unit and date without naming a driver.
    if (idUsuarioChofer && *idUsuarioChofer > 0) cuerpo["idUsuarioChofer"] = *idUsuarioChofer;
    // Fuera de la cola offline: repetida más tarde borraría los puntos que el chofer grabe
    // después de confirmar, y en el equipo no se habría limpiado nada.
    PeticionHttp p = ZonaSinColaHttp::activa().marcada(
        PeticionHttp::post(unidad(id) + QStringLiteral("/recorridos/dia/limpiar"), std::move(cuerpo)));
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    // An empty body or a JSON null is a valid success here and becomes an empty object. This must
    // come before objeto, which would throw on null and report a failure for a clean-up the server
    // had accepted.
    if (r.vacio() || (r.esJson() && r.json().is_null())) co_return Json::object();
    co_return objeto(r);
}

} // namespace nuvra
