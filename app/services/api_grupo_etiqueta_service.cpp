#include "services/api_grupo_etiqueta_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString rutaGrupo(qint64 id) {
    return QStringLiteral("/grupos-etiquetas/%1").arg(id);
}
QString rutaGrupoEtiqueta(qint64 id) {
    return QStringLiteral("/etiquetas/%1").arg(id);
}

} // namespace

ApiGrupoEtiquetaService::ApiGrupoEtiquetaService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<GrupoEtiqueta>>
ApiGrupoEtiquetaService::obtenerArbolGruposEtiquetas(FiltroArbolGruposEtiquetas filtro) {
    Json consulta = api::consultaCatalogo(filtro.incluirOcultos);
    if (filtro.soloGlobales) {
        consulta["soloGlobales"] = "1";
    } else if (filtro.idDepartamento && *filtro.idDepartamento > 0) {
        consulta["idDepartamento"] = QString::number(*filtro.idDepartamento);
    }
    if (filtro.idCategoriaArticulo && *filtro.idCategoriaArticulo > 0)
        consulta["idCategoriaArticulo"] = QString::number(*filtro.idCategoriaArticulo);
    const auto r = co_await dio().get(QStringLiteral("/grupos-etiquetas"), consulta);
    co_return api::registrosDe<GrupoEtiqueta>(r);
}

QCoro::Task<GrupoEtiqueta> ApiGrupoEtiquetaService::crearGrupoEtiqueta(GrupoEtiqueta grupo,
                                                                       QString idempotencyKey) {
    co_return api::registroDe<GrupoEtiqueta>(co_await dio().enviar(
        api::alta(QStringLiteral("/grupos-etiquetas"), grupo.toJson(), idempotencyKey)));
}

QCoro::Task<GrupoEtiqueta> ApiGrupoEtiquetaService::actualizarGrupoEtiqueta(qint64 idGrupoEtiqueta,
                                                                            GrupoEtiqueta grupo) {
    co_return api::registroDe<GrupoEtiqueta>(co_await dio().put(rutaGrupo(idGrupoEtiqueta), grupo.toJson()));
}

QCoro::Task<GrupoEtiqueta> ApiGrupoEtiquetaService::ocultarGrupoEtiqueta(qint64 idGrupoEtiqueta) {
    co_return api::registroDe<GrupoEtiqueta>(
        co_await dio().patch(rutaGrupo(idGrupoEtiqueta) + QStringLiteral("/ocultar")));
}

QCoro::Task<> ApiGrupoEtiquetaService::eliminarGrupoEtiquetaPermanente(qint64 idGrupoEtiqueta) {
    co_await api::eliminarPermanente(dio(), rutaGrupo(idGrupoEtiqueta),
                                     QStringLiteral("Error al eliminar grupo de etiquetas"));
}

QCoro::Task<SubGrupo> ApiGrupoEtiquetaService::convertirGrupoASubGrupo(qint64 idGrupoEtiqueta,
                                                                       qint64 idGrupoEtiquetaDestino) {
    Json cuerpo = Json::object();
    cuerpo["idGrupoEtiquetaDestino"] = idGrupoEtiquetaDestino;
    const auto r = co_await dio().post(rutaGrupo(idGrupoEtiqueta) + QStringLiteral("/convertir-a-subgrupo"),
                                       std::move(cuerpo));
    co_return SubGrupo::fromJson(api::objetoDe(r));
}

QCoro::Task<Etiqueta> ApiGrupoEtiquetaService::crearEtiqueta(Etiqueta etiqueta, QString idempotencyKey) {
    co_return api::registroDe<Etiqueta>(
        co_await dio().enviar(api::alta(QStringLiteral("/etiquetas"), etiqueta.toJson(), idempotencyKey)));
}

QCoro::Task<Etiqueta> ApiGrupoEtiquetaService::actualizarEtiqueta(qint64 idEtiqueta, Etiqueta etiqueta) {
    co_return api::registroDe<Etiqueta>(co_await dio().put(rutaGrupoEtiqueta(idEtiqueta), etiqueta.toJson()));
}

QCoro::Task<Etiqueta> ApiGrupoEtiquetaService::ocultarEtiqueta(qint64 idEtiqueta) {
    co_return api::registroDe<Etiqueta>(
        co_await dio().patch(rutaGrupoEtiqueta(idEtiqueta) + QStringLiteral("/ocultar")));
}

QCoro::Task<> ApiGrupoEtiquetaService::eliminarEtiquetaPermanente(qint64 idEtiqueta) {
    co_await api::eliminarPermanente(dio(), rutaGrupoEtiqueta(idEtiqueta),
                                     QStringLiteral("Error al eliminar etiqueta"));
}

} // namespace nuvra
