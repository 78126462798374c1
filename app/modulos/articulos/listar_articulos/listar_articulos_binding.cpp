/*
 * Sets up the route's dependencies by calling the shared registration function with true.
 */
#include "modulos/articulos/listar_articulos/listar_articulos_binding.h"

#include "modulos/articulos/listar_articulos/listar_articulos_dependencias.h"

namespace nuvra {

void ListarArticulosBinding::dependencies() {
    registrarDependenciasListarArticulos(true);
}

} // namespace nuvra
