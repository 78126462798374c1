#include "services/api_departamento_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

Departamento departamentoDe(const RespuestaHttp& r) {
    return Departamento::fromJson(api::objetoDe(r));
}

QString ruta(qint64 id) {
    return QStringLiteral("/departamentos/%1").arg(id);
}

} // namespace

ApiDepartamentoService::ApiDepartamentoService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<Departamento>> ApiDepartamentoService::obtenerDepartamentos(bool incluirOcultos) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirOcultos);
    const auto r = co_await dio().get(QStringLiteral("/departamentos"), consulta);
    co_return api::leerLista<Departamento>(api::listaDe(r), &Departamento::fromJson,
                                           api::ElementoNoObjeto::fallar);
}

QCoro::Task<Departamento> ApiDepartamentoService::crearDepartamento(Departamento departamento,
                                                                    QString idempotencyKey) {
    co_return departamentoDe(co_await dio().enviar(api::conClaveIdempotencia(
        PeticionHttp::post(QStringLiteral("/departamentos"), departamento.toJson()), idempotencyKey)));
}

QCoro::Task<Departamento> ApiDepartamentoService::actualizarDepartamento(qint64 idDepartamento,
                                                                         Departamento departamento) {
    co_return departamentoDe(co_await dio().put(ruta(idDepartamento), departamento.toJson()));
}

QCoro::Task<Departamento> ApiDepartamentoService::ocultarDepartamento(qint64 idDepartamento) {
    co_return departamentoDe(co_await dio().patch(ruta(idDepartamento) + QStringLiteral("/ocultar")));
}

QCoro::Task<> ApiDepartamentoService::eliminarDepartamentoPermanente(qint64 idDepartamento) {
    co_await api::eliminarPermanente(dio(), ruta(idDepartamento),
                                     QStringLiteral("Error al eliminar departamento"));
}

} // namespace nuvra
