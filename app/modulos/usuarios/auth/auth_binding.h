#pragma once

namespace nuvra {

// Enlace del inicio de sesión: el almacén de "Recordar usuario" (permanente, una sola vez)
// y el controlador, perezoso y recreable, que se va con la ruta.
class AuthBinding {
public:
    void dependencies();
};

} // namespace nuvra
