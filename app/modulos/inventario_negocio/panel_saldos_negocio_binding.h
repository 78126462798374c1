#pragma once

namespace nuvra {

class PanelSaldosNegocioBinding {
public:
    void dependencies();
};

} // namespace nuvra
