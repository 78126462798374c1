#include "modulos/whatsapp/lib/screens/boton_accion_whatsapp.h"

#include "core/theme/icono_material.h"

#include <QPainter>
#include <QPainterPath>

namespace nuvra {

BotonAccionWhatsapp::BotonAccionWhatsapp(const QString& texto, std::function<void()> alPresionar,
                                         const QColor& color, const QString& icono, QWidget* parent)
    : QPushButton(texto, parent)
    , color_(color)
    , icono_(icono) {
    setFixedHeight(52);
    setMinimumWidth(120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (alPresionar_) alPresionar_();
    });
    ponerAccion(std::move(alPresionar));
}

void BotonAccionWhatsapp::ponerAccion(std::function<void()> alPresionar) {
    alPresionar_ = std::move(alPresionar);
    setEnabled(static_cast<bool>(alPresionar_));
    update();
}

void BotonAccionWhatsapp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fondo = color_;
    if (!isEnabled())
        fondo.setAlphaF(0.45);
    else if (isDown())
        fondo = fondo.darker(115);
    QPainterPath forma;
    forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(forma, fondo);
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 160), 2));
        p.drawPath(forma);
    }
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    const QFontMetrics fm(f);
    const int anchoTexto = fm.horizontalAdvance(text());
    const int total = 24 + 10 + anchoTexto;
    const int x = std::max(12, (width() - total) / 2);
    iconoMaterial(icono_, Qt::white, 24).paint(&p, QRect(x, (height() - 24) / 2, 24, 24));
    p.setPen(Qt::white);
    p.drawText(QRect(x + 34, 0, width() - x - 34 - 8, height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(text(), Qt::ElideRight, width() - x - 42));
}

} // namespace nuvra
