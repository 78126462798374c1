#pragma once

#include "models/ingreso_mercancia.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de los ingresos de mercancía. Crear un ingreso funciona sin red: se guarda en el
// equipo con lo recibido como cambio de existencias pendiente.
class ApiIngresoMercanciaService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiIngresoMercanciaService();

    QCoro::Task<QList<IngresoMercanciaResumenItem>> listarIngresos();
    QCoro::Task<IngresoMercanciaDetalle> obtenerIngresoPorId(qint64 id);
    QCoro::Task<IngresoMercanciaDetalle> crearIngreso(IngresoMercanciaPayload payload, QString descripcion = {},
                                                      std::optional<QString> idempotencyKey = std::nullopt);
};

} // namespace nuvra
