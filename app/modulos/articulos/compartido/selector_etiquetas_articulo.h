#pragma once

#include "models/etiqueta_articulo.h"
#include "modulos/articulos/compartido/grupo_etiqueta_util.h"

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

} // namespace nuvra
