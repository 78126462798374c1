/*
 * Declares the registration step that the /eliminar-proveedor route runs for its controller.
 */
#pragma once

namespace nuvra {

class EliminarProveedorBinding {
public:
    void dependencies();
};

} // namespace nuvra
