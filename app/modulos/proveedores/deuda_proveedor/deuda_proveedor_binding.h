/*
 * Declares the registration step that the /deuda-proveedor route runs for its controller.
 */
#pragma once

namespace nuvra {

class DeudaProveedorBinding {
public:
    void dependencies();
};

} // namespace nuvra
