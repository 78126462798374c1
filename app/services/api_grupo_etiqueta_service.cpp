/*
 * Turns operations on label groups and labels into HTTP requests over two path families,
 * /grupos-etiquetas and /etiquetas, and the replies into models. The methods share one course:
 * build the path and body, start the request as a task, wait for it and decode the reply with the
 * common catalogue helpers. Creations carry a key chosen by the caller; the other writes name
 * their record by the id in the path. Nothing read is kept between calls.
 */
#include "services/api_grupo_etiqueta_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString rutaGrupo(qint64 id) {
    return QStringLiteral("/grupos-etiquetas/%1").arg(id);
}
// Builds the path of a single label, not of a group: id 7 gives /etiquetas/7, while rutaGrupo(7)
// gives /grupos-etiquetas/7.
QString rutaGrupoEtiqueta(qint64 id) {
    return QStringLiteral("/etiquetas/%1").arg(id);
}

} // namespace

ApiGrupoEtiquetaService::ApiGrupoEtiquetaService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<GrupoEtiqueta>>
ApiGrupoEtiquetaService::obtenerArbolGruposEtiquetas(FiltroArbolGruposEtiquetas filtro) {
    Json consulta = api::consultaCatalogo(filtro.incluirOcultos);
    // The global filter wins over the department: with soloGlobales set and department 4 given,
    // only soloGlobales=1 is sent. Otherwise a department of zero or less counts as no filter and
    // is left out.
    if (filtro.soloGlobales) {
        consulta["soloGlobales"] = "1";
    } else if (filtro.idDepartamento && *filtro.idDepartamento > 0) {
        consulta["idDepartamento"] = QString::number(*filtro.idDepartamento);
    }
    // Independent of the branch above, so the category can go along with either the global filter
    // or a department.
    if (filtro.idCategoriaArticulo && *filtro.idCategoriaArticulo > 0)
        consulta["idCategoriaArticulo"] = QString::number(*filtro.idCategoriaArticulo);
    auto tarea = dio().get(QStringLiteral("/grupos-etiquetas"), consulta);
    const auto r = co_await std::move(tarea);
    co_return api::registrosDe<GrupoEtiqueta>(r);
}

QCoro::Task<GrupoEtiqueta> ApiGrupoEtiquetaService::crearGrupoEtiqueta(GrupoEtiqueta grupo,
                                                                       QString idempotencyKey) {
    auto tarea = dio().enviar(api::alta(QStringLiteral("/grupos-etiquetas"), grupo.toJson(), idempotencyKey));
    co_return api::registroDe<GrupoEtiqueta>(co_await std::move(tarea));
}

QCoro::Task<GrupoEtiqueta> ApiGrupoEtiquetaService::actualizarGrupoEtiqueta(qint64 idGrupoEtiqueta,
                                                                            GrupoEtiqueta grupo) {
    auto tarea = dio().put(rutaGrupo(idGrupoEtiqueta), grupo.toJson());
    co_return api::registroDe<GrupoEtiqueta>(co_await std::move(tarea));
}

QCoro::Task<GrupoEtiqueta> ApiGrupoEtiquetaService::ocultarGrupoEtiqueta(qint64 idGrupoEtiqueta) {
    auto tarea = dio().patch(rutaGrupo(idGrupoEtiqueta) + QStringLiteral("/ocultar"));
    co_return api::registroDe<GrupoEtiqueta>(co_await std::move(tarea));
}

// There is no record to give back: the caller knows the group was deleted because the task ends
// without an exception.
QCoro::Task<> ApiGrupoEtiquetaService::eliminarGrupoEtiquetaPermanente(qint64 idGrupoEtiqueta) {
    auto tarea = api::eliminarPermanente(dio(), rutaGrupo(idGrupoEtiqueta),
                                         QStringLiteral("Error al eliminar grupo de etiquetas"));
    co_await std::move(tarea);
}

QCoro::Task<SubGrupo> ApiGrupoEtiquetaService::convertirGrupoASubGrupo(qint64 idGrupoEtiqueta,
                                                                       qint64 idGrupoEtiquetaDestino) {
    // The group being converted goes in the path and the one that receives it in the body, so
    // swapping the two ids reverses the operation. The reply is decoded as SubGrupo because the
    // record changes type.
    Json cuerpo = Json::object();
    cuerpo["idGrupoEtiquetaDestino"] = idGrupoEtiquetaDestino;
    auto tarea =
        dio().post(rutaGrupo(idGrupoEtiqueta) + QStringLiteral("/convertir-a-subgrupo"), std::move(cuerpo));
    const auto r = co_await std::move(tarea);
    co_return json::leerRegistro<SubGrupo>(api::objetoDe(r));
}

QCoro::Task<Etiqueta> ApiGrupoEtiquetaService::crearEtiqueta(Etiqueta etiqueta, QString idempotencyKey) {
    auto tarea = dio().enviar(api::alta(QStringLiteral("/etiquetas"), etiqueta.toJson(), idempotencyKey));
    co_return api::registroDe<Etiqueta>(co_await std::move(tarea));
}

QCoro::Task<Etiqueta> ApiGrupoEtiquetaService::actualizarEtiqueta(qint64 idEtiqueta, Etiqueta etiqueta) {
    auto tarea = dio().put(rutaGrupoEtiqueta(idEtiqueta), etiqueta.toJson());
    co_return api::registroDe<Etiqueta>(co_await std::move(tarea));
}

QCoro::Task<Etiqueta> ApiGrupoEtiquetaService::ocultarEtiqueta(qint64 idEtiqueta) {
    auto tarea = dio().patch(rutaGrupoEtiqueta(idEtiqueta) + QStringLiteral("/ocultar"));
    co_return api::registroDe<Etiqueta>(co_await std::move(tarea));
}

QCoro::Task<> ApiGrupoEtiquetaService::eliminarEtiquetaPermanente(qint64 idEtiqueta) {
    auto tarea = api::eliminarPermanente(dio(), rutaGrupoEtiqueta(idEtiqueta),
                                         QStringLiteral("Error al eliminar etiqueta"));
    co_await std::move(tarea);
}

} // namespace nuvra
