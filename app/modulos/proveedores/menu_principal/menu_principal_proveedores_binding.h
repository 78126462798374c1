/*
 * Declares the hook that registers the supplier menu's controller.
 */
#pragma once

namespace nuvra {

class MenuPrincipalProveedoresBinding {
public:
    void dependencies();
};

} // namespace nuvra
