#include "services/api_subcategoria_articulo_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString rutaSubCategoria(qint64 id) {
    return QStringLiteral("/subcategorias-articulo/%1").arg(id);
}

} // namespace

ApiSubCategoriaArticuloService::ApiSubCategoriaArticuloService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<SubCategoriaArticulo>>
ApiSubCategoriaArticuloService::obtenerSubCategorias(std::optional<qint64> idCategoriaArticulo,
                                                     bool incluirOcultos) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirOcultos);
    if (idCategoriaArticulo && *idCategoriaArticulo > 0)
        consulta["idCategoriaArticulo"] = QString::number(*idCategoriaArticulo);
    const auto r = co_await dio().get(QStringLiteral("/subcategorias-articulo"), consulta);
    co_return api::leerLista<SubCategoriaArticulo>(api::listaDe(r), &SubCategoriaArticulo::fromJson,
                                                   api::ElementoNoObjeto::fallar);
}

QCoro::Task<SubCategoriaArticulo>
ApiSubCategoriaArticuloService::crearSubCategoria(SubCategoriaArticulo registro, QString idempotencyKey) {
    const auto r = co_await dio().enviar(api::conClaveIdempotencia(
        PeticionHttp::post(QStringLiteral("/subcategorias-articulo"), registro.toJson()), idempotencyKey));
    co_return SubCategoriaArticulo::fromJson(api::objetoDe(r));
}

QCoro::Task<SubCategoriaArticulo>
ApiSubCategoriaArticuloService::actualizarSubCategoria(qint64 idSubCategoriaArticulo,
                                                       SubCategoriaArticulo registro) {
    co_return api::registroDe<SubCategoriaArticulo>(
        co_await dio().put(rutaSubCategoria(idSubCategoriaArticulo), registro.toJson()));
}

QCoro::Task<SubCategoriaArticulo>
ApiSubCategoriaArticuloService::ocultarSubCategoria(qint64 idSubCategoriaArticulo) {
    co_return api::registroDe<SubCategoriaArticulo>(
        co_await dio().patch(rutaSubCategoria(idSubCategoriaArticulo) + QStringLiteral("/ocultar")));
}

QCoro::Task<> ApiSubCategoriaArticuloService::eliminarSubCategoriaPermanente(qint64 idSubCategoriaArticulo) {
    co_await api::eliminarPermanente(dio(), rutaSubCategoria(idSubCategoriaArticulo),
                                     QStringLiteral(u"Error al eliminar subcategoria de artículo"));
}

} // namespace nuvra
