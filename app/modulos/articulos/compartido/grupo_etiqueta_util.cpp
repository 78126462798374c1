/*
 * Reads tag groups and derives id lists, visibility and an inferred category from them. Only tags
 * that have an id count, and the lists keep first-seen order without repeats. Two functions edit
 * the caller's selection in place; the rest leave their arguments alone.
 */
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"

#include <QSet>
#include <algorithm>

namespace nuvra {

bool registroOculto(const QString& eliminado) {
    // Spaces are not trimmed, so "s" matches but "s " does not.
    return eliminado.toUpper() == u"S";
}

bool esGrupoContenedorGlobalesCategoria(const GrupoEtiqueta& grupo) {
    return grupo.nombreGrupo.trimmed().toLower() == u"globales";
}

ConjuntoIdsEtiquetas idsEtiquetasDeGrupo(const GrupoEtiqueta& grupo) {
    ConjuntoIdsEtiquetas ids;
    for (const Etiqueta& e : grupo.etiquetas)
        if (e.idEtiqueta && !ids.contains(*e.idEtiqueta)) ids.push_back(*e.idEtiqueta);
    return ids;
}

ConjuntoIdsEtiquetas idsEtiquetasEnGrupos(const QList<GrupoEtiqueta>& grupos) {
    ConjuntoIdsEtiquetas ids;
    // The set makes the repeat check cheap across many groups, while the list keeps the order.
    QSet<qint64> vistos;
    for (const GrupoEtiqueta& g : grupos)
        for (const Etiqueta& e : g.etiquetas)
            if (e.idEtiqueta && !vistos.contains(*e.idEtiqueta)) {
                vistos.insert(*e.idEtiqueta);
                ids.push_back(*e.idEtiqueta);
            }
    return ids;
}

// Survivors keep their order; with no groups, or none holding ids, the selection ends up empty.
void limpiarEtiquetasFueraDeGrupos(const QList<GrupoEtiqueta>& grupos, ConjuntoIdsEtiquetas& seleccion) {
    const ConjuntoIdsEtiquetas ids = idsEtiquetasEnGrupos(grupos);
    const QSet<qint64> presentes(ids.cbegin(), ids.cend());
    seleccion.removeIf([&presentes](qint64 id) { return !presentes.contains(id); });
}

// With group ids 2 and 7, selection [5, 2] becomes [5, 2, 7], and a second call leaves [5].
void alternarGrupoEnConjunto(ConjuntoIdsEtiquetas& seleccion, const GrupoEtiqueta& grupo) {
    const ConjuntoIdsEtiquetas ids = idsEtiquetasDeGrupo(grupo);
    // all_of is true for an empty range, so this case has to leave first.
    if (ids.isEmpty()) return;
    const bool todas = std::all_of(ids.begin(), ids.end(), [&](qint64 id) { return seleccion.contains(id); });
    if (todas) {
        seleccion.removeIf([&ids](qint64 id) { return ids.contains(id); });
        return;
    }
    for (qint64 id : ids)
        if (!seleccion.contains(id)) seleccion.push_back(id);
}

// A tag placed in groups of two different categories is a conflict by itself. An empty selection,
// or one matching no group with a category, gives neither conflict nor category.
CategoriaInferida inferirCategoriaDesdeEtiquetasEnGrupos(const QList<GrupoEtiqueta>& grupos,
                                                         const ConjuntoIdsEtiquetas& seleccion) {
    CategoriaInferida r;
    if (seleccion.isEmpty()) return r;
    for (const GrupoEtiqueta& g : grupos) {
        if (!idPuesto(g.idCategoriaArticulo)) continue;
        for (const Etiqueta& e : g.etiquetas) {
            if (!e.idEtiqueta || !seleccion.contains(*e.idEtiqueta)) continue;
            if (r.idCategoria && *r.idCategoria != *g.idCategoriaArticulo)
                return CategoriaInferida{true, std::nullopt};
            r.idCategoria = g.idCategoriaArticulo;
        }
    }
    return r;
}

} // namespace nuvra
