#include "services/api_sub_grupo_service.h"

using namespace std::chrono_literals;

namespace nuvra {

ApiSubGrupoService::ApiSubGrupoService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<SubGrupo>> ApiSubGrupoService::obtenerSubGrupos(std::optional<qint64> idGrupoEtiqueta,
                                                                  bool incluirOcultos) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirOcultos);
    if (idGrupoEtiqueta && *idGrupoEtiqueta > 0)
        consulta["idGrupoEtiqueta"] = QString::number(*idGrupoEtiqueta);
    const auto r = co_await dio().get(QStringLiteral("/subgrupos"), consulta);
    co_return api::leerLista<SubGrupo>(api::listaDe(r), &SubGrupo::fromJson, api::ElementoNoObjeto::fallar);
}

QCoro::Task<SubGrupo> ApiSubGrupoService::crearSubGrupo(SubGrupo registro, QString idempotencyKey) {
    const auto r = co_await dio().enviar(api::conClaveIdempotencia(
        PeticionHttp::post(QStringLiteral("/subgrupos"), registro.toJson()), idempotencyKey));
    co_return SubGrupo::fromJson(api::objetoDe(r));
}

} // namespace nuvra
