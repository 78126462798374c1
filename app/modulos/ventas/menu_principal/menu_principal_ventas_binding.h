#pragma once

namespace nuvra {

// El controlador del menú de ventas, perezoso y recreable; se quita al salir de la sesión.
class MenuPrincipalVentasBinding {
public:
    void dependencies();
};

} // namespace nuvra
