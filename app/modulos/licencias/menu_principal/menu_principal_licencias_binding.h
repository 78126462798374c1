#pragma once

namespace nuvra {

// "/menu-principal-licencias": el controlador del menú, perezoso y recreable.
class MenuPrincipalLicenciasBinding {
public:
    void dependencies();
};

} // namespace nuvra
