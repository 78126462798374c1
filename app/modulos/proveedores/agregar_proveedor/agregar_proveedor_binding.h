/*
 * Stateless holder of the controller registration that the creation route runs.
 */
#pragma once

namespace nuvra {

class AgregarProveedorBinding {
public:
    void dependencies();
};

} // namespace nuvra
