#pragma once

#include "models/proveedor.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de los proveedores del negocio: la lista que usan compras, pedidos, devoluciones,
// deudas y la entrada rápida de existencias, y el alta, cambios, pagos y deuda de cada uno.
// Las claves de idempotencia del alta y del pago las hace quien llama.
class ApiProveedorService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiProveedorService();

    // Sin los ocultos salvo que se pidan.
    QCoro::Task<QList<Proveedor>> obtenerProveedores(bool incluirOcultos = false);
    QCoro::Task<Proveedor> obtenerProveedorPorId(qint64 id);
    QCoro::Task<Proveedor> crearProveedor(Proveedor proveedor, QString idempotencyKey);
    QCoro::Task<Proveedor> actualizarProveedor(qint64 id, Proveedor proveedor);
    QCoro::Task<Proveedor> ocultarProveedor(qint64 id);
    // Borrado definitivo: solo un 204 cuenta como hecho.
    QCoro::Task<> eliminarProveedor(qint64 id);
    QCoro::Task<Proveedor> registrarPagoProveedor(qint64 id, double monto, QString idempotencyKey);
    QCoro::Task<Proveedor> ajustarDeudaProveedor(qint64 id, double deuda);
};

} // namespace nuvra
