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

    // Deja al hilo de las fuentes pintando el icono de la pantalla (en los colores de los dos
    // temas) mientras la ventana se arma; al pulirse, la pantalla lo toma ya hecho. Con la
    // aplicación creada y antes de abrir la pantalla.
    static void adelantarIcono();

protected:
    bool event(QEvent* evento) override;

private:
    void aplicarTema();

    QLabel* icono_ = nullptr;
    QLabel* texto_ = nullptr;
    bool temaPuesto_ = false;
};

} // namespace nuvra
