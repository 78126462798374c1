/*
 * Declares the asynchronous client for sale preloads, whose operations each return a task that
 * must be awaited to get the result or the error.
 */
#pragma once

#include "models/precarga_venta.h"
#include "services/api_catalogo_comun.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de las precargas de venta.
class ApiPrecargaService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiPrecargaService();

    QCoro::Task<QList<PrecargaVenta>> listar(bool incluirOcultos = false);
    QCoro::Task<PrecargaVenta> obtenerPorId(qint64 idPrecarga);
    // The key belongs to the caller, who must keep it to repeat the same creation.
    QCoro::Task<PrecargaVenta> crear(PrecargaVenta precarga, QString idempotencyKey);
    QCoro::Task<PrecargaVenta> actualizar(qint64 idPrecarga, PrecargaVenta precarga);
    QCoro::Task<> ocultar(qint64 idPrecarga);
};

} // namespace nuvra
