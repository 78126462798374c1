/*
 * Decides which tag groups and subgroups are offered for an article's classification, and keeps
 * the selected tags consistent with them. Groups pass through filtrarGruposParaIngresoArticulo,
 * which narrows them by category, department and subcategory, then by group and subgroup;
 * gruposOpcionalesParaFiltroIngreso builds on that result. The selection helpers edit the caller's
 * set or list in place, while the filters return new lists and leave their input untouched. No
 * state is kept between calls.
 */
#include "modulos/articulos/ingreso_rapido/clasificacion_ingreso.h"

#include <algorithm>

namespace nuvra {

namespace {

// A missing id, zero and negative numbers all count as nothing chosen.
bool elegido(const std::optional<qint64>& id) {
    return id && *id > 0;
}

bool oculto(const QString& eliminado) {
    return eliminado.trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0;
}

QList<qint64> idsEtiquetas(const GrupoEtiqueta& g) {
    QList<qint64> ids;
    // Tags without an id are skipped, so they can neither be selected nor keep a group from
    // counting as fully selected.
    for (const auto& e : g.etiquetas)
        if (e.idEtiqueta) ids.push_back(*e.idEtiqueta);
    return ids;
}

} // namespace

bool esContenedorGlobales(const QString& nombreGrupo) {
    return nombreGrupo.trimmed().toLower() == QStringLiteral("globales");
}

void alternarEtiquetaEnConjunto(QSet<qint64>& seleccion, qint64 idEtiqueta) {
    if (!seleccion.remove(idEtiqueta)) seleccion.insert(idEtiqueta);
}

void alternarEtiquetaEnConjunto(QList<qint64>& seleccion, qint64 idEtiqueta) {
    // removeAll also drops repeats: toggling 4 in [4, 7, 4] leaves [7], and toggling it again
    // appends it at the end, [7, 4].
    if (seleccion.removeAll(idEtiqueta) == 0) seleccion.append(idEtiqueta);
}

void alternarGrupoEnConjunto(QSet<qint64>& seleccion, const GrupoEtiqueta& grupo) {
    const QList<qint64> ids = idsEtiquetas(grupo);
    if (ids.isEmpty()) return;
    // This is settled before the loop changes the selection. With tags 1 and 2 in the group, {1}
    // becomes {1, 2}, and the next call removes both.
    const bool todas = std::all_of(ids.begin(), ids.end(), [&](qint64 id) { return seleccion.contains(id); });
    for (qint64 id : ids) {
        if (todas) {
            seleccion.remove(id);
        } else {
            seleccion.insert(id);
        }
    }
}

QList<GrupoEtiqueta> filtrarGruposParaIngresoArticulo(const QList<GrupoEtiqueta>& grupos,
                                                      std::optional<qint64> idCategoria,
                                                      std::optional<qint64> idDepartamento,
                                                      std::optional<qint64> idSubCategoria,
                                                      const FiltroGruposIngreso& filtro) {
    QList<GrupoEtiqueta> salida;
    if (!elegido(idCategoria)) return salida;
    const bool conSubCategoria = elegido(idSubCategoria);
    const bool conGrupo = filtro.idGrupo && *filtro.idGrupo >= 1;
    const bool conSubGrupo = elegido(filtro.idSubGrupo);
    for (const auto& g : grupos) {
        if (oculto(g.eliminado)) continue;
        const bool sinCategoria = !elegido(g.idCategoriaArticulo);
        const bool deDepartamento = sinCategoria && g.idDepartamento == idDepartamento;
        const bool deCategoria = g.idCategoriaArticulo == idCategoria;
        const bool sinSubCategoria = !elegido(g.idSubCategoriaArticulo);
        // With category 3 and subcategory 8 chosen, groups of category 3 pass if they have no
        // subcategory or have 8, and one with 9 is dropped. Without a chosen subcategory the one
        // with 9 passes too. Department groups skip this test.
        if (!deDepartamento && !(deCategoria && (!conSubCategoria || sinSubCategoria ||
                                                 g.idSubCategoriaArticulo == idSubCategoria)))
            continue;
        const bool globalSerie = deDepartamento || (deCategoria && sinSubCategoria);
        const bool esElGrupo = conGrupo && g.idGrupoEtiqueta == filtro.idGrupo;
        // With group 5 as the filter, another group survives only if it covers the department or
        // the whole category and the filter asks for those.
        if (conGrupo && !esElGrupo && !(filtro.incluirChipsGlobalesSerie && globalSerie)) continue;
        const bool mostradoPorGlobales =
            conGrupo && !esElGrupo && filtro.incluirChipsGlobalesSerie && globalSerie;
        // Groups let in by that exception keep all their tags, because the subgroup filter is
        // meant for the chosen group.
        if (!conSubGrupo || mostradoPorGlobales) {
            salida.push_back(g);
            continue;
        }
        // The tags are trimmed on a copy, as the input is constant. For subgroup 2, a tag of
        // subgroup 4 goes, and one without a subgroup stays only if the filter includes those.
        GrupoEtiqueta copia = g;
        copia.etiquetas.clear();
        for (const auto& e : g.etiquetas) {
            const bool delSubGrupo = e.idSubGrupo == filtro.idSubGrupo;
            const bool sinSubGrupo = !elegido(e.idSubGrupo);
            if (delSubGrupo || (filtro.incluirChipsGlobalesSubGrupo && sinSubGrupo))
                copia.etiquetas.push_back(e);
        }
        // A group left without tags is dropped, except the "globales" container and the group
        // picked in the filter, which stay even when empty.
        if (copia.etiquetas.isEmpty() && !esContenedorGlobales(g.nombreGrupo) && !esElGrupo) continue;
        salida.push_back(std::move(copia));
    }
    return salida;
}

QList<GrupoEtiqueta> gruposOpcionalesParaFiltroIngreso(const QList<GrupoEtiqueta>& grupos,
                                                       std::optional<qint64> idCategoria,
                                                       std::optional<qint64> idDepartamento,
                                                       std::optional<qint64> idSubCategoria) {
    QList<GrupoEtiqueta> salida;
    if (!elegido(idCategoria)) return salida;
    for (const auto& g :
         filtrarGruposParaIngresoArticulo(grupos, idCategoria, idDepartamento, idSubCategoria)) {
        // Comparing with the chosen category leaves out the department groups that the filter
        // above lets through.
        if (elegido(g.idGrupoEtiqueta) && g.idCategoriaArticulo == idCategoria &&
            !esContenedorGlobales(g.nombreGrupo))
            salida.push_back(g);
    }
    return salida;
}

CategoriaInferida inferirCategoriaDesdeEtiquetasEnGrupos(const QList<GrupoEtiqueta>& grupos,
                                                         const QSet<qint64>& seleccion) {
    CategoriaInferida r;
    if (seleccion.isEmpty()) return r;
    for (const auto& g : grupos) {
        if (!elegido(g.idCategoriaArticulo)) continue;
        for (const auto& e : g.etiquetas) {
            if (!e.idEtiqueta || !seleccion.contains(*e.idEtiqueta)) continue;
            // Selected tags from categories 3 and 4 contradict each other, so the search ends with
            // the flag set and no category. If they all belong to 3, the result is 3.
            if (r.idCategoria && *r.idCategoria != *g.idCategoriaArticulo)
                return CategoriaInferida{true, std::nullopt};
            r.idCategoria = g.idCategoriaArticulo;
        }
    }
    return r;
}

void limpiarEtiquetasFueraDeGrupos(const QList<GrupoEtiqueta>& grupos, QSet<qint64>& seleccion) {
    QSet<qint64> presentes;
    for (const auto& g : grupos)
        for (qint64 id : idsEtiquetas(g))
            presentes.insert(id);
    // An empty list of groups clears the whole selection.
    seleccion.intersect(presentes);
}

void limpiarEtiquetasFueraDeGrupos(const QList<GrupoEtiqueta>& grupos, QList<qint64>& seleccion) {
    QSet<qint64> presentes;
    for (const auto& g : grupos)
        for (qint64 id : idsEtiquetas(g))
            presentes.insert(id);
    // Removing in place keeps the order of the remaining ids, which a set would lose.
    seleccion.removeIf([&presentes](qint64 id) { return !presentes.contains(id); });
}

QList<SubGrupo> subGruposParaComboIngreso(qint64 idGrupo, const QList<qint64>& idsGruposOfrecidos,
                                          const QList<SubGrupo>& subGrupos) {
    QList<SubGrupo> salida;
    if (idGrupo < 1) return salida;
    QList<qint64> ofrecidos;
    for (qint64 id : idsGruposOfrecidos)
        if (id > 0) ofrecidos.push_back(id);
    // An empty list of offered groups means no restriction, and ids of zero or less were dropped
    // first: for group 5, [0] restricts nothing, while [3] gives an empty result.
    if (!ofrecidos.isEmpty() && !ofrecidos.contains(idGrupo)) return salida;
    for (const auto& s : subGrupos) {
        if (s.idGrupoEtiqueta != idGrupo || s.idGrupoEtiqueta <= 0) continue;
        if (oculto(s.eliminado) || esContenedorGlobales(s.nombreSubGrupo)) continue;
        salida.push_back(s);
    }
    // Sorted by orden, then by name ignoring case; full ties keep their input order. "azul" (2),
    // "Rojo" (1) and "Blanco" (2) come out as Rojo, azul, Blanco.
    std::stable_sort(salida.begin(), salida.end(), [](const SubGrupo& a, const SubGrupo& b) {
        if (a.orden != b.orden) return a.orden < b.orden;
        return a.nombreSubGrupo.compare(b.nombreSubGrupo, Qt::CaseInsensitive) < 0;
    });
    return salida;
}

} // namespace nuvra
