#pragma once

#include "models/categoria_articulo.h"
#include "services/api_catalogo_comun.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de las categorías de cada departamento.
class ApiCategoriaArticuloService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiCategoriaArticuloService();

    QCoro::Task<QList<CategoriaArticulo>>
    obtenerCategorias(std::optional<qint64> idDepartamento = std::nullopt, bool incluirOcultos = false);
    // La clave de idempotencia la arma quien crea.
    QCoro::Task<CategoriaArticulo> crearCategoria(CategoriaArticulo registro, QString idempotencyKey);
    QCoro::Task<CategoriaArticulo> actualizarCategoria(qint64 idCategoriaArticulo,
                                                       CategoriaArticulo registro);
    QCoro::Task<CategoriaArticulo> ocultarCategoria(qint64 idCategoriaArticulo);
    // Solo un 204 cuenta como borrado.
    QCoro::Task<> eliminarCategoriaPermanente(qint64 idCategoriaArticulo);
};

} // namespace nuvra
