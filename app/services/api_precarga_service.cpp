/*
 * Maps the sale preload operations onto the /precargas routes. Requests are built with the shared
 * catalogue helpers or directly on dio(), and responses become PrecargaVenta records through
 * registroDe or registrosDe. The class adds no state of its own, so calls need no particular
 * order.
 */
#include "services/api_precarga_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString rutaPrecarga(qint64 id) {
    return QStringLiteral("/precargas/%1").arg(id);
}

} // namespace

ApiPrecargaService::ApiPrecargaService()
    : ApiClienteBase(15s, 20s) {}

QCoro::Task<QList<PrecargaVenta>> ApiPrecargaService::listar(bool incluirOcultos) {
    auto tarea = dio().get(QStringLiteral("/precargas"), api::consultaCatalogo(incluirOcultos));
    const auto r = co_await std::move(tarea);
    co_return api::registrosDe<PrecargaVenta>(r);
}

QCoro::Task<PrecargaVenta> ApiPrecargaService::obtenerPorId(qint64 idPrecarga) {
    auto tarea = dio().get(rutaPrecarga(idPrecarga));
    co_return api::registroDe<PrecargaVenta>(co_await std::move(tarea));
}

QCoro::Task<PrecargaVenta> ApiPrecargaService::crear(PrecargaVenta precarga, QString idempotencyKey) {
    // The caller's key travels with the creation; the client makes none itself, so a retry of the
    // same creation should pass the same key.
    auto tarea = dio().enviar(api::alta(QStringLiteral("/precargas"), precarga.toJson(), idempotencyKey));
    co_return api::registroDe<PrecargaVenta>(co_await std::move(tarea));
}

QCoro::Task<PrecargaVenta> ApiPrecargaService::actualizar(qint64 idPrecarga, PrecargaVenta precarga) {
    auto tarea = dio().put(rutaPrecarga(idPrecarga), precarga.toJson());
    co_return api::registroDe<PrecargaVenta>(co_await std::move(tarea));
}

QCoro::Task<> ApiPrecargaService::ocultar(qint64 idPrecarga) {
    // Nothing is returned because the request is built so that its response goes unread.
    auto tarea = dio().enviar(api::ocultarSinLeerRespuesta(rutaPrecarga(idPrecarga)));
    co_await std::move(tarea);
}

} // namespace nuvra
