/*
 * Reads and writes sales kits over /kits and asks the server whether a SKU is taken. Replies that
 * carry a kit are decoded with the common catalogue helpers, while the SKU check reads its flags
 * by hand.
 */
#include "services/api_kit_service.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

QString rutaKit(qint64 id) {
    return QStringLiteral("/kits/%1").arg(id);
}

// Only a JSON true counts: a missing key, null, 1 or the text "true" all give false, so an odd
// reply does not throw here.
bool esVerdadero(const Json& j, std::string_view clave) {
    const Json* v = json::campo(j, clave);
    return v && v->is_boolean() && v->get<bool>();
}

} // namespace

ApiKitService::ApiKitService()
    : ApiClienteBase(15s, 20s) {}

QCoro::Task<QList<KitVenta>> ApiKitService::listar(bool incluirOcultos) {
    auto tarea = dio().get(QStringLiteral("/kits"), api::consultaCatalogo(incluirOcultos));
    const auto r = co_await std::move(tarea);
    co_return api::registrosDe<KitVenta>(r);
}

QCoro::Task<KitVenta> ApiKitService::obtenerPorId(qint64 idKit) {
    auto tarea = dio().get(rutaKit(idKit));
    co_return api::registroDe<KitVenta>(co_await std::move(tarea));
}

QCoro::Task<KitVenta> ApiKitService::crear(KitVenta kit, QString idempotencyKey) {
    auto tarea = dio().enviar(api::alta(QStringLiteral("/kits"), kit.toJson(), idempotencyKey));
    co_return api::registroDe<KitVenta>(co_await std::move(tarea));
}

QCoro::Task<KitVenta> ApiKitService::actualizar(qint64 idKit, KitVenta kit) {
    auto tarea = dio().put(rutaKit(idKit), kit.toJson());
    co_return api::registroDe<KitVenta>(co_await std::move(tarea));
}

// The reply is not decoded; the kit counts as hidden once the request ends without an exception.
QCoro::Task<> ApiKitService::ocultar(qint64 idKit) {
    auto tarea = dio().enviar(api::ocultarSinLeerRespuesta(rutaKit(idKit)));
    co_await std::move(tarea);
}

QCoro::Task<ValidacionSkuKit> ApiKitService::validarSku(QString sku, std::optional<qint64> excluirId) {
    Json consulta = Json::object();
    consulta["sku"] = sku;
    if (excluirId) consulta["excluirId"] = QString::number(*excluirId);
    auto tarea = dio().get(QStringLiteral("/kits/validar-sku"), consulta);
    const Json r = api::objetoDe(co_await std::move(tarea));
    // Each flag comes from its own key; existe is not worked out from the other two.
    co_return ValidacionSkuKit{esVerdadero(r, "existe"), esVerdadero(r, "existeEnArticulo"),
                               esVerdadero(r, "existeEnKit")};
}

} // namespace nuvra
