/*
 * Declares the binding that registers the order list's controller.
 */
#pragma once

namespace nuvra {

class PedidosListaBinding {
public:
    void dependencies();
};

} // namespace nuvra
