#pragma once

#include "marco/controlador.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El usuario guardado, como lo leen los demás módulos.
struct DatosUsuarioGuardado {
    qint64 idUsuario = 0;
    QString nickname;
};

// Datos con los que se guarda una sesión nueva, por nombre:
//     store.guardarSesion({.idUsuario = 5, .rol = r, .token = t, .usuario = u});
struct SesionParaGuardar {
    qint64 idUsuario = 0;
    QString rol{};
    QString token{};
    QString usuario{};
};

// La sesión entre ejecuciones: el token en el almacén seguro y el nombre, el id y el
// rol del usuario en las preferencias. El token nunca se escribe en las preferencias; un
// token que dejaron ahí versiones anteriores se pasa al almacén seguro y se borra.
//
// No atrapa los fallos de los almacenes: llegan a quien llamó. Un equipo sin almacén
// seguro no es un fallo: el token vive en memoria mientras dure el proceso (la consola lo
// avisa una vez).
class AuthSessionStore : public Servicio {
    Q_OBJECT
public:
    static inline const QString claveTokenSeguro = QStringLiteral("token_sesion_seguro");
    static inline const QString claveUsuarioNombre = QStringLiteral("usuario_nombre");
    static inline const QString claveUsuarioId = QStringLiteral("usuario_id");
    static inline const QString claveUsuarioRol = QStringLiteral("usuario_rol");
    static inline const QString claveTokenAntiguo = QStringLiteral("token_sesion");

    AuthSessionStore();

    QCoro::Task<> guardarSesion(SesionParaGuardar sesion);
    // La memoria, luego el almacén seguro, luego la clave antigua de las preferencias.
    QCoro::Task<std::optional<QString>> leerTokenSesion();
    QCoro::Task<> limpiarSesion();

    // Nulo cuando no hay nombre de usuario guardado.
    std::optional<DatosUsuarioGuardado> datosUsuarioRecord() const;
    // [id, nombre], o nulo en el mismo caso.
    std::optional<QVariantList> datosUsuarioLista() const;
    std::optional<QString> leerRolUsuario() const;
    void guardarRolUsuario(const QString& rol);
    std::optional<QString> getNicknameUsuario() const;
};

} // namespace nuvra
