#pragma once

#include "models/grupo_etiqueta.h"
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
    QCoro::Task<SubGrupo> actualizarSubGrupo(qint64 idSubGrupo, SubGrupo registro);
    QCoro::Task<SubGrupo> ocultarSubGrupo(qint64 idSubGrupo);
    // El subgrupo pasa a ser un grupo de etiquetas propio.
    QCoro::Task<GrupoEtiqueta> convertirSubGrupoAGrupo(qint64 idSubGrupo);
    // Solo un 204 cuenta como borrado.
    QCoro::Task<> eliminarSubGrupoPermanente(qint64 idSubGrupo);
};

} // namespace nuvra
