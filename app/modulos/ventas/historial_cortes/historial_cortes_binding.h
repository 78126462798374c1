/*
 * Declares the stateless hook that the route calls to register its controller.
 */
#pragma once

namespace nuvra {

class HistorialCortesBinding {
public:
    void dependencies();
};

} // namespace nuvra
