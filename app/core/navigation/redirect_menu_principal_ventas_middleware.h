#pragma once

#include "marco/navegacion/guardia_ruta.h"

namespace nuvra {

// El menú de ventas es la pantalla raíz: siempre manda a "/", con la pestaña pedida en
// "tab" como argumento cuando trae algo más que espacios.
class RedirectMenuPrincipalVentasMiddleware : public GuardiaRuta {
public:
    std::optional<RedireccionRuta> redirect(const QString& ruta) const override;
};

} // namespace nuvra
