#pragma once

namespace nuvra {

// Enlace de "/administracion-usuarios": el controlador, perezoso y recreable; se va con la ruta
// y también al cerrar la sesión.
class AdministracionUsuariosBinding {
public:
    void dependencies();
};

} // namespace nuvra
