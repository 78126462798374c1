#pragma once

#include "models/subgrupo.h"
#include "services/api_catalogo_comun.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Cliente de los subgrupos de cada grupo de etiquetas.
class ApiSubGrupoService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiSubGrupoService();

    QCoro::Task<QList<SubGrupo>> obtenerSubGrupos(std::optional<qint64> idGrupoEtiqueta = std::nullopt,
                                                  bool incluirOcultos = false);
    // La clave de idempotencia la arma quien crea.
    QCoro::Task<SubGrupo> crearSubGrupo(SubGrupo registro, QString idempotencyKey);
};

} // namespace nuvra
