#pragma once

#include "marco/navegacion/guardia_ruta.h"

namespace nuvra {

// La configuración de impresora vive ahora en el módulo de impresoras: siempre manda allí.
class RedirectConfiguracionImpresoraMiddleware : public GuardiaRuta {
public:
    std::optional<RedireccionRuta> redirect(const QString&) const override {
        return RedireccionRuta{QStringLiteral("/modulo-impresoras-bluetooth"), {}};
    }
};

} // namespace nuvra
