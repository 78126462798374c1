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
    auto tarea = dio().get(QStringLiteral("/subcategorias-articulo"), consulta);
    const auto r = co_await std::move(tarea);
    co_return api::leerLista<SubCategoriaArticulo>(api::listaDe(r), &SubCategoriaArticulo::fromJson,
                                                   api::ElementoNoObjeto::fallar);
}

QCoro::Task<SubCategoriaArticulo>
ApiSubCategoriaArticuloService::crearSubCategoria(SubCategoriaArticulo registro, QString idempotencyKey) {
    auto tarea = dio().enviar(api::conClaveIdempotencia(
        PeticionHttp::post(QStringLiteral("/subcategorias-articulo"), registro.toJson()), idempotencyKey));
    const auto r = co_await std::move(tarea);
    co_return json::leerRegistro<SubCategoriaArticulo>(api::objetoDe(r));
}

QCoro::Task<SubCategoriaArticulo>
ApiSubCategoriaArticuloService::actualizarSubCategoria(qint64 idSubCategoriaArticulo,
                                                       SubCategoriaArticulo registro) {
    auto tarea = dio().put(rutaSubCategoria(idSubCategoriaArticulo), registro.toJson());
    co_return api::registroDe<SubCategoriaArticulo>(co_await std::move(tarea));
}

QCoro::Task<SubCategoriaArticulo>
ApiSubCategoriaArticuloService::ocultarSubCategoria(qint64 idSubCategoriaArticulo) {
    auto tarea = dio().patch(rutaSubCategoria(idSubCategoriaArticulo) + QStringLiteral("/ocultar"));
    co_return api::registroDe<SubCategoriaArticulo>(co_await std::move(tarea));
}

QCoro::Task<> ApiSubCategoriaArticuloService::eliminarSubCategoriaPermanente(qint64 idSubCategoriaArticulo) {
    auto tarea = api::eliminarPermanente(dio(), rutaSubCategoria(idSubCategoriaArticulo),
                                         QStringLiteral(u"Error al eliminar subcategoria de artículo"));
    co_await std::move(tarea);
}

} // namespace nuvra
