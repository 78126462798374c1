#include "services/api_sub_grupo_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString rutaSubGrupo(qint64 id) {
    return QStringLiteral("/subgrupos/%1").arg(id);
}

} // namespace

ApiSubGrupoService::ApiSubGrupoService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<SubGrupo>> ApiSubGrupoService::obtenerSubGrupos(std::optional<qint64> idGrupoEtiqueta,
                                                                  bool incluirOcultos) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirOcultos);
    if (idGrupoEtiqueta && *idGrupoEtiqueta > 0)
        consulta["idGrupoEtiqueta"] = QString::number(*idGrupoEtiqueta);
    auto tarea = dio().get(QStringLiteral("/subgrupos"), consulta);
    const auto r = co_await std::move(tarea);
    co_return api::leerLista<SubGrupo>(api::listaDe(r), &SubGrupo::fromJson, api::ElementoNoObjeto::fallar);
}

QCoro::Task<SubGrupo> ApiSubGrupoService::crearSubGrupo(SubGrupo registro, QString idempotencyKey) {
    auto tarea = dio().enviar(api::conClaveIdempotencia(
        PeticionHttp::post(QStringLiteral("/subgrupos"), registro.toJson()), idempotencyKey));
    const auto r = co_await std::move(tarea);
    co_return json::leerRegistro<SubGrupo>(api::objetoDe(r));
}

QCoro::Task<SubGrupo> ApiSubGrupoService::actualizarSubGrupo(qint64 idSubGrupo, SubGrupo registro) {
    auto tarea = dio().put(rutaSubGrupo(idSubGrupo), registro.toJson());
    co_return api::registroDe<SubGrupo>(co_await std::move(tarea));
}

QCoro::Task<SubGrupo> ApiSubGrupoService::ocultarSubGrupo(qint64 idSubGrupo) {
    auto tarea = dio().patch(rutaSubGrupo(idSubGrupo) + QStringLiteral("/ocultar"));
    co_return api::registroDe<SubGrupo>(co_await std::move(tarea));
}

QCoro::Task<GrupoEtiqueta> ApiSubGrupoService::convertirSubGrupoAGrupo(qint64 idSubGrupo) {
    auto tarea = dio().post(rutaSubGrupo(idSubGrupo) + QStringLiteral("/convertir-a-grupo"));
    co_return api::registroDe<GrupoEtiqueta>(co_await std::move(tarea));
}

QCoro::Task<> ApiSubGrupoService::eliminarSubGrupoPermanente(qint64 idSubGrupo) {
    auto tarea = api::eliminarPermanente(dio(), rutaSubGrupo(idSubGrupo),
                                         QStringLiteral("Error al eliminar subgrupo"));
    co_await std::move(tarea);
}

} // namespace nuvra
