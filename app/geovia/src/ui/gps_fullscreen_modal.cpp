#include "geovia/src/ui/gps_fullscreen_modal.h"

#include "core/ui/ventana_overlay.h"

namespace nuvra {

QCoro::Task<std::any> GpsFullscreenModal::mostrarSinTipo(QWidget* context, ConstructorContenidoModal constructorPagina,
                                                         QString titulo, ConstructorAccionesModal accionesBarra) {
    // La ventana principal: la página tapa cualquier navegación anidada.
    QWidget* ventana = ventanaParaOverlay(context);
    if (!ventana) co_return std::any();
    auto* pagina = new PaginaModal(ventana, titulo, std::move(constructorPagina), std::move(accionesBarra), {});
    pagina->setObjectName(nombreRuta);
    co_return co_await DialogoKit::abrirYEsperar(pagina);
}

} // namespace nuvra
