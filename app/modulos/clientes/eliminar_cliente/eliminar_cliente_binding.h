/*
 * Declares the binding that registers the controller used by /eliminar-cliente.
 */
#pragma once

namespace nuvra {

class EliminarClienteBinding {
public:
    void dependencies();
};

} // namespace nuvra
