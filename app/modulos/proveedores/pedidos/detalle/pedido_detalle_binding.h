/*
 * Declares the hook that registers the order detail's controller.
 */
#pragma once

namespace nuvra {

class PedidoDetalleBinding {
public:
    void dependencies();
};

} // namespace nuvra
