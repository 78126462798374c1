#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <optional>

namespace nuvra {

// Un usuario del negocio tal como lo administra un administrador.
struct UsuarioAdmin {
    qint64 idUsuario = 0;
    QString usuario;
    QString rol = QStringLiteral("INSTALADOR");
    QString activo = QStringLiteral("S");
    std::optional<QString> nombreCompleto;
    std::optional<QString> telefono;
    std::optional<QString> direccion;
    std::optional<QString> email;
    std::optional<QString> cedulaProfesional;

    static UsuarioAdmin fromJson(const Json& j);

    // El nombre de cada selector de empleados.
    QString nombreParaMostrar() const;
    bool estaActivo() const { return activo.toUpper() != QStringLiteral("N"); }

    bool operator==(const UsuarioAdmin&) const = default;
};

} // namespace nuvra
