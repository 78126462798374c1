#pragma once

namespace nuvra {

// Registra el catálogo de artículos (con la entrada rápida de mercancía) y el controlador del
// menú de artículos, que se construye al pedirlo y vuelve a crearse en la siguiente visita.
class MenuPrincipalArticulosBinding {
public:
    void dependencies();
};

} // namespace nuvra
