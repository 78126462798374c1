#pragma once

#include "marco/json/json_fwd.h"

#include <QString>

namespace nuvra {

// La sesión que abre el inicio de sesión, leída de su respuesta. No se modifica.
struct AuthSession {
    QString tokenSesion;
    QString usuario;
    qint64 idUsuario = 0;
    // En mayúsculas; "VENDEDOR" cuando la respuesta no trae rol.
    QString rol;

    // Lanza ErrorFormato cuando "usuario" no es un objeto ni nulo, o cuando "idUsuario"
    // no es un número ni nulo. Nada se recorta.
    static AuthSession fromJson(const Json& respuesta);
};

} // namespace nuvra
