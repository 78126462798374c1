/*
 * Builds the HTTP requests for supplier orders and turns the responses into typed records. Each
 * method composes a route, adds a JSON body or query where needed, and awaits dio(). Methods that
 * return an order read the response through detalleDe, while the ones that return nothing only
 * wait for the request to finish. Creating an order and adding lines also share claves_, which
 * supplies the idempotency key and follows the send, so a repeat of an unanswered request can
 * carry the same key.
 */
#include "services/api_pedido_proveedor_service.h"

#include "core/network/api_respuestas.h"
#include "core/network/idempotency_key.h"
#include "services/api_operaciones_comun.h"

using namespace std::chrono_literals;

namespace nuvra {

namespace {

PedidoProveedorDetalle detalleDe(const RespuestaHttp& r) {
    return json::leerRegistro<PedidoProveedorDetalle>(api::objetoDe(r));
}

QString rutaPedido(qint64 id) {
    return QStringLiteral("/pedidos-proveedor/") + api::segmento(id);
}

// Lines are addressed by their own id, without the order id, so callers of the line methods need
// only idPedidoDet.
QString rutaLinea(qint64 idPedidoDet) {
    return QStringLiteral("/pedidos-proveedor/lineas/") + api::segmento(idPedidoDet);
}

Json lineasJson(const QList<LineaNuevaPedido>& lineas) {
    // Starting from an explicit array makes an empty list travel as [] and not as null.
    Json lista = Json::array();
    for (const auto& l : lineas)
        lista.push_back(l.toJson());
    return lista;
}

} // namespace

ApiPedidoProveedorService::ApiPedidoProveedorService()
    : ApiClienteBase(15s, 20s) {}

QCoro::Task<QList<PedidoProveedorResumen>> ApiPedidoProveedorService::listar(std::optional<QString> estado) {
    Json consulta = Json::object();
    // Without a state the query stays empty and no filter is sent; an empty string counts as given
    // and is sent.
    if (estado) consulta["estado"] = *estado;
    auto tarea = dio().get(QStringLiteral("/pedidos-proveedor"), std::move(consulta));
    const Json lista = api::listaDe(co_await std::move(tarea));
    // With fallar, an element that isn't an object makes the whole read fail instead of quietly
    // shortening the list.
    co_return api::leerLista<PedidoProveedorResumen>(lista, &PedidoProveedorResumen::fromJson,
                                                     api::ElementoNoObjeto::fallar);
}

QCoro::Task<PedidoProveedorDetalle> ApiPedidoProveedorService::obtener(qint64 idPedido) {
    auto tarea = dio().get(rutaPedido(idPedido));
    co_return detalleDe(co_await std::move(tarea));
}

QCoro::Task<PedidoProveedorDetalle>
ApiPedidoProveedorService::crear(QString titulo, QList<LineaNuevaPedido> lineas, QString notas) {
    Json cuerpo{{"titulo", titulo}, {"notas", notas}, {"lineas", lineasJson(lineas)}};
    // El mismo pedido es el mismo cuerpo: solo entonces el reintento repite la clave.
    const QString clave =
        claves_.clave(QStringLiteral("pedido-crear"), {}, QString::fromStdString(cuerpo.dump()));
    // The key above is derived from the text of cuerpo, so the body may be moved into the request
    // only after that.
    PeticionHttp p = PeticionHttp::post(QStringLiteral("/pedidos-proveedor"), std::move(cuerpo));
    ponerIdempotencyKey(p, clave);
    // The send goes through esperar with its key so that claves_ learns how it ended; awaiting
    // dio() directly would leave claves_ unaware of the outcome.
    auto envio = claves_.esperar(clave, dio().enviar(std::move(p)));
    const RespuestaHttp r = co_await envio;
    co_return detalleDe(r);
}

QCoro::Task<PedidoProveedorDetalle> ApiPedidoProveedorService::agregarLineas(qint64 idPedido,
                                                                             QList<LineaNuevaPedido> lineas) {
    Json cuerpo{{"lineas", lineasJson(lineas)}};
    // The order id is part of the compared text, so the same lines added to orders 7 and 8 give
    // different texts: one begins "pedido-lineas|7|" and the other "pedido-lineas|8|".
    const QString clave = claves_.clave(QStringLiteral("pedido-lineas"), QString::number(idPedido),
                                        QStringLiteral("pedido-lineas|%1|").arg(idPedido) +
                                            QString::fromStdString(cuerpo.dump()));
    PeticionHttp p = PeticionHttp::post(rutaPedido(idPedido) + QStringLiteral("/lineas"), std::move(cuerpo));
    ponerIdempotencyKey(p, clave);
    auto envio = claves_.esperar(clave, dio().enviar(std::move(p)));
    const RespuestaHttp r = co_await envio;
    co_return detalleDe(r);
}

// Both fields are always in the body, even when empty, so a caller that changes only the title
// must also pass the notes it wants to keep.
QCoro::Task<PedidoProveedorDetalle>
ApiPedidoProveedorService::actualizarEncabezado(qint64 idPedido, QString titulo, QString notas) {
    const Json cuerpo{{"titulo", titulo}, {"notas", notas}};
    auto tarea = dio().put(rutaPedido(idPedido), cuerpo);
    co_return detalleDe(co_await std::move(tarea));
}

QCoro::Task<PedidoProveedorDetalle> ApiPedidoProveedorService::cambiarEstado(qint64 idPedido,
                                                                             QString estado) {
    const Json cuerpo{{"estado", estado}};
    auto tarea = dio().patch(rutaPedido(idPedido) + QStringLiteral("/estado"), cuerpo);
    co_return detalleDe(co_await std::move(tarea));
}

QCoro::Task<PedidoProveedorDetalle>
ApiPedidoProveedorService::marcarPedido(qint64 idPedido, bool marcado, std::optional<qint64> idProveedor) {
    Json cuerpo{{"marcado", marcado}};
    // The key is left out, not sent as null, when the mark is meant for the lines of all
    // suppliers.
    if (idProveedor) cuerpo["idProveedor"] = *idProveedor;
    auto tarea = dio().patch(rutaPedido(idPedido) + QStringLiteral("/marcar"), cuerpo);
    co_return detalleDe(co_await std::move(tarea));
}

QCoro::Task<> ApiPedidoProveedorService::marcarLinea(qint64 idPedidoDet, bool marcado) {
    const Json cuerpo{{"marcado", marcado}};
    auto tarea = dio().patch(rutaLinea(idPedidoDet) + QStringLiteral("/marcar"), cuerpo);
    co_await std::move(tarea);
}

QCoro::Task<PedidoProveedorDetalle>
ApiPedidoProveedorService::actualizarLinea(qint64 idPedidoDet, std::optional<double> cantidad,
                                           std::optional<qint64> idProveedor) {
    Json cuerpo = Json::object();
    // What is tested is whether the optional holds a value, not the number: a quantity of 0 is
    // sent, while an absent one leaves the key out. With both arguments absent the body is {}.
    if (cantidad) cuerpo["cantidad"] = *cantidad;
    if (idProveedor) cuerpo["idProveedor"] = *idProveedor;
    auto tarea = dio().patch(rutaLinea(idPedidoDet), cuerpo);
    co_return detalleDe(co_await std::move(tarea));
}

QCoro::Task<> ApiPedidoProveedorService::eliminarLinea(qint64 idPedidoDet) {
    auto tarea = dio().eliminar(rutaLinea(idPedidoDet));
    co_await std::move(tarea);
}

QCoro::Task<> ApiPedidoProveedorService::enviarEmail(qint64 idPedido, QString to,
                                                     std::optional<qint64> idProveedor) {
    Json cuerpo{{"to", to}};
    // Absent means the whole order, so the key must not appear in the body at all.
    if (idProveedor) cuerpo["idProveedor"] = *idProveedor;
    auto tarea = dio().post(rutaPedido(idPedido) + QStringLiteral("/enviar-email"), cuerpo);
    co_await std::move(tarea);
}

QCoro::Task<> ApiPedidoProveedorService::ocultar(qint64 idPedido) {
    auto tarea = dio().patch(rutaPedido(idPedido) + QStringLiteral("/ocultar"));
    co_await std::move(tarea);
}

QCoro::Task<QList<ArticuloSugeridoPedido>> ApiPedidoProveedorService::sugeridos() {
    auto tarea = dio().get(QStringLiteral("/pedidos-proveedor/sugeridos"));
    const Json lista = api::listaDe(co_await std::move(tarea));
    co_return api::leerLista<ArticuloSugeridoPedido>(lista, &ArticuloSugeridoPedido::fromJson,
                                                     api::ElementoNoObjeto::fallar);
}

} // namespace nuvra
