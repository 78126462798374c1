#pragma once

#include "core/ui/selector_cliente.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El selector de clientes del editor de ventas, con la lista que da su cargador. Sin
// ventana donde abrir, nada.
class VentaSelectorClienteSheet {
public:
    VentaSelectorClienteSheet() = delete;

    static QCoro::Task<std::optional<Cliente>> mostrar(SelectorCliente::Cargador cargador);
};

} // namespace nuvra
