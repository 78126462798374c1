/*
 * Registers what the form route needs, with the controller built on demand by a factory. If the
 * company service exists, it also receives a step that closes the article screens; its company id
 * is ignored, and without the service that step is skipped.
 */
#include "modulos/articulos/agregar_articulos/agregar_articulos_binding.h"

#include "marco/registro.h"
#include "modulos/articulos/articulos_navigation.h"
#include "services/empresa_contexto_service.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/listar_articulos_dependencias.h"

namespace nuvra {

void AgregarArticulosBinding::dependencies() {
    registrarDependenciasListarArticulos();
    Registro::instancia().perezoso<AgregarArticulosController>(
        [] { return std::make_unique<AgregarArticulosController>(); }, true);
    // Sin estado propio: basta ponerlo una vez, y también cierra el detalle de artículo.
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->ponerPaso(PasoEmpresa::cerrarPantallasArticulo, [](qint64) -> QCoro::Task<> {
            ArticulosNavigation::cerrarPantallasArticulo();
            co_return;
        });
}

} // namespace nuvra
