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
    const auto r = co_await dio().get(QStringLiteral("/precargas"), api::consultaCatalogo(incluirOcultos));
    co_return api::registrosDe<PrecargaVenta>(r);
}

QCoro::Task<PrecargaVenta> ApiPrecargaService::obtenerPorId(qint64 idPrecarga) {
    co_return api::registroDe<PrecargaVenta>(co_await dio().get(rutaPrecarga(idPrecarga)));
}

QCoro::Task<PrecargaVenta> ApiPrecargaService::crear(PrecargaVenta precarga, QString idempotencyKey) {
    co_return api::registroDe<PrecargaVenta>(
        co_await dio().enviar(api::alta(QStringLiteral("/precargas"), precarga.toJson(), idempotencyKey)));
}

QCoro::Task<PrecargaVenta> ApiPrecargaService::actualizar(qint64 idPrecarga, PrecargaVenta precarga) {
    co_return api::registroDe<PrecargaVenta>(co_await dio().put(rutaPrecarga(idPrecarga), precarga.toJson()));
}

QCoro::Task<> ApiPrecargaService::ocultar(qint64 idPrecarga) {
    co_await dio().enviar(api::ocultarSinLeerRespuesta(rutaPrecarga(idPrecarga)));
}

} // namespace nuvra
