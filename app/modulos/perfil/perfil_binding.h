#pragma once

namespace nuvra {

// "/perfil": el controlador del perfil, perezoso y recreable; la salida de la sesión lo quita.
class PerfilBinding {
public:
    void dependencies();
};

} // namespace nuvra
