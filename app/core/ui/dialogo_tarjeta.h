#pragma once

#include "core/ui/dialogo_kit.h"

#include <QFrame>

class QVBoxLayout;

namespace nuvra {

// Pone la tarjeta de un diálogo centrada a lo ancho en la columna de su capa, entre dos
// resortes y no con una alineación: con alineación, la columna mide el alto de los textos
// partidos para todo el ancho de la ventana y no para el de la tarjeta, y en una ventana ancha
// los renglones de más quedaban cortados.
void centrarTarjetaEnCapa(QVBoxLayout* columnaCapa, QWidget* tarjeta);

// Diálogo de tarjeta centrada sobre un velo oscuro. Un toque en el velo, fuera de la
// tarjeta, lo cierra sin valor, igual que Esc.
class DialogoTarjeta : public DialogoKit {
    Q_OBJECT
public:
    // Ancho fijo de la tarjeta; 0: el que pida su contenido.
    DialogoTarjeta(QWidget* ventana, int ancho = 0);

    QFrame* tarjeta() const { return tarjeta_; }
    QVBoxLayout* columna() const { return columna_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* evento) override;

private:
    QFrame* tarjeta_ = nullptr;
    QVBoxLayout* columna_ = nullptr;
};

} // namespace nuvra
