/*
 * Looks for a host window first, then hands the loader to the customer picker's bottom sheet and
 * passes its answer straight back.
 */
#include "modulos/ventas/crear_venta/venta_selector_cliente_sheet.h"

#include "core/ui/ventana_overlay.h"

namespace nuvra {

QCoro::Task<std::optional<Cliente>> VentaSelectorClienteSheet::mostrar(SelectorCliente::Cargador cargador) {
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return std::nullopt;
    auto tarea = SelectorCliente::mostrarBottomSheet(std::move(cargador), ventana);
    co_return co_await std::move(tarea);
}

} // namespace nuvra
