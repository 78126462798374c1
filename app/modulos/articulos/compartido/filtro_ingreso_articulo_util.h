#pragma once

#include "models/grupo_etiqueta.h"

#include <QList>
#include <optional>

namespace nuvra {

// Cómo toma un artículo las etiquetas de un grupo.
enum class NivelAsignacionArticulo {
    grupo,    // todas las etiquetas del grupo de una vez
    etiqueta, // etiquetas sueltas
};

// Lo que acota los grupos que se ofrecen al clasificar un artículo.
struct FiltroGruposIngreso {
    std::optional<qint64> idGrupo{};
    std::optional<qint64> idSubGrupo{};
    bool incluirChipsGlobalesSerie = false;
    bool incluirChipsGlobalesSubGrupo = false;
};

// Los grupos cuyas etiquetas ofrece el formulario para la categoría, el departamento y la
// subcategoría elegidos; con un subgrupo elegido, copias con solo sus etiquetas.
QList<GrupoEtiqueta> filtrarGruposParaIngresoArticulo(const QList<GrupoEtiqueta>& grupos,
                                                      std::optional<qint64> idCategoria,
                                                      qint64 idDepartamento,
                                                      std::optional<qint64> idSubCategoria,
                                                      const FiltroGruposIngreso& filtro = {});
// Los grupos propios de la categoría que ofrece el combo de grupo.
QList<GrupoEtiqueta> gruposOpcionalesParaFiltroIngreso(const QList<GrupoEtiqueta>& grupos,
                                                       std::optional<qint64> idCategoria,
                                                       qint64 idDepartamento,
                                                       std::optional<qint64> idSubCategoria);

} // namespace nuvra
