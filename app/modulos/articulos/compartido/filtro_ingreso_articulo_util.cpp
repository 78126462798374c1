/*
 * Narrows the tag groups offered when classifying an article, leaving the received list untouched.
 * One pass decides group by group: first category, department and subcategory, then the chosen
 * group, then the chosen subgroup, which trims the tags inside a copy. The list for the group
 * combo runs that same pass with an empty filter, so both follow the same scope rules. No state is
 * kept, and without a category both results are empty.
 */
#include "modulos/articulos/compartido/filtro_ingreso_articulo_util.h"

#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/compartido/subgrupo_util.h"

namespace nuvra {

QList<GrupoEtiqueta> filtrarGruposParaIngresoArticulo(const QList<GrupoEtiqueta>& grupos,
                                                      std::optional<qint64> idCategoria,
                                                      qint64 idDepartamento,
                                                      std::optional<qint64> idSubCategoria,
                                                      const FiltroGruposIngreso& filtro) {
    QList<GrupoEtiqueta> salida;
    if (!idPuesto(idCategoria)) return salida;
    const bool conSubCategoria = idPuesto(idSubCategoria);
    const bool conGrupo = idPuesto(filtro.idGrupo);
    const bool conSubGrupo = idPuesto(filtro.idSubGrupo);
    for (const GrupoEtiqueta& g : grupos) {
        if (registroOculto(g.eliminado)) continue;
        const bool sinCategoria = !idPuesto(g.idCategoriaArticulo);
        const bool sinSubCategoria = !idPuesto(g.idSubCategoriaArticulo);
        const bool deDepartamento = sinCategoria && g.idDepartamento == idDepartamento;
        const bool deCategoria = !sinCategoria && *g.idCategoriaArticulo == *idCategoria;
        // Only a different subcategory excludes: with 9 chosen, a group of subcategory 7 goes,
        // while one without subcategory stays. With none chosen, groups of every subcategory in
        // the category pass.
        const bool deOtraSubCategoria =
            conSubCategoria && !sinSubCategoria && *g.idSubCategoriaArticulo != *idSubCategoria;
        if (!deDepartamento && !(deCategoria && !deOtraSubCategoria)) continue;
        // Las etiquetas de todo el departamento o de toda la categoría (sin subcategoría),
        // siempre del departamento elegido.
        const bool amplio =
            g.idDepartamento == idDepartamento && (sinCategoria || (deCategoria && sinSubCategoria));
        const bool porGlobalesSerie = filtro.incluirChipsGlobalesSerie && amplio;
        // A broad group let in by incluirChipsGlobalesSerie skips both the group and the subgroup
        // filter, so it goes out with all its tags.
        if (conGrupo && g.idGrupoEtiqueta != filtro.idGrupo && !porGlobalesSerie) continue;
        if (!conSubGrupo || porGlobalesSerie) {
            salida.push_back(g);
            continue;
        }
        GrupoEtiqueta copia = g;
        copia.etiquetas.clear();
        for (const Etiqueta& e : g.etiquetas)
            if (e.idSubGrupo == filtro.idSubGrupo ||
                (filtro.incluirChipsGlobalesSubGrupo && esEtiquetaGlobalDeSubGrupoIngreso(e.idSubGrupo)))
                copia.etiquetas.push_back(e);
        // A group left without tags is dropped, except a container of category globals or the
        // chosen group itself, which stay even when empty.
        if (copia.etiquetas.isEmpty() && !esGrupoContenedorGlobalesCategoria(g) &&
            g.idGrupoEtiqueta != filtro.idGrupo)
            continue;
        salida.push_back(std::move(copia));
    }
    return salida;
}

QList<GrupoEtiqueta> gruposOpcionalesParaFiltroIngreso(const QList<GrupoEtiqueta>& grupos,
                                                       std::optional<qint64> idCategoria,
                                                       qint64 idDepartamento,
                                                       std::optional<qint64> idSubCategoria) {
    QList<GrupoEtiqueta> salida;
    if (!idPuesto(idCategoria)) return salida;
    // The default filter keeps each group whole; the category comparison below then removes the
    // department-wide groups, which have no category set.
    for (const GrupoEtiqueta& g :
         filtrarGruposParaIngresoArticulo(grupos, idCategoria, idDepartamento, idSubCategoria))
        if (!esGrupoContenedorGlobalesCategoria(g) && idPuesto(g.idGrupoEtiqueta) &&
            g.idCategoriaArticulo == idCategoria)
            salida.push_back(g);
    return salida;
}

} // namespace nuvra
