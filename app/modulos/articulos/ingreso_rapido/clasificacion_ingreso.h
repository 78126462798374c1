#pragma once

#include "models/grupo_etiqueta.h"
#include "models/subgrupo.h"

#include <QList>
#include <QSet>
#include <QString>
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

struct CategoriaInferida {
    bool conflicto = false;
    std::optional<qint64> idCategoria{};
};

// Un grupo llamado "Globales" es un contenedor, no un grupo que se asigne.
bool esContenedorGlobales(const QString& nombreGrupo);

void alternarEtiquetaEnConjunto(QSet<qint64>& seleccion, qint64 idEtiqueta);
// Lo mismo sobre un conjunto que guarda el orden en que se eligió: lo que entra va al final.
void alternarEtiquetaEnConjunto(QList<qint64>& seleccion, qint64 idEtiqueta);
// Si todas las etiquetas del grupo están elegidas se quitan; si no, se ponen todas.
void alternarGrupoEnConjunto(QSet<qint64>& seleccion, const GrupoEtiqueta& grupo);

// Los grupos (con sus etiquetas acotadas al subgrupo) entre los que se eligen etiquetas.
QList<GrupoEtiqueta> filtrarGruposParaIngresoArticulo(const QList<GrupoEtiqueta>& grupos,
                                                      std::optional<qint64> idCategoria,
                                                      std::optional<qint64> idDepartamento,
                                                      std::optional<qint64> idSubCategoria,
                                                      const FiltroGruposIngreso& filtro = {});
// Los grupos propios de la categoría que ofrece el combo de grupo.
QList<GrupoEtiqueta> gruposOpcionalesParaFiltroIngreso(const QList<GrupoEtiqueta>& grupos,
                                                       std::optional<qint64> idCategoria,
                                                       std::optional<qint64> idDepartamento,
                                                       std::optional<qint64> idSubCategoria);
// La categoría que dicen las etiquetas elegidas; dos distintas son conflicto.
CategoriaInferida inferirCategoriaDesdeEtiquetasEnGrupos(const QList<GrupoEtiqueta>& grupos,
                                                         const QSet<qint64>& seleccion);
void limpiarEtiquetasFueraDeGrupos(const QList<GrupoEtiqueta>& grupos, QSet<qint64>& seleccion);
void limpiarEtiquetasFueraDeGrupos(const QList<GrupoEtiqueta>& grupos, QList<qint64>& seleccion);
QList<SubGrupo> subGruposParaComboIngreso(qint64 idGrupo, const QList<qint64>& idsGruposOfrecidos,
                                          const QList<SubGrupo>& subGrupos);

} // namespace nuvra
