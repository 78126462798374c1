#pragma once

#include "models/etiqueta.h"
#include "models/grupo_etiqueta.h"
#include "models/subgrupo.h"
#include "services/api_catalogo_comun.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

struct FiltroArbolGruposEtiquetas {
    std::optional<qint64> idCategoriaArticulo{};
    std::optional<qint64> idDepartamento{};
    bool incluirOcultos = false;
    // Solo los grupos de todo el catálogo; el departamento no se manda.
    bool soloGlobales = false;
};

// Cliente de los grupos de etiquetas con sus etiquetas y de las etiquetas sueltas.
class ApiGrupoEtiquetaService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiGrupoEtiquetaService();

    QCoro::Task<QList<GrupoEtiqueta>> obtenerArbolGruposEtiquetas(FiltroArbolGruposEtiquetas filtro = {});
    QCoro::Task<GrupoEtiqueta> crearGrupoEtiqueta(GrupoEtiqueta grupo, QString idempotencyKey);
    QCoro::Task<GrupoEtiqueta> actualizarGrupoEtiqueta(qint64 idGrupoEtiqueta, GrupoEtiqueta grupo);
    QCoro::Task<GrupoEtiqueta> ocultarGrupoEtiqueta(qint64 idGrupoEtiqueta);
    QCoro::Task<> eliminarGrupoEtiquetaPermanente(qint64 idGrupoEtiqueta);
    // El grupo pasa a ser un subgrupo del grupo destino.
    QCoro::Task<SubGrupo> convertirGrupoASubGrupo(qint64 idGrupoEtiqueta, qint64 idGrupoEtiquetaDestino);

    QCoro::Task<Etiqueta> crearEtiqueta(Etiqueta etiqueta, QString idempotencyKey);
    QCoro::Task<Etiqueta> actualizarEtiqueta(qint64 idEtiqueta, Etiqueta etiqueta);
    QCoro::Task<Etiqueta> ocultarEtiqueta(qint64 idEtiqueta);
    QCoro::Task<> eliminarEtiquetaPermanente(qint64 idEtiqueta);
};

} // namespace nuvra
