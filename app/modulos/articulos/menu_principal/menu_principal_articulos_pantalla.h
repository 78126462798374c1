#pragma once

#include <QWidget>

class QVBoxLayout;

namespace nuvra {

class MenuPrincipalArticulosController;

// "Artículos": las entradas del módulo que el usuario puede abrir, rehechas cuando cambian
// sus derechos, con el botón flotante del carrito encima.
class MenuPrincipalArticulosPantalla : public QWidget {
    Q_OBJECT
public:
    explicit MenuPrincipalArticulosPantalla(QWidget* parent = nullptr);

private:
    void armar_();

    MenuPrincipalArticulosController& c_;
    QWidget* cuerpo_ = nullptr;
    QVBoxLayout* capa_ = nullptr;
    QWidget* scaffold_ = nullptr;
};

} // namespace nuvra
