#pragma once

#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/listar_articulos/models/arbol_etiquetas_filtro.h"

#include <QList>

namespace nuvra {

// Cuántas etiquetas de un nivel del árbol están elegidas: ninguna (o el nivel no tiene),
// algunas o todas.
enum class EstadoSeleccionEtiquetasFiltro { ninguno, parcial, todos };

// Los conjuntos de ids de etiqueta del filtro son los de la clasificación de artículos:
// listas sin repetidos en el orden en que se eligieron, el orden de la petición de la página.

// Los ids de las etiquetas que se ven bajo cada nivel, tal como la vista lo muestra (ya
// acotado por la búsqueda); las etiquetas sin id no cuentan.
ConjuntoIdsEtiquetas idsEtiquetasVisiblesEnGrupo(const GrupoEtiqueta& grupo);
ConjuntoIdsEtiquetas idsEtiquetasVisiblesEnCategoria(const RamaCategoriaEtiquetasFiltro& rama);
ConjuntoIdsEtiquetas idsEtiquetasVisiblesEnDepartamento(const RamaDepartamentoEtiquetasFiltro& rama);

EstadoSeleccionEtiquetasFiltro estadoSeleccionEtiquetasFiltro(const ConjuntoIdsEtiquetas& ids,
                                                              const ConjuntoIdsEtiquetas& seleccion);
// Con todo el nivel elegido lo quita; si no, pone lo que falta (al final, en su orden).
void alternarSeleccionEtiquetasEnNivel(ConjuntoIdsEtiquetas& seleccion, const ConjuntoIdsEtiquetas& ids);

} // namespace nuvra
