/*
 * Draws the glyph as a vector path in a fixed 448 by 512 box and scales it to the widget on each
 * paint, so it stays sharp at any size. The path is built once, on the first paint, and shared by
 * all instances; only colour and size belong to each widget.
 */
#include "core/ui/icono_whatsapp.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace nuvra {

namespace {

// El dibujo en su caja de 448 × 512 unidades.
QPainterPath glifo() {
    QPainterPath globo;
    globo.setFillRule(Qt::OddEvenFill);
    const QPointF c(224, 256);
    globo.addEllipse(c, 200, 200);
    globo.addEllipse(c, 166, 166);
    QPainterPath cola;
    cola.moveTo(58, 360);
    cola.lineTo(24, 472);
    cola.lineTo(140, 440);
    cola.closeSubpath();
    QPainterPath contorno = globo.united(cola);
    // The tail overlaps the inner circle, so the hole is cut again after the union to keep the
    // inside clear.
    QPainterPath hueco;
    hueco.addEllipse(c, 166, 166);
    contorno = contorno.subtracted(hueco);

    // Auricular: dos extremos redondeados unidos por un arco grueso.
    QPainterPath auricular;
    QPainterPath arco;
    arco.moveTo(150, 170);
    arco.cubicTo(140, 260, 210, 340, 300, 352);
    QPainterPathStroker trazo;
    trazo.setWidth(38);
    trazo.setCapStyle(Qt::RoundCap);
    // createStroke turns the curve into a closed outline, which lets the whole glyph be filled in
    // one colour.
    auricular = trazo.createStroke(arco);
    auricular.addEllipse(QPointF(156, 168), 30, 30);
    auricular.addEllipse(QPointF(302, 350), 30, 30);
    return contorno.united(auricular.simplified());
}

} // namespace

IconoWhatsapp::IconoWhatsapp(qreal tamano, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , tamano_(tamano)
    , color_(color) {
    setAccessibleName(QStringLiteral("WhatsApp"));
    const int lado = int(std::ceil(tamano));
    setFixedSize(lado, lado);
}

QSize IconoWhatsapp::sizeHint() const {
    const int lado = int(std::ceil(tamano_));
    return {lado, lado};
}

void IconoWhatsapp::paintEvent(QPaintEvent*) {
    static const QPainterPath dibujo = glifo();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps the proportions. In a 24 px square the scale is 24 / 512, the
    // drawing is 21 px wide, and 1.5 px remain on each side.
    const qreal escala = qMin(width() / 448.0, height() / 512.0);
    p.translate((width() - 448 * escala) / 2, (height() - 512 * escala) / 2);
    p.scale(escala, escala);
    p.fillPath(dibujo, color_);
}

} // namespace nuvra
