#include "services/api_categoria_articulo_service.h"

using namespace std::chrono_literals;

namespace nuvra {

ApiCategoriaArticuloService::ApiCategoriaArticuloService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<CategoriaArticulo>>
ApiCategoriaArticuloService::obtenerCategorias(std::optional<qint64> idDepartamento, bool incluirOcultos) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirOcultos);
    if (idDepartamento && *idDepartamento > 0) consulta["idDepartamento"] = QString::number(*idDepartamento);
    const auto r = co_await dio().get(QStringLiteral("/categorias-articulo"), consulta);
    co_return api::leerLista<CategoriaArticulo>(api::listaDe(r), &CategoriaArticulo::fromJson,
                                                api::ElementoNoObjeto::fallar);
}

QCoro::Task<CategoriaArticulo> ApiCategoriaArticuloService::crearCategoria(CategoriaArticulo registro,
                                                                           QString idempotencyKey) {
    const auto r = co_await dio().enviar(api::conClaveIdempotencia(
        PeticionHttp::post(QStringLiteral("/categorias-articulo"), registro.toJson()), idempotencyKey));
    co_return CategoriaArticulo::fromJson(api::objetoDe(r));
}

} // namespace nuvra
