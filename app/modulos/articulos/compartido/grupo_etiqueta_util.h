#pragma once

#include "models/grupo_etiqueta.h"

#include <QList>
#include <optional>

namespace nuvra {

// Las etiquetas elegidas de un artículo: ids sin repetir en el orden en que se eligieron,
// que es el orden en que se guardan ("idEtiquetas") y en que van en las peticiones.
using ConjuntoIdsEtiquetas = QList<qint64>;

// Un id cuenta como puesto si existe y es 1 o más.
inline bool idPuesto(const std::optional<qint64>& id) {
    return id && *id >= 1;
}

// Un registro está oculto si su "eliminado", en mayúsculas, es "S".
bool registroOculto(const QString& eliminado);

// Un grupo llamado "Globales" (sin importar mayúsculas ni espacios a los lados) guarda las
// etiquetas de un nivel que no son de ningún grupo concreto.
bool esGrupoContenedorGlobalesCategoria(const GrupoEtiqueta& grupo);

// Los ids de las etiquetas de los grupos, en su orden.
ConjuntoIdsEtiquetas idsEtiquetasEnGrupos(const QList<GrupoEtiqueta>& grupos);
ConjuntoIdsEtiquetas idsEtiquetasDeGrupo(const GrupoEtiqueta& grupo);
// Quita de la selección lo que no está en los grupos.
void limpiarEtiquetasFueraDeGrupos(const QList<GrupoEtiqueta>& grupos, ConjuntoIdsEtiquetas& seleccion);
// El grupo entero: si ya están todas sus etiquetas se quitan, si no se agregan las que
// faltan (al final, en su orden). Un grupo sin ids no cambia nada.
void alternarGrupoEnConjunto(ConjuntoIdsEtiquetas& seleccion, const GrupoEtiqueta& grupo);

struct CategoriaInferida {
    bool conflicto = false;
    std::optional<qint64> idCategoria{};
};
// La categoría que dicen las etiquetas elegidas; dos distintas son conflicto.
CategoriaInferida inferirCategoriaDesdeEtiquetasEnGrupos(const QList<GrupoEtiqueta>& grupos,
                                                         const ConjuntoIdsEtiquetas& seleccion);

} // namespace nuvra
