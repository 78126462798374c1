#pragma once

namespace nuvra {

// Registra el controlador del arranque; se va con la ruta "/arranque".
class AppBootstrapBinding {
public:
    void dependencies();
};

} // namespace nuvra
