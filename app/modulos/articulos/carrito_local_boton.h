#pragma once

#include <QWidget>
#include <functional>

namespace nuvra {

class CarritoFabAnimado;
class ListarArticulosController;

// El botón redondo del carrito en la barra del shell: el botón animado con las piezas
// (venta más cotización) cuando hay, y el de carrito vacío cuando no; tocarlo abre la
// hoja del carrito. No se arrastra.
class CarritoLocalBoton : public QWidget {
    Q_OBJECT
public:
    CarritoLocalBoton(ListarArticulosController& controller, int lado = 48, QWidget* parent = nullptr);

    int piezas() const { return piezas_; }

    // Cómo se abre la hoja del carrito; la pone la vista del carrito al cargarse. Sin
    // ella el toque solo queda anotado en la consola.
    using AbrirCarrito = std::function<void(ListarArticulosController&)>;
    static void ponerAbrirCarrito(AbrirCarrito abrir);

    // Lo mismo que un toque.
    void tocar();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void actualizar_();

    ListarArticulosController& controller_;
    int lado_;
    int piezas_ = 0;
    CarritoFabAnimado* fab_ = nullptr;
};

} // namespace nuvra
