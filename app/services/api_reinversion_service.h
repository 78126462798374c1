#pragma once

#include "services/api_cliente_base.h"

#include <qcoro/qcorotask.h>

namespace nuvra {

struct DatosAjusteInventario {
    qint64 idArticulo = 0;
    QString idempotencyKey{};
    QString nota{};
    // Con signo: lo que entra suma, lo que sale resta.
    double delta = 0;
};

// Cliente del panel de saldos del negocio, de la lista de compra de reinversión y de la
// corrección rápida de existencias, que puede hacerse sin conexión.
class ApiReinversionService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiReinversionService();

    QCoro::Task<Json> panelSaldos();
    QCoro::Task<Json> listaCompra();
    QCoro::Task<> confirmarItemLista(qint64 idItem, QString idempotencyKey);
    QCoro::Task<Json> ajustarInventario(DatosAjusteInventario datos);
};

} // namespace nuvra
