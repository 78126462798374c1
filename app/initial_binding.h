#pragma once

namespace nuvra {

// Crea y registra, en su orden fijo, todos los servicios permanentes del proceso.
class InitialBinding {
public:
    void dependencies();
};

} // namespace nuvra
