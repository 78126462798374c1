#include "data/auth/auth_session.h"
#include "marco/entero_acotado.h"

#include "marco/json/json.h"

#include <cmath>

namespace nuvra {

AuthSession AuthSession::fromJson(const Json& respuesta) {
    AuthSession s;
    if (const Json* t = json::campo(respuesta, "tokenSesion")) s.tokenSesion = json::textoDe(*t);

    Json usuario = Json::object();
    if (const Json* u = json::campo(respuesta, "usuario"); u && !u->is_null()) {
        if (!u->is_object()) {
            throw ErrorFormato("La respuesta del inicio de sesión no es válida: \"usuario\" no es un objeto");
        }
        usuario = *u;
    }
    if (const Json* n = json::campo(usuario, "usuario")) s.usuario = json::textoDe(*n);
    if (const Json* id = json::campo(usuario, "idUsuario"); id && !id->is_null()) {
        if (id->is_number_integer() || id->is_number_unsigned()) {
            s.idUsuario = id->get<qint64>();
        } else if (id->is_number_float() && std::isfinite(id->get<double>())) {
            s.idUsuario = enteroAcotado<qint64>(std::trunc(id->get<double>()));
        } else {
            throw ErrorFormato(
                "La respuesta del inicio de sesión no es válida: \"idUsuario\" no es un número");
        }
    }
    const Json* rol = json::campo(usuario, "rol");
    s.rol = (rol && !rol->is_null() ? json::textoDe(*rol) : QStringLiteral("VENDEDOR")).toUpper();
    return s;
}

} // namespace nuvra
