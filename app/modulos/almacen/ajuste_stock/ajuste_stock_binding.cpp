/*
 * Ties the adjustment path to its screen and registers how its controller is made. The screen
 * looks the controller up while being constructed, so dependencies must have run by then.
 */
#include "modulos/almacen/ajuste_stock/ajuste_stock_binding.h"

#include "marco/registro.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_controller.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void AjusteStockBinding::dependencies() {
    Registro::instancia().perezoso<AjusteStockController>([] { return std::make_unique<AjusteStockController>(); },
                                                          true);
}

} // namespace nuvra

NUVRA_RUTA(
    ajusteStock, QStringLiteral("/almacen/ajuste-stock"), [] { return new nuvra::AjusteStockPantalla; },
    [] { nuvra::AjusteStockBinding().dependencies(); })
