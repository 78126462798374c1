/*
 * Reads a user account from JSON and picks the name to show for it. Role and active flag are
 * stored in upper case, and a user without the flag counts as active.
 */
#include "models/usuario_admin.h"

#include "marco/json/json.h"
#include "services/api_operaciones_comun.h"

namespace nuvra {

UsuarioAdmin UsuarioAdmin::fromJson(const Json& j) {
    UsuarioAdmin u;
    if (const Json* id = json::campo(j, "idUsuario"); id && id->is_number_integer()) {
        u.idUsuario = id->get<qint64>();
    } else if (id && !id->is_null()) {
        // An id that is not a JSON integer is read through its text: "42" gives 42, and "abc"
        // gives 0 instead of an error.
        bool ok = false;
        const qint64 n = json::textoDe(*id).toLongLong(&ok);
        u.idUsuario = ok ? n : 0;
    }
    u.usuario = api::leerTextoPresente(j, "usuario").value_or(QString());
    u.rol = api::leerTextoPresente(j, "rol").value_or(QStringLiteral("INSTALADOR")).toUpper();
    u.activo = api::leerTextoPresente(j, "activo").value_or(QStringLiteral("S")).toUpper();
    u.nombreCompleto = api::leerTextoRecortado(j, "nombreCompleto");
    u.telefono = api::leerTextoRecortado(j, "telefono");
    u.direccion = api::leerTextoRecortado(j, "direccion");
    u.email = api::leerTextoRecortado(j, "email");
    u.cedulaProfesional = api::leerTextoRecortado(j, "cedulaProfesional");
    return u;
}

QString UsuarioAdmin::nombreParaMostrar() const {
    // A full name with only spaces falls back to the login name.
    if (nombreCompleto && !nombreCompleto->trimmed().isEmpty()) return nombreCompleto->trimmed();
    return usuario;
}

} // namespace nuvra
