#pragma once

#include <QColor>

namespace nuvra {

struct EsquemaColores;

// El fondo alterno de las filas de una tabla por su índice desde 0: las pares con el
// contenedor bajo del esquema y las nones con la superficie.
QColor colorZebraTabla(const EsquemaColores& colores, int indice);

} // namespace nuvra
