#pragma once

#include "models/articulo_link_estado.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente del vigilante de enlaces web de los artículos.
class ApiArticuloLinkService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiArticuloLinkService();

    QCoro::Task<std::optional<ArticuloLinkEstado>> estado(qint64 idArticulo);
    // Cada llamada es una operación nueva con su propia clave.
    QCoro::Task<std::optional<ArticuloLinkEstado>> marcarRevisado(qint64 idArticulo);
    QCoro::Task<std::optional<ArticuloLinkEstado>> verificarAhora(qint64 idArticulo);
    QCoro::Task<ResumenLinksArticulos> listarPorRevisar(QList<EstadoLinkArticulo> estados);
};

} // namespace nuvra
