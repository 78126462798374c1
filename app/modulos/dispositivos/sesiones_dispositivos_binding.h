#pragma once

namespace nuvra {

class SesionesDispositivosBinding {
public:
    void dependencies();
};

} // namespace nuvra
