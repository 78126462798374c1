/*
 * Registers a lazy factory for the controller and ties the route to its screen. dependencies() has
 * to run before the screen is built, because the screen's constructor looks the controller up in
 * the registry.
 */
#include "modulos/inventario_negocio/lista_reinversion_compra_binding.h"

#include "marco/registro.h"
#include "modulos/inventario_negocio/lista_reinversion_compra_controller.h"
#include "modulos/inventario_negocio/lista_reinversion_compra_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void ListaReinversionCompraBinding::dependencies() {
    Registro::instancia().perezoso<ListaReinversionCompraController>(
        [] { return std::make_unique<ListaReinversionCompraController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    listaReinversionCompra, QStringLiteral("/lista-reinversion-compra"),
    [] { return new nuvra::ListaReinversionCompraPantalla; },
    [] { nuvra::ListaReinversionCompraBinding().dependencies(); })
