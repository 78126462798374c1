#pragma once

#include "marco/controlador.h"

#include <QProperty>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace nuvra {

class CancelacionHttp;

// El inicio de sesión: valida los dos campos, abre la sesión, pide los permisos del sistema
// y lleva a "/". Avisa al usuario solo con avisos del kit.
class AuthController : public Controlador {
    Q_OBJECT
public:
    // Exige AuthRepository registrado.
    AuthController();

    // El texto de los dos campos.
    QProperty<QString> usuarioController;
    QProperty<QString> claveController;
    // Verdadero mientras corre un inicio de sesión.
    QProperty<bool> cargando{false};
    QProperty<bool> recordarUsuario{false};

    QCoro::Task<> login();
    // Corta el inicio de sesión que espera al servidor: termina sin aviso y los campos se
    // quedan como estaban. Sin uno en curso no hace nada.
    void cancelar();

    void onClose() override;

private:
    // La entrada en sí: la sesión, los permisos y el paso a la pantalla principal.
    QCoro::Task<> entrar_(QString usuario, QString clave);
    // La del inicio de sesión en curso; null sin ninguno.
    std::shared_ptr<CancelacionHttp> cancelacion_;
    // Cubre también la espera del permiso de notificaciones, antes de `cargando`: un
    // segundo clic en ese momento no debe abrir otra sesión.
    bool enCurso_ = false;
};

} // namespace nuvra
