#pragma once

#include "models/garantia_compostura.h"
#include "services/api_cliente_base.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de los envíos de equipos a garantía o compostura.
class ApiGarantiaComposturaService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiGarantiaComposturaService();

    // Un elemento que no es objeto hace fallar toda la lista.
    QCoro::Task<QList<GarantiaCompostura>> listar(std::optional<QString> estado = std::nullopt,
                                                  std::optional<QString> tipo = std::nullopt,
                                                  bool soloVencidas = false);
    QCoro::Task<GarantiaCompostura> obtenerPorId(qint64 id);
    // La clave la arma el formulario del envío.
    QCoro::Task<GarantiaCompostura> crear(GarantiaCompostura envio, QString idempotencyKey);
    QCoro::Task<GarantiaCompostura> actualizar(qint64 id, GarantiaCompostura envio);
    QCoro::Task<GarantiaCompostura> ocultar(qint64 id);
    QCoro::Task<GarantiaComposturaResumenVencidas> resumenVencidas();
};

} // namespace nuvra
