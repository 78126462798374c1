/*
 * Ties the series route to its page and registers the controller lazily; the page looks the
 * controller up while being built, so dependencies() must have run before that.
 */
#include "modulos/almacen/series/series_binding.h"

#include "marco/registro.h"
#include "modulos/almacen/series/series_controller.h"
#include "modulos/almacen/series/series_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void SeriesBinding::dependencies() {
    Registro::instancia().perezoso<SeriesController>([] { return std::make_unique<SeriesController>(); },
                                                          true);
}

} // namespace nuvra

NUVRA_RUTA(
    series, QStringLiteral("/almacen/series"), [] { return new nuvra::SeriesPantalla; },
    [] { nuvra::SeriesBinding().dependencies(); })
