/*
 * Ties the departments path to its screen and its controller: one factory makes the screen, and
 * dependencies() registers another that builds the controller lazily, on first request rather than
 * when the route opens.
 */
#include "modulos/articulos/departamentos/departamentos_binding.h"

#include "marco/registro.h"
#include "modulos/articulos/departamentos/departamentos_controller.h"
#include "modulos/articulos/departamentos/departamentos_pantalla.h"
#include "routes/app_pages.h"

namespace nuvra {

void DepartamentosBinding::dependencies() {
    Registro::instancia().perezoso<DepartamentosController>(
        [] { return std::make_unique<DepartamentosController>(); }, true);
}

} // namespace nuvra

NUVRA_RUTA(
    departamentosArticulos, QStringLiteral("/departamentos-articulos"),
    [] { return new nuvra::DepartamentosPantalla; }, [] { nuvra::DepartamentosBinding().dependencies(); })
