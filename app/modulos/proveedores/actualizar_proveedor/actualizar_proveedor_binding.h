/*
 * Stateless holder of the controller registration that the edit route runs.
 */
#pragma once

namespace nuvra {

class ActualizarProveedorBinding {
public:
    void dependencies();
};

} // namespace nuvra
