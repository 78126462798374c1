#pragma once

#include "models/etiqueta_articulo.h"
#include "models/subgrupo.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"
#include "modulos/articulos/compartido/jerarquia_etiquetas_estilo.h"

#include <QList>
#include <QString>

namespace nuvra {

// Mismas etiquetas, sin importar el orden.
bool conjuntosEtiquetasIguales(const ConjuntoIdsEtiquetas& a, const ConjuntoIdsEtiquetas& b);
// Las etiquetas de un artículo como selección: en su orden, sin repetidas.
ConjuntoIdsEtiquetas idsEtiquetasDesdeArticulo(const QList<EtiquetaArticulo>& etiquetas);
// Quita la etiqueta si está; si no, la agrega al final. Las demás del grupo se quedan como
// estén, permita el grupo varias o no.
void alternarEtiquetaEnConjunto(ConjuntoIdsEtiquetas& seleccion, qint64 idEtiqueta);

// Orden natural de nombres de etiqueta: sin espacios a los lados, en minúsculas y sin
// acentos; los tramos de dígitos se comparan como enteros de cualquier largo ("A2" = "A02",
// "Item 10" después de "item 2") y el resto unidad de código por unidad de código.
// Negativo, cero o positivo.
int compararNombresEtiqueta(const QString& a, const QString& b);

// Una etiqueta del selector con el grupo al que pertenece.
struct EtiquetaEnGrupoSelector {
    GrupoEtiqueta grupo;
    Etiqueta etiqueta;
};

// Un nodo del árbol del selector de etiquetas: "Globales", una subcategoría, los grupos de la
// categoría, un grupo, un subgrupo o las etiquetas directas de un grupo. La clave sale del
// tipo y los ids: un renglón se rehace solo cuando cambia.
struct NodoArbolSelectorEtiquetas {
    QString clave;
    QString titulo;
    NivelJerarquiaEtiquetas nivel = NivelJerarquiaEtiquetas::grupo;
    QString leyenda;
    QList<NodoArbolSelectorEtiquetas> hijos;
    QList<EtiquetaEnGrupoSelector> etiquetas;
    // El grupo que recibe las etiquetas que se crean en el nodo.
    std::optional<GrupoEtiqueta> grupo;
    std::optional<qint64> idSubGrupo;

    // Los ids de sus etiquetas y de las de sus descendientes.
    ConjuntoIdsEtiquetas idsEtiquetas() const;
    bool tieneContenido() const;
    bool contieneSubGrupo(qint64 id) const;
};

// El árbol de los grupos que aplican: "Globales" (si hay grupos sin categoría o
// contenedores) y luego una rama por subcategoría, con "De la categoría" al final.
QList<NodoArbolSelectorEtiquetas> construirArbolSelectorEtiquetas(const QList<GrupoEtiqueta>& grupos,
                                                                  const QList<SubGrupo>& subGrupos);

} // namespace nuvra
