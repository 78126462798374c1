/*
 * Sets up what the article detail needs when it opens: the dependencies shared with the list, a
 * controller built lazily on first request, and, only if the company service is registered, a step
 * that closes the article screens whatever id it is given.
 */
#include "modulos/articulos/detalle_articulo/detalle_articulo_binding.h"

#include "marco/registro.h"
#include "modulos/articulos/articulos_navigation.h"
#include "modulos/articulos/detalle_articulo/detalle_articulo_controller.h"
#include "modulos/articulos/listar_articulos/listar_articulos_dependencias.h"
#include "services/empresa_contexto_service.h"

namespace nuvra {

void DetalleArticuloBinding::dependencies() {
    registrarDependenciasListarArticulos();
    Registro::instancia().perezoso<DetalleArticuloController>(
        [] { return std::make_unique<DetalleArticuloController>(); }, true);
    // El mismo paso que pone el formulario: al cambiar de empresa, el detalle se cierra.
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->ponerPaso(PasoEmpresa::cerrarPantallasArticulo, [](qint64) -> QCoro::Task<> {
            ArticulosNavigation::cerrarPantallasArticulo();
            co_return;
        });
}

} // namespace nuvra
