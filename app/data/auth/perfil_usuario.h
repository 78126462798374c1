#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <optional>

namespace nuvra {

// El perfil del usuario tal como lo devuelve el servidor. No se modifica.
struct PerfilUsuario {
    QString usuario;
    std::optional<QString> nombreCompleto;
    std::optional<QString> telefono;
    std::optional<QString> direccion;
    std::optional<QString> cedulaProfesional;
    // En mayúsculas; "INSTALADOR" cuando no viene.
    QString rol;
    std::optional<QString> fotoUrl;

    // Del objeto "usuario" de las respuestas de perfil. Los opcionales vienen recortados y
    // un texto vacío queda como nulo.
    static PerfilUsuario fromUsuarioJson(const Json& usuario);

    // El nombre que se imprime en los documentos: el nombre completo, o el usuario.
    QString nombreParaDocumentos() const;
};

} // namespace nuvra
