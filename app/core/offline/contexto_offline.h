#pragma once

#include "marco/trabajo_comprometido.h"

#include <QtGlobal>
#include <functional>
#include <optional>

namespace nuvra {

// De quién son las filas que guarda la capa offline: la empresa activa y el usuario con
// sesión. Los servicios que saben la respuesta (el contexto de empresa y el almacén de
// sesión) ponen aquí su consulta al registrarse; sin consulta puesta no hay empresa ni
// usuario, y la capa offline trabaja sin ellos. Con una sesión abierta (SesionUsuario), el
// usuario es el suyo.
class ContextoOffline {
public:
    using Consulta = std::function<qint64()>;

    // El id de la empresa activa cuando es mayor que 0.
    static std::optional<qint64> empresaActiva();
    // El id del usuario con sesión cuando es mayor que 0.
    static std::optional<qint64> usuarioActual();

    // Para quién se guarda lo que se escriba ahora: mientras corre la fábrica de algo
    // comprometido, la identidad de su sesión; si no, el usuario y la empresa de este momento.
    // Quien termina su escritura después de esperar (una copia sin red que se guarda al
    // llegar la respuesta) lo toma al empezar y lo pasa; leerlo al final daría el de quien
    // tenga la sesión entonces.
    static IdentidadSesion duenoActual();

    static void ponerConsultaEmpresa(Consulta consulta);
    static void ponerConsultaUsuario(Consulta consulta);

    // Los valores de una identidad tal como los guarda la base: nulo si no se sabe.
    static std::optional<qint64> usuarioDe(const IdentidadSesion& quien);
    static std::optional<qint64> empresaDe(const IdentidadSesion& quien);
};

} // namespace nuvra
