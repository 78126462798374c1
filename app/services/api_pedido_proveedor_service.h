#pragma once

#include "core/network/claves_en_duda.h"
#include "models/pedido_proveedor.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de los pedidos a proveedor: listas de compra abiertas con líneas de varios
// proveedores que se van palomeando. Crear un pedido y agregarle líneas llevan su propia
// clave de idempotencia, hecha aquí en cada llamada.
class ApiPedidoProveedorService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiPedidoProveedorService();

    QCoro::Task<QList<PedidoProveedorResumen>> listar(std::optional<QString> estado = std::nullopt);
    QCoro::Task<PedidoProveedorDetalle> obtener(qint64 idPedido);
    QCoro::Task<PedidoProveedorDetalle> crear(QString titulo, QList<LineaNuevaPedido> lineas = {},
                                              QString notas = {});
    QCoro::Task<PedidoProveedorDetalle> agregarLineas(qint64 idPedido, QList<LineaNuevaPedido> lineas);
    QCoro::Task<PedidoProveedorDetalle> actualizarEncabezado(qint64 idPedido, QString titulo, QString notas);
    QCoro::Task<PedidoProveedorDetalle> cambiarEstado(qint64 idPedido, QString estado);
    // Todas las líneas, o solo las de ese proveedor.
    QCoro::Task<PedidoProveedorDetalle> marcarPedido(qint64 idPedido, bool marcado,
                                                     std::optional<qint64> idProveedor = std::nullopt);
    QCoro::Task<> marcarLinea(qint64 idPedidoDet, bool marcado);
    QCoro::Task<PedidoProveedorDetalle> actualizarLinea(qint64 idPedidoDet,
                                                        std::optional<double> cantidad = std::nullopt,
                                                        std::optional<qint64> idProveedor = std::nullopt);
    QCoro::Task<> eliminarLinea(qint64 idPedidoDet);
    // El pedido entero, o solo la parte de ese proveedor.
    QCoro::Task<> enviarEmail(qint64 idPedido, QString to, std::optional<qint64> idProveedor = std::nullopt);
    QCoro::Task<> ocultar(qint64 idPedido);
    QCoro::Task<QList<ArticuloSugeridoPedido>> sugeridos();

private:
    // Las claves de las altas y de las líneas agregadas cuyo envío quedó sin respuesta: el
    // reintento lleva la misma.
    ClavesEnDuda claves_;
};

} // namespace nuvra
