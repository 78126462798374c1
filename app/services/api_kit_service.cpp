#include "services/api_kit_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString rutaKit(qint64 id) {
    return QStringLiteral("/kits/%1").arg(id);
}

bool esVerdadero(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && v->is_boolean() && v->get<bool>();
}

} // namespace

ApiKitService::ApiKitService()
    : ApiClienteBase(15s, 20s) {}

QCoro::Task<QList<KitVenta>> ApiKitService::listar(bool incluirOcultos) {
    const auto r = co_await dio().get(QStringLiteral("/kits"), api::consultaCatalogo(incluirOcultos));
    co_return api::registrosDe<KitVenta>(r);
}

QCoro::Task<KitVenta> ApiKitService::obtenerPorId(qint64 idKit) {
    co_return api::registroDe<KitVenta>(co_await dio().get(rutaKit(idKit)));
}

QCoro::Task<KitVenta> ApiKitService::crear(KitVenta kit, QString idempotencyKey) {
    co_return api::registroDe<KitVenta>(
        co_await dio().enviar(api::alta(QStringLiteral("/kits"), kit.toJson(), idempotencyKey)));
}

QCoro::Task<KitVenta> ApiKitService::actualizar(qint64 idKit, KitVenta kit) {
    co_return api::registroDe<KitVenta>(co_await dio().put(rutaKit(idKit), kit.toJson()));
}

QCoro::Task<> ApiKitService::ocultar(qint64 idKit) {
    co_await dio().enviar(api::ocultarSinLeerRespuesta(rutaKit(idKit)));
}

QCoro::Task<ValidacionSkuKit> ApiKitService::validarSku(QString sku, std::optional<qint64> excluirId) {
    Json consulta = Json::object();
    consulta["sku"] = sku;
    if (excluirId) consulta["excluirId"] = QString::number(*excluirId);
    const Json r = api::objetoDe(co_await dio().get(QStringLiteral("/kits/validar-sku"), consulta));
    co_return ValidacionSkuKit{esVerdadero(r, "existe"), esVerdadero(r, "existeEnArticulo"),
                               esVerdadero(r, "existeEnKit")};
}

} // namespace nuvra
