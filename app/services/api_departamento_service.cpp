#include "services/api_departamento_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString rutaDepartamento(qint64 id) {
    return QStringLiteral("/departamentos/%1").arg(id);
}

} // namespace

ApiDepartamentoService::ApiDepartamentoService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<Departamento>> ApiDepartamentoService::obtenerDepartamentos(bool incluirOcultos) {
    const auto r =
        co_await dio().get(QStringLiteral("/departamentos"), api::consultaCatalogo(incluirOcultos));
    co_return api::registrosDe<Departamento>(r);
}

QCoro::Task<Departamento> ApiDepartamentoService::crearDepartamento(Departamento departamento,
                                                                    QString idempotencyKey) {
    co_return api::registroDe<Departamento>(co_await dio().enviar(
        api::alta(QStringLiteral("/departamentos"), departamento.toJson(), idempotencyKey)));
}

QCoro::Task<Departamento> ApiDepartamentoService::actualizarDepartamento(qint64 idDepartamento,
                                                                         Departamento departamento) {
    co_return api::registroDe<Departamento>(
        co_await dio().put(rutaDepartamento(idDepartamento), departamento.toJson()));
}

QCoro::Task<Departamento> ApiDepartamentoService::ocultarDepartamento(qint64 idDepartamento) {
    co_return api::registroDe<Departamento>(
        co_await dio().patch(rutaDepartamento(idDepartamento) + QStringLiteral("/ocultar")));
}

QCoro::Task<> ApiDepartamentoService::eliminarDepartamentoPermanente(qint64 idDepartamento) {
    co_await api::eliminarPermanente(dio(), rutaDepartamento(idDepartamento),
                                     QStringLiteral("Error al eliminar departamento"));
}

} // namespace nuvra
