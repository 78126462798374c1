#pragma once

#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class AuthController;
class AppButtonPrimary;
class AppButtonSecondary;
class AppTextfieldRedondeado;

// La pantalla "Acceso de Usuarios". Desde 980 px de ancho: el panel con el nombre del
// producto a la izquierda y la tarjeta con el formulario a la derecha; más angosta: una
// columna con el logo en círculo y el formulario con la casilla "Recordar usuario".
class AuthPantalla : public QWidget {
    Q_OBJECT
public:
    explicit AuthPantalla(QWidget* parent = nullptr);

    bool acomodoEscritorio() const { return escritorio_; }

private:
    QWidget* construirFormulario();
    QWidget* construirEscritorio();
    QWidget* construirCompacto();
    void aplicarAncho(int ancho);

    QPointer<AuthController> controlador_;
    QStackedWidget* acomodos_ = nullptr;
    QWidget* escritorioPagina_ = nullptr;
    QWidget* compactoPagina_ = nullptr;
    QVBoxLayout* ranuraEscritorio_ = nullptr;
    QVBoxLayout* ranuraCompacto_ = nullptr;
    QWidget* formulario_ = nullptr;
    AppTextfieldRedondeado* usuario_ = nullptr;
    AppTextfieldRedondeado* clave_ = nullptr;
    QCheckBox* recordar_ = nullptr;
    AppButtonPrimary* boton_ = nullptr;
    AppButtonSecondary* cancelar_ = nullptr;
    bool escritorio_ = false;
    bool acomodado_ = false;
};

} // namespace nuvra
