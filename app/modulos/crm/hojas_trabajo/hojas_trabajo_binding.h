/*
 * Declares the setup for the worksheet list's controller and reload hook.
 */
#pragma once

#include <QString>

namespace nuvra {

class HojasTrabajoBinding {
public:
    void dependencies();
};

} // namespace nuvra
