/*
 * Declares the binding that the route runs to register the controller.
 */
#pragma once

namespace nuvra {

class MenuPrincipalClientesBinding {
public:
    void dependencies();
};

} // namespace nuvra
