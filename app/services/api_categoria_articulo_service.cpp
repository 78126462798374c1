/*
 * Turns article category operations into HTTP calls and their answers into CategoriaArticulo
 * records. Requests go through the client inherited from ApiClienteBase, so onInit must have run
 * or dio() throws. A method builds the path or query, awaits the answer and hands it to the
 * readers in api or json; a failure reaches the caller as an exception out of the awaited task.
 */
#include "services/api_categoria_articulo_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString rutaCategoria(qint64 id) {
    return QStringLiteral("/categorias-articulo/%1").arg(id);
}

} // namespace

ApiCategoriaArticuloService::ApiCategoriaArticuloService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<CategoriaArticulo>>
ApiCategoriaArticuloService::obtenerCategorias(std::optional<qint64> idDepartamento, bool incluirOcultos) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirOcultos);
    // A missing, zero or negative department adds no filter, so 0 asks for the same list as
    // nullopt. The id travels as text: 7 becomes "7".
    if (idDepartamento && *idDepartamento > 0) consulta["idDepartamento"] = QString::number(*idDepartamento);
    auto tarea = dio().get(QStringLiteral("/categorias-articulo"), consulta);
    const auto r = co_await std::move(tarea);
    // One element that is not an object fails the whole list with ErrorFormato; a record rejected
    // with RegistroInvalido is only left out and counted.
    co_return api::leerLista<CategoriaArticulo>(api::listaDe(r), &CategoriaArticulo::fromJson,
                                                api::ElementoNoObjeto::fallar);
}

QCoro::Task<CategoriaArticulo> ApiCategoriaArticuloService::crearCategoria(CategoriaArticulo registro,
                                                                           QString idempotencyKey) {
    auto tarea = dio().enviar(api::conClaveIdempotencia(
        PeticionHttp::post(QStringLiteral("/categorias-articulo"), registro.toJson()), idempotencyKey));
    const auto r = co_await std::move(tarea);
    co_return json::leerRegistro<CategoriaArticulo>(api::objetoDe(r));
}

QCoro::Task<CategoriaArticulo> ApiCategoriaArticuloService::actualizarCategoria(qint64 idCategoriaArticulo,
                                                                                CategoriaArticulo registro) {
    // The path uses the id argument; it is not compared with one that registro may carry.
    auto tarea = dio().put(rutaCategoria(idCategoriaArticulo), registro.toJson());
    co_return api::registroDe<CategoriaArticulo>(co_await std::move(tarea));
}

QCoro::Task<CategoriaArticulo> ApiCategoriaArticuloService::ocultarCategoria(qint64 idCategoriaArticulo) {
    auto tarea = dio().patch(rutaCategoria(idCategoriaArticulo) + QStringLiteral("/ocultar"));
    co_return api::registroDe<CategoriaArticulo>(co_await std::move(tarea));
}

QCoro::Task<> ApiCategoriaArticuloService::eliminarCategoriaPermanente(qint64 idCategoriaArticulo) {
    auto tarea = api::eliminarPermanente(dio(), rutaCategoria(idCategoriaArticulo),
                                         QStringLiteral(u"Error al eliminar categoria de artículo"));
    co_await std::move(tarea);
}

} // namespace nuvra
