#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_binding.h"

#include "marco/registro.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"

namespace nuvra {

void EtiquetasArticulosBinding::dependencies() {
    Registro::instancia().perezoso<EtiquetasArticulosController>(
        [] { return std::make_unique<EtiquetasArticulosController>(); }, true);
}

} // namespace nuvra
