#pragma once

#include "models/usuario_admin.h"
#include "services/api_cliente_base.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Datos opcionales de un usuario nuevo; los que quedan en blanco no viajan.
struct DatosUsuarioNuevo {
    std::optional<QString> nombreCompleto{};
    std::optional<QString> telefono{};
    std::optional<QString> direccion{};
    std::optional<QString> email{};
    std::optional<QString> cedulaProfesional{};
};

// Lo que actualizarUsuario manda, tal cual lo dio quien llama.
struct CambiosUsuario {
    std::optional<QString> nombreCompleto{};
    std::optional<QString> telefono{};
    std::optional<QString> direccion{};
    std::optional<QString> email{};
    std::optional<QString> cedulaProfesional{};
    QString rol;
};

// Cliente de los usuarios del negocio. Las contraseñas viajan solo en su petición: la
// cola sin conexión no guarda nada de "/usuarios" y la consola tacha los campos de clave.
class ApiUsuariosService : public ApiClienteBase {
    Q_OBJECT
public:
    ApiUsuariosService();

    QCoro::Task<QList<UsuarioAdmin>> listarUsuarios(std::optional<QString> busqueda = std::nullopt,
                                                    bool incluirInactivos = true);
    QCoro::Task<UsuarioAdmin> crearUsuario(QString usuario, QString clave, QString rol, QString idempotencyKey,
                                           DatosUsuarioNuevo datos = {});
    QCoro::Task<UsuarioAdmin> actualizarUsuario(qint64 idUsuario, CambiosUsuario cambios);
    QCoro::Task<UsuarioAdmin> cambiarRol(qint64 idUsuario, QString rol);
    QCoro::Task<UsuarioAdmin> cambiarActivo(qint64 idUsuario, bool activo);
    QCoro::Task<> restablecerClave(QString claveNueva, qint64 idUsuario, QString idempotencyKey);
};

} // namespace nuvra
