#pragma once

#include <QColor>
#include <QWidget>

namespace nuvra {

// El glifo de WhatsApp de los botones y tarjetas: globo de diálogo con auricular, pintado
// entero del color dado dentro de un cuadrado del lado dado.
class IconoWhatsapp : public QWidget {
    Q_OBJECT
public:
    IconoWhatsapp(qreal tamano, const QColor& color, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal tamano_;
    QColor color_;
};

} // namespace nuvra
