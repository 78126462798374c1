#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

namespace nuvra {

// De quién son las filas que guarda la capa offline: la empresa activa y el usuario con
// sesión. Los servicios que saben la respuesta (el contexto de empresa y el almacén de
// sesión) ponen aquí su consulta al registrarse; sin consulta puesta no hay empresa ni
// usuario, y la capa offline trabaja sin ellos.
class ContextoOffline {
public:
    using Consulta = std::function<qint64()>;

    // El id de la empresa activa cuando es mayor que 0.
    static std::optional<qint64> empresaActiva();
    // El id del usuario con sesión cuando es mayor que 0.
    static std::optional<qint64> usuarioActual();

    static void ponerConsultaEmpresa(Consulta consulta);
    static void ponerConsultaUsuario(Consulta consulta);
};

} // namespace nuvra
