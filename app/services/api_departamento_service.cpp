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
    auto tarea = dio().get(QStringLiteral("/departamentos"), api::consultaCatalogo(incluirOcultos));
    const auto r = co_await std::move(tarea);
    co_return api::registrosDe<Departamento>(r);
}

QCoro::Task<Departamento> ApiDepartamentoService::crearDepartamento(Departamento departamento,
                                                                    QString idempotencyKey) {
    auto tarea =
        dio().enviar(api::alta(QStringLiteral("/departamentos"), departamento.toJson(), idempotencyKey));
    co_return api::registroDe<Departamento>(co_await std::move(tarea));
}

QCoro::Task<Departamento> ApiDepartamentoService::actualizarDepartamento(qint64 idDepartamento,
                                                                         Departamento departamento) {
    auto tarea = dio().put(rutaDepartamento(idDepartamento), departamento.toJson());
    co_return api::registroDe<Departamento>(co_await std::move(tarea));
}

QCoro::Task<Departamento> ApiDepartamentoService::ocultarDepartamento(qint64 idDepartamento) {
    auto tarea = dio().patch(rutaDepartamento(idDepartamento) + QStringLiteral("/ocultar"));
    co_return api::registroDe<Departamento>(co_await std::move(tarea));
}

QCoro::Task<> ApiDepartamentoService::eliminarDepartamentoPermanente(qint64 idDepartamento) {
    auto tarea = api::eliminarPermanente(dio(), rutaDepartamento(idDepartamento),
                                         QStringLiteral("Error al eliminar departamento"));
    co_await std::move(tarea);
}

} // namespace nuvra
