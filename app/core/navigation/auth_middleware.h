#pragma once

#include "marco/navegacion/guardia_ruta.h"

namespace nuvra {

// Pide sesión. Sin token en memoria manda al inicio de sesión cuando la sesión guardada ya
// se leyó (y no había), o al arranque cuando aún no se sabe.
class AuthMiddleware : public GuardiaRuta {
public:
    static inline const QString rutaArranque = QStringLiteral("/arranque");
    static inline const QString rutaLogin = QStringLiteral("/auth-usuarios");

    std::optional<int> prioridad() const override { return 1; }
    std::optional<RedireccionRuta> redirect(const QString& ruta) const override;

    // Hay AuthTokenProvider registrado y su token en memoria no está vacío.
    static bool haySesion();
};

} // namespace nuvra
