/*
 * Declares the stateless step that registers the supplier list's controller.
 */
#pragma once

namespace nuvra {

class ListarProveedoresBinding {
public:
    void dependencies();
};

} // namespace nuvra
