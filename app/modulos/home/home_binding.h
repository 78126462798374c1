#pragma once

namespace nuvra {

// Registra HomeController como permanente cuando falta; lo quita el cierre de sesión.
class HomeBinding {
public:
    void dependencies();
};

} // namespace nuvra
