#pragma once

#include "marco/navegacion/guardia_ruta.h"

namespace nuvra {

// Guardia de la configuración de proveedores de IA: solo quien puede configurarla
// (superadministrador o "ADMINISTRADOR"); los demás van a "/". Corre después de la sesión.
class ConfigIaMiddleware : public GuardiaRuta {
public:
    std::optional<int> prioridad() const override { return 2; }
    std::optional<RedireccionRuta> redirect(const QString& ruta) const override;
};

} // namespace nuvra
