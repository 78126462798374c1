#pragma once

#include <QPointF>
#include <QWidget>

namespace nuvra {

class CarritoFabArrastrable;
class ListarArticulosController;

// Las pantallas de artículos con el botón flotante del carrito encima: se arrastra dentro
// de la pantalla (con los mismos números que limitan el arrastre) y un toque abre la hoja.
class CarritoLocalFabOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int lado = 56;
    static constexpr int margen = 10;

    CarritoLocalFabOverlay(ListarArticulosController& controller, QWidget* hijo, QWidget* parent = nullptr);

    // La esquina superior izquierda del botón de 56 para ese tamaño y desplazamiento.
    static QPointF posicionBoton(QSizeF tamano, QMarginsF margenes, QPointF desplazamiento);
    CarritoFabArrastrable* boton() const { return boton_; }

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void colocar_();

    ListarArticulosController& controller_;
    CarritoFabArrastrable* boton_ = nullptr;
};

} // namespace nuvra
