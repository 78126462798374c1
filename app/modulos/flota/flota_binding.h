#pragma once

namespace nuvra {

// Enlace de "/flota": el controlador, perezoso y recreable; se va con la ruta y también al
// cerrar la sesión, y la siguiente visita arma uno nuevo que vuelve a cargar.
class FlotaBinding {
public:
    void dependencies();
};

} // namespace nuvra
