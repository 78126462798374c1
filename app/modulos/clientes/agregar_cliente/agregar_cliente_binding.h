/*
 * Declares the binding that sets up the client form's controller.
 */
#pragma once

namespace nuvra {

class AgregarClienteBinding {
public:
    void dependencies();
};

} // namespace nuvra
