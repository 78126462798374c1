#include "data/auth/perfil_usuario.h"

#include "marco/json/json.h"

namespace nuvra {

namespace {

std::optional<QString> opc(const Json& objeto, std::string_view clave) {
    const Json* v = json::campo(objeto, clave);
    if (!v || v->is_null()) return std::nullopt;
    const QString t = json::textoDe(*v).trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

} // namespace

PerfilUsuario PerfilUsuario::fromUsuarioJson(const Json& usuario) {
    PerfilUsuario p;
    if (const Json* u = json::campo(usuario, "usuario")) p.usuario = json::textoDe(*u);
    p.nombreCompleto = opc(usuario, "nombreCompleto");
    p.telefono = opc(usuario, "telefono");
    p.direccion = opc(usuario, "direccion");
    p.cedulaProfesional = opc(usuario, "cedulaProfesional");
    const Json* rol = json::campo(usuario, "rol");
    p.rol = (rol && !rol->is_null() ? json::textoDe(*rol) : QStringLiteral("INSTALADOR")).toUpper();
    p.fotoUrl = opc(usuario, "fotoUrl");
    return p;
}

QString PerfilUsuario::nombreParaDocumentos() const {
    const QString nombre = nombreCompleto.value_or(QString()).trimmed();
    return nombre.isEmpty() ? usuario : nombre;
}

} // namespace nuvra
