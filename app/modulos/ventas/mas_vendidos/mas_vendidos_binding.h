/*
 * Declares the step that registers the best-sellers controller before its screen.
 */
#pragma once

namespace nuvra {

class MasVendidosBinding {
public:
    void dependencies();
};

} // namespace nuvra
