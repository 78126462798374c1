#include "modulos/articulos/agregar_articulos/agregar_articulos_binding.h"

#include "marco/registro.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/listar_articulos_dependencias.h"

namespace nuvra {

void AgregarArticulosBinding::dependencies() {
    registrarDependenciasListarArticulos();
    Registro::instancia().perezoso<AgregarArticulosController>(
        [] { return std::make_unique<AgregarArticulosController>(); }, true);
}

} // namespace nuvra
