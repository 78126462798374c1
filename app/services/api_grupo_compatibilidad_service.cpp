#include "services/api_grupo_compatibilidad_service.h"

using namespace std::chrono_literals;

namespace nuvra {

ApiGrupoCompatibilidadService::ApiGrupoCompatibilidadService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<GrupoCompatibilidad>> ApiGrupoCompatibilidadService::obtener(bool incluirOcultos) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirOcultos);
    const auto r = co_await dio().get(QStringLiteral("/grupos-compatibilidad"), consulta);
    co_return api::leerLista<GrupoCompatibilidad>(api::listaDe(r), &GrupoCompatibilidad::fromJson,
                                                  api::ElementoNoObjeto::omitir);
}

ApiCategoriaCompatibleService::ApiCategoriaCompatibleService()
    : ApiClienteBase(15s, 15s) {}

} // namespace nuvra
