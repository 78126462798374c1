#include "services/api_precarga_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString ruta(qint64 id) {
    return QStringLiteral("/precargas/%1").arg(id);
}
PrecargaVenta precargaDe(const RespuestaHttp& r) {
    return PrecargaVenta::fromJson(api::objetoDe(r));
}

} // namespace

ApiPrecargaService::ApiPrecargaService()
    : ApiClienteBase(15s, 20s) {}

QCoro::Task<QList<PrecargaVenta>> ApiPrecargaService::listar(bool incluirOcultos) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirOcultos);
    const auto r = co_await dio().get(QStringLiteral("/precargas"), consulta);
    co_return api::leerLista<PrecargaVenta>(api::listaDe(r), &PrecargaVenta::fromJson,
                                            api::ElementoNoObjeto::fallar);
}

QCoro::Task<PrecargaVenta> ApiPrecargaService::obtenerPorId(qint64 idPrecarga) {
    co_return precargaDe(co_await dio().get(ruta(idPrecarga)));
}

QCoro::Task<PrecargaVenta> ApiPrecargaService::crear(PrecargaVenta precarga, QString idempotencyKey) {
    co_return precargaDe(co_await dio().enviar(api::conClaveIdempotencia(
        PeticionHttp::post(QStringLiteral("/precargas"), precarga.toJson()), idempotencyKey)));
}

QCoro::Task<PrecargaVenta> ApiPrecargaService::actualizar(qint64 idPrecarga, PrecargaVenta precarga) {
    co_return precargaDe(co_await dio().put(ruta(idPrecarga), precarga.toJson()));
}

QCoro::Task<> ApiPrecargaService::ocultar(qint64 idPrecarga) {
    PeticionHttp p = PeticionHttp::patch(ruta(idPrecarga) + QStringLiteral("/ocultar"));
    p.tipoRespuesta = TipoRespuestaHttp::bytes;
    co_await dio().enviar(std::move(p));
}

} // namespace nuvra
