#pragma once

namespace nuvra {

class CompatibilidadArticulosBinding {
public:
    void dependencies();
};

} // namespace nuvra
