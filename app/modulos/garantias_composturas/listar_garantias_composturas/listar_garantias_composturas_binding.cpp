/*
 * Ties the route of the shipment list to a page factory and to the registration of the controller.
 * The page asks the registry for that controller in its constructor, so the registration has to be
 * in place before the page is created.
 */
#include "modulos/garantias_composturas/listar_garantias_composturas/listar_garantias_composturas_binding.h"

#include "marco/registro.h"
#include "modulos/garantias_composturas/listar_garantias_composturas/listar_garantias_composturas_controller.h"
#include "modulos/garantias_composturas/listar_garantias_composturas/listar_garantias_composturas_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ListarGarantiasComposturasBinding::dependencies() {
    Registro::instancia().perezoso<ListarGarantiasComposturasController>(
        [] { return std::make_unique<ListarGarantiasComposturasController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    listarGarantiasComposturas, QStringLiteral("/listar-garantias-composturas"),
    [] { return new nuvra::ListarGarantiasComposturasPantalla; },
    [] { nuvra::ListarGarantiasComposturasBinding().dependencies(); })
