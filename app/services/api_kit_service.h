#pragma once

#include "models/kit_venta.h"
#include "services/api_catalogo_comun.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Si un SKU está ocupado: en absoluto, por un artículo o por otro kit.
struct ValidacionSkuKit {
    bool existe = false;
    bool existeEnArticulo = false;
    bool existeEnKit = false;
};

// Cliente de los kits de venta.
class ApiKitService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiKitService();

    QCoro::Task<QList<KitVenta>> listar(bool incluirOcultos = false);
    QCoro::Task<KitVenta> obtenerPorId(qint64 idKit);
    QCoro::Task<KitVenta> crear(KitVenta kit, QString idempotencyKey);
    QCoro::Task<KitVenta> actualizar(qint64 idKit, KitVenta kit);
    QCoro::Task<> ocultar(qint64 idKit);
    // `excluirId`: el kit que se edita, cuyo propio SKU no cuenta.
    QCoro::Task<ValidacionSkuKit> validarSku(QString sku, std::optional<qint64> excluirId = std::nullopt);
};

} // namespace nuvra
