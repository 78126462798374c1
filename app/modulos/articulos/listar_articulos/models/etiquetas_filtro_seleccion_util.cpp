#include "modulos/articulos/listar_articulos/models/etiquetas_filtro_seleccion_util.h"

namespace nuvra {

namespace {

void unirSinRepetirSeleccion(ConjuntoIdsEtiquetas& destino, const ConjuntoIdsEtiquetas& otros) {
    for (const qint64 id : otros)
        if (!destino.contains(id)) destino.append(id);
}

} // namespace

ConjuntoIdsEtiquetas idsEtiquetasVisiblesEnGrupo(const GrupoEtiqueta& grupo) {
    ConjuntoIdsEtiquetas ids;
    for (const Etiqueta& e : grupo.etiquetas)
        if (e.idEtiqueta && !ids.contains(*e.idEtiqueta)) ids.append(*e.idEtiqueta);
    return ids;
}

ConjuntoIdsEtiquetas idsEtiquetasVisiblesEnCategoria(const RamaCategoriaEtiquetasFiltro& rama) {
    ConjuntoIdsEtiquetas ids;
    for (const GrupoEtiqueta& g : rama.grupos)
        unirSinRepetirSeleccion(ids, idsEtiquetasVisiblesEnGrupo(g));
    return ids;
}

ConjuntoIdsEtiquetas idsEtiquetasVisiblesEnDepartamento(const RamaDepartamentoEtiquetasFiltro& rama) {
    ConjuntoIdsEtiquetas ids;
    for (const RamaCategoriaEtiquetasFiltro& c : rama.categorias)
        unirSinRepetirSeleccion(ids, idsEtiquetasVisiblesEnCategoria(c));
    return ids;
}

EstadoSeleccionEtiquetasFiltro estadoSeleccionEtiquetasFiltro(const ConjuntoIdsEtiquetas& ids,
                                                              const ConjuntoIdsEtiquetas& seleccion) {
    if (ids.isEmpty()) return EstadoSeleccionEtiquetasFiltro::ninguno;
    qsizetype elegidas = 0;
    for (const qint64 id : ids)
        if (seleccion.contains(id)) ++elegidas;
    if (elegidas == 0) return EstadoSeleccionEtiquetasFiltro::ninguno;
    return elegidas == ids.size() ? EstadoSeleccionEtiquetasFiltro::todos
                                  : EstadoSeleccionEtiquetasFiltro::parcial;
}

void alternarSeleccionEtiquetasEnNivel(ConjuntoIdsEtiquetas& seleccion, const ConjuntoIdsEtiquetas& ids) {
    if (estadoSeleccionEtiquetasFiltro(ids, seleccion) == EstadoSeleccionEtiquetasFiltro::todos) {
        seleccion.removeIf([&ids](qint64 id) { return ids.contains(id); });
        return;
    }
    unirSinRepetirSeleccion(seleccion, ids);
}

} // namespace nuvra
