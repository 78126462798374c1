/*
 * Covers the supplier operations, from listing to payments and debt, over the /proveedores routes.
 * Each method builds its request, awaits dio() and, except for the list and the permanent
 * deletion, reads the returned supplier through proveedorDe. Creation and payment attach a key
 * received from the caller, so this class remembers nothing between attempts.
 */
#include "services/api_proveedor_service.h"

#include "core/network/api_respuestas.h"
#include "core/network/idempotency_key.h"
#include "services/api_operaciones_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

Proveedor proveedorDe(const RespuestaHttp& r) {
    return json::leerRegistro<Proveedor>(api::objetoDe(r));
}

QString rutaProveedor(qint64 id) {
    return QStringLiteral("/proveedores/") + api::segmento(id);
}

} // namespace

ApiProveedorService::ApiProveedorService()
    : ApiClienteBase(15s, 15s) {}

QCoro::Task<QList<Proveedor>> ApiProveedorService::obtenerProveedores(bool incluirOcultos) {
    Json consulta = Json::object();
    api::ponerIncluirOcultos(consulta, incluirOcultos);
    auto tarea = dio().get(QStringLiteral("/proveedores"), std::move(consulta));
    const Json lista = api::listaDe(co_await std::move(tarea));
    // One element that isn't an object makes the whole list fail, so callers never take a partly
    // read list for a complete one.
    co_return api::leerLista<Proveedor>(lista, &Proveedor::fromJson, api::ElementoNoObjeto::fallar);
}

QCoro::Task<Proveedor> ApiProveedorService::obtenerProveedorPorId(qint64 id) {
    auto tarea = dio().get(rutaProveedor(id));
    co_return proveedorDe(co_await std::move(tarea));
}

QCoro::Task<Proveedor> ApiProveedorService::crearProveedor(Proveedor proveedor, QString idempotencyKey) {
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/proveedores"), proveedor.toJson());
    // The key must be set before the request is moved into enviar. Repeating the same creation
    // calls for the same key; a new supplier calls for a new one.
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return proveedorDe(co_await std::move(tarea));
}

QCoro::Task<Proveedor> ApiProveedorService::actualizarProveedor(qint64 id, Proveedor proveedor) {
    const Json cuerpo = proveedor.toJson();
    auto tarea = dio().put(rutaProveedor(id), cuerpo);
    co_return proveedorDe(co_await std::move(tarea));
}

// Hiding returns the supplier as the server answers it, so unlike eliminarProveedor it needs a
// readable body and not a particular status.
QCoro::Task<Proveedor> ApiProveedorService::ocultarProveedor(qint64 id) {
    auto tarea = dio().patch(rutaProveedor(id) + QStringLiteral("/ocultar"));
    co_return proveedorDe(co_await std::move(tarea));
}

QCoro::Task<> ApiProveedorService::eliminarProveedor(qint64 id) {
    PeticionHttp p = PeticionHttp::eliminar(rutaProveedor(id));
    // The copy is taken before p is moved away, because the error below has to name the request
    // that was sent.
    const PeticionHttp enviada = p;
    auto tarea = dio().enviar(std::move(p));
    const RespuestaHttp r = co_await std::move(tarea);
    // Un 200 puede ser un servidor que solo lo ocultó: el borrado definitivo contesta 204.
    if (r.estado != 204)
        throw ErrorHttp(TipoErrorHttp::respuestaInvalida, enviada,
                        QStringLiteral("Error al eliminar proveedor"));
}

QCoro::Task<Proveedor> ApiProveedorService::registrarPagoProveedor(qint64 id, double monto,
                                                                   QString idempotencyKey) {
    PeticionHttp p =
        PeticionHttp::post(rutaProveedor(id) + QStringLiteral("/pago"), Json{{"montoPago", monto}});
    ponerIdempotencyKey(p, idempotencyKey);
    auto tarea = dio().enviar(std::move(p));
    co_return proveedorDe(co_await std::move(tarea));
}

QCoro::Task<Proveedor> ApiProveedorService::ajustarDeudaProveedor(qint64 id, double deuda) {
    // This sends the debt figure itself, not a difference: to go from 500 to 300 the caller passes
    // 300, not -200.
    const Json cuerpo{{"deudaProveedor", deuda}};
    auto tarea = dio().patch(rutaProveedor(id) + QStringLiteral("/deuda"), cuerpo);
    co_return proveedorDe(co_await std::move(tarea));
}

} // namespace nuvra
