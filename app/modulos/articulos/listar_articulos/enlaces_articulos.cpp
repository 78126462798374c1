/*
 * Keeps one shared set of links, built on first use and emptied by assigning a default one.
 */
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"

namespace nuvra {

EnlacesArticulos& EnlacesArticulos::actuales() {
    static EnlacesArticulos e;
    return e;
}

void EnlacesArticulos::limpiar() {
    actuales() = EnlacesArticulos{};
}

} // namespace nuvra
