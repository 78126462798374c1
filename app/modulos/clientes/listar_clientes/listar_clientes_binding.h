/*
 * Declares the step that registers the client list's controller.
 */
#pragma once

namespace nuvra {

class ListarClientesBinding {
public:
    void dependencies();
};

} // namespace nuvra
