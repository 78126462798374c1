#pragma once

#include <QPushButton>

namespace nuvra {

// Un botón que es un renglón entero de una hoja o de una lista (icono, título, subtítulo…),
// armado con una distribución propia. Mide lo que pide esa distribución: un QPushButton
// mide por su propio texto, que aquí no tiene, y con su alto fijo cortaría los renglones
// de abajo. Con textos que cortan línea, su alto sigue al ancho. Sin distribución mide como
// cualquier botón.
class BotonFila : public QPushButton {
public:
    explicit BotonFila(QWidget* padre = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace nuvra
