/*
 * Connects the route of the label editor to its screen and to a controller factory kept in the
 * registry; the route's second callback runs dependencies(), which registers that factory without
 * building a controller itself.
 */
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_binding.h"

#include "marco/registro.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_controller.h"
#include "modulos/articulos/etiquetas_articulos/etiquetas_articulos_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void EtiquetasArticulosBinding::dependencies() {
    Registro::instancia().perezoso<EtiquetasArticulosController>(
        [] { return std::make_unique<EtiquetasArticulosController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    etiquetasArticulos, QStringLiteral("/etiquetas-articulos"),
    [] { return new nuvra::EtiquetasArticulosPantalla; },
    [] { nuvra::EtiquetasArticulosBinding().dependencies(); })
