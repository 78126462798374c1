/*
 * Talks to the /crm endpoints for activities, agenda, service sheets with their evidence and field
 * records, tasks and task series. The coroutines build a path, fill a query or a body, start the
 * request through dio() and turn the awaited reply into typed records, lists or raw JSON. The
 * helpers in the anonymous namespace keep the paths, the omission of empty filters and the reply
 * parsing uniform. Nothing is caught here, so an exception from validation, sending or parsing
 * reaches whoever awaits the task. Arguments are taken by value, so the coroutine frame owns them
 * while the request is pending.
 */
#include "services/api_crm_service.h"

#include "core/network/api_respuestas.h"
#include "services/api_operaciones_comun.h"

#include <stdexcept>

using namespace std::chrono_literals;

namespace nuvra {

namespace {

// Shared exit for replies that carry one record: objetoDe extracts the object first, then
// leerRegistro builds T from it. An exception from either step passes through to the awaiting
// caller.
template <class T> T registroDe(const RespuestaHttp& r) {
    return json::leerRegistro<T>(api::objetoDe(r));
}

// Shared exit for replies that are a bare list. r.json() is only called when the reply is JSON;
// otherwise a default-constructed Json goes to leerLista. The omitir mode is chosen for elements
// that are not objects.
template <class T> QList<T> listaDe(const RespuestaHttp& r) {
    const Json lista = r.esJson() ? r.json() : Json();
    return api::leerLista<T>(lista, &T::fromJson, api::ElementoNoObjeto::omitir);
}

// The route helpers return a path with no trailing slash, so callers must append suffixes that
// begin with one: segment 7 plus "/completar" gives /crm/agenda/7/completar.
QString rutaAgenda(qint64 id) {
    return QStringLiteral("/crm/agenda/") + api::segmento(id);
}
QString rutaServicio(qint64 id) {
    return QStringLiteral("/crm/servicios/") + api::segmento(id);
}
// Evidence is nested under its service, so both ids are needed: service 12 and evidence 3 give
// /crm/servicios/12/evidencias/3.
QString rutaEvidencia(qint64 idServicio, qint64 idEvidencia) {
    return rutaServicio(idServicio) + QStringLiteral("/evidencias/") + api::segmento(idEvidencia);
}
QString rutaTarea(qint64 id) {
    return QStringLiteral("/crm/tareas/") + api::segmento(id);
}
// Series share the /crm/tareas/ prefix with single tasks; the extra "series" segment is what tells
// the two routes apart.
QString rutaSerie(qint64 id) {
    return QStringLiteral("/crm/tareas/series/") + api::segmento(id);
}

// A flag is sent as the text "1" or left out completely; false is never sent as "0".
void ponerUno(Json& consulta, const char* clave, bool activo) {
    if (activo) consulta[clave] = "1";
}
// Absent, zero and negative ids are all treated as no filter, without an error. With 0 the key is
// omitted and the query goes out unfiltered by that id; with 5 it carries 5.
void ponerIdPositivo(Json& consulta, const char* clave, const std::optional<qint64>& id) {
    if (id && *id >= 1) consulta[clave] = *id;
}

} // namespace

ApiCrmService::ApiCrmService()
    : ApiClienteBase(20s, 30s) {}

// ---------------------------------------------------------------- actividades y agenda

QCoro::Task<QList<CrmActividad>> ApiCrmService::listarActividades(std::optional<qint64> idCliente) {
    Json consulta = Json::object();
    ponerIdPositivo(consulta, "idCliente", idCliente);
    // The task is kept in a local and moved into co_await, which consumes it; tarea must not be
    // used afterwards.
    auto tarea = dio().get(QStringLiteral("/crm/actividades"), std::move(consulta));
    co_return listaDe<CrmActividad>(co_await std::move(tarea));
}

QCoro::Task<CrmActividad> ApiCrmService::crearActividad(CrmActividad actividad) {
    auto tarea = dio().post(QStringLiteral("/crm/actividades"), actividad.toJson());
    co_return registroDe<CrmActividad>(co_await std::move(tarea));
}

QCoro::Task<QList<CrmAgendaItem>> ApiCrmService::listarAgenda(FiltrosAgendaCrm f) {
    Json consulta = Json::object();
    ponerIdPositivo(consulta, "idCliente", f.idCliente);
    ponerUno(consulta, "todos", f.todos);
    if (!f.todos) ponerIdPositivo(consulta, "idUsuario", f.idUsuario);
    ponerUno(consulta, "hoy", f.hoy);
    ponerUno(consulta, "vencidas", f.vencidas);
    ponerUno(consulta, "proximas", f.proximas);
    ponerUno(consulta, "pendientes", f.pendientes);
    ponerUno(consulta, "historial", f.historial);
    // Each date bound is independent, so a range may be open at either end. The order of the two
    // dates is not checked here.
    if (f.fechaDesde) consulta["fechaDesde"] = wallClockIso(*f.fechaDesde);
    if (f.fechaHasta) consulta["fechaHasta"] = wallClockIso(*f.fechaHasta);
    auto tarea = dio().get(QStringLiteral("/crm/agenda"), std::move(consulta));
    co_return listaDe<CrmAgendaItem>(co_await std::move(tarea));
}

QCoro::Task<CrmAgendaItem> ApiCrmService::crearAgenda(CrmAgendaItem cita, OpcionesEnvio envio) {
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/crm/agenda"), cita.toJson());
    // The options must be applied before enviar, because the request is moved away on the next
    // line.
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return registroDe<CrmAgendaItem>(co_await std::move(tarea));
}

QCoro::Task<CrmAgendaItem> ApiCrmService::actualizarAgenda(qint64 idAgenda, CrmAgendaItem cita,
                                                           OpcionesEnvio envio) {
    PeticionHttp p = PeticionHttp::put(rutaAgenda(idAgenda), cita.toJson());
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return registroDe<CrmAgendaItem>(co_await std::move(tarea));
}

QCoro::Task<CrmAgendaItem> ApiCrmService::completarAgenda(qint64 idAgenda) {
    // The state change is expressed by the path alone, so no body is passed. The reply carries the
    // agenda item, which is returned to the caller.
    auto tarea = dio().patch(rutaAgenda(idAgenda) + QStringLiteral("/completar"));
    co_return registroDe<CrmAgendaItem>(co_await std::move(tarea));
}

QCoro::Task<CrmAgendaItem> ApiCrmService::cancelarAgenda(qint64 idAgenda) {
    auto tarea = dio().patch(rutaAgenda(idAgenda) + QStringLiteral("/cancelar"));
    co_return registroDe<CrmAgendaItem>(co_await std::move(tarea));
}

// Hiding is a PATCH, not a DELETE. The reply is awaited but not parsed, so the caller gets no
// updated record back.
QCoro::Task<> ApiCrmService::ocultarAgenda(qint64 idAgenda) {
    auto tarea = dio().patch(rutaAgenda(idAgenda) + QStringLiteral("/ocultar"));
    co_await std::move(tarea);
}

// ---------------------------------------------------------------- hojas de trabajo

QCoro::Task<QList<CrmServicio>> ApiCrmService::listarServicios(FiltrosServiciosCrm f) {
    Json consulta = Json::object();
    ponerIdPositivo(consulta, "idCliente", f.idCliente);
    ponerIdPositivo(consulta, "idSucursal", f.idSucursal);
    ponerUno(consulta, "todos", f.todos);
    if (!f.todos) ponerIdPositivo(consulta, "idUsuarioAsignado", f.idUsuarioAsignado);
    api::ponerTextoSiHay(consulta, "tipo", f.tipo);
    api::ponerTextoSiHay(consulta, "estado", f.estado);
    if (f.fechaDesde) consulta["fechaDesde"] = wallClockIso(*f.fechaDesde);
    if (f.fechaHasta) consulta["fechaHasta"] = wallClockIso(*f.fechaHasta);
    api::ponerTextoSiHay(consulta, "q", f.q);
    auto tarea = dio().get(QStringLiteral("/crm/servicios"), std::move(consulta));
    co_return listaDe<CrmServicio>(co_await std::move(tarea));
}

QCoro::Task<CrmServicio> ApiCrmService::obtenerServicio(qint64 idServicio) {
    auto tarea = dio().get(rutaServicio(idServicio));
    co_return registroDe<CrmServicio>(co_await std::move(tarea));
}

QCoro::Task<CrmServicio> ApiCrmService::crearServicio(CrmServicio hoja, std::optional<QString> idempotencyKey) {
    // The argument true is the one actualizarServicio exposes as incluirCliente; creation fixes
    // it, while an update lets the caller choose.
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/crm/servicios"), hoja.toJson(true));
    // Only presence is tested, so an empty key that was supplied is still set as a header. For a
    // retry to count as the same operation, the caller has to pass the same key again.
    if (idempotencyKey) p.cabeceras.poner(QStringLiteral("Idempotency-Key"), *idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return registroDe<CrmServicio>(co_await std::move(tarea));
}

QCoro::Task<CrmServicio> ApiCrmService::actualizarServicio(qint64 idServicio, CrmServicio hoja,
                                                           bool incluirCliente, bool marcarPublicoGeneral) {
    // hoja is the coroutine's own copy, so clearing its fields does not touch the caller's sheet.
    if (marcarPublicoGeneral) {
        // La hoja pasa al público en general: sin cliente ni sucursal.
        hoja.idCliente = 0;
        hoja.idSucursal.reset();
    }
    // Serialise only after the client and branch have been cleared, otherwise the body would still
    // carry the old ids. incluirCliente is passed on unchanged even when marcarPublicoGeneral is
    // set.
    Json cuerpo = hoja.toJson(incluirCliente);
    // The key appears only when true; an ordinary update omits it instead of sending false.
    if (marcarPublicoGeneral) cuerpo["marcarPublicoGeneral"] = true;
    auto tarea = dio().put(rutaServicio(idServicio), std::move(cuerpo));
    co_return registroDe<CrmServicio>(co_await std::move(tarea));
}

QCoro::Task<> ApiCrmService::ocultarServicio(qint64 idServicio) {
    auto tarea = dio().patch(rutaServicio(idServicio) + QStringLiteral("/ocultar"));
    co_await std::move(tarea);
}

// The lock is one /bloqueo resource handled by verb: POST takes it here, PUT renews it and DELETE
// releases it. forzar is sent only when true; otherwise the body is an empty object.
QCoro::Task<CrmServicio> ApiCrmService::tomarBloqueoServicio(qint64 idServicio, bool forzar) {
    Json cuerpo = Json::object();
    if (forzar) cuerpo["forzar"] = true;
    auto tarea = dio().post(rutaServicio(idServicio) + QStringLiteral("/bloqueo"), std::move(cuerpo));
    co_return registroDe<CrmServicio>(co_await std::move(tarea));
}

QCoro::Task<CrmServicio> ApiCrmService::renovarBloqueoServicio(qint64 idServicio) {
    auto tarea = dio().put(rutaServicio(idServicio) + QStringLiteral("/bloqueo"), Json::object());
    co_return registroDe<CrmServicio>(co_await std::move(tarea));
}

// Releasing returns no sheet, unlike taking or renewing the lock, because the reply is not parsed.
QCoro::Task<> ApiCrmService::liberarBloqueoServicio(qint64 idServicio) {
    auto tarea = dio().eliminar(rutaServicio(idServicio) + QStringLiteral("/bloqueo"));
    co_await std::move(tarea);
}

QCoro::Task<CrmServicio> ApiCrmService::subirFirmaTecnico(qint64 idServicio, QByteArray imagen,
                                                          QString nombreArchivo) {
    FormularioMultiparte f;
    // The part is declared as image/png whatever extension nombreArchivo has, so imagen is
    // expected to hold PNG data. subirFirmaCliente follows the same rule.
    f.bytes(QStringLiteral("file"), imagen, nombreArchivo, QStringLiteral("image/png"));
    auto tarea = dio().post(rutaServicio(idServicio) + QStringLiteral("/firma-tecnico"), std::move(f));
    co_return registroDe<CrmServicio>(co_await std::move(tarea));
}

QCoro::Task<CrmServicio> ApiCrmService::subirFirmaCliente(qint64 idServicio, QByteArray imagen,
                                                          QString nombreArchivo) {
    FormularioMultiparte f;
    f.bytes(QStringLiteral("file"), imagen, nombreArchivo, QStringLiteral("image/png"));
    auto tarea = dio().post(rutaServicio(idServicio) + QStringLiteral("/firma-cliente"), std::move(f));
    co_return registroDe<CrmServicio>(co_await std::move(tarea));
}

// Decides by file extension only, ignoring case, and never looks at the image bytes. "foto.PNG"
// gives image/png; "foto.jpg" or a name with no extension falls through to image/jpeg.
QString ApiCrmService::tipoMimeEvidencia(const QString& nombreArchivo) {
    const QString n = nombreArchivo.toLower();
    if (n.endsWith(QStringLiteral(".png"))) return QStringLiteral("image/png");
    if (n.endsWith(QStringLiteral(".webp"))) return QStringLiteral("image/webp");
    if (n.endsWith(QStringLiteral(".gif"))) return QStringLiteral("image/gif");
    return QStringLiteral("image/jpeg");
}

QCoro::Task<CrmEvidencia> ApiCrmService::subirEvidencia(qint64 idServicio, QByteArray imagen, QString caption,
                                                        QString nombreArchivo) {
    FormularioMultiparte f;
    f.bytes(QStringLiteral("file"), imagen, nombreArchivo, tipoMimeEvidencia(nombreArchivo));
    // On a first upload the caption field is always included, untrimmed and even when empty;
    // reemplazarEvidencia treats it differently.
    f.campo(QStringLiteral("caption"), caption);
    auto tarea = dio().post(rutaServicio(idServicio) + QStringLiteral("/evidencias"), std::move(f));
    co_return registroDe<CrmEvidencia>(co_await std::move(tarea));
}

QCoro::Task<CrmEvidencia> ApiCrmService::reemplazarEvidencia(qint64 idServicio, qint64 idEvidencia,
                                                             QByteArray imagen, QString caption,
                                                             QString nombreArchivo) {
    FormularioMultiparte f;
    f.bytes(QStringLiteral("file"), imagen, nombreArchivo, tipoMimeEvidencia(nombreArchivo));
    // A blank caption is left out of the form, and others are sent trimmed: "  frente " goes out
    // as "frente". This call therefore cannot send an empty caption; actualizarCaptionEvidencia
    // can.
    if (const QString c = caption.trimmed(); !c.isEmpty()) f.campo(QStringLiteral("caption"), c);
    auto tarea = dio().put(rutaEvidencia(idServicio, idEvidencia), std::move(f));
    co_return registroDe<CrmEvidencia>(co_await std::move(tarea));
}

QCoro::Task<CrmEvidencia> ApiCrmService::actualizarCaptionEvidencia(qint64 idServicio, qint64 idEvidencia,
                                                                    QString caption) {
    // The double braces build an object with one key. The text is sent exactly as received,
    // without trimming.
    Json cuerpo{{"caption", caption}};
    auto tarea =
        dio().patch(rutaEvidencia(idServicio, idEvidencia) + QStringLiteral("/caption"), std::move(cuerpo));
    co_return registroDe<CrmEvidencia>(co_await std::move(tarea));
}

QCoro::Task<> ApiCrmService::ocultarEvidencia(qint64 idServicio, qint64 idEvidencia) {
    auto tarea = dio().patch(rutaEvidencia(idServicio, idEvidencia) + QStringLiteral("/ocultar"));
    co_await std::move(tarea);
}

QCoro::Task<> ApiCrmService::ocultarMaterial(qint64 idServicio, qint64 idMaterial) {
    auto tarea = dio().patch(rutaServicio(idServicio) + QStringLiteral("/materiales/") +
                             api::segmento(idMaterial) + QStringLiteral("/ocultar"));
    co_await std::move(tarea);
}

QCoro::Task<CrmServicio> ApiCrmService::vincularVenta(qint64 idServicio, qint64 idVenta) {
    // The sale id travels in the body and the service id in the path. idVenta is not
    // range-checked, unlike the ids that pass through ponerIdPositivo. desvincularVenta mirrors
    // this call with the same body.
    Json cuerpo{{"idVenta", idVenta}};
    auto tarea = dio().patch(rutaServicio(idServicio) + QStringLiteral("/vincular-venta"), std::move(cuerpo));
    co_return registroDe<CrmServicio>(co_await std::move(tarea));
}

QCoro::Task<CrmServicio> ApiCrmService::desvincularVenta(qint64 idServicio, qint64 idVenta) {
    Json cuerpo{{"idVenta", idVenta}};
    auto tarea =
        dio().patch(rutaServicio(idServicio) + QStringLiteral("/desvincular-venta"), std::move(cuerpo));
    co_return registroDe<CrmServicio>(co_await std::move(tarea));
}

// ---------------------------------------------------------------- fichas de campo

QCoro::Task<CrmFichaComputo> ApiCrmService::guardarFichaComputo(CrmFichaComputo ficha, qint64 idServicio) {
    // The path holds no id for the record itself: the service id plus the fixed suffix identify
    // it. That id comes from the argument, not from anything inside ficha. The other guardarFicha
    // methods work the same way with their own suffix.
    auto tarea = dio().put(rutaServicio(idServicio) + QStringLiteral("/ficha-computo"), ficha.toJson());
    co_return registroDe<CrmFichaComputo>(co_await std::move(tarea));
}

QCoro::Task<CrmFichaCamaras> ApiCrmService::guardarFichaCamaras(CrmFichaCamaras ficha, qint64 idServicio) {
    auto tarea = dio().put(rutaServicio(idServicio) + QStringLiteral("/ficha-camaras"), ficha.toJson());
    co_return registroDe<CrmFichaCamaras>(co_await std::move(tarea));
}

QCoro::Task<CrmFichaSoftware> ApiCrmService::guardarFichaSoftware(CrmFichaSoftware ficha, qint64 idServicio) {
    auto tarea = dio().put(rutaServicio(idServicio) + QStringLiteral("/ficha-software"), ficha.toJson());
    co_return registroDe<CrmFichaSoftware>(co_await std::move(tarea));
}

QCoro::Task<CrmFichaCotizacion> ApiCrmService::guardarFichaCotizacion(CrmFichaCotizacion ficha,
                                                                      qint64 idServicio) {
    auto tarea = dio().put(rutaServicio(idServicio) + QStringLiteral("/ficha-cotizacion"), ficha.toJson());
    co_return registroDe<CrmFichaCotizacion>(co_await std::move(tarea));
}

// ---------------------------------------------------------------- tareas

QCoro::Task<QList<CrmTarea>> ApiCrmService::listarTareas(FiltrosTareasCrm f) {
    Json consulta = Json::object();
    ponerUno(consulta, "mias", f.mias);
    ponerUno(consulta, "equipo", f.equipo);
    ponerUno(consulta, "historial", f.historial);
    ponerUno(consulta, "hoy", f.hoy);
    ponerUno(consulta, "pendientes", f.pendientes);
    // Any id that is present is sent, including 0 or a negative one, whereas idServicio on the
    // next line is dropped below 1. Switching this to ponerIdPositivo would change which queries
    // go out.
    if (f.idUsuarioAsignado) consulta["idUsuarioAsignado"] = *f.idUsuarioAsignado;
    ponerIdPositivo(consulta, "idServicio", f.idServicio);
    if (f.estado && !f.estado->isEmpty()) consulta["estado"] = *f.estado;
    auto tarea = dio().get(QStringLiteral("/crm/tareas"), std::move(consulta));
    // This endpoint wraps its tasks in an object under "items", so listaDe, which expects the list
    // at the top level, does not fit here.
    const Json r = api::objetoDe(co_await std::move(tarea));
    co_return lecturaCrm::objetos<CrmTarea>(r, "items");
}

QCoro::Task<TareasProgramadasCrm> ApiCrmService::listarTareasProgramadas() {
    // Uses the same endpoint as listarTareas, but with both flags fixed; the reply is read for two
    // lists, tasks and series.
    Json consulta{{"programados", "1"}, {"mias", "1"}};
    auto tarea = dio().get(QStringLiteral("/crm/tareas"), std::move(consulta));
    const Json r = api::objetoDe(co_await std::move(tarea));
    TareasProgramadasCrm salida;
    salida.items = lecturaCrm::objetos<CrmTarea>(r, "items");
    // "series" is optional: when campo yields a null pointer, salida.series keeps its default
    // value. r is a local that stays alive while s is in use.
    if (const Json* s = json::campo(r, "series")) salida.series = api::objetosDeLista(*s);
    co_return salida;
}

QCoro::Task<CrmTarea> ApiCrmService::obtenerTarea(qint64 idTarea) {
    auto tarea = dio().get(rutaTarea(idTarea));
    co_return registroDe<CrmTarea>(co_await std::move(tarea));
}

QCoro::Task<CrmTarea> ApiCrmService::crearTarea(CrmTarea tarea, OpcionesEnvio envio) {
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/crm/tareas"), tarea.toJson());
    envio.aplicar(p);
    auto tarea2 = dio().enviar(std::move(p));
    co_return registroDe<CrmTarea>(co_await std::move(tarea2));
}

QCoro::Task<CrmTarea> ApiCrmService::actualizarTarea(CrmTarea tarea, OpcionesEnvio envio) {
    // The path needs the id, so a task without one is rejected before any request is built. As
    // this runs inside a coroutine, the exception surfaces when the task is awaited, not at the
    // call itself.
    if (!tarea.idTarea) throw std::invalid_argument("idTarea requerido");
    PeticionHttp p = PeticionHttp::put(rutaTarea(*tarea.idTarea), tarea.toJson());
    envio.aplicar(p);
    auto tarea2 = dio().enviar(std::move(p));
    co_return registroDe<CrmTarea>(co_await std::move(tarea2));
}

QCoro::Task<CrmTarea> ApiCrmService::completarTarea(qint64 idTarea, std::optional<QDateTime> completadaEn,
                                                    OpcionesEnvio envio) {
    Json cuerpo = Json::object();
    // Without a completion time the body stays an empty object. The date goes through isoCrm, not
    // the wallClockIso used by the list filters.
    if (completadaEn) cuerpo["completadaEn"] = isoCrm(*completadaEn);
    PeticionHttp p = PeticionHttp::patch(rutaTarea(idTarea) + QStringLiteral("/completar"), std::move(cuerpo));
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return registroDe<CrmTarea>(co_await std::move(tarea));
}

QCoro::Task<CrmTarea> ApiCrmService::posponerTarea(qint64 idTarea, QString destino, QString fechaYmd,
                                                   QString horaHhMm) {
    // An explicit date wins over destino: if both are filled, only "fecha" is sent. Blanks count
    // as missing, and if both are blank it throws before any request. The text is trimmed, but its
    // format is not checked.
    Json cuerpo = Json::object();
    if (const QString fecha = fechaYmd.trimmed(); !fecha.isEmpty()) {
        cuerpo["fecha"] = fecha;
    } else if (const QString d = destino.trimmed(); !d.isEmpty()) {
        cuerpo["destino"] = d;
    } else {
        throw std::invalid_argument("Indica destino o fecha");
    }
    // The reminder time is an optional extra for either choice; on its own it does not satisfy the
    // check above.
    if (const QString h = horaHhMm.trimmed(); !h.isEmpty()) cuerpo["horaRecordatorio"] = h;
    auto tarea = dio().patch(rutaTarea(idTarea) + QStringLiteral("/posponer"), std::move(cuerpo));
    co_return registroDe<CrmTarea>(co_await std::move(tarea));
}

QCoro::Task<CrmTarea> ApiCrmService::vincularTareaServicio(qint64 idTarea, std::optional<qint64> idServicio) {
    Json cuerpo = Json::object();
    // The key is always present: 8 sends {"idServicio":8} and no value sends {"idServicio":null},
    // so absence is stated explicitly. Wrapping both branches in Json gives the conditional
    // operator a common type.
    cuerpo["idServicio"] = idServicio ? Json(*idServicio) : Json(nullptr);
    auto tarea = dio().patch(rutaTarea(idTarea) + QStringLiteral("/vincular-servicio"), std::move(cuerpo));
    co_return registroDe<CrmTarea>(co_await std::move(tarea));
}

QCoro::Task<CrmTareaNota> ApiCrmService::agregarNotaTarea(qint64 idTarea, QString texto) {
    Json cuerpo{{"texto", texto}};
    auto tarea = dio().post(rutaTarea(idTarea) + QStringLiteral("/notas"), std::move(cuerpo));
    co_return registroDe<CrmTareaNota>(co_await std::move(tarea));
}

QCoro::Task<> ApiCrmService::reconciliarTareas() {
    // Sent with neither id nor body, and the reply is not parsed.
    auto tarea = dio().post(QStringLiteral("/crm/tareas/reconciliar"));
    co_await std::move(tarea);
}

// Series have no typed record here: the caller's JSON is sent unvalidated, and the reply comes
// back as a JSON object. Creation accepts sending options; actualizarSerieTarea does not.
QCoro::Task<Json> ApiCrmService::crearSerieTarea(Json serie, OpcionesEnvio envio) {
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/crm/tareas/series"), std::move(serie));
    envio.aplicar(p);
    auto tarea = dio().enviar(std::move(p));
    co_return api::copiaObjeto(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<Json> ApiCrmService::actualizarSerieTarea(qint64 idSerie, Json serie) {
    // The series to change is chosen by idSerie in the path; any id inside serie is neither read
    // nor compared with it.
    auto tarea = dio().put(rutaSerie(idSerie), std::move(serie));
    co_return api::copiaObjeto(api::objetoDe(co_await std::move(tarea)));
}

QCoro::Task<> ApiCrmService::desactivarSerieTarea(qint64 idSerie) {
    // The series is switched off through a PATCH on its own route, and no updated series is
    // returned.
    auto tarea = dio().patch(rutaSerie(idSerie) + QStringLiteral("/desactivar"));
    co_await std::move(tarea);
}

} // namespace nuvra
