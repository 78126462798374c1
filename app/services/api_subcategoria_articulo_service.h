#pragma once

#include "models/subcategoria_articulo.h"
#include "services/api_catalogo_comun.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de las subcategorías de cada categoría.
class ApiSubCategoriaArticuloService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiSubCategoriaArticuloService();

    QCoro::Task<QList<SubCategoriaArticulo>>
    obtenerSubCategorias(std::optional<qint64> idCategoriaArticulo = std::nullopt,
                         bool incluirOcultos = false);
    // La clave de idempotencia la arma quien crea.
    QCoro::Task<SubCategoriaArticulo> crearSubCategoria(SubCategoriaArticulo registro,
                                                        QString idempotencyKey);
    QCoro::Task<SubCategoriaArticulo> actualizarSubCategoria(qint64 idSubCategoriaArticulo,
                                                             SubCategoriaArticulo registro);
    QCoro::Task<SubCategoriaArticulo> ocultarSubCategoria(qint64 idSubCategoriaArticulo);
    // Solo un 204 cuenta como borrado.
    QCoro::Task<> eliminarSubCategoriaPermanente(qint64 idSubCategoriaArticulo);
};

} // namespace nuvra
