/*
 * Declares the step that registers the controller of the payments screen.
 */
#pragma once

namespace nuvra {

class AbonosVentaBinding {
public:
    void dependencies();
};

} // namespace nuvra
