#pragma once

#include <QWidget>

class QLabel;

namespace nuvra {

// La pantalla del arranque: la tienda, el indicador y "Iniciando Nuvra…" al centro, sobre
// la superficie. No lee nada del controlador ni atiende entradas.
class AppBootstrapPantalla : public QWidget {
    Q_OBJECT
public:
    explicit AppBootstrapPantalla(QWidget* parent = nullptr);

protected:
    bool event(QEvent* evento) override;

private:
    void aplicarTema();

    QLabel* icono_ = nullptr;
    QLabel* texto_ = nullptr;
    bool temaPuesto_ = false;
};

} // namespace nuvra
