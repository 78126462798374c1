/*
 * Ties the "/articulos-links" route to its screen and to a step that gives the registry a factory
 * for the controller, so the screen's controller comes from the registry.
 */
#include "modulos/articulos/links_revision/links_revision_binding.h"

#include "marco/registro.h"
#include "modulos/articulos/links_revision/links_revision_controller.h"
#include "modulos/articulos/links_revision/links_revision_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void LinksRevisionBinding::dependencies() {
    Registro::instancia().perezoso<LinksRevisionController>(
        [] { return std::make_unique<LinksRevisionController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    articulosLinks, QStringLiteral("/articulos-links"), [] { return new nuvra::LinksRevisionPantalla; },
    [] { nuvra::LinksRevisionBinding().dependencies(); })
