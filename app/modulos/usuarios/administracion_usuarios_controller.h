#pragma once

#include "marco/controlador.h"
#include "marco/texto_editable.h"
#include "models/usuario_admin.h"
#include "modulos/usuarios/formulario_usuario_cuerpo.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace nuvra {

// Los usuarios del negocio, activos e inactivos: alta, edición, rol, clave nueva y
// desactivación. Nunca se borra a nadie: desactivar conserva su historial.
class AdministracionUsuariosController : public Controlador {
    Q_OBJECT
public:
    // En este orden, en el menú de cada usuario y en el formulario.
    static const QStringList& roles();

    void onReady() override;
    void onClose() override;

    QProperty<QList<UsuarioAdmin>> usuarios;
    QProperty<bool> cargando{false};
    TextoEditable busquedaCtrl;

    // Con el texto de búsqueda actual; si falla, la lista se queda como estaba.
    QCoro::Task<> cargarLista();
    QCoro::Task<> abrirAltaUsuario();
    QCoro::Task<> abrirEdicionUsuario(UsuarioAdmin usuario);
    // Valida, crea o actualiza; verdadero cuando quedó guardado (el formulario se cierra).
    QCoro::Task<bool> persistirFormulario(DatosFormularioUsuario datos,
                                          std::optional<UsuarioAdmin> existente);
    QCoro::Task<> cambiarRol(UsuarioAdmin usuario, QString rol);
    QCoro::Task<> restablecerClave(UsuarioAdmin usuario);
    QCoro::Task<> reactivarUsuario(UsuarioAdmin usuario);
    QCoro::Task<> eliminarUsuario(UsuarioAdmin usuario);

    // El menú de la tarjeta: (texto, valor) en su orden; y lo que hace cada valor (cualquier
    // valor que no sea una de las acciones es un rol).
    static QList<std::pair<QString, QString>> opcionesMenu(const UsuarioAdmin& usuario);
    QCoro::Task<> elegirDelMenu(UsuarioAdmin usuario, QString valor);

    // Lo que pinta la tarjeta.
    static QString inicialAvatar(const UsuarioAdmin& usuario);
    static QString subtitulo(const UsuarioAdmin& usuario);

private:
    QCoro::Task<> abrirFormularioUsuario_(std::optional<UsuarioAdmin> existente);
};

} // namespace nuvra
