#include "modulos/articulos/compatibilidad/compatibilidad_articulos_binding.h"

#include "marco/registro.h"
#include "modulos/articulos/compatibilidad/compatibilidad_articulos_controller.h"
#include "modulos/articulos/compatibilidad/compatibilidad_articulos_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void CompatibilidadArticulosBinding::dependencies() {
    Registro::instancia().perezoso<CompatibilidadArticulosController>(
        [] { return std::make_unique<CompatibilidadArticulosController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    compatibilidadArticulos, QStringLiteral("/compatibilidad-articulos"),
    [] { return new nuvra::CompatibilidadArticulosPantalla; },
    [] { nuvra::CompatibilidadArticulosBinding().dependencies(); })
