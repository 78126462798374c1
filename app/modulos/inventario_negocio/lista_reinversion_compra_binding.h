/*
 * Declares the step that registers the controller behind the purchase list.
 */
#pragma once

namespace nuvra {

class ListaReinversionCompraBinding {
public:
    void dependencies();
};

} // namespace nuvra
