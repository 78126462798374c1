/*
 * Declares the binding that registers the money reports controller.
 */
#pragma once

namespace nuvra {

class ReportesDineroBinding {
public:
    void dependencies();
};

} // namespace nuvra
